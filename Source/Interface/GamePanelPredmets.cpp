// The game panel's inventory strip, the item on the cursor, the scene item flying back, the cursor shapes
// and the hand-off to the item pop-up.
#include <algorithm>
#include <cmath>

#include "Interface/GamePanel.h"
#include "Interface/HintMenu.h"
#include "Interface/PredmetMenu.h"
#include "Logic/BaseEpisod.h"
#include "Logic/Logic.h"
#include "Profiles/UserInfo.h"
#include "Services.h"
#include "qivcore/InputSystem.h"
#include "qivcore/Log.h"
#include "qivcore/Mesh.h"
#include "qivcore/Strings.h"
#include "qivgame/GUIControls.h"
#include "qivgame/Camera.h"
#include "qivgame/GameCore.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/StaticObject3D.h"

namespace {
// The seven-slot window also appears below as plain numbers: 6 is the distance from its first slot
// to its last, and a count under 8 means everything fits without scrolling. Change them together.
constexpr int kVisibleSlots = 7;
constexpr float kStripSpeed = 500.0f;
// Half the side of the square tested around a slot: 0.45 * 79 = 35.55 units each way in x and in
// z.
constexpr float kSlotTolerance = 0.45f * 79.0f;
// How far inside the picture's edges the centre of the item on the cursor stays: about half a demo item.
constexpr float kCursorPredmetMargin = 30.0f;

// The point on the plane y = `place`.y where a perspective camera shows the 2D point (`place`.x, `place`.z):
// a model drawn through the camera at that height stands under the cursor, not carried off toward the edge.
qivmath::Vec3 UnderCursor(const qivgame::CCamera* camera, qivmath::Vec3 place) {
  // The point goes from the 2D space to screen pixels, then along the view ray to the plane at
  // place.y. With no camera, another projection type or a ray that gives no point on the plane,
  // the input comes back unchanged.
  if (camera && camera->GetProjectionType() == 0) {
    const qivmath::Vec2 px = camera->SceneToScreen({place.x, 0, place.z}, 1);
    qivmath::Vec3 onPlane;
    if (camera->ScreenToPlaneY(px.x, px.y, place.y, onPlane)) place = onPlane;
  }
  return place;
}

// Height is left out, so arcs and click distances depend only on the x and z offsets.
float DistanceXZ(const qivmath::Vec3& a, const qivmath::Vec3& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
}
}  // namespace

bool CGamePanel::ShowPredmetMenu(const std::wstring& name) {
  if (!mPredmetMenu || !mEpisod) return false;
  return mPredmetMenu->SetPredmet(name, mEpisod->IsReplacePredmet(name) ? 1 : 0);
}

// Returns -2 when there is no menu to update; otherwise the menu's own result is passed through.
int CGamePanel::UpdatePredmetMenu(float dt, qivgame::CMouseCursor* cursor) {
  return mPredmetMenu ? mPredmetMenu->Update(dt, cursor) : -2;
}

void CGamePanel::RenderPredmetMenu() {
  if (mPredmetMenu) (void)mPredmetMenu->Render();
}

