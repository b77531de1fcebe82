// Back 56: the three flyers' crossings, pauses and drawing.
#include "Levels/Level_56.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <cmath>

#include "Levels/ConcreteScene.h"
#include "Logic/ActionVocabulary.h"
#include "Services.h"
#include "flickerix/ParticleEffect.h"
#include "qivcore/Rand.h"

namespace {
constexpr const wchar_t* kFlyerFolder = L"Data\\Particles\\Zelqua_3_B56_Letuchayashtuka";
constexpr const wchar_t* kLineFile = L"Data\\ModelsXE\\Level\\Back_56.QIVP";
constexpr const wchar_t* kAnchor = L"A_EffectLetuchayaFishka";
// The picture spans x -512 to 512; beyond it lies the window's frame. A flyer is whole inside |x| <= kClear
// and fades out towards kGone, where its nose, the trail and the wake's dust behind it (the dust it left while
// still hidden outside shows again once it is drawn) stand inside the picture; further out it is not drawn.
constexpr float kClear = 240, kGone = 320;

float FlyerAlpha(float x) { return std::clamp((kGone - std::fabs(x)) / (kGone - kClear), 0.0f, 1.0f); }

float RandomFraction() { return static_cast<float>(qivcore::Rand()) / 32767.0f; }
}  // namespace

CLevel_56::CLevel_56() : CBaseLevel(gGameCore) {}

CLevel_56::~CLevel_56() { CBaseLevel::Release(0); }

qivgame::HRESULT CLevel_56::Load(qivgame::DWORD flags) {
  for (auto& flyer : mFlyers) {
    if (flyer) continue;
    flyer = std::make_unique<Flickerix::CParticleEffect>(gGameCore);
    if (!flyer->LoadEffect(kFlyerFolder, 0, nullptr, 11)) flyer.reset();
  }
  return CBaseLevel::Load(flags);
}

qivgame::HRESULT CLevel_56::UnLoad(qivgame::DWORD flags) {
  for (auto& flyer : mFlyers) flyer.reset();
  return CBaseLevel::UnLoad(flags);
}

void CLevel_56::DropFlyer(int k) { mFlyers[static_cast<size_t>(k)].reset(); }

float CLevel_56::Speed() const { return mMinSpeed + (mMaxSpeed - mMinSpeed) * RandomFraction(); }

float CLevel_56::PauseLength() const { return mMinDelay + (mMaxDelay - mMinDelay) * RandomFraction(); }

int CLevel_56::OnAction(const std::wstring& name, int call) {
  if (call == AC_QUERY) return 1;
  if (!concrete::Is(name, L"a_back_start")) return 1;
  mMaxX = 640;
  mMinX = -640;
  mMinSpeed = 15;
  mMaxSpeed = 20;
  mMinDelay = 5;
  mMaxDelay = 35;
  for (int k = 0; k < kLines; ++k) {
    MultiPointsInterpolator& line = mLines[static_cast<size_t>(k)];
    (void)line.Load(kLineFile, fmt::format(L"Line{:02d}", k + 1).c_str(), gGameCore);
    if (k == 0) {
      (void)line.SetToStart();
      line.MoveForward();
    } else {
      (void)line.SetToEnd();
      line.MoveBackward();
    }
    line.SetSpeed(Speed());
    mForward[static_cast<size_t>(k)] = k == 0 ? 1 : 0;
  }
  mDelays = {PauseLength(), PauseLength(), 0};
  mLines[0].Pause();
  mLines[1].Pause();
  for (auto& flyer : mFlyers) {
    if (flyer) flyer->Start(1);
  }
  SetObjectFlag(kAnchor, 1);
  return 1;
}

void CLevel_56::NewCrossing(int k) {
  const auto i = static_cast<size_t>(k);
  MultiPointsInterpolator& line = mLines[i];
  mSpeed = Speed();
  mForward[i] = RandomFraction() > 0.5f ? 1 : 0;
  if (mForward[i]) {
    (void)line.SetToStart();
    line.MoveForward();
  } else {
    (void)line.SetToEnd();
    line.MoveBackward();
  }
  line.SetSpeed(mSpeed);
  mDelays[i] = PauseLength();
  line.Pause();
}

void CLevel_56::OnUpdate(float dt, qivgame::CMouseCursor* cursor) {
  for (int k = 0; k < kLines; ++k) {
    const auto i = static_cast<size_t>(k);
    Flickerix::CParticleEffect* flyer = mFlyers[i].get();
    if (!flyer) continue;  // a flyer that did not load takes its line out of the scene
    MultiPointsInterpolator& line = mLines[i];
    flyer->SetPosition3D(line.GetPosition());
    flyer->SetAlpha(FlyerAlpha(line.GetPosition().x));
    (void)flyer->Update(dt, nullptr);
    mCurrent = line.GetPosition();
    if (mDelays[i] <= 0) line.UnPause();
    if ((mCurrent.x >= mMaxX && mForward[i]) || (mCurrent.x <= mMinX && !mForward[i])) NewCrossing(k);
    line.Update(dt);
  }
  for (float& delay : mDelays) delay -= dt;
  CBaseLevel::OnUpdate(dt, cursor);
}

void CLevel_56::RenderObject(SBackObject& record) {
  if (!concrete::Is(record.mNameModel, kAnchor)) return CBaseLevel::RenderObject(record);
  for (auto& flyer : mFlyers) {
    if (flyer && flyer->GetAlpha() > 0) (void)flyer->Render();
  }
}
