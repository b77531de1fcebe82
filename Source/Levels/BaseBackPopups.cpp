// What sits on top of play in a back: the item pop-up (one item after another), the tutorial hint window
// and the tips balloons; and the camera zoom with the objects that appear during it.
#include <algorithm>

#include "Interface/GamePanel.h"
#include "Interface/HintMenu.h"
#include "Levels/BaseBack.h"
#include "Logic/BaseEpisod.h"
#include "Logic/Logic.h"
#include "Profiles/UserInfo.h"
#include "Services.h"
#include "qivcore/Log.h"
#include "qivcore/Strings.h"
#include "qivgame/DialogManager.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TextManager.h"
#include "qivgame/TriangleObject3D.h"

namespace {

constexpr size_t kMaxKeyText = 99;  // a key reference holds 100 wide characters

// A key or section longer than its record is cut, with a warning.
std::wstring FitKey(const std::wstring& text) {
  // A text of exactly 99 characters passes whole; one of 120 keeps its first 99.
  if (text.size() <= kMaxKeyText) return text;
  QIV_WARN(L"Text key too long, cut to %i characters: %s", static_cast<int>(kMaxKeyText), text);
  return text.substr(0, kMaxKeyText);
}

}  // namespace

// ---- item pop-up ----

bool CBaseBack::OpenPredmetMenu(const std::wstring& item) {
  // An item that is on show or still queued is refused, so quick repeated clicks do not open it
  // twice. The list and the queued modes then keep the same order, which lets OnModeStart and
  // OnModeEnd simply take the front item.
  if (std::find(mPredmetMenus.begin(), mPredmetMenus.end(), item) != mPredmetMenus.end()) return false;
  mPredmetMenus.push_back(item);
  PushMode(BM_PREDMET_MENU, 0);
  return true;
}

void CBaseBack::UpdatePredmetMenu(float dt, qivgame::CMouseCursor* cursor) {
  if (GetMode() != BM_PREDMET_MENU) return;
  // A missing panel counts as -2, the answer that ends the mode. On -1 the episode opens the item
  // and the pop-up stays; other results just keep it running.
  const int r = gGamePanel ? gGamePanel->UpdatePredmetMenu(dt, cursor) : -2;
  if (r == -1 && mEpisod && !mPredmetMenus.empty()) mEpisod->OpenPredmetMenu(mPredmetMenus.front(), L"p_menu");
  else if (r == -2) PopMode(0);
}

void CBaseBack::RenderPredmetMenu() {
  if (GetMode() == BM_PREDMET_MENU && gGamePanel) gGamePanel->RenderPredmetMenu();
}

// ---- tutorial hint window ----

int CBaseBack::ShowHint(const std::wstring& name) {
  // The name is set at once, even if the hint has to wait behind other modes; OnModeEnd clears it
  // when a hint ends.
  mHintName = name;
  PushMode(BM_HINT, 0);
  return 1;
}

// Tells whether an action name concerns the given object. Each given name is tried behind each of
// the three prefixes, ignoring case, and null arguments are left out. For group g and object o the
// matches are mm_, mc_ or del_ followed by g or g_o, and also del_g_o_kus. An object without a
// group adds nothing.
bool CBaseBack::TakeObject(const std::wstring& action, const wchar_t* kind, const wchar_t* group,
                           const wchar_t* object, const wchar_t* zone) {
  std::vector<std::wstring> tails;
  if (zone) tails.emplace_back(zone);
  if (kind) tails.emplace_back(kind);
  if (group) tails.emplace_back(group);
  if (group && object) tails.push_back(std::wstring(group) + L"_" + object);
  for (const wchar_t* prefix : {L"mm_", L"mc_", L"del_"}) {
    for (const std::wstring& tail : tails) {
      if (qivcore::EqualsNoCase(action, prefix + tail)) return true;
    }
  }
  return group && object && qivcore::EqualsNoCase(action, std::wstring(L"del_") + group + L"_" + object + L"_kus");
}