// Appends an item to the strip. A name already listed is ignored silently, while a full list or a
// name the logic doesn't know is logged and leaves the list unchanged.
void CGamePanel::AddPredmet(const std::wstring& name, const std::wstring& source,
                            qivgame::CBaseGeometryObject* /*object*/, int /*count*/) {
  if (mInventoryCount >= kListCapacity) {
    QIV_ERROR(L"Too many items");
    return;
  }
  for (int i = 0; i < mInventoryCount; ++i) {
    if (mInventory[i]->mName == name) return;
  }
  const SPredmetInfo* info = gLogic ? gLogic->FindPushPredmet(name) : nullptr;
  if (!info) {
    QIV_ERROR(L"AddSimpleObject. No find predmet for logic %s", name);
    return;
  }
  // Records are reused, not allocated here, so what the previous item left in this one has to be
  // reset below.
  const int n = mInventoryCount++;
  SPanelPredmet& p = *mInventory[n];
  p.mName = name;
  p.mPanelText = info->mText;
  p.mModel = MakePredmetModel(name);
  p.mSmallModel.reset();
  p.mTime = 0;
  p.mHover = 0;
  // Scrolling to the end must come before the slot position is worked out, because that uses
  // mFirstVisible. With 9 items the first visible index becomes 2, and the new item, index 8,
  // lands 6 steps from the base, in the last visible slot.
  if (mInventoryCount > kVisibleSlots) SetInventoryScroll(mInventoryCount - kVisibleSlots);
  p.mSlotPos = mSlotBase + qivmath::Vec3{mSlotStep * static_cast<float>(n - mFirstVisible), 0, 0};
  p.mFromPos = p.mStripPos = p.mDrawPos = p.mSlotPos;
  p.mState = PS_IN_SLOT;
  // An item coming from the pop-up starts at the pop-up's item position. mStripPos stays at the
  // slot, since AnimateRecord uses it as the end of the flight.
  if (source == L"p_menu" && mPredmetMenu) {
    p.mFromPos = p.mDrawPos = mPredmetMenu->GetPredmetPosition();
    p.mState = PS_FLYING;
  }
}

void CGamePanel::RemovePredmet(const std::wstring& name) {
  (void)gUser.DeletePredmet(name);
  // The cursor borrows a raw pointer to the record's model, so it lets go before the record leaves
  // and the model is released. Mode 2 only clears the cursor, because the record's state is set
  // right after.
  if (mCursorPredmetName == name) DropCursorPredmet(2);
  for (int i = 0; i < mInventoryCount; ++i) {
    if (mInventory[i]->mName != name) continue;
    // The record is only marked here. It drops out of view over the next updates, and
    // UpdatePredmets takes it out of the list once it reaches PS_GONE.
    mInventory[i]->mState = PS_LEAVING;
    mInventory[i]->mTime = 0;
  }
  bool pushFound = false;
  for (int i = 0; i < mHogPushCount; ++i) {
    if (mHogPush[i]->mName != name) continue;
    // This list skips the leaving animation and goes straight to PS_GONE. ShowOstalosUse then runs
    // once after the loop, when all matches are already marked.
    mHogPush[i]->mState = PS_GONE;
    mHogPush[i]->mTime = 0;
    pushFound = true;
  }
  if (pushFound) ShowOstalosUse();
  for (int i = 0; i < mHog2PushCount; ++i) {
    if (mHog2Push[i]->mName != name) continue;
    mHog2Push[i]->mState = PS_LEAVING;
    mHog2Push[i]->mTime = 0;
  }
}

// Moves only the target positions; AnimateRecord then slides mStripPos toward them. It walks the
// full capacity, so every entry must hold a record even beyond mInventoryCount. The index is not
// clamped here, so callers must pass one in range.
void CGamePanel::SetInventoryScroll(int first) {
  mFirstVisible = first;
  for (int i = 0; i < kListCapacity; ++i) {
    mInventory[i]->mSlotPos = mSlotBase + qivmath::Vec3{mSlotStep * static_cast<float>(i - first), 0, 0};
  }
}

