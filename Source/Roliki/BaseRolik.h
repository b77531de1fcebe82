// CBaseRolik: one cut-scene. Its file under "Data\Roliki\" names the clip, its sound and music, the timed
// subtitles and a few settings; the file is read the first time the cut-scene plays. A play starts with
// Start, runs with Update and Render every frame and is over when the clip has stopped after more than two
// seconds (or the skip button was clicked) and the overlay's fade to black has run; MarkSeen then reports
// the end and records the cut-scene's name in the profile's seen list. One object per entry of the cut-scene list,
// kept in gRoliki by name.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "qivgame/BaseObject.h"
#include "qivgame/TextManager.h"

class CRolikClip;

// One subtitle: shown while mTime1 < time < mTime2.
struct SRolikText {
  std::wstring mText;
  qivgame::SInitInfoKeyText mKey;
  float mTime1 = -1;
  float mTime2 = -1;
};

class CBaseRolik : public qivgame::CBaseObject {
 public:
  CBaseRolik(qivgame::CGameCore* core, const std::wstring& name, const std::wstring& file);
  ~CBaseRolik() override;

  // ---- engine object ----
  // Makes the clip again when there is none (always 1024 wide); always 1.
  qivgame::HRESULT Load(qivgame::DWORD flags) override;
  using qivgame::CBaseObject::Load;
  qivgame::HRESULT Render() override;
  qivgame::HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  // Empties the subtitles and deletes the clip. Returns 0.
  qivgame::HRESULT Release(int flags) override;
  // Deletes the clip; the next play reads the file again. Returns 1.
  qivgame::HRESULT UnLoad(qivgame::DWORD flags) override;
  void SetAlpha(float alpha) override;
  void Pause() override;
  void UnPause() override;

  // ---- the cut-scene's own ----
  virtual void ReInit();
  virtual void ReLoadTexts();
  // Reads the cut-scene file (`file`, or mFile when null) and makes the clip. 1, or 0 when the file or its
  // root is missing or its clip name is unsafe.
  virtual int LoadFromXML(const wchar_t* file, qivgame::DWORD flags);
  virtual int LoadFromFile(qivgame::DWORD flags);
  // Starts playing from the beginning. Returns 0.
  virtual int Start();

  // 0 while the cut-scene runs; once it is over, records its name as seen (once) and returns 1.
  int MarkSeen();
  int IsLoaded() const { return mLoaded; }
  // Stops the clip; with fadeSounds its sound and music fade out over a second.
  void StopPlay(int fadeSounds);

  const std::wstring& GetVideoName() const { return mVideoName; }
  const std::wstring& GetFile() const { return mFile; }
  int GetHideOnLevel() const { return mHideOnLevel; }
  float GetTimeToHide() const { return mTimeToHide; }
  float GetTime() const { return mTime; }
  int GetTextIndex() const { return mTextIndex; }
  float GetAspect() const { return mAspect; }
  bool HasClip() const { return mVideo != nullptr; }
  const std::vector<SRolikText>& GetTexts() const { return mTexts; }

  int mKeepSound = 0;              // keep the scene's sounds during the cut-scene (read by the episode)
  int mExtrasFlag = 0;             // 1 while the extras gallery shows it
  float mVolumeAmbienBack = 0;     // factor on the scene's ambient volume while it plays

 protected:
  // The clip object; tests give a clip of their own.
  virtual std::unique_ptr<CRolikClip> NewClip();
  // Makes the clip at that size; a clip that cannot be made is dropped.
  void MakeClip(float width, float height);
  // The subtitle shown at mTime: the last one strictly inside its times, -1 for none.
  int FindText() const;
  bool ClipOver() const;

  std::wstring mFile;
  int mLoaded = 0;
  std::unique_ptr<CRolikClip> mVideo;
  float mTime = 0;
  int mLoop = 0;
  std::vector<SRolikText> mTexts;
  int mTextIndex = -1;
  float mTimeEnd = 1000.0f;
  float mTimeEnd2 = 0;
  std::wstring mSound;
  std::wstring mMusic;
  float mAspect = 0.5f;
  int mPlayState = 0;  // 0 not started, -1 started and waiting for its first update, 1 playing
  std::wstring mVideoName;
  std::wstring mVideoFile;
  float mOffsetY = 0, mOffsetX = 0, mOldOffsetY = 0, mOldOffsetX = 0;
  int mHideOnLevel = 0;
  int mBlackEnd = 1;
  float mTimeToHide = 2.0f;
};
