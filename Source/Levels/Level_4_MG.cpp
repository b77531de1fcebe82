// The magnet fishing of back 4: dragging the magnet, objects sticking to it, the skip's flight to the coin.
#include "Levels/Level_4_MG.h"

#include <algorithm>

#include "AppSetting.h"
#include "Levels/ConcreteScene.h"
#include "Logic/ActionVocabulary.h"
#include "Profiles/UserInfo.h"
#include "Services.h"
#include "qivcore/InputSystem.h"
#include "qivcore/RenderSystem.h"
#include "qivgame/GameCore.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TriangleObject3D.h"

namespace {
// Lets the player drag a magnet that collects small objects until it holds the coin. OnAction
// gathers the sprites and zones at the start of the scene, and OnUpdate runs UpdateMagnet while
// the magnet is active. mState steers it: 1 after the start action, 2 while a skip flies the
// magnet to the coin, 3 once the coin has arrived. State 3 freezes the magnet and lets OnUpdate
// start the finding action once. RenderObject draws the whole group within one entry.
struct SItemRow {
  const wchar_t* mSprite;
  const wchar_t* mShadow;
  const wchar_t* mZone;
};
constexpr SItemRow kItems[] = {{L"S_Prujina", nullptr, L"T_B4MGPrujina"},
                               {L"S_Shesternya", L"S_ShesternyaTen", L"T_B4MGShesternya"},
                               {L"S_Svistok", L"S_SvistokTen", L"T_B4MGSvistok"}};
constexpr SItemRow kCoin = {L"S_Moneta", L"S_MonetaTen", L"T_B4MGPMoneta1"};
}  // namespace

CLevel_4_MG::CLevel_4_MG() : CBaseLevel(gGameCore) {}

CLevel_4_MG::~CLevel_4_MG() { CBaseLevel::Release(0); }

// The lowest z the magnet may be dragged to. It drops by half of the height beyond 768: at 768 it
// is -104, at 1024 it is -232. Without a renderer the factor is taken as 1.
float CLevel_4_MG::ZLimit() {
  const qivcore::CRenderSystem* render = gGameCore ? gGameCore->GetRender() : nullptr;
  const float k = render ? render->GetWideKoefY() : 1.0f;
  return -104.0f - (std::min(gGraphicsHeight, k * g2DHeight) - 768.0f) * 0.5f;
}

// An index past the end of mItems means the coin, here and in ZonePoint and ItemPoint. Before the
// items are loaded every index from 0 up therefore gives the coin. A negative index is not
// allowed.
bool CLevel_4_MG::IsAttached(int item) const {
  const SMagnetItem& i = item < static_cast<int>(mMagnet.mItems.size()) ? mMagnet.mItems[static_cast<size_t>(item)]
                                                                        : mMagnet.mCoin;
  return i.mAttached != 0;
}

qivmath::Vec3 CLevel_4_MG::MagnetPoint() const {
  return mMagnet.mSprite ? mMagnet.mSprite->GetPosition3D() : qivmath::Vec3{};
}

qivmath::Vec3 CLevel_4_MG::ZonePoint(int item) const {
  const SMagnetItem& i = item < static_cast<int>(mMagnet.mItems.size()) ? mMagnet.mItems[static_cast<size_t>(item)]
                                                                        : mMagnet.mCoin;
  return i.mZone ? i.mZone->GetPosition3D() : qivmath::Vec3{};
}

qivmath::Vec3 CLevel_4_MG::ItemPoint(int item) const {
  const SMagnetItem& i = item < static_cast<int>(mMagnet.mItems.size()) ? mMagnet.mItems[static_cast<size_t>(item)]
                                                                        : mMagnet.mCoin;
  return i.mSprite ? i.mSprite->GetPosition3D() : qivmath::Vec3{};
}

// ---- an item ----

void CLevel_4_MG::SMagnetItem::Place(const qivmath::Vec3& p) {
  if (mSprite) mSprite->SetPosition3D(p);
  if (mShadow) mShadow->SetPosition3D(p);
}