void CGamePanel::AnimateRecord(SPanelPredmet& p, float dt, bool pushList) {
  // Hover lasts one update: it is cleared here and set again by UpdateTaking, which therefore has
  // to run after the animation.
  p.mHover = 0;
  if (p.mState == PS_FLYING) {
    p.mTime += dt;
    if (p.mTime >= 1) {
      p.mDrawPos = p.mStripPos;
      p.mState = PS_IN_SLOT;
      PlaySound(L"I_Popadanie_obekta");
    } else {
      // Cosine easing gives a slow start and end: mTime 0.25 gives s of about 0.15, 0.5 gives 0.5
      // and 0.75 about 0.85.
      const float s = (1 - std::cos(qivmath::kPi * p.mTime)) * 0.5f;
      p.mDrawPos = p.mFromPos * (1 - s) + p.mStripPos * s;
      // The parabola 4s(1-s) is 0 at both ends and 1 halfway, so the item rises by 35% of the
      // distance: a flight of 200 units peaks 70 above the straight line.
      p.mDrawPos.z += 4 * s * (1 - s) * 0.35f * DistanceXZ(p.mFromPos, p.mStripPos);
    }
  } else if (p.mState == PS_LEAVING) {
    p.mTime += 3 * dt;
    if (p.mTime > 1) {
      p.mState = PS_GONE;
      // Push-list records give up their models here; for the inventory, UpdatePredmets does it
      // when it removes the record.
      if (pushList) {
        p.mModel.reset();
        p.mSmallModel.reset();
      }
    }
    p.mDrawPos.z -= 300 * dt;
    // Both positions must sink together, because the last line of this method copies mStripPos
    // over mDrawPos while the item is leaving.
    p.mStripPos.z -= 300 * dt;
  }
  const float step = kStripSpeed * dt;
  const float dx = p.mSlotPos.x - p.mStripPos.x;
  // The last step is cut to the remaining distance, so the strip stops exactly on the slot instead
  // of swinging around it. This runs in every state, so a flying item's target follows a scroll
  // made during the flight.
  p.mStripPos.x += std::abs(dx) <= step ? dx : (dx > 0 ? step : -step);
  if (p.mState == PS_IN_SLOT || p.mState == PS_LEAVING) p.mDrawPos = p.mStripPos;
}

void CGamePanel::UpdatePredmets(float dt, qivgame::CMouseCursor* cursor) {
  if (mMode == PM_HPUSH) {
    UpdateHPushPredmets(dt, cursor);
    return;
  }
  if (mMode == PM_HOG2) {
    UpdateHog2Predmets(dt, cursor);
    return;
  }
  const int maxFirst = std::max(mInventoryCount - kVisibleSlots, 0);
  if (mLeftButton) mLeftButton->SetEnable(mFirstVisible != 0 ? 1 : 0);
  if (mRightButton) mRightButton->SetEnable(mFirstVisible < mInventoryCount - kVisibleSlots ? 1 : 0);
  // Paging moves by a full window and stops at the ends. With 16 items the right button goes 0, 7,
  // 9, and the left one then goes 2, 0.
  if (Clicked(mLeftButton, dt, cursor)) SetInventoryScroll(std::max(mFirstVisible - kVisibleSlots, 0));
  if (Clicked(mRightButton, dt, cursor)) SetInventoryScroll(std::min(mFirstVisible + kVisibleSlots, maxFirst));
  if (mMode != PM_PUSH) {
    if (mLeftButton) mLeftButton->SetEnable(0);
    if (mRightButton) mRightButton->SetEnable(0);
  }
  for (int i = 0; i < mInventoryCount; ++i) AnimateRecord(*mInventory[i], dt, false);
  bool removed = false;
  // Going backward keeps the shift below from skipping a record, since the entries it moves down
  // have already been checked.
  for (int i = mInventoryCount - 1; i >= 0; --i) {
    if (mInventory[i]->mState != PS_GONE) continue;
    std::unique_ptr<SPanelPredmet> gone = std::move(mInventory[i]);
    gone->mModel.reset();
    for (int k = i; k + 1 < kListCapacity; ++k) mInventory[k] = std::move(mInventory[k + 1]);
    // The emptied record goes to the end of the array instead of being destroyed. This keeps all
    // entries non-null, as SetInventoryScroll and AddPredmet need.
    mInventory[kListCapacity - 1] = std::move(gone);
    --mInventoryCount;
    removed = true;
  }
  if (removed) {
    // Removal may leave empty slots at the right end, so the window is pulled back: with 9 items
    // left and first index 3, 9 is less than 10 and the first index becomes 2. The slots are
    // recomputed even if it doesn't change, because the indices of later items have shifted.
    if (mInventoryCount < 8) mFirstVisible = 0;
    else if (mInventoryCount < mFirstVisible + kVisibleSlots) mFirstVisible = std::max(mInventoryCount - kVisibleSlots, 0);
    SetInventoryScroll(mFirstVisible);
  }
  if (mMode == PM_PUSH && cursor) {
    UpdateTaking(mInventory, mInventoryCount, mFirstVisible, std::min(mFirstVisible + kVisibleSlots, mInventoryCount),
                 kSlotTolerance, cursor, -1);
  }
  // This must follow UpdateTaking, because it clears mTakenThisFrame, which UpdateTaking reads to
  // ignore the press that took the item.
  if (cursor) UpdateSceneItemReturn(cursor, {70, 0, -820});
  UpdateFlyingItem(dt);
}

