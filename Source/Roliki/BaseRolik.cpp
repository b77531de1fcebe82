// The cut-scene player: reading the cut-scene file, making the clip, the timed subtitles, the skip button
// and the end fade through the overlay, and the seen list.
#include "Roliki/BaseRolik.h"

#include <tinyxml.h>

#include <algorithm>

#include "AppSetting.h"
#include "Logic/Logic.h"
#include "Logic/StoryNames.h"
#include "Profiles/UserInfo.h"
#include "Roliki/RolikClip.h"
#include "Roliki/RolikOverlay.h"
#include "Services.h"
#include "qivcore/Log.h"
#include "qivcore/RenderSystem.h"
#include "qivcore/Trace.h"
#include "qivgame/SoundSystem.h"
#include "qivgame/TextManager.h"
#include "qivxml/Xml.h"

namespace {
// Plays one cut-scene: a clip with timed subtitles under an overlay that carries the text, the
// skip and the fade. LoadFromXML reads the description and makes the clip, Start resets the run,
// and the first Update after it sets the clip going. From then on Update derives mTime, picks the
// subtitle and tells the overlay to finish once the clip has stopped; MarkSeen records the name
// when ClipOver agrees. mPlayState ties these together: -1 is started but not yet playing, 1 is
// playing, and 0, set by UnLoad, makes Update and Render do nothing.
constexpr float kMinPlayTime = 2.0f;  // a clip never ends its cut-scene sooner

float WideKoefX() { return gRenderSys ? gRenderSys->GetWideKoefX() : 1.0f; }
float WideKoefY() { return gRenderSys ? gRenderSys->GetWideKoefY() : 1.0f; }

std::wstring FetchText(const qivgame::SInitInfoKeyText& key) {
  if (key.NameText.empty() || !gTextManager) return {};
  return gTextManager->GetText(key);
}
}  // namespace

CBaseRolik::CBaseRolik(qivgame::CGameCore* core, const std::wstring& name, const std::wstring& file)
    : qivgame::CBaseObject(core), mFile(file) {
  mName = name;
}

CBaseRolik::~CBaseRolik() { mVideo.reset(); }

std::unique_ptr<CRolikClip> CBaseRolik::NewClip() { return CreateRolikClip(GetGameCore()); }

void CBaseRolik::MakeClip(float width, float height) {
  // The old clip goes first, so after a failure below mVideo is null, which the other methods take
  // as a cut-scene without a clip.
  mVideo.reset();
  if (mVideoFile.empty()) return;
  if (!IsSafeDataName(mVideoFile)) {
    QIV_ERROR(L"Refused clip file name %s", mVideoFile);
    return;
  }
  std::unique_ptr<CRolikClip> clip = NewClip();
  if (!clip) return;
  if (!clip->Create(static_cast<int>(width), static_cast<int>(height), mVideoName, mVideoFile)) {
    QIV_ERROR(L"Create clip %s file %s", mVideoName, mVideoFile);
    return;
  }
  mVideo = std::move(clip);
}

void CBaseRolik::ReInit() {
  mOldOffsetY = mOffsetY;
  mOldOffsetX = mOffsetX;
  // Half the difference to 768 centres the picture: a height of 600 gives 84, one above 768 a
  // negative offset.
  mOffsetY = (768.0f - std::min(WideKoefY() * g2DHeight, gGraphicsHeight)) / 2;
  mOffsetX = (1024.0f - std::min(WideKoefX() * g2DWidth, gGraphicsWidth)) / 2;
}

