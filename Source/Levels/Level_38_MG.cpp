// The raking scene of back 38: the items, the boundary "P_Graniza" and the cover test of the spot.
#include "Levels/Level_38_MG.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include "Levels/ConcreteScene.h"
#include "Logic/ActionVocabulary.h"
#include "Profiles/UserInfo.h"
#include "qivcore/Log.h"
#include "Services.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TriangleObject3D.h"

namespace {
// Items slide on after a flick and bounce off the closed boundary, walked from its first point.
constexpr SLooseRules kRakeRules{600, 1500, 0, 0, false, 0, 0, 1, 3, false, {}, L"38_Otodvigaem_kusochek"};
// The centre of the spot to be cleared. Items within 200 of it are moved aside when the scene is
// skipped or already done.
const qivmath::Vec3 kSpot{160, 0, 120};

// Ignores y and leaves out the root, so callers compare with the squared radius.
float DistanceSqXZ(const qivmath::Vec3& a, const qivmath::Vec3& b) {
  return (a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z);
}
}  // namespace

CLevel_38_MG::CLevel_38_MG() : CBaseLevel(gGameCore), mField(kRakeRules, kItems) {}

CLevel_38_MG::~CLevel_38_MG() { CBaseLevel::Release(0); }

qivgame::HRESULT CLevel_38_MG::Load(qivgame::DWORD flags) {
  if (!mField.LoadBoundary(L"Back_38_MG.QIVP", L"P_Graniza")) {
    QIV_ERROR(L"Back_38_MG: no boundary P_Graniza in Back_38_MG.QIVP; the items slide without bounces.");
  }
  return CBaseLevel::Load(flags);
}

int CLevel_38_MG::OnAction(const std::wstring& name, int call) {
  if (call == AC_QUERY) return 1;
  if (concrete::Is(name, L"a_back_start")) {
    // The points span the spot, and OnUpdate calls it uncovered only when no item's zone contains
    // any of them.
    mTargetPoints = {{58, 0, 105}, {91, 0, 108}, {139, 0, 114}, {186, 0, 119}, {218, 0, 124}, {250, 0, 133}};
    mDone = 0;
    for (int k = 0; k < kItems; ++k) {
      const std::wstring model = fmt::format(L"S_Predmet{}", kItems - k);
      SetObjectFlag(model, 1);  // every item is drawn in the entry of the first
      SLooseItem& item = mField.Items()[static_cast<size_t>(k)];
      item = SLooseItem{};
      item.SetModel(GetObjectAs<qivgame::CStaticObject3D>(model));
      const std::wstring zone = fmt::format(L"T_Predmet{}", kItems - k);
      // A zone that does not exist is not asked for, and the item keeps its default mZone.
      if (GetTriangleIndex(zone) != -1) item.mZone = GetTriangleObject(zone);
    }
    mField.ResetAll();
    mCanFindPrev = 0;
    mCanFind = 1;
    mFinished = 0;
    if (gUser.mEpisodeState.GetSadanieState(L"find", L"B38MGRazgrebComplete") == 1) {
      // Ends the simulation for this visit, as OnUpdate skips its whole block once mDone is set.
      mDone = 1;
      for (SLooseItem& item : mField.Items()) {
        item.mBounce = 0;
        if (item.mModel && DistanceSqXZ(item.mPosition, kSpot) < 200 * 200) {
          // Clears the spot by shifting the models. An item at (200, 0, 50) has a squared distance
          // of 1600 + 4900 = 6500, below 40000, so its model goes to (0, 0, 120).
          item.mModel->SetPosition3D({item.mPosition.x - 200, 0, 120});
        }
      }
    }
  } else if (concrete::Is(name, L"a_skip")) {
    if (!mFinished) {
      mFinished = 1;
      // The held item is let go first, then the items near the spot are pushed towards lower z.
      // With mFinished set, the next update reports the spot as uncovered.
      mField.Release();
      for (SLooseItem& item : mField.Items()) {
        item.mBounce = 0;
        if (DistanceSqXZ(item.mPosition, kSpot) < 200 * 200) item.mForce = {0, 0, -13000};
      }
    }
  } else if (concrete::Is(name, L"a_b38_can_find")) {
    // Makes the result final: the cover test is skipped from now on, mCanFind stays 1 and
    // "a_b38_can_not_find" can no longer run.
    mFinished = 1;
  }
  return CBaseLevel::OnAction(name, call);
}

void CLevel_38_MG::OnUpdate(float dt, qivgame::CMouseCursor* cursor) {
  if (!mDone) {
    mField.TickFixed(dt);
    // After the finish the items still move, but the second argument turns false.
    mField.Drag(cursor, !mFinished);
    // Assumes an open spot until one covered point disproves it.
    mCanFind = 1;
    if (!mFinished) {
      for (const SLooseItem& item : mField.Items()) {
        for (const qivmath::Vec3& p : mTargetPoints) {
          if (concrete::PicksPoint(item.mZone, p)) mCanFind = 0;
        }
        if (!mCanFind) break;
      }
    }
    // The actions run only when the answer changes, not every frame. Starting from mCanFindPrev =
    // 0, a covered spot raises nothing at first.
    if (!mCanFindPrev && mCanFind) RunAction(L"a_b38_can_find", 0, nullptr, -1);
    else if (mCanFindPrev && !mCanFind) RunAction(L"a_b38_can_not_find", 0, nullptr, -1);
    mCanFindPrev = mCanFind;
  }
  CBaseLevel::OnUpdate(dt, cursor);
}

void CLevel_38_MG::RenderObject(SBackObject& record) {
  if (concrete::Is(record.mNameModel, L"S_Predmet1")) {
    // Slots hold the items from the highest number down, so "S_Predmet1" is drawn last and lies on
    // top.
    for (const SLooseItem& item : mField.Items()) {
      if (item.mModel) item.mModel->Render();
    }
    return;
  }
  for (const SLooseItem& item : mField.Items()) {
    if (item.mModel && record.mObject == item.mModel) return;  // drawn in the entry of "S_Predmet1"
  }
  CBaseLevel::RenderObject(record);
}
