// The gallery's jigsaw: picking, swapping on arcs, locking on the own place, the final effect.
#include "Levels/Level_Puzzles_100.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "Interface/ExtrasMenuExt.h"
#include "Levels/ConcreteScene.h"
#include "Logic/ActionVocabulary.h"
#include "Services.h"
#include "qivcore/InputSystem.h"
#include "qivcore/Log.h"
#include "qivcore/RenderSystem.h"
#include "qivgame/GameCore.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TriangleObject3D.h"

namespace {
constexpr int kStartSwaps[][2] = {{1, 4},   {2, 6},   {3, 23},  {7, 12},  {8, 14},  {9, 13},  {10, 11},
                                  {15, 21}, {16, 25}, {18, 24}, {20, 5},  {17, 28}, {19, 26}, {22, 27}};
// The rim of a locked piece: its silhouette in gold, shifted by these offsets (scene units) behind it.
constexpr std::pair<float, float> kLockedRim[] = {{-2, 0}, {2, 0}, {0, -2}, {0, 2}};
constexpr qivmath::Color kLockedRimColour{0.95f, 0.78f, 0.3f, 1};
}  // namespace

CLevel_Puzzles_100::CLevel_Puzzles_100() : CBaseLevel(gGameCore) {}

CLevel_Puzzles_100::~CLevel_Puzzles_100() { CBaseLevel::Release(0); }

void CLevel_Puzzles_100::SPuzzlePiece::Place(const qivmath::Vec3& p) const {
  if (mObject) mObject->SetPosition3D(p);
  if (mZone) mZone->SetPosition3D(p);
}

qivmath::Vec3 CLevel_Puzzles_100::SPuzzlePiece::Position() const {
  return mObject ? mObject->GetPosition3D() : qivmath::Vec3{};
}

qivmath::Vec3 CLevel_Puzzles_100::PiecePoint(int piece) const { return mPieces[static_cast<size_t>(piece)].Position(); }

bool CLevel_Puzzles_100::IsMoving() const {
  return std::any_of(mPieces.begin(), mPieces.end(), [](const SPuzzlePiece& p) { return p.mMoving != 0; });
}

int CLevel_Puzzles_100::GalleryItem() const { return gExtrasMenuExt ? gExtrasMenuExt->GetItem(ES_PUZZLES) : 0; }

void CLevel_Puzzles_100::LoadPicture() {
  mPicture.Release();
  const int item = GalleryItem();
  qivcore::CRenderSystem* render = gGameCore ? gGameCore->GetRender() : nullptr;
  if (item < 1 || item > 4) {
    QIV_ERROR(L"Jigsaw: the gallery's puzzle %i is not one of 1 to 4; the pieces have no picture.", item);
  } else if (render && render->LoadTexture(fmt::format(L"MG_Puzzles_{}.jpg", item), mPicture) < 0) {
    mPicture.Release();  // the render system has logged the file; the pieces go without a picture
  }
  for (const SPuzzlePiece& p : mPieces) {
    if (p.mObject) (void)p.mObject->SetTexture(mPicture);
  }
}

qivgame::HRESULT CLevel_Puzzles_100::UnLoad(qivgame::DWORD flags) {
  // The picture goes with the scene: the pieces let go of it, and so does the scene.
  mPicture.Release();
  for (SPuzzlePiece& p : mPieces) {
    if (p.mObject) (void)p.mObject->SetTexture(mPicture);
    p.mObject = nullptr;
    p.mZone = nullptr;
  }
  return CBaseLevel::UnLoad(flags);
}

int CLevel_Puzzles_100::OnAction(const std::wstring& name, int call) {
  if (call == AC_QUERY) return 1;
  if (concrete::Is(name, L"a_back_start")) {
    mDrawOrder.clear();
    for (int i = 0; i < kPieces; ++i) {
      SPuzzlePiece& p = mPieces[static_cast<size_t>(i)];
      p = SPuzzlePiece{};
      p.mObject = GetStaticObject(fmt::format(L"Puzzle_{:02d}", i + 1));
      p.mHome = p.Position();
      const int zone = GetTriangleIndex(fmt::format(L"Puzzle_{:02d}_T", i + 1));
      if (zone >= 0) p.mZone = mObjects[static_cast<size_t>(zone)].mTriangle;
      mDrawOrder.push_back(i);
      // The pieces are drawn in the entry of "Puzzle_01", in their draw order.
      SetObjectFlag(fmt::format(L"Puzzle_{:02d}", i + 1), 1);
    }
    LoadPicture();
    for (const auto& s : kStartSwaps) {
      SPuzzlePiece& a = mPieces[static_cast<size_t>(s[0] - 1)];
      SPuzzlePiece& b = mPieces[static_cast<size_t>(s[1] - 1)];
      a.Place(b.mHome);
      b.Place(a.mHome);
    }
    mActive = 0;
    mSelected = -1;
    mPlaced = 0;
  } else if (concrete::Is(name, L"a_start_minigame_b15mg3")) {
    mActive = 1;
    mSelected = -1;
    mPlaced = 0;
  } else if (concrete::Is(name, L"a_skip")) {
    // Solved already (every piece locked): the final effect has fired, nothing more to do.
    const bool solved = std::none_of(mPieces.begin(), mPieces.end(), [](const SPuzzlePiece& p) { return p.mFree; });
    if (!solved) {
      mActive = 1;
      mPlaced = 0;
      mSelected = -1;
      for (SPuzzlePiece& p : mPieces) {
        p.mFrom = p.Position();
        p.mTo = p.mHome;
        p.mMoving = 1;
        p.mMoveT = 0;
        p.mHighlight = 0.3f;
        p.mFree = 1;
      }
    }
  }
  return CBaseLevel::OnAction(name, call);
}

