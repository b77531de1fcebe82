// The loading screen and the load-time tracker.
#include "LoadProgress.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "AppConfig.h"
#include "AppSetting.h"
#include "GameApp.h"
#include "Globals.h"
#include "Logo.h"
#include "Services.h"
#include "qivcore/Desktop.h"
#include "qivcore/FileWrite.h"
#include "qivcore/InputSystem.h"
#include "qivcore/Log.h"
#include "qivcore/RenderSystem.h"
#include "qivcore/Strings.h"
#include "qivcore/WindowSystem.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/StaticObject3D.h"
#include "qivxml/Xml.h"

namespace {
// Times the loading steps and draws the loading screen from them. CProgressTracker records when
// each Step happens and uses the times of an earlier load to turn the step's number into a
// percentage, or a curve if there are none. CLoadProgress::Update takes one Step per call, plays
// the logo first and then draws the models with a bar that shrinks. Init comes first, Update
// follows at each loading point, and Finish saves the new times and drops the tracker.
std::string SaveFile() { return qivcore::ToUtf8(gSavePath) + "/progressInfo"; }
std::string StartFolderFile() { return qivcore::ToUtf8(gStartFolder) + "/Data/progressInfo"; }

// Far more points than any loading has.
constexpr uint64_t kMaxReferenceBytes = 1u << 20;

bool ReadBytes(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}
}  // namespace

// ---- tracker ----------------------------------------------------------------------------------------------

CProgressTracker::CProgressTracker() = default;

std::vector<float> CProgressTracker::ParseReference(const std::vector<uint8_t>& bytes) {
  std::vector<float> values;
  // One to three bytes left over at the end are ignored, so 10 bytes give two values.
  for (size_t at = 0; at + 4 <= bytes.size(); at += 4) {
    // Put together low byte first, so the result does not depend on the machine's byte order.
    const uint32_t bits = uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
                          uint32_t(bytes[at + 3]) << 24;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    values.push_back(value);
  }
  // The values are times since the start of loading: finite, not negative, never shrinking, ending above 0.
  // Anything else is a damaged file and is not used.
  float last = 0.0f;
  for (float v : values) {
    // The finite test is needed besides the comparison, because v < last is false for a NaN and
    // would let it through.
    if (!std::isfinite(v) || v < last) return {};
    last = v;
  }
  // The last value becomes the divisor in Step, so it must not be zero.
  if (values.empty() || values.back() <= 0.0f) return {};
  return values;
}

std::vector<uint8_t> CProgressTracker::FormatReference(const std::vector<float>& values) {
  std::vector<uint8_t> bytes;
  bytes.reserve(values.size() * 4);
  for (float v : values) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    // Low byte first, as ParseReference expects: 1.0 is written as 00 00 80 3F.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
  }
  return bytes;
}

void CProgressTracker::Open() {
  std::vector<uint8_t> bytes;
  // The save folder's file is the player's to change: no link is followed there, no pipe waited on.
  mHasReference =
      qivcore::ReadRegularFile(SaveFile(), bytes, kMaxReferenceBytes) || ReadBytes(StartFolderFile(), bytes);
  mReference = mHasReference ? ParseReference(bytes) : std::vector<float>();
  if (mReference.empty()) mHasReference = false;  // no usable value: the curve stands in
  mTimer.ZeroTimer();
  mStartTime = static_cast<float>(mTimer.GetTime());
  // Set back by the minimum gap, so that a first Step at time 0 still reports a value.
  mLastTime = -0.01f;
  if (mHasReference) mTotal = mReference.back();
  mIndex = 0;
}

float CProgressTracker::Step() {
  mMeasuredAny = true;
  const float t = static_cast<float>(mTimer.GetTime()) - mStartTime;
  // Recorded even when the step reports nothing, so that positions in the saved list match the
  // calls of the next load.
  mMeasured.push_back(t);
  float f;
  if (mHasReference) {
    const int count = static_cast<int>(mReference.size());
    if (mIndex < count) {
      // With reference times 1, 3 and 4 the second step gives 3 / 4, that is 75 percent.
      f = mReference[static_cast<size_t>(mIndex)] / mTotal;
    } else {
      // mIndex equals count only once, so this is logged a single time however many extra steps
      // follow.
      if (mIndex == count) QIV_INFO(L"more load progress points detected!");
      f = 0.99f;
    }
  } else {
    // Rises ever more slowly and stays below 1 for ordinary times: 5 gives 50 percent, 20 gives
    // 80.
    f = 1.0f - 1.0f / (t / 5.0f + 1.0f);
  }
  if (t - mLastTime >= 0.01f) mLastTime = t;
  else f = -1.0f;
  ++mIndex;
  return f * 100.0f;
}