int CBaseRolik::LoadFromXML(const wchar_t* file, qivgame::DWORD /*flags*/) {
  ReInit();
  QIV_INFO(L"CBaseRolik::LoadFromXML Start");
  (void)Release(0);
  // A null file keeps the name held already, which is how LoadFromFile reads the same file again.
  if (file) mFile = file;
  if (!IsSafeDataName(mFile)) {
    QIV_ERROR(L"Refused cut-scene file name %s", mFile);
    return 0;
  }
  TiXmlDocument doc;
  if (!qivxml::LoadDocument(doc, L"Data\\Roliki\\" + mFile)) return 0;
  const TiXmlElement* root = qivxml::FirstChild(&doc, L"Rolik");
  if (!root) return 0;
  if (const TiXmlElement* v = qivxml::FirstChild(root, L"Video")) {
    qivxml::GetAttribute(v, L"Name", mVideoName);
    qivxml::GetAttribute(v, L"File", mVideoFile);
    float w = 0, h = 0;
    // Both sizes must be above 0 or mAspect keeps its value; 1024 by 576 gives 0.5625.
    if (qivxml::GetAttribute(v, L"Width", w) && qivxml::GetAttribute(v, L"Height", h) && w > 0 && h > 0) {
      mAspect = h / w;
    }
  }
  // A missing element leaves the member as it was, and Release does not reset these members
  // either.
  auto value = [&](const wchar_t* element, auto& member) {
    if (const TiXmlElement* e = qivxml::FirstChild(root, element)) qivxml::GetAttribute(e, L"Value", member);
  };
  if (const TiXmlElement* s = qivxml::FirstChild(root, L"Sound")) qivxml::GetAttribute(s, L"Name", mSound);
  if (const TiXmlElement* m = qivxml::FirstChild(root, L"Music")) qivxml::GetAttribute(m, L"Name", mMusic);
  value(L"TimeEnd", mTimeEnd);
  value(L"TimeEnd2", mTimeEnd2);
  value(L"HideOnLevel", mHideOnLevel);
  value(L"TimeToHide", mTimeToHide);
  value(L"BlackEnd", mBlackEnd);
  value(L"Loop", mLoop);
  value(L"VolumeAmbienBack", mVolumeAmbienBack);
  for (const TiXmlElement* t = qivxml::FirstChild(root, L"Text"); t; t = qivxml::NextSibling(t, L"Text")) {
    SRolikText text;
    text.mKey.KeyText = L"Video";
    text.mKey.NameText = qivxml::AttributeText(t, L"Key");
    // A subtitle without both times never shows.
    qivxml::GetAttribute(t, L"Time1", text.mTime1);
    qivxml::GetAttribute(t, L"Time2", text.mTime2);
    // With both at -1 no time lies strictly between them, so FindText passes the text over.
    if (!qivxml::HasAttribute(t, L"Time1") || !qivxml::HasAttribute(t, L"Time2")) text.mTime1 = text.mTime2 = -1;
    text.mText = FetchText(text.mKey);
    mTexts.push_back(std::move(text));
  }
  mLoaded = 1;
  const float width = std::min(WideKoefX() * g2DWidth, gGraphicsWidth);
  QIV_INFO(L"CBaseRolik::LoadFromXML Video->CreateClip");
  // The result is not checked: loading succeeds without a clip, and Load tries again to make one.
  MakeClip(width, width * mAspect);
  QIV_INFO(L"CBaseRolik::LoadFromXML Video->CreateClip OK");
  return 1;
}

int CBaseRolik::LoadFromFile(qivgame::DWORD flags) { return LoadFromXML(nullptr, flags); }

qivgame::HRESULT CBaseRolik::Load(qivgame::DWORD /*flags*/) {
  if (!mVideo) {
    // The same size rule as the first load.
    const float width = std::min(WideKoefX() * g2DWidth, gGraphicsWidth);
    MakeClip(width, width * mAspect);
  }
  mLoaded = 1;
  return 1;
}

int CBaseRolik::Start() {
  mTime = 0;
  mPlayState = -1;
  mTextIndex = -1;
  if (gRolikOverlay) {
    gRolikOverlay->Start();
    gRolikOverlay->Place((mAspect * g2DWidth - 512.0f) / 2);
  }
  qivcore::TraceEvent("rolik_start", mName, mVideoName);
  return 0;
}

int CBaseRolik::FindText() const {
  int found = -1;
  for (size_t i = 0; i < mTexts.size(); ++i) {
    // The loop runs on after a match, so of overlapping subtitles the last in the file wins: with
    // 1 to 5 and 3 to 6, time 4 shows the second.
    if (mTexts[i].mTime1 < mTime && mTime < mTexts[i].mTime2) found = static_cast<int>(i);
  }
  return found;
}