// Does nothing unless a hint is the current mode, so a late or repeated call cannot pop some other
// mode. The name is not compared with the hint on show.
void CBaseBack::CloseHint(const std::wstring& /*name*/) {
  if (GetMode() != BM_HINT) return;
  if (mHintMenu) {
    // A ticked box switches the tutorial off in the profile; an unticked one leaves the setting
    // alone.
    if (mHintMenu->GetCheck()) gUser.mTutorial = 0;
    mHintMenu->Close(true, 0);
  }
  PopMode(0);
}

void CBaseBack::UpdateHint(float dt, qivgame::CMouseCursor* cursor) {
  if (GetMode() != BM_HINT) {
    // Outside the hint mode the window is still updated, but its answer is ignored.
    if (mHintMenu) mHintMenu->Update(dt, cursor);
    return;
  }
  // Without a window nobody could close the hint, so the mode ends at once and the queue goes on.
  if (!mHintMenu) return CloseHint(mHintName);
  const int flags = mHintMenu->Update(dt, cursor);
  if (!(flags & CHintMenu::kClosed)) return;
  if (mHintMenu->GetCheck()) gUser.mTutorial = 0;
  CloseHint(mHintName);
}

void CBaseBack::RenderHint() {
  if (GetMode() == BM_HINT && mHintMenu) mHintMenu->Render();
}

// ---- tips balloons ----

void CBaseBack::StartTips(const std::wstring& dialog, const std::wstring& text, const std::wstring& section,
                          const std::wstring& key) {
  if (!gDialogManager) return;
  qivgame::SInitInfoKeyText reference;
  reference.KeyText = section;
  reference.NameText = key;
  // The key reference is passed only when there is a key. It is a local, so the pointer holds just
  // for the duration of this call.
  gDialogManager->StartDialog(dialog.c_str(), text.c_str(), key.empty() ? nullptr : &reference);
}

void CBaseBack::ShowTipsText(const std::wstring& item) {
  if (!gDialogManager) return;
  const std::wstring text = gLogic ? gLogic->GetPredmetText(item) : std::wstring();
  // The text is checked before the sound, so an item without text gives neither sound nor balloon.
  if (text.empty()) return;
  PlaySound(L"I_Poyavlenie_podskazki_2", 1.0f, 0.0f, 0);
  StartTips(L"tips_gp", text, L"", L"");
}

void CBaseBack::ShowTipsKey(const std::wstring& key) { ShowTipsSectionKey(key, L"k_game_text"); }

void CBaseBack::ShowTips2(const std::wstring& text) {
  if (!gDialogManager || text.empty()) return;
  PlaySound(L"I_Poyavlenie_podskazki_2", 1.0f, 0.0f, 0);
  StartTips(L"tips2_gp", text, L"", L"");
}

// Note the argument order, key first and then section; StartTips and GetText take the section
// first.
void CBaseBack::ShowTipsSectionKey(const std::wstring& key, const std::wstring& section) {
  if (!gDialogManager) return;
  // Without a key there is nothing to look up, so the sound plays and the tips_gp dialog is
  // started directly.
  if (key.empty()) {
    PlaySound(L"I_Poyavlenie_podskazki_2", 1.0f, 0.0f, 0);
    StartTips(L"tips_gp", L"", L"", L"");
    return;
  }
  // Cut before the lookup, so that the text found and the reference handed to the dialog use the
  // same key.
  const std::wstring fitSection = FitKey(section), fitKey = FitKey(key);
  const std::wstring text = gTextManager ? gTextManager->GetText(fitSection, fitKey) : std::wstring();
  if (text.empty()) return;
  PlaySound(L"I_Poyavlenie_podskazki_2", 1.0f, 0.0f, 0);
  StartTips(L"tips2_gp", text, fitSection, fitKey);
}

// ---- camera zoom ----