// Handles hover, taking and putting back for one list. Hover, taking and the left-click return
// look only at indices from first up to end, while a right click searches all count records. A
// non-negative onlyRecord limits hover and taking to that index, but not putting back.
void CGamePanel::UpdateTaking(TList& list, int count, int first, int end, float tolerance,
                              qivgame::CMouseCursor* cursor, int onlyRecord) {
  const qivmath::Vec3 p = cursor->GetPosition3D(1);
  const qivgame::IInputState* input = GetGameCore() ? &GetGameCore()->GetInputState() : nullptr;
  const bool left = input && input->IsButton(0, 1);
  const bool right = input && input->IsButton(1, 1);
  auto under = [&](const SPanelPredmet& r) {
    // Slot positions are stored for the panel at rest, so the panel's current vertical slide is
    // added before comparing with the cursor.
    return std::abs(p.x - r.mSlotPos.x) < tolerance && std::abs(p.z - (r.mSlotPos.z + mSlidePos)) < tolerance;
  };
  // One decision a click: an item just taken is not put back by the same press.
  if (mCursorPredmetName.empty()) {
    for (int i = first; i < end; ++i) {
      if (onlyRecord >= 0 && i != onlyRecord) continue;
      SPanelPredmet& r = *list[i];
      if (r.mState != PS_IN_SLOT || !under(r)) continue;
      r.mHover = 1;
      if (!r.mPanelText.empty()) {
        cursor->SetHint({r.mSlotPos.x, r.mSlotPos.y, r.mSlotPos.z + mTop + 50}, L"hint_def", r.mPanelText.c_str(), 1,
                        8);
      }
      if (!left || !mEpisod || !mCursorPredmetName.empty()) continue;
      // Both episode actions must succeed before the item moves: the first is named by the panel
      // text, the second by the item name. If either refuses, the item stays in its slot.
      if (!mEpisod->RunAction(L"gpanel_mc_" + r.mPanelText, 0, nullptr, -1)) continue;
      if (!mEpisod->RunAction(L"gpanel_in_cursor_" + r.mName, 0, nullptr, -1)) continue;
      mCursorPredmetName = r.mName;
      // The pointer is borrowed; the record keeps owning the model while it is on the cursor.
      mCursorPredmetModel = r.mModel.get();
      mCursorFromList = 1;
      r.mState = PS_ON_CURSOR;
      mTakenThisFrame = 1;
      PlaySound(L"I_Vzyatie_obekta");
    }
    return;
  }
  // This also covers an item that TakePredmet put on the cursor since the flag was last cleared.
  if (mTakenThisFrame) return;
  auto putBack = [this](SPanelPredmet& r) {
    if (mEpisod) mEpisod->ClearCursorPredmet(mCursorPredmetName);
    r.mTime = 0;
    // The flight starts where the model was last placed, normally at the cursor, so the item
    // doesn't jump. The name is cleared only after the episode has been told which item to
    // release.
    if (mCursorPredmetModel) r.mDrawPos = r.mFromPos = mCursorPredmetModel->GetPosition3D();
    r.mState = PS_FLYING;
    mCursorPredmetName.clear();
    mCursorPredmetModel = nullptr;
  };
  if (left) {
    for (int i = first; i < end; ++i) {
      SPanelPredmet& r = *list[i];
      if (r.mName == mCursorPredmetName && under(r)) {
        putBack(r);
        return;
      }
    }
  }
  // Unlike the left click, the right one needs no aim and also finds an item whose slot is
  // scrolled out of view.
  if (right) {
    for (int i = 0; i < count; ++i) {
      SPanelPredmet& r = *list[i];
      if (r.mName == mCursorPredmetName) {
        putBack(r);
        return;
      }
    }
  }
}