void CLevel_4_MG::SMagnetItem::Attach(const qivmath::Vec3& pos) {
  concrete::PlaySceneSound(L"04_K_magnitu_prikleilos");
  // An item lying in sight flies up from where it lies; a hidden one rises from below the magnet.
  if (mVisible && mSprite) {
    // The starting point is stored because Follow blends from it on every frame of the flight.
    mAttachFrom = mSprite->GetPosition3D();
  } else {
    mAttachFrom = {pos.x, pos.y, pos.z - 100};
    Place(mAttachFrom);
  }
  mT = 0;
  mVisible = mFlying = mAttached = 1;
}

// The blend uses the target of the current frame, so the item still meets the magnet when that
// moves during the flight. Once mFlying is cleared the item sits exactly on the target.
void CLevel_4_MG::SMagnetItem::Follow(float dt, const qivmath::Vec3& target) {
  if (!mAttached) return;  // it lies where it is, in sight, until the magnet takes it
  if (mFlying) {
    mT += 5 * dt;
    if (mT > 1) {
      // Set to exactly 1, which UpdateMagnet compares against to tell that the coin has arrived.
      mT = 1;
      mFlying = 0;
    }
    Place(target * mT + mAttachFrom * (1 - mT));
  } else {
    Place(target);
  }
}

void CLevel_4_MG::SMagnetItem::Render() {
  if (!mVisible) return;
  if (mSprite) mSprite->Render();
  if (mShadow) mShadow->Render();
}

// ---- the scene ----

int CLevel_4_MG::OnAction(const std::wstring& name, int call) {
  if (call == AC_QUERY) return 1;
  if (concrete::Is(name, L"a_back_start")) {
    SetObjectFlag(L"A_Pil", 1);
    // The magnet and what sticks to it are drawn in the entry of "A_Pil".
    for (const SItemRow& row : {kItems[0], kItems[1], kItems[2], kCoin}) {
      SetObjectFlag(row.mSprite, 1);
      if (row.mShadow) SetObjectFlag(row.mShadow, 1);
    }
    SetObjectFlag(L"A_Magnit", 1);
    // Starting from an empty magnet keeps a second start of the scene from adding the items twice.
    mMagnet = SMagnet{};
    mMagnet.mSprite = GetStaticObject(L"A_Magnit");
    mMagnet.mZone = GetTriangleObject(L"T_Magnit");
    auto find = [this](const SItemRow& row) {
      SMagnetItem item;
      item.mSprite = GetStaticObject(row.mSprite);
      item.mShadow = row.mShadow ? GetStaticObject(row.mShadow) : nullptr;
      item.mZone = GetTriangleObject(row.mZone);
      // Drawn by the scene from now on: lying where the scene file (or its script) shows it.
      item.mVisible = item.mSprite && IsObjectVisible(row.mSprite) ? 1 : 0;
      return item;
    };
    for (const SItemRow& row : kItems) mMagnet.mItems.push_back(find(row));
    mMagnet.mCoin = find(kCoin);
    if (gUser.mEpisodeState.GetSadanieState(L"find", L"b4_mg1_magnit_viden") == 1) mMagnet.mActive = 1;
  } else if (concrete::Is(name, L"a_skip")) {
    // Once the coin is on its way to the magnet, or there, the skip has nothing left to do.
    if (!mMagnet.mCoin.mAttached && mMagnet.mState != 3) {
      // Only mState changes here, not mActive: a skip that comes before the magnet is active waits
      // until it is.
      mMagnet.mState = 2;
      mMagnet.mSkipFrom = mMagnet.mCoin.mSprite ? mMagnet.mCoin.mSprite->GetPosition3D() : qivmath::Vec3{};
      // Without a zone the flight ends where it begins, and the coin still gets attached when the
      // time is up.
      mMagnet.mSkipTo = mMagnet.mCoin.mZone ? mMagnet.mCoin.mZone->GetPosition3D() : mMagnet.mSkipFrom;
      mMagnet.mSkipT = 0;
      mMagnet.mDragging = 0;
    }
  } else if (concrete::Is(name, L"b4_mg1_start")) {
    if (mMagnet.mState != 2 && mMagnet.mState != 3) mMagnet.mState = 1;  // a pending skip stays
    mMagnet.mActive = 1;
  } else if (concrete::Is(name, L"b4_mg1_find_quest")) {
    mMagnet.mCoin.mVisible = 0;
  }
  return CBaseLevel::OnAction(name, call);
}