bool CBaseBack::StartZoom(const qivmath::Vec3& target, float scale, float overlayScale, float speed,
                          int showOverlay) {
  // The zoom state goes from 0 (idle) to 1 (moving in), 2 (held) and 3 (moving out), then back to
  // 0. A new zoom is accepted only when idle.
  if (mZoomState != 0) return false;
  mWorldMatrix = qivmath::Mat4();
  // Zero or less takes the defaults, so that a zoom always ends.
  mZoomScale = scale > 0 ? scale : 2;
  mZoomOverlayScale = overlayScale > 0 ? overlayScale : 2;
  mZoomState = 1;
  mZoomScaleFrom = 1;
  mZoomScaleTo = mZoomScale;
  mZoomScaleNow = 1;
  mOverlayScaleFrom = 2;
  mOverlayScaleTo = mZoomOverlayScale;
  mOverlayScaleNow = 2;
  mZoomFrom = {};
  // Keeps the centre inside the picture: a target at x 600, z -300 becomes x 512, z -284. Height
  // is ignored.
  mZoomTo = {std::clamp(target.x, -512.0f, 512.0f), 0, std::clamp(target.z, -284.0f, 384.0f)};
  mZoomNow = {};
  mOverlayOffset = {0, 245, 0};
  mZoomProgress = 0;
  mZoomSpeed = speed > 0 ? speed : 1;
  mZoomOverlayOn = showOverlay;
  // A step of zero time sets the first frame, so the matrix and the overlay are right before time
  // passes. It has an effect only when the camera mode is already current.
  UpdateZoom(0, 0);
  // The objects due to appear are hidden now and come in while the camera moves out again.
  SetAppearAlpha(0);
  return true;
}

bool CBaseBack::StartZoomAt(const std::wstring& name, float scale, float overlayScale, float speed,
                            int showOverlay) {
  if (mZoomState != 0) return false;
  qivgame::CBaseGeometryObject* at = nullptr;
  // The name is looked up among the models first, then among the click zones. Whichever matches,
  // the other part of the same record serves as a stand-by if the preferred one gives no geometry.
  if (const SBackObject* r = GetRecord(GetObjectIndex(name))) {
    at = dynamic_cast<qivgame::CBaseGeometryObject*>(r->mObject);
    if (!at) at = r->mTriangle;
  } else if (const SBackObject* t = GetRecord(GetTriangleIndex(name))) {
    at = t->mTriangle;
    if (!at) at = dynamic_cast<qivgame::CBaseGeometryObject*>(t->mObject);
  }
  if (!at) return false;
  if (!StartZoom(at->GetPosition3D(), scale, overlayScale, speed, showOverlay)) return false;
  SetAppearAlpha(0);
  return true;
}

bool CBaseBack::EndZoom() {
  // Only a zoom that has fully arrived can be ended; one still moving in refuses, and OnModeStart
  // then drops the move.
  if (mZoomState != 2) return false;
  mZoomState = 3;
  mZoomScaleFrom = mZoomScale;
  mZoomScaleTo = 1;
  mOverlayScaleFrom = mZoomOverlayScale;
  mOverlayScaleTo = 2;
  // Starts from where the camera really stands and returns to the origin at scale 1.
  mZoomFrom = mZoomNow;
  mZoomTo = {};
  mZoomProgress = 0;
  UpdateZoom(0, 0);
  return true;
}

void CBaseBack::ApplyZoomMatrix(bool moveOverlay) {
  const float s = mZoomScaleNow;
  // The share of the half-size the centre may move at scale s without showing anything beyond the
  // picture's edge. At scale 2 it is 0.5, so x stays within -256 to 256; at scale 1 it is 0 and
  // the centre cannot move.
  const float f = 1 - 1 / s;
  qivmath::Vec3 p = mZoomNow;
  auto clampAxis = [&](float& v, float lo, float hi, float& offset) {
    if (v < lo) {
      // The overlay takes up what the centre was denied, so that it stays on the target. At scale
      // 2 with a target at x 400, the centre stops at 256 and the overlay shifts by (400 - 256) *
      // 2 = 288. On the way out the shift is left as it was.
      if (moveOverlay) offset = (v - lo) * s;
      v = lo;
    } else if (v > hi) {
      if (moveOverlay) offset = (v - hi) * s;
      v = hi;
    }
  };
  clampAxis(p.x, -512 * f, 512 * f, mOverlayOffset.x);
  clampAxis(p.z, -270 * f, 384 * f, mOverlayOffset.z);
  if (mZoomOverlay) mZoomOverlay->SetPosition3D(mOverlayOffset);
  qivmath::Mat4 m;
  m.m[0][0] = s;
  m.m[2][2] = s;
  // Moves the centre point to the origin after scaling; the picture of a region sits 50 further
  // along z.
  m.m[3][0] = -p.x * s;
  m.m[3][2] = -p.z * s + (mParent ? 50.0f : 0.0f);
  mWorldMatrix = m;
  SetWorldMatrixMoving();
}