qivgame::HRESULT CBaseRolik::Update(float dt, qivgame::CMouseCursor* cursor) {
  if (mPlayState == 0) return 0;
  if (mPlayState == -1) {
    // Time passed before the clip starts is not counted.
    dt = 0;
    if (mVideo) {
      QIV_INFO(L"Video->Play()");
      mVideo->SetSound(mSound);
      if (mLoop) mVideo->PlayLoop();
      else mVideo->Play();
    }
    mPlayState = 1;
  }
  // The clip's own time while it plays; once it has stopped the cut-scene's time runs on, so that a short
  // clip still ends its cut-scene after the shortest play time.
  mTime = mVideo && !mVideo->IsStopped() ? mVideo->GetTimeToDisplay() : mTime + dt;
  if (mVideo) mVideo->Update(dt);
  const int index = FindText();
  // The overlay gets the text only on a change; index -1 sends an empty text in place of the old
  // one.
  if (index != mTextIndex) {
    mTextIndex = index;
    const std::wstring text = index < 0 ? std::wstring() : mTexts[index].mText;
    if (gRolikOverlay) gRolikOverlay->SetText(text);
    qivcore::TraceEvent("rolik_text", text, mName);
  }
  if (mTextIndex >= 0 && gRolikOverlay) {
    const SRolikText& t = mTexts[mTextIndex];
    // Half a second of fade at each end: for a text from 3 to 6, time 3.25 gives 0.5, time 4 gives
    // 2, cut to 1 below, and time 5.75 gives 0.5.
    float alpha = mTime + 0.5f > t.mTime2 ? 2 * (t.mTime2 - mTime) : 2 * (mTime - t.mTime1);
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    gRolikOverlay->SetTextAlpha(alpha);
  }
  if (gRolikOverlay && gRolikOverlay->Update(dt, cursor) != 0) {
    if (mVideo) mVideo->Stop();
    gHideOnLevelRolik = nullptr;
  }
  if (mVideo && mVideo->IsStopped() && mTime > kMinPlayTime && gRolikOverlay) gRolikOverlay->Finish();
  return 0;
}

bool CBaseRolik::ClipOver() const {
  // No clip counts as over at once, so such a cut-scene does not hold up MarkSeen.
  if (!mVideo) return true;
  // Without the overlay the cut-scene ends with its clip, never before the shortest play time.
  if (!gRolikOverlay) return mPlayState == 1 && mVideo->IsStopped() && mTime > kMinPlayTime;
  return gRolikOverlay->IsFinished();
}

int CBaseRolik::MarkSeen() {
  if (!ClipOver()) return 0;
  // The seen list keeps the cut-scene's own name, by which the extras gallery offers it again.
  if (!mName.empty() && !gUser.IsRolikSeen(mName)) {
    gUser.mSeenRoliki.push_back(mName);
    qivcore::TraceEvent("rolik_seen", mName, mVideoName);
  }
  return 1;
}

qivgame::HRESULT CBaseRolik::Render() {
  if (mPlayState != 1) return 0;
  if (mVideo) mVideo->Render();
  if (gRolikOverlay) {
    if (mBlackEnd == 0) {
      // The overlay is drawn without its fade for this one call, then gets the value back so that
      // its own state is unchanged.
      const float fade = gRolikOverlay->GetFade();
      gRolikOverlay->SetFade(0);
      gRolikOverlay->Render();
      gRolikOverlay->SetFade(fade);
    } else {
      gRolikOverlay->Render();
    }
  }
  return 0;
}

void CBaseRolik::StopPlay(int fadeSounds) {
  // mPlayState stays, so later Update calls still run the time on and can finish the overlay.
  if (mVideo) mVideo->Stop();
  if (!fadeSounds || !gSoundSys) return;
  if (!mSound.empty()) gSoundSys->Stop(mSound, 1.0f);
  if (!mMusic.empty()) gSoundSys->Stop(mMusic, 1.0f);
}

void CBaseRolik::Pause() {
  // Without a clip the sounds are left alone, here and in UnPause.
  if (!mVideo) return;
  mVideo->Pause();
  if (!gSoundSys) return;
  if (!mSound.empty()) gSoundSys->Pause(mSound);
  if (!mMusic.empty()) gSoundSys->Pause(mMusic);
}

void CBaseRolik::UnPause() {
  if (!mVideo) return;
  mVideo->UnPause();
  if (!gSoundSys) return;
  if (!mSound.empty()) gSoundSys->Resume(mSound);
  if (!mMusic.empty()) gSoundSys->Resume(mMusic);
}

void CBaseRolik::SetAlpha(float alpha) {
  mAlpha = alpha;
  if (mVideo) mVideo->SetAlpha(alpha);
}

qivgame::HRESULT CBaseRolik::UnLoad(qivgame::DWORD /*flags*/) {
  mLoaded = 0;
  // The texts are kept, and a later Load makes the clip again but does not touch this state; Start
  // must follow before Update plays.
  mPlayState = 0;
  mVideo.reset();
  return 1;
}

qivgame::HRESULT CBaseRolik::Release(int /*flags*/) {
  mTexts.clear();
  mTextIndex = -1;
  mVideo.reset();
  return 0;
}

void CBaseRolik::ReLoadTexts() {
  for (SRolikText& t : mTexts) {
    if (!t.mKey.NameText.empty()) t.mText = FetchText(t.mKey);
  }
  // Update sends a text only when the index changes, so the subtitle on screen has to be renewed
  // here.
  if (mTextIndex >= 0 && mTextIndex < static_cast<int>(mTexts.size()) && gRolikOverlay) {
    gRolikOverlay->SetText(mTexts[mTextIndex].mText);
  }
}