void CLevel_4_MG::UpdateMagnet(float dt, qivgame::CMouseCursor* cursor) {
  SMagnet& m = mMagnet;
  if (!cursor || m.mState == 3) return;
  if (m.mState == 2) {
    m.mSkipT += 3 * dt;
    // The coin is attached only when the magnet has finished its flight. Later frames keep mSkipT
    // at 1 and hold the magnet still while the coin flies up to it.
    if (m.mSkipT > 1) {
      m.mSkipT = 1;
      if (!m.mCoin.mAttached) m.mCoin.Attach(MagnetPoint());
    }
    if (m.mSprite) m.mSprite->SetPosition3D(m.mSkipTo * m.mSkipT + m.mSkipFrom * (1 - m.mSkipT));
    m.mPosition = MagnetPoint();
    for (SMagnetItem& item : m.mItems) item.Follow(dt, m.mPosition);
    m.mCoin.Follow(dt, m.mPosition);
  } else {
    const qivmath::Vec3 c = concrete::CursorPoint(cursor);
    const bool left = concrete::LeftButton(qivcore::CInputSystem::kWentDown);
    const bool right = gGameCore && gGameCore->GetInputState().IsButton(1, qivcore::CInputSystem::kWentDown);
    // One press starts the drag and the button need not be held; the magnet then follows the
    // cursor until the right button lets it go.
    if (concrete::PicksPoint(m.mZone, c) && !m.mDragging && left) {
      m.mDragging = 1;
      const qivmath::Vec3 p = MagnetPoint();
      // Keeps the magnet from jumping to the cursor. Grabbed at x = 42 with the magnet at 50, the
      // offset is 8, so a cursor at 100 puts it at 108.
      m.mGrabOffsetX = p.x - c.x;
      m.mGrabOffsetZ = p.z - c.z;
    }
    if (m.mDragging) {
      qivmath::Vec3 target{c.x + m.mGrabOffsetX, c.y, c.z + m.mGrabOffsetZ};
      target.z = std::max(target.z, ZLimit());
      m.mPosition = target;
      if (m.mSprite) m.mSprite->SetPosition3D(target);
      if (m.mZone) m.mZone->SetPosition3D(target);
      for (SMagnetItem& item : m.mItems) {
        // What counts is the magnet's own point inside the item's zone, not where the item's
        // sprite is drawn.
        if (!item.mAttached && concrete::PicksPoint(item.mZone, target)) item.Attach(target);
      }
      if (!m.mCoin.mAttached && concrete::PicksPoint(m.mCoin.mZone, target)) m.mCoin.Attach(target);
      // Runs only during a drag, so an item still in flight pauses when the magnet is let go and
      // goes on with the next grab.
      for (SMagnetItem& item : m.mItems) item.Follow(dt, target);
      m.mCoin.Follow(dt, target);
    }
    // Letting go works only in state 1, after the start action.
    if (right && m.mState == 1) m.mDragging = 0;
  }
  if (m.mCoin.mAttached && m.mCoin.mT == 1.0f) m.mState = 3;
}

void CLevel_4_MG::OnUpdate(float dt, qivgame::CMouseCursor* cursor) {
  if (mMagnet.mActive) UpdateMagnet(dt, cursor);
  // Checked after UpdateMagnet, so the action starts in the very frame in which the coin arrives.
  if (mMagnet.mState == 3 && !mMagnet.mNotified) {
    mMagnet.mNotified = 1;
    RunAction(L"b4_kluch_finding", 0, nullptr, -1);
  }
  CBaseLevel::OnUpdate(dt, cursor);
}

void CLevel_4_MG::RenderObject(SBackObject& record) {
  // The entry of "A_Pil" draws itself once, then the magnet with what lies about and what sticks to it on top.
  if (concrete::Is(record.mNameModel, L"A_Pil")) {
    CBaseLevel::RenderObject(record);
    if (mMagnet.mActive && mMagnet.mSprite) mMagnet.mSprite->Render();
    for (SMagnetItem& item : mMagnet.mItems) item.Render();
    mMagnet.mCoin.Render();
    return;
  }
  if (record.mCustomRender) return;  // drawn with "A_Pil"
  CBaseLevel::RenderObject(record);
}