void CProgressTracker::Save() {
  // Without a single step there is nothing to learn, and the previous file stays.
  if (!mMeasuredAny) return;
  const std::string path = SaveFile();
  const std::vector<uint8_t> bytes = FormatReference(mMeasured);
  // Replaced whole through a temporary, so a link at its name is not followed and a full disk leaves the old file.
  bool replacedLink = false;
  if (qivcore::ReplaceFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), 0644,
                           &replacedLink)) {
    if (replacedLink) QIV_WARN(L"%s was a symbolic link; it was replaced by a file.", qivcore::FromUtf8(path));
  } else {
    QIV_WARN(L"can't open file %s for save load progress (%s)", qivcore::FromUtf8(path),
             qivcore::FromUtf8(std::strerror(errno)));
  }
}

// ---- loading screen ---------------------------------------------------------------------------------------

CLoadProgress::CLoadProgress() = default;

CLoadProgress::~CLoadProgress() { Release(); }

void CLoadProgress::Release() {
  for (auto*& model : mModels) {
    delete model;
    model = nullptr;
  }
  mModels.clear();
  mLogo.reset();
}

bool CLoadProgress::Init() {
  mLogo = std::make_unique<CLogo>(ConfigApp.mLogoTimePlus, ConfigApp.mLogoTimeVisible, ConfigApp.mLogoTimeMinus,
                                  ConfigApp.mLogoSkip);
  // A logo that fails to load counts as no logo, and the screen goes straight to the models.
  if (!mLogo->Load(L"DataLoc\\Logo", gRenderSys, gInputSys)) mLogo.reset();
  mTracker = std::make_unique<CProgressTracker>();
  mTracker->Open();
  mProgress = mTrackerProgress = 0.0f;
  mTimer.ZeroTimer();

  TiXmlDocument doc;
  if (!qivxml::LoadDocument(doc, L"Data/Interface/LoadProgress.xml")) {
    QIV_ERROR(L"Load progress screen Data/Interface/LoadProgress.xml: %s", qivxml::LastError());
    return false;
  }
  const TiXmlElement* models = qivxml::FirstChild(doc.RootElement(), L"Models");
  const std::wstring file = qivxml::AttributeText(models, L"QIVM");
  for (const TiXmlElement* m = qivxml::FirstChild(models, L"Model"); m; m = qivxml::NextSibling(m, L"Model")) {
    std::wstring name;
    // NameXE wins where it is present; Name is the fallback.
    if (!qivxml::GetAttribute(m, L"NameXE", name)) qivxml::GetAttribute(m, L"Name", name);
    // mModelCount is the index this model is about to get; if several have a nonzero Alpha, the
    // last one is the bar.
    if (qivxml::AttributeInt(m, L"Alpha", 0) != 0) mBarIndex = mModelCount;
    auto* model = new qivgame::CStaticObject3D(gGameCore);
    if (model->LoadModel(file.c_str(), name.c_str(), 11, 0) <= 0) {
      delete model;
      model = nullptr;
    }
    // A failed model is stored as null to keep the indices in step with mBarIndex. The drawing
    // code skips it.
    mModels.push_back(model);
    ++mModelCount;
  }
  // Restarted, so that the first Update does not count the time spent loading the models.
  mTimer.ZeroTimer();
  return true;
}

void CLoadProgress::UpdateLogo(float dt) {
  (void)dt;
  if (mLogo && !mLogo->Update(0.0f, false)) mLogo.reset();
}

int CLoadProgress::IsDone() const {
  // 2 means the progress was already full when the models' turn came, so there was no bar to run.
  // 1 means the logo is gone, or progress is full and mShown is set; 0 means the logo still holds
  // the screen.
  if (mProgress >= 100.0f && mStartProgress >= 100.0f) return 2;
  if (!mLogo || (mProgress >= 100.0f && mShown)) return 1;
  return 0;
}

void CLoadProgress::Finish() {
  if (mTracker) mTracker->Save();
  mTracker.reset();
  // Set to full directly, since without a tracker Update gets no further steps.
  mProgress = mTrackerProgress = 100.0f;
}

