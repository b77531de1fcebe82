// CDialogTimeline: one spoken dialog read from its Dialog file: talk intervals, subtitles, voice sounds,
// script actions, skip points and the end time, advanced by the frame time. The game panel owns the running
// one, shows its subtitle in dialog mode and reports its talk and end events to the scene's script.
#pragma once
#include <string>
#include <vector>

#include "qivgame/TextManager.h"

namespace qivgame {
class CGameCore;
}
class CBaseEpisod;

struct SDialogTalk {
  float mTime1 = 0, mTime2 = 0;
};
struct SDialogText {
  float mTime1 = 0, mTime2 = 0;
  std::wstring mText;
  qivgame::SInitInfoKeyText mKey;
};
struct SDialogEvent {
  float mTime = 0;
  std::wstring mName;
};

class CDialogTimeline {
 public:
  // The core gives the sounds and texts; without one the program's core is used.
  explicit CDialogTimeline(qivgame::CGameCore* core = nullptr);

  // 1, or 0 when the file cannot be loaded or has no Dialog root (the caller logs).
  [[nodiscard]] int LoadFromXML(const std::wstring& file);
  void Play() { mRunning = 1; }
  // Advances the time; sounds and actions fire once each, when the time passes them ((previous, now], and
  // at 0 on the first update).
  void Update(float dt, CBaseEpisod* episod);
  // A click: jumps to the next skip point, or ends the dialog when there is none.
  void Skip();
  void Finish();
  std::wstring GetCurrentText() const;
  // The panel's older name for the current subtitle.
  std::wstring GetText() const { return GetCurrentText(); }
  float GetTextAlpha() const;
  void ReLoadTexts();
  int IsTalkStarted() const { return mTalkStarted; }
  int IsTalkStopped() const { return mTalkStopped; }
  int IsEnded() const { return mEnded; }
  float GetTime() const { return mTime; }

 private:
  qivgame::CGameCore* Core() const;
  void StopSounds(float fadeOut) const;

  qivgame::CGameCore* mCore = nullptr;  // not owned
  int mTalk = -1;
  std::vector<SDialogTalk> mTalks;
  std::vector<SDialogText> mTexts;
  std::vector<SDialogEvent> mSounds;
  std::vector<SDialogEvent> mActions;
  std::vector<float> mSkipTimes;
  float mTime = 0;
  float mEndTime = 1e30f;  // no EndTime: only Skip and Finish end the dialog
  int mRunning = 1;
  int mTalkStarted = 0;
  int mTalkStopped = 0;
  int mEnded = 0;
  bool mStarted = false;  // the first update fires the events at 0 too
};
