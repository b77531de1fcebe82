// The game's sound system: sound tables, groups, voices timed on the engine clock.
#include "qivgame/SoundSystem.h"

#include <algorithm>
#include <limits>

#include "qivcore/Clock.h"
#include "qivcore/FileSource.h"
#include "qivcore/Trace.h"
#include "qivxml/Xml.h"

namespace qivgame {

namespace {
// Named sounds from XML tables are played on a device, while a separate list of voices is timed on
// the engine clock. LoadSounds fills the table, Play reads a sound's file at first use and adds a
// voice, and Update drops voices whose played time has reached their end. State is answered from
// this list and not from the device, so a voice without device output still lasts as long as it
// should. Voices hold plain pointers to table entries, so an entry's voices must go before the
// entry does. This constant is the end time of a looped voice.
constexpr double kForever = std::numeric_limits<double>::infinity();

float Clamp01(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }
}  // namespace

CGameSoundSystem::CGameSoundSystem(std::unique_ptr<qivsound::ISoundDevice> device)
    : mDevice(device ? std::move(device) : qivsound::CreateSoundDevice()) {}

CGameSoundSystem::~CGameSoundSystem() { Release(); }

qivcore::HRESULT CGameSoundSystem::Init(int channelsPerGroup) {
  if (mOpen) return qivcore::S_DONE;
  // With 4 groups, 1 channel per group gives 4, which is raised to 8.
  const int channels = std::max(8, channelsPerGroup * kGroupCount);
  if (mDevice->Open(channels)) {
    mOpen = true;
    mNoSound = false;
    mOpenError.clear();
    // Sounds played before the device was open get their samples at their next start.
    for (auto& [name, sound] : mSounds)
      if (!sound->mBroken && !sound->mSample) sound->mPrepared = false;
    QIV_SOUND_INFO(L"Sound device %s open, %i channels.", qivcore::FromUtf8(mDevice->GetName()), channels);
    return qivcore::S_DONE;
  }
  // Without output the game goes on silently; timing stays as it would be with sound.
  QIV_SOUND_ERROR(L"Sound device %s cannot be opened; playing without sound.", qivcore::FromUtf8(mDevice->GetName()));
  // The reason is fetched before the next lines replace the device that holds it.
  mOpenError = mDevice->GetOpenError();
  if (mOpenError.empty()) mOpenError = "no reason given";
  mDevice = qivsound::CreateNullSoundDevice();
  // Once the silent device is open, a further Init returns S_DONE at once, although this call
  // reports failure; mNoSound tells the two cases apart.
  mOpen = mDevice->Open(channels);
  mNoSound = true;
  return qivcore::E_FAIL;
}

// Tables add up over several calls, and a later sound replaces an earlier one of the same name.
// When the callback returns false, loading ends with false, but the sounds read so far stay. The
// callback may be empty.
bool CGameSoundSystem::LoadSounds(const std::wstring& file, SoundLoadProgressFn progress) {
  if (progress && !progress()) return false;
  TiXmlDocument doc;
  if (!qivxml::LoadDocument(doc, file)) {
    QIV_SOUND_ERROR(L"LoadSounds. File %s: %s.", file, qivxml::LastError());
    return false;
  }
  const TiXmlElement* root = doc.RootElement();
  if (!qivxml::NameIs(root, L"Sounds")) {
    QIV_SOUND_ERROR(L"LoadSounds. File %s: no <Sounds> root.", file);
    return false;
  }
  int count = 0;
  for (const TiXmlElement* e = qivxml::FirstChild(root, L"Sound"); e; e = qivxml::NextSibling(e, L"Sound")) {
    auto sound = std::make_unique<SSound>();
    if (!qivxml::GetAttribute(e, L"Name", sound->mName) || sound->mName.empty() ||
        !qivxml::GetAttribute(e, L"File", sound->mFile) || sound->mFile.empty()) {
      QIV_SOUND_WARN(L"LoadSounds. File %s: a Sound without Name or File is skipped.", file);
      continue;
    }
    sound->mGroup = qivxml::AttributeInt(e, L"Group", 0);
    if (sound->mGroup < 0 || sound->mGroup >= kGroupCount) {
      QIV_SOUND_WARN(L"LoadSounds. Sound %s: group %i is not 0-3; group 0 is used.", sound->mName, sound->mGroup);
      sound->mGroup = 0;
    }
    sound->mLoop = qivxml::AttributeBool(e, L"Loop", false);
    sound->mTableVolume = Clamp01(qivxml::AttributeFloat(e, L"Volume", 1.0f));
    const std::wstring name = sound->mName;
    if (const auto old = mSounds.find(name); old != mSounds.end()) {
      // The replaced entry's voices end with it.
      const SSound* replaced = old->second.get();
      for (const SVoice& v : mVoices)
        if (v.mSound == replaced && v.mDeviceVoice) mDevice->Stop(v.mDeviceVoice, 0.0f);
      // These voices point at the old entry, which is destroyed when the map slot is overwritten
      // below.
      mVoices.erase(std::remove_if(mVoices.begin(), mVoices.end(),
                                   [replaced](const SVoice& v) { return v.mSound == replaced; }),
                    mVoices.end());
      // Freed only after the voices using the sample have been stopped.
      if (old->second->mSample) mDevice->FreeSample(old->second->mSample);
    }
    mSounds[name] = std::move(sound);
    ++count;
    if (progress && !progress()) return false;
  }
  QIV_SOUND_INFO(L"LoadSounds. File %s: %i sounds.", file, count);
  return true;
}

bool CGameSoundSystem::HasSound(const std::wstring& name) const { return mSounds.count(name) != 0; }

void CGameSoundSystem::SetGroupVolume(int group, float volume) {
  if (group < 0 || group >= kGroupCount) return;
  mGroupVolume[group] = Clamp01(volume);
  for (const auto& [name, sound] : mSounds)
    if (sound->mGroup == group) ApplyVolume(*sound);
}

float CGameSoundSystem::GetGroupVolume(int group) const {
  return group >= 0 && group < kGroupCount ? mGroupVolume[group] : 0.0f;
}

// The file is read once and the outcome kept: a broken sound is logged the first time and then
// just refused. A sound whose length is known but which has no sample still counts as prepared,
// and plays as a silent voice of the right length.
bool CGameSoundSystem::Prepare(SSound& sound) {
  if (sound.mPrepared) return !sound.mBroken;
  sound.mPrepared = true;
  std::vector<uint8_t> data;
  if (!qivcore::ReadGameFile(sound.mFile, data)) {
    QIV_SOUND_ERROR(L"Sound %s: no file %s.", sound.mName, sound.mFile);
    sound.mBroken = true;
    return false;
  }
  std::wstring reason;
  if (!qivsound::GetSoundLength(data, sound.mLength, &reason)) {
    QIV_SOUND_ERROR(L"Sound %s: file %s is not played: %s.", sound.mName, sound.mFile, reason);
    sound.mBroken = true;
    return false;
  }
  // With no open device the sample stays 0; Init clears mPrepared for such sounds so that they
  // come through here again.
  sound.mSample = mOpen ? mDevice->LoadSample(data) : 0;
  if (mOpen && sound.mSample == 0) QIV_SOUND_WARN(L"Sound %s: the device cannot play %s.", sound.mName, sound.mFile);
  return true;
}

float CGameSoundSystem::EffectiveVolume(const SSound& sound) const {
  // Three factors multiply: table volume 0.5, set volume 0.8 and group volume 0.5 give 0.2.
  return sound.mTableVolume * sound.mVolume * mGroupVolume[sound.mGroup];
}

void CGameSoundSystem::ApplyVolume(const SSound& sound) {
  const float volume = EffectiveVolume(sound);
  for (const SVoice& v : mVoices)
    if (v.mSound == &sound && v.mDeviceVoice) mDevice->SetVolume(v.mDeviceVoice, volume);
}

// Time heard so far, without pauses. A voice started at 10 and paused at 12 has played 2 s however
// late it is asked. Resumed at 15, it has mPausedTotal 3, so at 16 it has played 16 - 10 - 3 = 3
// s.
double CGameSoundSystem::Played(const SVoice& voice, double now) const {
  const double until = voice.mPausedAt >= 0.0 ? voice.mPausedAt : now;
  return until - voice.mStart - voice.mPausedTotal;
}

bool CGameSoundSystem::IsLive(const SVoice& voice, double now) const { return Played(voice, now) < voice.mEnd; }

int CGameSoundSystem::Play(const std::wstring& name, float fadeIn, int restart) {
  const auto it = mSounds.find(name);
  if (it == mSounds.end()) {
    QIV_SOUND_WARN(L"Play. No sound %s.", name);
    return 0;
  }
  SSound& sound = *it->second;
  if (!Prepare(sound)) return 0;
  const double now = qivcore::ClockSeconds();
  // Voices that have run out are dropped first, or the check below could take one for still
  // playing.
  Update();
  // Without restart, a voice that is running or paused counts as success, but a fading one does
  // not. With restart, a new voice is added beside the old ones, which are not stopped.
  if (!restart) {
    for (const SVoice& v : mVoices)
      if (v.mSound == &sound && !v.mStopping) return 1;
  }
  SVoice voice;
  voice.mSound = &sound;
  voice.mStart = now;
  voice.mEnd = sound.mLoop ? kForever : sound.mLength;
  if (sound.mSample)
    voice.mDeviceVoice = mDevice->Start(sound.mSample, sound.mLoop, EffectiveVolume(sound), std::max(0.0f, fadeIn));
  // A sound started during PauseAll waits at played time 0 until ResumeAll.
  if (mAllPaused) {
    voice.mSystemPaused = true;
    ApplyPause(voice, false, now);
  }
  mVoices.push_back(voice);
  qivcore::TraceEvent("sound_start", sound.mName, sound.mLoop ? L"loop" : L"");
  return 1;
}

void CGameSoundSystem::Stop(const std::wstring& name, float fadeOut) {
  const double now = qivcore::ClockSeconds();
  Update();
  const SSound* stopped = nullptr;
  for (SVoice& v : mVoices) {
    if (!v.mSound || !qivcore::EqualsNoCase(v.mSound->mName, name)) continue;
    const double fade = std::max(0.0f, fadeOut);
    // A paused voice does not fade while it is paused; it is simply stopped.
    const double end = v.mPausedAt >= 0.0 || fade <= 0.0 ? 0.0 : Played(v, now) + fade;
    // A fade can only bring the end nearer: after 20 s played, a 2 s fade ends a loop at 22, but a
    // sound 21 s long still ends at 21.
    v.mEnd = std::min(v.mEnd, std::max(end, 0.0));
    // -1 lies below any played time, so the Update at the end removes the voice; the tests for
    // mEnd above 0 below then pick an immediate stop over a fade.
    if (v.mEnd <= Played(v, now)) v.mEnd = -1.0;  // over now
    // Keeps Play from reusing the fading voice and Update from tracing its end a second time.
    v.mStopping = true;
    if (v.mDeviceVoice) mDevice->Stop(v.mDeviceVoice, v.mEnd > 0.0 ? static_cast<float>(fade) : 0.0f);
    // A fading voice keeps its handle so that volume and pause still reach it.
    v.mDeviceVoice = v.mEnd > 0.0 ? v.mDeviceVoice : 0;
    stopped = v.mSound;
  }
  if (stopped) qivcore::TraceEvent("sound_stop", stopped->mName, fmt::sprintf(L"fade=%.2f", fadeOut));
  Update();
}

void CGameSoundSystem::StopAll(float fadeOut) {
  // Names are collected first because Stop erases from mVoices, which would break a loop over it.
  std::vector<std::wstring> names;
  for (const SVoice& v : mVoices)
    if (v.mSound && std::find(names.begin(), names.end(), v.mSound->mName) == names.end())
      names.push_back(v.mSound->mName);
  for (const std::wstring& name : names) Stop(name, fadeOut);
}

void CGameSoundSystem::SetVolume(const std::wstring& name, float volume) {
  const auto it = mSounds.find(name);
  if (it == mSounds.end()) return;
  // Kept in the entry, so it also holds for voices started later. An unknown name is ignored
  // without a warning.
  it->second->mVolume = Clamp01(volume);
  ApplyVolume(*it->second);
}

// One running voice outweighs any number of paused ones. Fading voices count as playing until
// their end.
ESoundState CGameSoundSystem::GetState(const std::wstring& name) {
  const auto it = mSounds.find(name);
  if (it == mSounds.end()) return SS_UNKNOWN;
  Update();
  ESoundState state = SS_STOPPED;
  for (const SVoice& v : mVoices) {
    if (v.mSound != it->second.get()) continue;
    if (v.mPausedAt < 0.0) return SS_PLAYING;
    state = SS_PAUSED;
  }
  return state;
}

bool CGameSoundSystem::IsPlaying(const std::wstring& name) {
  const ESoundState state = GetState(name);
  return state == SS_PLAYING || state == SS_PAUSED;
}

// A voice has two separate reasons to be paused, its own and the system's. The caller changes one
// flag and passes the state from before; clock and device are touched only when the combined state
// changes. So a voice paused by name stays paused through PauseAll and ResumeAll.
void CGameSoundSystem::ApplyPause(SVoice& voice, bool wasPaused, double now) {
  const bool paused = voice.mUserPaused || voice.mSystemPaused;
  if (paused == wasPaused) return;
  if (paused) {
    voice.mPausedAt = now;
    if (voice.mDeviceVoice) mDevice->Pause(voice.mDeviceVoice);
  } else {
    // The span just spent paused moves into the total, so Played goes on from where it stood.
    voice.mPausedTotal += now - voice.mPausedAt;
    voice.mPausedAt = -1.0;
    if (voice.mDeviceVoice) mDevice->Resume(voice.mDeviceVoice);
  }
}

void CGameSoundSystem::Pause(const std::wstring& name) {
  const double now = qivcore::ClockSeconds();
  Update();
  for (SVoice& v : mVoices) {
    if (!v.mSound || !qivcore::EqualsNoCase(v.mSound->mName, name)) continue;
    const bool was = v.mUserPaused || v.mSystemPaused;
    v.mUserPaused = true;
    ApplyPause(v, was, now);
  }
}

void CGameSoundSystem::Resume(const std::wstring& name) {
  const double now = qivcore::ClockSeconds();
  for (SVoice& v : mVoices) {
    if (!v.mSound || !qivcore::EqualsNoCase(v.mSound->mName, name)) continue;
    const bool was = v.mUserPaused || v.mSystemPaused;
    v.mUserPaused = false;
    ApplyPause(v, was, now);
  }
}

void CGameSoundSystem::PauseAll() {
  const double now = qivcore::ClockSeconds();
  Update();
  // Remembered for sounds started later, which Play then pauses itself.
  mAllPaused = true;
  for (SVoice& v : mVoices) {
    const bool was = v.mUserPaused || v.mSystemPaused;
    v.mSystemPaused = true;
    ApplyPause(v, was, now);
  }
}

void CGameSoundSystem::ResumeAll() {
  const double now = qivcore::ClockSeconds();
  mAllPaused = false;
  for (SVoice& v : mVoices) {
    const bool was = v.mUserPaused || v.mSystemPaused;
    v.mSystemPaused = false;
    ApplyPause(v, was, now);
  }
}

void CGameSoundSystem::Update() {
  const double now = qivcore::ClockSeconds();
  for (auto it = mVoices.begin(); it != mVoices.end();) {
    if (IsLive(*it, now)) {
      ++it;
      continue;
    }
    // A voice stopped by Stop was traced there; one that ran out is traced here.
    if (!it->mStopping) qivcore::TraceEvent("sound_stop", it->mSound->mName, L"end");
    it = mVoices.erase(it);
  }
}

// Voices go first, then the samples they use, then the device. A second call, such as the
// destructor's after an explicit one, finds nothing left to do.
void CGameSoundSystem::Release() {
  for (const SVoice& v : mVoices)
    if (v.mDeviceVoice) mDevice->Stop(v.mDeviceVoice, 0.0f);
  mVoices.clear();
  for (const auto& [name, sound] : mSounds)
    if (sound->mSample) mDevice->FreeSample(sound->mSample);
  mSounds.clear();
  if (mOpen) {
    mDevice->Close();
    mOpen = false;
    QIV_SOUND_INFO(L"Sound system released.");
  }
}

}  // namespace qivgame