// Lets a scene item be put back by a left click near its old place or by a right click anywhere.
// Pressing both buttons at once returns nothing.
void CGamePanel::UpdateSceneItemReturn(qivgame::CMouseCursor* cursor, const qivmath::Vec3& secondOffset) {
  const qivgame::IInputState* input = GetGameCore() ? &GetGameCore()->GetInputState() : nullptr;
  const bool left = input && input->IsButton(0, 1);
  const bool right = input && input->IsButton(1, 1);
  if (!right) {
    if (mTakenThisFrame) {
      mTakenThisFrame = 0;
      return;
    }
    if (left && !mCursorPredmetName.empty() && mCursorPredmetModel && !mCursorFromList) {
      const qivmath::Vec3 p = cursor->GetPosition3D(1);
      // Two cursor spots count as the item's place, each within 25 units. With the offset {70, 0,
      // -820} and a return point at x 100, z -500, a click at x 30, z 320 also matches.
      if (DistanceXZ(p, mReturnPos) < 25 || DistanceXZ(p + secondOffset, mReturnPos) < 25) ReturnSceneItem(true);
    }
  } else if (!left && !mCursorPredmetName.empty()) {
    // A list item still carried here (no list took it back above) flies back to its slot, not to the scene.
    if (mCursorFromList) DropCursorPredmet(1);
    else ReturnSceneItem(true);
  }
  mTakenThisFrame = 0;
}

// Gives the carried item back to the episode and starts the model's flight home. Pass false when
// ClearCursorPredmet has already been called for this item.
void CGamePanel::ReturnSceneItem(bool clearOnEpisode) {
  const std::wstring name = mCursorPredmetName;
  if (clearOnEpisode && mEpisod) mEpisod->ClearCursorPredmet(name);
  // The model moves to its own pointer, so clearing the cursor below doesn't stop the flight. The
  // episode gets the item back at once, while the model is still on its way.
  mFlyingModel = mCursorPredmetModel;
  if (mFlyingModel) mFlyFrom = mFlyingModel->GetPosition3D();
  mFlyTime = 0;
  if (mEpisod) {
    mEpisod->AddSimpleObject(L"sfind", name, L"", L"", 0);
    (void)mEpisod->RunAction(L"a_return_sfind_" + name, 0, nullptr, -1);
  }
  mCursorPredmetName.clear();
  mCursorPredmetModel = nullptr;
}

void CGamePanel::UpdateFlyingItem(float dt) {
  if (!mFlyingModel) return;
  mFlyTime += 3 * dt;
  // The time is capped so that the last update places the model exactly on mReturnPos, even if a
  // long frame overshoots. At 3 * dt the flight lasts a third of a unit of dt.
  const float u = std::min(mFlyTime, 1.0f);
  qivmath::Vec3 pos = mFlyFrom * (1 - u) + mReturnPos * u;
  pos.z += 4 * u * (1 - u) * 0.3f * DistanceXZ(mFlyFrom, mReturnPos);
  mFlyingModel->SetPosition3D(pos);
  if (mFlyTime > 1) {
    mFlyingModel = nullptr;
    PlaySound(L"I_Popadanie_obekta");
  }
}

