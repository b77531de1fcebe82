// The dialog timeline: its file, its clock and its events.
#include "Interface/DialogTimeline.h"

#include "Logic/BaseEpisod.h"
#include "Services.h"
#include "qivgame/GameCore.h"
#include "qivgame/SoundSystem.h"
#include "qivxml/Xml.h"

CDialogTimeline::CDialogTimeline(qivgame::CGameCore* core) : mCore(core) {}

qivgame::CGameCore* CDialogTimeline::Core() const { return mCore ? mCore : gGameCore; }

// Nothing is changed until the file has loaded and its root is Dialog, so a failed load leaves the
// previous dialog, its clock and its flags as they were.
int CDialogTimeline::LoadFromXML(const std::wstring& file) {
  TiXmlDocument doc;
  if (!qivxml::LoadDocument(doc, file)) return 0;
  const TiXmlElement* root = doc.RootElement();
  if (!qivxml::NameIs(root, L"Dialog")) return 0;
  mTalks.clear();
  mTexts.clear();
  mSounds.clear();
  mActions.clear();
  mSkipTimes.clear();
  mEndTime = qivxml::AttributeFloat(root, L"EndTime", 1e30f);
  const qivgame::CTextManager* texts = Core() ? Core()->GetTextManager() : nullptr;
  // One record of each kind serves all elements, so a time that GetAttribute does not write keeps
  // the value of the previous element of that kind.
  SDialogTalk talk;
  SDialogText text;
  SDialogEvent sound, action;
  for (const TiXmlElement* e = qivxml::FirstChild(root); e; e = qivxml::NextSibling(e)) {
    if (qivxml::NameIs(e, L"Talk")) {
      (void)qivxml::GetAttribute(e, L"Time1", talk.mTime1);
      (void)qivxml::GetAttribute(e, L"Time2", talk.mTime2);
      mTalks.push_back(talk);
    } else if (qivxml::NameIs(e, L"Text")) {
      (void)qivxml::GetAttribute(e, L"Time1", text.mTime1);
      (void)qivxml::GetAttribute(e, L"Time2", text.mTime2);
      text.mKey = {L"k_dialog", qivxml::AttributeText(e, L"Text")};
      text.mText = texts && !text.mKey.NameText.empty() ? texts->GetText(text.mKey) : std::wstring();
      mTexts.push_back(text);
    } else if (qivxml::NameIs(e, L"Sound") || qivxml::NameIs(e, L"Action")) {
      SDialogEvent& ev = qivxml::NameIs(e, L"Sound") ? sound : action;
      (void)qivxml::GetAttribute(e, L"Time", ev.mTime);
      ev.mName = qivxml::AttributeText(e, L"Name");
      (qivxml::NameIs(e, L"Sound") ? mSounds : mActions).push_back(ev);
    } else if (qivxml::NameIs(e, L"SkipTime")) {
      float t = 0;
      // A skip point is kept 0.1 s early so that events at the written time still fire: for Time 5
      // the clock is set to 4.9, and the next update's window begins before 5.
      if (qivxml::GetAttribute(e, L"Time", t)) mSkipTimes.push_back(t - 0.1f);
    }
  }
  mTime = 0;
  mTalk = -1;
  mRunning = 1;
  mEnded = 0;
  mStarted = false;
  return 1;
}

void CDialogTimeline::Update(float dt, CBaseEpisod* episod) {
  if (!mRunning) return;
  // Both flags last for one update, so the caller has to read them after each Update.
  mTalkStarted = mTalkStopped = 0;
  const float prev = mTime;
  mTime += dt;
  const bool first = !mStarted;
  mStarted = true;
  // The window is open at its start and closed at its end. An event at 2.0 fires in the step from
  // 1.9 to 2.0 and not again in the step that starts at 2.0.
  auto due = [&](float t) { return (t > prev || (first && t >= prev)) && t <= mTime; };
  if (qivgame::CGameSoundSystem* sound = Core() ? Core()->GetSound() : nullptr) {
    for (const SDialogEvent& s : mSounds) {
      if (due(s.mTime)) (void)sound->Play(s.mName, 0.0f, 1);
    }
  }
  if (episod) {
    for (const SDialogEvent& a : mActions) {
      if (due(a.mTime)) (void)episod->RunAction(a.mName, 0, nullptr, -1);
    }
  }
  int talk = -1;
  for (int i = 0; i < static_cast<int>(mTalks.size()); ++i) {
    // When talks overlap, the last one in the file wins, because the loop does not stop at a
    // match.
    if (mTalks[i].mTime1 <= mTime && mTime <= mTalks[i].mTime2) talk = i;
  }
  // Going straight from one talk to another sets neither flag; they mark only the change from
  // silence to talk and back.
  if (talk != mTalk) {
    if (mTalk == -1) mTalkStarted = 1;
    else if (talk == -1) mTalkStopped = 1;
    mTalk = talk;
  }
  // Reaching the end only raises the flag: the clock keeps running, and later events still fire if
  // updates go on.
  if (mEndTime < mTime) mEnded = 1;
}

void CDialogTimeline::Skip() {
  if (!mRunning || mEnded) return;
  // Takes the first point in file order that is later than the clock, so the SkipTime elements
  // must be in ascending order for it to be the nearest.
  for (float t : mSkipTimes) {
    if (t > mTime) {
      // Sounds and actions between the old time and t are passed over, since the next update
      // starts its window at t.
      mTime = t;
      StopSounds(0.3f);
      return;
    }
  }
  Finish();
}

void CDialogTimeline::Finish() {
  mEnded = 1;
  StopSounds(1.0f);
}

void CDialogTimeline::StopSounds(float fadeOut) const {
  qivgame::CGameSoundSystem* sound = Core() ? Core()->GetSound() : nullptr;
  if (!sound) return;
  for (const SDialogEvent& s : mSounds) {
    if (sound->IsPlaying(s.mName)) sound->Stop(s.mName, fadeOut);
  }
}

std::wstring CDialogTimeline::GetCurrentText() const {
  for (const SDialogText& t : mTexts) {
    if (t.mTime1 <= mTime && mTime <= t.mTime2) return t.mText;
  }
  return {};
}

float CDialogTimeline::GetTextAlpha() const {
  for (const SDialogText& t : mTexts) {
    if (!(t.mTime1 <= mTime && mTime <= t.mTime2)) continue;
    // Subtitles fade over one second at each end. For a text from 10 to 14 the alpha is 0.5 at
    // 10.5, 1 at 12 and 0.75 at 13.25.
    if (mTime - t.mTime1 < 1) return mTime - t.mTime1;
    if (t.mTime2 - mTime < 1) return t.mTime2 - mTime;
  }
  return 1;
}

void CDialogTimeline::ReLoadTexts() {
  const qivgame::CTextManager* texts = Core() ? Core()->GetTextManager() : nullptr;
  if (!texts) return;
  for (SDialogText& t : mTexts) {
    if (!t.mKey.NameText.empty()) t.mText = texts->GetText(t.mKey);
  }
}