// A nonzero inFrame draws into a frame the caller has already begun; with 0 this handles window
// messages and a device reset, and Draw begins and ends its own frame. Returns 0 only when closing
// was requested.
int CLoadProgress::Update(int inFrame) {
  qivcore::ShowCursor(true);
  if (gMouseCursor) {
    gMouseCursor->SetCursor(L"cur_def", 0);
    gMouseCursor->SetVisible(1);
    gMouseCursor->UpdatePosition();
  }
  if (mCloseRequested) return 0;

  if (inFrame == 0) {
    if (gWindowSys) gWindowSys->PeekMessageWindow();
    if (mCloseRequested) return 0;
    // A rotated screen needs the display set up again before anything can be drawn; bounded, so that a
    // device that never recovers cannot hold start-up forever.
    for (int attempt = 0; attempt < 50 && gRenderSys && gWindowSys &&
                          gRenderSys->TestCooperativeLevel() == qivcore::D3DERR_DEVICENOTRESET;
         ++attempt) {
      const qivcore::SDesktopInfo screen = qivcore::MeasureDesktop();
      QIV_INFO(L"LoadProgres. w = %i h = %i wb = %i hb = %i", screen.width, screen.height, gDesktopWidth,
               gDesktopHeight);
      // True only when one is landscape and the other portrait, such as a 1920 by 1080 screen
      // against a stored 1080 by 1920.
      const bool differs = (screen.width > screen.height && gDesktopHeight > gDesktopWidth) ||
                           (screen.width < screen.height && gDesktopWidth > gDesktopHeight);
      if (!differs) break;
      QIV_INFO(L"LoadProgres. Correct display");
      std::swap(gDesktopWidth, gDesktopHeight);
      gWindowSys->UpdateSizeDesktop(1);
      if (gGameApp && gGameApp->CorrectDisplaySettings()) break;
      // The correction failed, so the swap is undone before the next attempt. With 100 ms each, 50
      // attempts wait about five seconds.
      std::swap(gDesktopWidth, gDesktopHeight);
      gWindowSys->UpdateSizeDesktop(0);
      qivcore::SleepMs(100);
      gWindowSys->PeekMessageWindow();
      if (mCloseRequested) return 0;
    }
  }

  const float d = static_cast<float>(mTimer.GetElapsedTime());
  mSinceDrawn += d;
  float e = d;
  // The logo's time stands still while the game is inactive or the device is lost; d goes on
  // counting for the drawing interval.
  if (!gGameApp || !gGameApp->IsActive() || (gRenderSys && gRenderSys->IsDeviceLost())) e = 0.0f;
  else SetupCamera();

  if (mTracker) mTrackerProgress = mTracker->Step();

  if (mLogo) {
    // Capped, so one long loading step cannot use up the logo's whole time.
    if (mLogo->Update(std::min(e, 0.1f), inFrame == 0)) {
      // Gains below one point are not worth a redraw: at 40, a step to 40.5 returns here and 41
      // goes on. A value of -100 also goes on, but leaves mProgress as it was.
      if (mTrackerProgress - mProgress < 1.0f && mTrackerProgress > 0.0f && mProgress < 100.0f) return 1;
      mLogo->Render(inFrame != 0);
      if (mTrackerProgress > 0.0f) mProgress = mTrackerProgress;
      return 1;
    }
    mLogo.reset();
  }
  if (mTrackerProgress - mProgress < 1.0f && mTrackerProgress > 0.0f && mProgress < 100.0f && inFrame == 0) return 1;
  if (mTrackerProgress > 0.0f) mProgress = mTrackerProgress;
  if (!mShown) {
    mShown = 1;
    // The bar runs from here to 100, not from 0, because part of the loading may have passed
    // behind the logo. This first call only records the start.
    mStartProgress = mProgress;
    return 1;
  }
  if (mProgress < 0.0f) return 1;
  if (mProgress > 100.0f) mProgress = 100.0f;
  // At most 25 drawings a second, however close together the steps come.
  if (!mLogo && mSinceDrawn < 0.04f && inFrame == 0) return 1;
  mSinceDrawn = 0.0f;
  Draw(inFrame, d);
  return 1;
}

void CLoadProgress::Draw(int inFrame, float dt) {
  qivgame::CStaticObject3D* bar = mBarIndex >= 0 && mBarIndex < static_cast<int>(mModels.size())
                                      ? mModels[static_cast<size_t>(mBarIndex)]
                                      : nullptr;
  if (bar) {
    float f = 0.0f;
    // The bar shrinks from 1 to 0: started at 20 and now at 60, it is 1 - 40 / 80 = 0.5. The test
    // before it avoids dividing by zero when the start is already at 100.
    if (mStartProgress < 99.99f) f = 1.0f - (mProgress - mStartProgress) / (100.0f - mStartProgress);
    bar->SetScaleX(std::clamp(f, 0.0f, 1.0f));
  }
  if (gMouseCursor) gMouseCursor->Update(dt);
  if (!gRenderSys) return;
  gRenderSys->SetTransformIdentity();
  // The progress model is cut to its share (its picture keeps its scale), the others are drawn whole.
  auto drawModels = [this, bar] {
    gRenderSys->SetZEnable(1);
    for (auto* model : mModels) {
      if (!model) continue;
      if (model == bar) (void)model->RenderTruncateTexture();
      else (void)model->Render();
    }
    gRenderSys->SetZEnable(0);
  };
  if (inFrame) {
    drawModels();
    return;
  }
  // The checks run in order and stop at the first failure, so End is reached only after a Begin
  // that succeeded.
  if (qivcore::Succeeded(gRenderSys->TestCooperativeLevel()) && qivcore::Succeeded(gRenderSys->Clear()) &&
      qivcore::Succeeded(gRenderSys->Begin())) {
    if (gWideBack) gWideBack->Render();
    drawModels();
    gRenderSys->End();
  }
}