// Puts a named item on the cursor. The three lists are searched first and the first match wins;
// the passed object is used only if no list holds the name. With neither, the name is carried
// without a model.
void CGamePanel::TakePredmet(const std::wstring& name, qivgame::CBaseGeometryObject* object) {
  // A list item still on the cursor goes back to its slot first.
  if (!mCursorPredmetName.empty() && mCursorFromList && mCursorPredmetName != name) DropCursorPredmet(0);
  mTakenThisFrame = 1;
  mCursorPredmetName = name;
  mCursorPredmetModel = nullptr;
  for (const auto& list : {std::pair{&mInventory, mInventoryCount}, std::pair{&mHogPush, mHogPushCount},
                     std::pair{&mHog2Push, mHog2PushCount}}) {
    for (int i = 0; i < list.second; ++i) {
      SPanelPredmet& r = *(*list.first)[i];
      if (r.mName != name) continue;
      mCursorPredmetModel = r.mModel.get();
      r.mState = PS_ON_CURSOR;
      mCursorFromList = 1;
      return;
    }
  }
  if (object) {
    mCursorFromList = 0;
    mCursorPredmetModel = object;
    (void)object->LoadTransformForMesh();
    // Read after the transform is loaded and before the cursor moves the object; this is where the
    // flight back ends and where a click returns the item.
    mReturnPos = object->GetPosition3D();
  }
}

// Empties the cursor. Mode 1 flies a list item back to its slot or a scene item to its place, mode
// 0 sets a list item back without a flight, and another value leaves the records untouched.
void CGamePanel::DropCursorPredmet(int mode) {
  if (!mCursorPredmetName.empty() && mEpisod) mEpisod->ClearCursorPredmet(mCursorPredmetName);
  // Taken first, because the model pointer is cleared before the method ends.
  const qivmath::Vec3 from = mCursorPredmetModel ? mCursorPredmetModel->GetPosition3D() : qivmath::Vec3{};
  auto firstWith = [this](TList& list, int count) -> SPanelPredmet* {
    for (int i = 0; i < count; ++i) {
      if (list[i]->mName == mCursorPredmetName) return list[i].get();
    }
    return nullptr;
  };
  if (mode == 1 || mode == 0) {
    SPanelPredmet* found[3] = {firstWith(mInventory, mInventoryCount), firstWith(mHogPush, mHogPushCount),
                               firstWith(mHog2Push, mHog2PushCount)};
    for (SPanelPredmet* r : found) {
      if (!r) continue;
      r->mTime = 0;
      r->mDrawPos = r->mFromPos = from;
      if (mode == 1) r->mState = PS_FLYING;
      else if (r->mState == PS_ON_CURSOR) r->mState = PS_IN_SLOT;
    }
    // The episode was told above; the scene-item return must not clear the item a second time.
    if (mode == 1 && !found[0] && !found[1] && !found[2] && !mCursorPredmetName.empty()) ReturnSceneItem(false);
  }
  mCursorPredmetName.clear();
  mCursorPredmetModel = nullptr;
}

// Returns the item's place with the panel's mTop added. A name found in no list gives the origin
// plus mTop; if several lists hold it, the last one searched wins.
qivmath::Vec3 CGamePanel::GetPredmetPosition(const std::wstring& name, int scroll) {
  qivmath::Vec3 result{};
  for (int i = 0; i < mInventoryCount; ++i) {
    if (mInventory[i]->mName != name) continue;
    if (scroll) {
      // Scrolls just far enough to show the item: from first index 0, item 9 moves the window to 3
      // and so takes the last slot.
      if (i < mFirstVisible) SetInventoryScroll(i);
      else if (mFirstVisible < i - 6) SetInventoryScroll(i - 6);
    }
    // Computed from the index, not from mStripPos, so after a scroll it is the place where the
    // item will come to rest, not where it is while sliding.
    result = mSlotBase + qivmath::Vec3{mSlotStep * static_cast<float>(i - mFirstVisible), 0, 0};
  }
  for (int i = 0; i < mHogPushCount; ++i) {
    if (mHogPush[i]->mName == name) result = mHogPush[i]->mStripPos;
  }
  for (int i = 0; i < mHog2PushCount; ++i) {
    if (mHog2Push[i]->mName == name) result = mHog2Push[i]->mStripPos;
  }
  result.z += mTop;
  return result;
}