void CBaseBack::UpdateZoom(float dt, int force) {
  // A force of 1 lets the zoom run even when the camera mode is not current.
  if (force != 1 && GetMode() != BM_CAMERA_MOVE) return;
  if (mZoomState != 1 && mZoomState != 3) return;
  // Small zooms run faster: at scale 1.5 time counts 1.33 times, at scale 1 twice.
  if (mZoomScale < 2) dt = dt * 2 / mZoomScale;
  mZoomProgress += mZoomSpeed * dt;
  auto lerp = [](float a, float b, float e) { return a + (b - a) * e; };
  auto overlay = [&](float alpha, float scale) {
    if (!mZoomOverlay) return;
    mZoomOverlay->SetAlpha(alpha);
    mZoomOverlay->SetScale({scale, 1, scale});
  };
  auto moveBy = [&](float e) {
    mZoomScaleNow = lerp(mZoomScaleFrom, mZoomScaleTo, e);
    mOverlayScaleNow = lerp(mOverlayScaleFrom, mOverlayScaleTo, e);
    mZoomNow = {lerp(mZoomFrom.x, mZoomTo.x, e), 0, lerp(mZoomFrom.z, mZoomTo.z, e)};
  };
  if (mZoomState == 1) {
    // Moving in is complete at progress 0.5 and moving out at 1, so with equal speed the way in
    // takes half as long. The factor 2 below stretches 0 to 0.5 over the whole movement.
    const bool done = mZoomProgress >= 0.5f;
    if (done) {
      overlay(1, mOverlayScaleTo);
      // The exact end values are set, since the last step usually overshoots.
      moveBy(1);
      mZoomState = 2;
    } else {
      const float e = 2 * mZoomProgress;
      moveBy(e);
      overlay(e, mOverlayScaleNow);
    }
    ApplyZoomMatrix(true);
    // Popped last, after the state and the matrix are final, because the pop may run an end action
    // and start the next camera move at once.
    if (done && force == 0) PopMode(0);
    return;
  }
  const bool done = mZoomProgress >= 1;
  if (done) {
    overlay(0, mOverlayScaleTo);
    // Must come before FinishAppears, which empties the list this call walks.
    SetAppearAlpha(1);
    FinishAppears();
    moveBy(1);
    mZoomState = 0;
  } else {
    // The appearing objects are fully opaque by the middle of the way out.
    SetAppearAlpha(std::min(2 * mZoomProgress, 1.0f));
    moveBy(mZoomProgress);
    overlay(1 - mZoomProgress, mOverlayScaleNow);
  }
  ApplyZoomMatrix(false);
  if (done) PopMode(0);
}

void CBaseBack::RenderZoom() {
  if (mZoomState != 0 && mZoomOverlayOn && mZoomOverlay) mZoomOverlay->Render();
}

// Goes through the objects listed to appear. The kind decides how a name is found: as a simple
// object in its group, as the pieces of a complex object, of which hidden ones are passed over,
// or, for any other kind, as a plain record name. Names that lead to no record are skipped.
void CBaseBack::SetAppearAlpha(float alpha) {
  for (const SAppear& a : mAppears) {
    if (a.mKind == L"simple") {
      if (const SInfoObject* o = FindSimpleObject(a.mGroup, a.mName)) {
        if (SBackObject* r = GetRecord(o->mInd); r && r->mObject) r->mObject->SetAlpha(alpha);
      }
    } else if (a.mKind == L"complex") {
      if (const SInfoComplexObject* o = FindComplexObject(a.mGroup, a.mName)) {
        for (const SInfoPiece& p : o->mRunPieces) {
          if (SBackObject* r = GetRecord(p.mInd); r && r->mVisible && r->mObject) r->mObject->SetAlpha(alpha);
        }
      }
    } else if (SBackObject* r = GetRecord(GetObjectIndex(a.mName)); r && r->mObject) {
      r->mObject->SetAlpha(alpha);
    }
  }
}

// The objects keep the alpha they have; only the list is forgotten.
void CBaseBack::FinishAppears() { mAppears.clear(); }
