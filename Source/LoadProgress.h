// The loading screen and the load-time tracker. All content loads before the first frame; between two
// loading steps the loaders call CLoadProgress::Update, which keeps the window responsive and draws a frame:
// the logo splash while it runs, then the loading screen, whose bar follows the time each step took in the
// last run (the file "progressInfo" in the save folder).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "qivcore/Clock.h"

namespace qivgame {
class CStaticObject3D;
}
class CLogo;

// Measures the loading steps and reads and writes their reference times: "progressInfo", 32-bit
// little-endian floats, the seconds from the start of loading to each step.
class CProgressTracker {
public:
  CProgressTracker();
  // Reads the reference from the save folder, else the start folder's Data folder; starts timing.
  void Open();
  // One loading step: the bar's percentage, or -100 when it is too soon to move it.
  float Step();
  // Writes the measured times to the save folder (only when a step was measured).
  void Save();

  // The reference values of a file; a file without a usable value (empty, a value not a positive finite
  // number, or not growing) gives none.
  static std::vector<float> ParseReference(const std::vector<uint8_t>& bytes);
  static std::vector<uint8_t> FormatReference(const std::vector<float>& values);

  bool HasReference() const { return mHasReference; }
  const std::vector<float>& GetMeasured() const { return mMeasured; }

private:
  qivcore::CTimer mTimer;
  std::vector<float> mReference;
  std::vector<float> mMeasured;
  bool mHasReference = false;
  bool mMeasuredAny = false;
  int mIndex = 0;
  float mTotal = 5.0f;
  float mStartTime = 0.0f;
  float mLastTime = -0.01f;
};

class CLoadProgress {
public:
  CLoadProgress();
  ~CLoadProgress();
  CLoadProgress(const CLoadProgress&) = delete;
  CLoadProgress& operator=(const CLoadProgress&) = delete;

  // The logo, the tracker and the screen's models from "Data/Interface/LoadProgress.xml". False when that
  // file cannot be loaded (the logo and the tracker still work).
  [[nodiscard]] bool Init();
  // One loading step (inFrame 0) or the loading state's drawing inside a frame (inFrame 1). 0 once the window
  // was asked to close while starting up: loading then stops.
  [[nodiscard]] int Update(int inFrame);
  void UpdateLogo(float dt);
  // 2: done and the screen was first shown complete; 1: done; 0: not yet.
  int IsDone() const;
  // The end of loading: the reference times are saved and the bar is full.
  void Finish();
  void Release();

  float mProgress = 0.0f;
  float mStartProgress = 0.0f;
  int mShown = 0;
  float mTrackerProgress = 0.0f;
  int mCloseRequested = 0;
  int mModelCount = 0;
  int mBarIndex = 0;

  bool HasLogo() const { return mLogo != nullptr; }
  const std::vector<qivgame::CStaticObject3D*>& GetModels() const { return mModels; }

private:
  void Draw(int inFrame, float dt);

  std::vector<qivgame::CStaticObject3D*> mModels;  // owned; null where a model failed to load
  std::unique_ptr<CProgressTracker> mTracker;
  std::unique_ptr<CLogo> mLogo;
  qivcore::CTimer mTimer;
  float mSinceDrawn = 0.0f;  // seconds since the screen was last drawn
};