void CGamePanel::SetCursor(const std::wstring& name, qivgame::CBaseGeometryObject* arrow,
                           qivgame::CBaseGeometryObject* target) {
  static const std::pair<const wchar_t*, int> kModes[] = {
      {L"shesterni", 1}, {L"push", 2}, {L"click", 3}, {L"glaz", 4}, {L"lupa", 5}, {L"portal", 6}};
  // An unknown or empty name leaves mode 0, for which UpdateCursor sets no shape.
  int mode = 0;
  for (const auto& [n, m] : kModes) {
    if (qivcore::EqualsNoCase(name, n)) mode = m;
  }
  if (mode == 6) SetCursorMode(mode, arrow, target);
  else SetCursorMode(mode, nullptr, nullptr);
}

void CGamePanel::SetCursorMode(int mode, qivgame::CBaseGeometryObject* arrow, qivgame::CBaseGeometryObject* target) {
  mCursorMode = mode;
  if (mode == 6) {
    mPortalDir = {0, 0, 1};
    mPortalArrow = dynamic_cast<qivgame::CStaticObject3D*>(arrow);
    // The panel's own arrow steps in both when none is given and when the given object is of
    // another type.
    if (!mPortalArrow) mPortalArrow = mOwnPortalArrow.get();
    if (mPortalArrow) {
      mPortalArrow->SetRender2D(0);
      if (qivcore::CMesh* mesh = mPortalArrow->GetMesh()) {
        const qivcore::CTexture& texture = gUser.mSystemCursor ? mArrowTextureSystem : mArrowTexture;
        for (int part = 0; part < mesh->GetSubMeshCount(); ++part) mesh->SetTexture(part, 0, texture);
      }
      if (target) {
        (void)mPortalArrow->LoadTransformForMesh();
        mPortalDir = target->GetPosition3D() - mPortalArrow->GetPosition3D();
      }
    }
    // Flattening comes before normalizing, so a height difference between arrow and target doesn't
    // shorten the bobbing in the x-z plane.
    mPortalDir.y = 0;
    mPortalDir = qivmath::Normalize(mPortalDir);
  }
  // With no cursor this only places the portal arrow at the last known position, so it doesn't
  // wait for the next update.
  UpdateCursor(0, nullptr);
}

void CGamePanel::UpdateCursor(float /*dt*/, qivgame::CMouseCursor* cursor) {
  if (cursor) {
    mCursorPos = cursor->GetPosition3D(1);
    static const wchar_t* const kShapes[] = {L"cur_vzat", L"cur_click", L"cur_glaz", L"cur_lupa"};
    if (mCursorMode == 1) {
      cursor->SetCursor(L"cur_shesternya", 0);
    } else if (mCursorMode >= 2 && mCursorMode <= 5) {
      // Modes 2 to 5 map to indices 0 to 3, so mode 4 picks cur_glaz. The second argument is 1
      // only on the update in which the mode differs from the one last applied.
      cursor->SetCursor(kShapes[mCursorMode - 2], mCursorShape == mCursorMode ? 0 : 1);
    } else if (mCursorMode == 6) {
      cursor->SetVisible(0);
      if (GetGameCore() && GetGameCore()->GetInput()) GetGameCore()->GetInput()->SetVisibleSystemCursor(0);
    }
    mCursorShape = mCursorMode >= 1 && mCursorMode <= 6 ? mCursorMode : 0;
  }
  if (mCursorMode == 6 && mPortalArrow) {
    // The arrow swings up to 5 units either way along the unit direction to its target.
    const float bob = 5 * std::sin(mPhase);
    mPortalArrow->SetPosition3D(UnderCursor(GetGameCore() ? GetGameCore()->GetCamera() : nullptr,
                                            {mCursorPos.x + bob * mPortalDir.x, 249, mCursorPos.z + bob * mPortalDir.z}));
  }
}