void CLevel_Puzzles_100::ToTop(int piece) {
  mDrawOrder.erase(std::remove(mDrawOrder.begin(), mDrawOrder.end(), piece), mDrawOrder.end());
  mDrawOrder.push_back(piece);
}

void CLevel_Puzzles_100::Swap(int a, int b) {
  SPuzzlePiece& pa = mPieces[static_cast<size_t>(a)];
  SPuzzlePiece& pb = mPieces[static_cast<size_t>(b)];
  pa.mMoveT = pb.mMoveT = 0;
  pa.mFrom = pa.Position();
  pa.mTo = pb.Position();
  pb.mFrom = pb.Position();
  pb.mTo = pa.mFrom;
  pa.mMoving = pb.mMoving = 1;
}

int CLevel_Puzzles_100::PieceUnderCursor(qivgame::CMouseCursor* cursor) const {
  for (int i = 0; i < kPieces; ++i) {
    const SPuzzlePiece& p = mPieces[static_cast<size_t>(i)];
    if (p.mZone && !p.mMoving && concrete::Picks(p.mZone, cursor)) return i;
  }
  return -1;
}

void CLevel_Puzzles_100::OnUpdate(float dt, qivgame::CMouseCursor* cursor) {
  if (mPlaced == kPieces) {
    if (mActive == 1) {
      mActive = 0;
      RunAction(L"a_final_effect_b15mg3", 0, nullptr, -1);
      // Solved: the base draws the pieces again, each in its own entry.
      for (int i = 0; i < kPieces; ++i) SetObjectFlag(fmt::format(L"Puzzle_{:02d}", i + 1), 0);
    }
    return CBaseLevel::OnUpdate(dt, cursor);
  }
  if (mActive == 1 && gGameCore) {
    const bool released = concrete::LeftButton(qivcore::CInputSystem::kReleased);
    // The search stops at the first piece under the cursor, free or locked.
    const int under = cursor ? PieceUnderCursor(cursor) : -1;
    if (under >= 0 && mPieces[static_cast<size_t>(under)].mFree) {
      mPieces[static_cast<size_t>(under)].mHighlight = 0.25f;
      if (released) {
        if (mSelected < 0) {
          mSelected = under;
        } else {
          if (under != mSelected) {
            Swap(under, mSelected);
            ToTop(under);
            ToTop(mSelected);
          }
          mSelected = -1;
        }
      }
    }
    if (mSelected >= 0 && gGameCore->GetInputState().IsButton(1, qivcore::CInputSystem::kReleased)) mSelected = -1;
    for (int i = 0; i < kPieces; ++i) {
      SPuzzlePiece& p = mPieces[static_cast<size_t>(i)];
      if (p.mMoving) {
        p.mMoveT += 1.5f * dt;
        const float t = p.mMoveT;
        if (t < 1) {
          const qivmath::Vec3 d = p.mTo - p.mFrom;
          const float length = std::sqrt(d.x * d.x + d.z * d.z);
          qivmath::Vec3 bulge{};
          if (length > 0) bulge = qivmath::Vec3{-d.z, 0, d.x} / length * (length * 4 * t * (1 - t) * 0.3f);
          p.Place(p.mFrom + d * t + bulge);
        } else {
          p.mMoving = 0;
          p.Place(p.mTo);
          if (p.Position() == p.mHome) {
            p.mFree = 0;
            ++mPlaced;
          }
        }
      } else if (i != mSelected) {
        p.mHighlight = std::max(0.0f, p.mHighlight - dt);
      }
    }
  }
  CBaseLevel::OnUpdate(dt, cursor);
}

void CLevel_Puzzles_100::RenderObject(SBackObject& record) {
  if (concrete::Is(record.mNameModel, L"Puzzle_01")) {
    for (int i : mDrawOrder) {
      const SPuzzlePiece& p = mPieces[static_cast<size_t>(i)];
      if (!p.mObject) continue;
      // A locked piece keeps its full picture: its mark is a thin gold rim laid behind it, not a shade over it,
      // which would read as a wrong or disabled piece.
      if (!p.mFree) {
        for (const auto& [dx, dz] : kLockedRim) p.mObject->RenderShadow(dx, dz, 0.9f, kLockedRimColour);
      }
      p.mObject->Render();
      if (p.mHighlight > 0) p.mObject->RenderAsOverlay(p.mHighlight);
      if (i == mSelected) p.mObject->RenderAsOverlay(p.mHighlight);
    }
    return;
  }
  if (record.mCustomRender && record.mNameModel.rfind(L"Puzzle_", 0) == 0) return;  // drawn with "Puzzle_01"
  CBaseLevel::RenderObject(record);
}