void CGamePanel::RenderInventory() {
  const float left = mSlotBase.x, right = left + 6 * mSlotStep;
  for (int i = 0; i < mInventoryCount; ++i) {
    SPanelPredmet& p = *mInventory[i];
    if (!p.mModel || (p.mState != PS_IN_SLOT && p.mState != PS_GONE)) continue;
    float alpha = 1;
    // Items fade out over 40 units beyond the first and seventh slots: 10 units outside gives
    // alpha 0.75, and from 40 on the item is skipped. This hides items as they scroll out of the
    // window.
    if (p.mDrawPos.x < left) alpha = 1 - (left - p.mDrawPos.x) / 40;
    else if (p.mDrawPos.x > right) alpha = 1 - (p.mDrawPos.x - right) / 40;
    if (alpha <= 0) continue;
    p.mModel->SetAlpha(alpha);
    p.mModel->SetPosition3D(p.mDrawPos + qivmath::Vec3{0, 0, mSlidePos});
    (void)p.mModel->Render();
  }
}

void CGamePanel::RenderPredmets() {
  if (EpisodMode() != EM_BACK) return;
  if (mMode == PM_HPUSH) {
    RenderHogPushPredmets();
    return;
  }
  if (mMode == PM_HOG2) {
    RenderHog2PushPredmets();
    return;
  }
  for (int i = 0; i < mInventoryCount; ++i) {
    SPanelPredmet& p = *mInventory[i];
    if (p.mState != PS_FLYING || !p.mModel) continue;
    p.mModel->SetAlpha(1);
    // The start of a flight is a point without the panel's slide, while the slot moves with it, so
    // the slide is blended in with mTime. Halfway the item gets half of it, and on landing it
    // matches the position RenderInventory uses, without a jump.
    p.mModel->SetPosition3D(p.mDrawPos + qivmath::Vec3{0, 0, p.mTime * mSlidePos});
    (void)p.mModel->Render();
  }
  RenderGhostWindow();
}

qivmath::Vec3 CGamePanel::CursorPredmetPlace(const qivgame::CBaseGeometryObject* model) const {
  // The offset holds in the 2D space the cursor's point is given in, and the item stays inside the picture
  // (its centre at least a margin inside the 4:3 picture's edges), never out in the frame beside it.
  qivmath::Vec3 place = mCursorPos + (gUser.mSystemCursor ? gCursorPredmetOffsetSystem : gCursorPredmetOffset);
  // The centre is held within 482 units sideways and, below, 354 vertically: an x of 500 becomes
  // 482.
  place.x = std::clamp(place.x, -512.0f + kCursorPredmetMargin, 512.0f - kCursorPredmetMargin);
  place.z = std::clamp(place.z, -384.0f + kCursorPredmetMargin, 384.0f - kCursorPredmetMargin);
  place.y = 249;
  // A model drawn through the camera (an inventory item, which the strip draws so) stands on the plane
  // y = 249 where the camera shows that 2D point: at that height the perspective would otherwise carry it
  // away from the cursor, the farther the nearer the screen's edge.
  if (model && !model->GetRender2D()) place = UnderCursor(GetGameCore() ? GetGameCore()->GetCamera() : nullptr, place);
  return place;
}

int CGamePanel::RenderCursorPredmet() {
  if (!mCursorPredmetName.empty() && EpisodMode() == EM_BACK) {
    qivmath::Vec3 place = CursorPredmetPlace(nullptr);
    // The episode is asked first and given the 2D place; the panel draws the model only if the
    // episode doesn't. The model's place is computed anew, because it may need the camera
    // correction that the 2D place lacks.
    if (!(mEpisod && mEpisod->IsPredmetDrawn(mCursorPredmetName, &place)) && mCursorPredmetModel) {
      mCursorPredmetModel->SetPosition3D(CursorPredmetPlace(mCursorPredmetModel));
      mCursorPredmetModel->SetAlpha(1);
      (void)mCursorPredmetModel->Render();
    }
  }
  if (mCursorMode == 6 && mPortalArrow && gMouseCursor && gMouseCursor->IsWindow()) {
    (void)mPortalArrow->Render();
  }
  return 0;
}
