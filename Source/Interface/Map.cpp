// The travel map: its file, states, fades, interaction, drawing and the way search of the hint button.
#include "Interface/Map.h"

#include <algorithm>
#include <cmath>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "Interface/GamePanel.h"
#include "Interface/HintMenu.h"
#include "Levels/BaseLevel.h"
#include "Logic/BaseEpisod.h"
#include "Profiles/UserInfo.h"
#include "qivcore/Log.h"
#include "qivcore/RenderSystem.h"
#include "qivcore/RenderTypes.h"
#include "qivcore/Strings.h"
#include "qivgame/GUIControls.h"
#include "qivgame/GameCore.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/SoundSystem.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TextManager.h"
#include "qivgame/TriangleObject3D.h"
#include "qivxml/Xml.h"

CMap* gMap = nullptr;
// Set by Open and read later by RunPendingAction, so the episode has to live on between the click
// on a location and the run of its action.
CBaseEpisod* gMapEpisod = nullptr;

namespace {
constexpr const wchar_t* kMainModels = L"Zelquax_map.QIVM";
constexpr const wchar_t* kMainZones = L"Zelquax_map.QIVT";
constexpr const wchar_t* kBonusModels = L"Zelquax_mapXE.QIVM";
constexpr const wchar_t* kBonusZones = L"Zelquax_mapXE.QIVT";
constexpr const wchar_t* kBack41 = L"Data\\Level\\Back_41.xml";
constexpr int kGhostsAll = 40;

// Tests the point along the y axis. A missing zone or one without a region counts as not hit, so
// callers need no check of their own.
bool Hits(const qivgame::CTriangleObject3D* zone, const qivmath::Vec3& p) {
  float depth = 0;
  return zone && zone->HasRegion() && zone->PickOrthoPointY(p, depth) != 0;
}

void SetAlphaOf(qivgame::CBaseObject* o, float a) {
  if (o) o->SetAlpha(a);
}

void RenderOf(qivgame::CBaseObject* o) {
  if (o) (void)o->Render();
}
}  // namespace

CMap::CMap(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent) : CGUIForm(core, parent) {}

// The global is cleared only if it still points here, so destroying an old map does not take away
// a newer one.
CMap::~CMap() {
  if (gMap == this) gMap = nullptr;
  CMap::Release(0);
}

// Parts -1, 0 and 1 use the main map; any other value gets the bonus pictures, zones and labels.
bool CMap::IsMainPart() { return gUser.mGamePart == 0 || gUser.mGamePart == 1 || gUser.mGamePart == -1; }

void CMap::PlaySound(const wchar_t* name) const {
  if (qivgame::CGameSoundSystem* sound = GetGameCore() ? GetGameCore()->GetSound() : nullptr) {
    (void)sound->Play(name, 0.0f, 1);
  }
}

// Gives null when the model cannot be loaded. The map goes on without that picture, which is why
// drawing goes through RenderOf or a null check.
std::unique_ptr<qivgame::CStaticObject3D> CMap::LoadMapModel(const std::wstring& file, const std::wstring& name,
                                                             qivgame::DWORD flags) const {
  auto m = std::make_unique<qivgame::CStaticObject3D>(GetGameCore());
  if (m->LoadModel(file.c_str(), name.c_str(), flags, 0) <= 0) return nullptr;
  return m;
}

std::unique_ptr<qivgame::CTriangleObject3D> CMap::LoadMapZone(const std::wstring& file, const std::wstring& name,
                                                              qivgame::DWORD flags) const {
  auto z = std::make_unique<qivgame::CTriangleObject3D>(GetGameCore());
  if (z->LoadModel(file.c_str(), name.c_str(), flags | 8, 0) <= 0) return nullptr;
  return z;
}

qivgame::HRESULT CMap::LoadProperty(TiXmlElement* element, int flags, qivgame::DWORD flags1,
                                    qivgame::DWORD flags2) {
  // The base comes first because it makes the children that GetChild looks up right after. The
  // pointers taken here own nothing and are dropped in Release.
  const qivgame::HRESULT r = CGUIForm::LoadProperty(element, flags, flags1, flags2);
  mClose = GetChild(L"BClose");
  mCloseCE = GetChild(L"BCloseCE");
  mLocationLabel = dynamic_cast<qivgame::CGUILabel*>(GetChild(L"LLocation"));
  mCounterCifra = dynamic_cast<qivgame::CGUILabel*>(GetChild(L"L_counterCifra"));
  for (const wchar_t* n : {L"L_tekushayaLokaciya", L"L_LokaciyaDeistviya", L"L_ostalsyaMorf",
                           L"L_PokazivatDeystviya", L"L_PokazivatMorf"}) {
    // Only children that exist are listed, so the main and bonus lists hold no null entries.
    if (qivgame::CGUIBaseObject* c = GetChild(n)) mMainChildren.push_back(c);
  }
  for (const wchar_t* n : {L"L_tekushayaLokaciyaCE", L"L_LokaciyaDeistviyaCE", L"L_PokazivatDeystviyaCE"}) {
    if (qivgame::CGUIBaseObject* c = GetChild(n)) mBonusChildren.push_back(c);
  }
  const qivgame::DWORD f = flags1;
  mBack = LoadMapModel(kMainModels, L"S_Back", f);
  mWideBack = LoadMapModel(kMainModels, L"WS_Back", f);
  mCounter = LoadMapModel(kBonusModels, L"Counter", f);
  mGalkaActions = LoadMapModel(kMainModels, L"Galka_deystviya", f | 8);
  mGalkaMorf = LoadMapModel(kMainModels, L"Galka_morf", f | 8);
  mBackArea = LoadMapModel(kMainModels, L"PO_mapBack", f);
  mArrow41 = LoadMapModel(kMainModels, L"Strelka_karta", f);
  mBonusBack = LoadMapModel(kBonusModels, L"S_Back", f);
  mBonusWideBack = LoadMapModel(kBonusModels, L"WS_Back", f);
  mBonusGalkaActions = LoadMapModel(kBonusModels, L"Galka_deystviya", f | 8);
  mShowActionsZone = LoadMapZone(kMainZones, L"PokazivatDeystviya_T", f);
  mBonusShowActionsZone = LoadMapZone(kBonusZones, L"PokazivatDeystviya_T", f);
  mShowMorfsZone = LoadMapZone(kMainZones, L"PokazivatMorf_T", f);
  mBackAreaZone = LoadMapZone(kMainZones, L"TPO_mapBack", f);
  mNameRight = LoadMapModel(kMainModels, L"Lokaciya_name_right", f);
  mNameLeft = LoadMapModel(kMainModels, L"Lokaciya_name_left", f);
  mAlphaRight = LoadMapModel(kMainModels, L"Alpha_sprava", f);
  mAlphaLeft = LoadMapModel(kMainModels, L"Alpha_sleva", f);
  mNameBack = LoadMapModel(kMainModels, L"Lokaciya_name_back", f);
  for (int i = 0; i < kFeetFrames; ++i) {
    // The two-digit format gives O_nogi_01 for frame 0, so file numbers run one ahead of the
    // indexes.
    mFeetFrames[static_cast<size_t>(i)] = LoadMapModel(kMainModels, fmt::sprintf(L"O_nogi_%.2d", i + 1), f);
  }
  // Ten frames forward, then the same ten backward: the icon pulses.
  for (int i = 0; i < kMorfFrames; ++i) {
    // With 20 frames, index 9 takes picture 10, index 10 takes picture 10 again and index 19 takes
    // picture 1. Render relies on this mirrored order.
    const int n = i < 10 ? i + 1 : kMorfFrames - i;
    mMorfFrames[static_cast<size_t>(i)] = LoadMapModel(kMainModels, fmt::sprintf(L"O_morfIcon_%.2d", n), f);
  }
  for (const TiXmlElement* level = qivxml::FirstChild(element, L"Level"); level;
       level = qivxml::NextSibling(level, L"Level")) {
    // The limit also bounds the lists and the walk back in FindWay, so a location beyond it is
    // logged and skipped instead of stored.
    if (static_cast<int>(mLocations.size()) >= kMaxLocations) {
      QIV_ERROR(L"Map: more than %i locations, %s skipped", kMaxLocations, qivxml::AttributeText(level, L"Name"));
      continue;
    }
    LoadLocation(level, f);
  }
  mAlpha = 1;
  return r;
}

// Fills one entry of the table from its Level element. The reference to the new entry stays good
// because nothing else is added to the table before the method ends.
void CMap::LoadLocation(const TiXmlElement* level, qivgame::DWORD flags) {
  SMapLocation& l = mLocations.emplace_back();
  l.mName = qivxml::AttributeText(level, L"Name");
  l.mLevelPath = L"Data\\Level\\" + l.mName + L".xml";
  // The model's name falls back to the location's name when StrModel is absent or empty; a Model
  // child with a name, read further down, overrides both.
  l.mModelName = qivxml::AttributeText(level, L"StrModel", l.mName);
  if (l.mModelName.empty()) l.mModelName = l.mName;
  l.mActionBackOpen = qivxml::AttributeText(level, L"AtionBackOpen");
  l.mBonus = qivxml::AttributeInt(qivxml::FirstChild(level, L"Bonus"), L"Value", 0);
  l.mInMap = qivxml::AttributeInt(qivxml::FirstChild(level, L"InMap"), L"Value", 1);
  l.mParentBack = qivxml::AttributeText(qivxml::FirstChild(level, L"ParentBack"), L"Name");
  for (const TiXmlElement* s = qivxml::FirstChild(level, L"Sosed"); s; s = qivxml::NextSibling(s, L"Sosed")) {
    l.mNeighbours.push_back({qivxml::AttributeText(s, L"Name"), qivxml::AttributeText(s, L"Portal")});
  }
  // A location off the map stays in the table with its name, parent and neighbours. The way search
  // can still pass through it and its actions can rise to its parent, but it gets no pictures or
  // title.
  if (!l.mInMap) return;
  if (const TiXmlElement* model = qivxml::FirstChild(level, L"Model")) {
    const std::wstring name = qivxml::AttributeText(model, L"Name");
    if (!name.empty()) l.mModelName = name;
  }
  if (const qivgame::CTextManager* texts = GetGameCore() ? GetGameCore()->GetTextManager() : nullptr) {
    l.mTitle = texts->GetText(L"k_map", l.mName);
  }
  const std::wstring models = l.mBonus ? kBonusModels : kMainModels;
  const std::wstring zones = l.mBonus ? kBonusZones : kMainZones;
  l.mIcon = LoadMapModel(models, l.mModelName, flags);
  l.mEffect1 = LoadMapModel(models, l.mModelName + L"_ef1", flags);
  l.mEffect2 = LoadMapModel(models, l.mModelName + L"_ef2", flags);
  l.mMark = LoadMapModel(models, l.mModelName + L"_vosklznak", flags);
  l.mFeetBack = LoadMapModel(models, l.mModelName + L"_nogiBack", flags);
  // Without this zone the location cannot be hovered or clicked, shows no name plate and gives no
  // place for the way hint.
  l.mPick = LoadMapZone(zones, l.mModelName + L"_T", flags);
  if (!l.mBonus) l.mMorfPos = LoadMapZone(zones, l.mModelName + L"_Morf_pos", flags);
}

// Gives the first entry of that name, or -1. FindWay also has a helper that gives the last one,
// which matters when a name is listed twice.
int CMap::FindLocation(const std::wstring& name) const {
  for (size_t i = 0; i < mLocations.size(); ++i) {
    if (mLocations[i].mName == name) return static_cast<int>(i);
  }
  return -1;
}

// Prepares the map for the episode and starts the fade in. The states are worked out before the
// alpha is applied, because a location's alpha depends on whether it is open.
void CMap::Open(CBaseEpisod* episod) {
  PlaySound(L"I_Perehod_na_kartu");
  mOpenDnevnik = 0;
  gMapEpisod = episod;
  gUser.mMapOpened = 1;
  // A hover of -1 is fully at rest, so a name plate left from the last visit does not flash up.
  for (SMapLocation& l : mLocations) l.mHover = -1;
  mPendingAction.clear();
  ComputeStates(episod);
  // The count goes after the loaded text's own form, never through it.
  if (mCounterCifra) mCounterCifra->SetText(fmt::sprintf(L"%i/%i", gUser.mGhosts, kGhostsAll));
  mFadeAlpha = 0;
  mFadeState = 1;
  mHovered = -1;
  ApplyAlpha(1);
}

// Turns a level's path into the name that ComputeStates compares with. A path that matches no
// location on the map leaves the old place standing.
void CMap::SetCurrentLocation(const std::wstring& xmlPath) {
  for (const SMapLocation& l : mLocations) {
    if (l.mInMap && qivcore::EqualsNoCase(l.mLevelPath, xmlPath)) gUser.mMapLevel = l.mName;
  }
}

// True when the location itself, or one that names it as its parent, has an action. It looks one
// level down; ComputeStates repeats it to reach deeper.
bool CMap::HasActionInside(const std::wstring& name) const {
  for (const SMapLocation& l : mLocations) {
    if ((l.mName == name || l.mParentBack == name) && l.mHasAction) return true;
  }
  return false;
}

// Rebuilds the flags that Update, Render and FindWay read. The old flags are cleared first, then
// places come from the player's record, and actions and morphs from the episode's levels.
void CMap::ComputeStates(CBaseEpisod* episod) {
  const bool main = IsMainPart();
  // The arrow to Back_41 belongs to the player who opened it: another player, or one whose progress was
  // reset (no place known), starts without it.
  if (gUser.mName != mBack41User || gUser.mMapLevels.empty()) {
    mBack41Open = 0;
    mBack41User = gUser.mName;
  }
  for (SMapLocation& l : mLocations) {
    l.mOpen = l.mHasAction = l.mCurrent = l.mHasMorf = 0;
    // The main part shows only locations without the bonus mark and part 2 only those with it. Any
    // other part shows both.
    l.mShown = main ? (l.mBonus == 0) : (gUser.mGamePart != 2 || l.mBonus != 0);
  }
  int current = -1;
  for (size_t i = 0; i < mLocations.size(); ++i) {
    SMapLocation& l = mLocations[i];
    l.mOpen = std::find(gUser.mMapLevels.begin(), gUser.mMapLevels.end(), l.mName) != gUser.mMapLevels.end();
    // Set here but not cleared when the location is no longer listed, so the arrow stays for this
    // player until the reset above.
    if (l.mOpen && qivcore::EqualsNoCase(l.mLevelPath, kBack41)) mBack41Open = 1;
    if (l.mName == gUser.mMapLevel) {
      l.mCurrent = 1;
      current = static_cast<int>(i);
    }
  }
  bool reported = false;
  // Without an episode the list is empty, so no level reports an action and the fallback at the
  // end applies.
  const std::vector<CBaseBack*> backs = episod ? episod->GetBacks() : std::vector<CBaseBack*>();
  for (SMapLocation& l : mLocations) {
    if (!l.mOpen) continue;
    for (CBaseBack* back : backs) {
      auto* level = dynamic_cast<CBaseLevel*>(back);
      // Backs that are not levels are passed over, and a level is matched to its location by path,
      // whatever the letter case.
      if (!level || !qivcore::EqualsNoCase(back->GetXmlPath(), l.mLevelPath)) continue;
      if (level->FindHint()) {
        l.mHasAction = 1;
        reported = true;
      }
      if (level->HasMorphToFind()) l.mHasMorf = 1;
    }
  }
  // Actions rise from inner locations to the enclosing one, two levels deep.
  for (int pass = 0; pass < 2; ++pass) {
    for (SMapLocation& l : mLocations) {
      // Suppose A lies in B and B in C, with C before B in the table. The first pass marks B after
      // C was looked at, and the second marks C. A closed enclosing location is left unmarked.
      if (l.mOpen && HasActionInside(l.mName)) l.mHasAction = 1;
    }
  }
  // When no open level has a hint, the action is placed on the player's own location. This comes
  // after the two passes, so it does not rise to the enclosing one.
  if (!reported && current >= 0) mLocations[static_cast<size_t>(current)].mHasAction = 1;
}

// Fades in over a quarter of a second and out over half a second. The result is 1 on the call that
// completes a fade and 0 while it runs or when there is none.
int CMap::UpdateFade(float dt) {
  if (mFadeState == 1) {
    mFadeAlpha += 4 * dt;
    if (mFadeAlpha > 1) {
      mFadeAlpha = 1;
      mFadeState = 0;
      ApplyAlpha(1);
      return 1;
    }
    ApplyAlpha(1);
  } else if (mFadeState == -1) {
    mFadeAlpha -= 2 * dt;
    if (mFadeAlpha >= 0) {
      ApplyAlpha(1);
      return 0;
    }
    // The loaded data is let go only once nothing is visible. The state stays at -1 after that, so
    // Update takes no input until Open sets it to 1.
    mFadeAlpha = 0;
    ApplyAlpha(1);
    (void)UnLoad(2);
    return 1;
  }
  return 0;
}

// Spreads the fade over everything the map draws. The value is also kept in mAlpha, which Render
// checks to skip an invisible map and the name plates multiply into their own alpha.
void CMap::ApplyAlpha(float factor) {
  const float a = mFadeAlpha * factor;
  mAlpha = a;
  SetAlpha(a);
  for (qivgame::CStaticObject3D* o :
       {mBack.get(), mWideBack.get(), mCounter.get(), mGalkaActions.get(),
        mGalkaMorf.get(), mBackArea.get(), mBonusBack.get(), mBonusWideBack.get(), mBonusGalkaActions.get(),
        mNameRight.get(), mNameLeft.get(), mAlphaRight.get(), mAlphaLeft.get(), mNameBack.get()}) {
    SetAlphaOf(o, a);
  }
  if (mBack41Open) SetAlphaOf(mArrow41.get(), a);
  for (SMapLocation& l : mLocations) {
    if (!l.mInMap) continue;
    // A closed location shows at 30 percent: with a fade of 0.5 its icon gets 0.15 and an open one
    // 0.5.
    SetAlphaOf(l.mIcon.get(), l.mOpen ? a : 0.3f * a);
    for (qivgame::CStaticObject3D* o : {l.mEffect1.get(), l.mEffect2.get(),
                                    l.mMark.get(), l.mFeetBack.get()}) {
      // The square makes the marks and effects lag behind the icons on the way in: at a fade of
      // 0.5 they are at 0.25, and both reach 1 together.
      SetAlphaOf(o, a * a);
    }
  }
  for (auto& m : mFeetFrames) SetAlphaOf(m.get(), a * a);
  for (auto& m : mMorfFrames) SetAlphaOf(m.get(), a * a);
}

// Returns 1 when the map begins to close and 0 otherwise. The caller finds a chosen location's
// action through RunPendingAction.
qivgame::HRESULT CMap::Update(float dt, qivgame::CMouseCursor* cursor) {
  mHovered = -1;
  // Counts down from 1 to 0 in about 0.83 seconds and wraps, so the feet frames run from last to
  // first. A very long frame can leave it below 0, which the clamp in Render absorbs.
  mFeetTime -= 1.2f * dt;
  if (mFeetTime < 0) mFeetTime += 1;
  mMorfTime -= dt;
  if (mMorfTime < 0) mMorfTime += 4;
  // The animation timers above go on during a fade, but clicks and hovers are not read until the
  // map has fully appeared.
  if (mFadeState != 0) return 0;

  bool blocked = false;
  if (gHintMenu) {
    const int r = gHintMenu->Update(dt, cursor);
    // A ticked box on the closing hint switches the tutorial off for this player; the release
    // handled below does the same.
    if ((r & CHintMenu::kClosed) && gHintMenu->GetCheck()) gUser.mTutorial = 0;
    if (gHintMenu->IsShown()) {
      // While the hint form is shown, the close buttons at the end of this method are not updated.
      blocked = true;
      const qivgame::IInputState* input = GetGameCore() ? &GetGameCore()->GetInputState() : nullptr;
      if (input && input->IsButton(0, 4)) {
        if (gHintMenu->GetCheck()) gUser.mTutorial = 0;
        gHintMenu->Close(true, 0);
      }
    }
  }

  // StartWayHint sets 1 here; after a hundredth of a second the effect starts once and the state
  // becomes 2, which keeps it from starting again on each frame.
  if (mHintOn == 1) {
    mHintTime += dt;
    if (mHintTime > 0.01f) {
      mHintOn = 2;
      if (gGamePanel) gGamePanel->StartHintEffect(mHintPoint, nullptr, 0);
    }
  }

  const qivgame::IInputState* input = GetGameCore() ? &GetGameCore()->GetInputState() : nullptr;
  const bool pressed = input && input->IsButton(0, 1);
  const bool released = input && input->IsButton(0, 4);
  const qivmath::Vec3 p = cursor ? cursor->GetPosition3D(1) : qivmath::Vec3{};
  if (cursor && pressed) {
    // The two maps have their tick zones in different files, so only the zones of the map being
    // shown are tested. The bonus map has no tick for morphs.
    if (IsMainPart()) {
      if (Hits(mShowActionsZone.get(), p)) gUser.mMapShowActions = !gUser.mMapShowActions;
      if (Hits(mShowMorfsZone.get(), p)) gUser.mMapShowMorfs = !gUser.mMapShowMorfs;
    } else if (Hits(mBonusShowActionsZone.get(), p)) {
      gUser.mMapShowActions = !gUser.mMapShowActions;
    }
  }

  if (cursor && mBackAreaZone) {
    // The cursor is put back to plain on each frame and turned into the portal only when it is
    // over the edge zone, so it does not stay a portal after leaving.
    if (gGamePanel) gGamePanel->SetCursor(L"", nullptr, nullptr);
    // The game panel may cover part of this zone, so a click on the panel must not close the map.
    if (Hits(mBackAreaZone.get(), p) && !(gGamePanel && gGamePanel->IsCursorOverPanel(cursor, 1))) {
      if (gGamePanel) gGamePanel->SetCursor(L"portal", mBackArea.get(), mBackAreaZone.get());
      if (pressed) {
        if (gGamePanel) gGamePanel->SetCursor(L"", nullptr, nullptr);
        Close();
        return 1;
      }
    }
  }

  for (size_t i = 0; i < mLocations.size(); ++i) {
    SMapLocation& l = mLocations[i];
    if (!l.mInMap || !l.mOpen || !l.mShown || !l.mPick) continue;
    if (cursor && Hits(l.mPick.get(), p)) {
      mHovered = static_cast<int>(i);
      const float before = l.mHover;
      // The hover climbs from -1 at 5 a second, so it passes 0 after 0.2 seconds and 1 after 0.4.
      // The sound marks the passing of 0, and a cursor that only sweeps across stays silent.
      l.mHover = std::min(l.mHover + 5 * dt, 1.01f);
      if (before < 0 && l.mHover >= 0 && dt != 0) PlaySound(L"I_Poyavlenie_hinta_D");
      // A click counts on release here. On the player's own location it just closes the map;
      // elsewhere it first stores the action to run, such as a_open_back_ followed by the
      // location's text.
      if (released && l.mActionBackOpen.size() > 1) {
        if (!l.mCurrent) {
          mPendingAction = L"a_open_back_" + l.mActionBackOpen;
          PlaySound(L"I_Perehod_na_bek");
        }
        Close();
        return 1;
      }
    } else {
      // The way down is twice as fast as the way up and stops at -1, which restores the short wait
      // before the plate can appear again.
      l.mHover = std::max(l.mHover - 10 * dt, -1.0f);
    }
  }

  if (blocked) return 0;
  for (qivgame::CGUIBaseObject* button : {mClose, mCloseCE}) {
    if (!button) continue;
    (void)button->Update(dt, cursor);
    if (button->GetEvent() & qivgame::kGuiEventClicked) {
      Close();
      // The click is cleared because the map stops updating the button while it fades, and the
      // same event would be found at the next opening.
      button->ClearState();
      return 1;
    }
  }
  return 0;
}

// Draws the action mark, the feet or both, with the feet on top. The feet picture is shared by the
// locations, so it is moved to this one's place and drawn at once.
void CMap::RenderLocationMarks(SMapLocation& l, int feetFrame) {
  qivgame::CStaticObject3D* feet = mFeetFrames[static_cast<size_t>(feetFrame)].get();
  auto feetAt = [&] {
    RenderOf(l.mFeetBack.get());
    if (feet && l.mFeetBack) {
      feet->SetPosition3D(l.mFeetBack->GetPosition3D());
      (void)feet->Render();
    }
  };
  auto markAt = [&] {
    if (!l.mMark) return;
    if (l.mFeetBack) l.mMark->SetPosition3D(l.mFeetBack->GetPosition3D());
    (void)l.mMark->Render();
  };
  if (l.mHasAction && !l.mCurrent) {
    if (gUser.mMapShowActions) markAt();
  } else if (l.mCurrent && !l.mHasAction) {
    feetAt();
  } else if (l.mCurrent && l.mHasAction) {
    if (gUser.mMapShowActions) markAt();
    feetAt();
  }
}

// Draws the location's title on a plate that grows with the text. The plate's parts and the label
// are one shared set, so they are placed, faded and drawn for one location before the next uses
// them.
void CMap::RenderNamePlate(SMapLocation& l) {
  if (l.mHover <= 0.01f || !l.mPick) return;
  const float p = std::min(l.mHover, 1.0f) * mAlpha;
  qivmath::Vec3 anchor = l.mPick->GetPosition3D();
  anchor.z += 45;
  float half = 0;
  if (mLocationLabel) {
    mLocationLabel->SetText(l.mTitle);
    mLocationLabel->SetAlpha(p);
    // The text has to be set before it is measured, because this half width places the ends of the
    // plate.
    half = mLocationLabel->GetTextLenght3D() * 0.5f;
  }
  // The plate stays on the screen: one near an edge ends 12 units inside it.
  if (anchor.x + half > 512) anchor.x = 500 - half;
  // With half 80 and x -470 the left end would be at -550, so x becomes -420 and the end lies at
  // -500. This test runs last, so a plate too wide for the screen keeps its left end in view.
  if (anchor.x - half < -512) anchor.x = half - 500;
  qivcore::CRenderSystem* render = GetRenderSystem();
  // Depth testing is on for the two end pieces and the back alone. The back is drawn third, so it
  // is tested against the depth left before it; the caps and the text then go on top without a
  // test.
  if (render) (void)render->SetRenderState(qivcore::D3DRS_ZENABLE, 1);
  if (mAlphaRight) {
    mAlphaRight->SetPosition3D({anchor.x + half, anchor.y + 10, anchor.z});
    (void)mAlphaRight->RenderTruncateTexture();
  }
  if (mAlphaLeft) {
    mAlphaLeft->SetPosition3D({anchor.x - half, anchor.y + 10, anchor.z});
    (void)mAlphaLeft->RenderTruncateTexture();
  }
  if (mNameBack) {
    mNameBack->SetPosition3D(anchor);
    mNameBack->SetAlpha(p);
    (void)mNameBack->Render();
  }
  if (render) (void)render->SetRenderState(qivcore::D3DRS_ZENABLE, 0);
  if (mNameRight) {
    mNameRight->SetPosition3D({anchor.x + half - 3, anchor.y + 10, anchor.z});
    mNameRight->SetAlpha(p);
    (void)mNameRight->Render();
  }
  if (mNameLeft) {
    mNameLeft->SetPosition3D({anchor.x + 3 - half, anchor.y + 10, anchor.z});
    mNameLeft->SetAlpha(p);
    (void)mNameLeft->Render();
  }
  if (mLocationLabel) {
    mLocationLabel->SetPosition3D(anchor);
    (void)mLocationLabel->RenderAlways();
  }
}

qivgame::HRESULT CMap::Render() {
  // A fully faded map draws nothing at all, not even the background.
  if (mAlpha < 0.01f) return 0;
  const bool main = IsMainPart();
  RenderOf(main ? mBack.get() : mBonusBack.get());
  RenderOf(main ? mWideBack.get() : mBonusWideBack.get());
  if (main) {
    for (qivgame::CGUIBaseObject* c : mMainChildren) RenderOf(c);
    if (gUser.mMapShowActions) RenderOf(mGalkaActions.get());
    if (gUser.mMapShowMorfs) RenderOf(mGalkaMorf.get());
    RenderOf(mCounter.get());
    if (mBack41Open) RenderOf(mArrow41.get());
    RenderOf(GetChild(L"L_counterText"));
    RenderOf(mCounterCifra);
    RenderOf(mClose);
  } else {
    for (qivgame::CGUIBaseObject* c : mBonusChildren) RenderOf(c);
    if (gUser.mMapShowActions) RenderOf(mBonusGalkaActions.get());
    RenderOf(mCloseCE);
  }

  // The time from 0 to 1 picks a frame: 0.5 gives 7 and 0.99 gives 15. The clamp covers a time
  // that is still negative and a different number of frames.
  const int feetFrame = std::clamp(static_cast<int>(mFeetTime * 15.999f), 0, kFeetFrames - 1);
  // The time runs down from 4: frame 19 rests for a second, 19 to 10 grow, 10 holds, then 9 to 0
  // shrink. At 2.5 the cast gives -4, so the frame is 14, which shows picture 6.
  int morfFrame = 19;
  if (mMorfTime < 1) morfFrame = static_cast<int>(mMorfTime * 9.999f);
  else if (mMorfTime < 2) morfFrame = 10;
  else if (mMorfTime < 3) morfFrame = 10 - static_cast<int>((mMorfTime - 2) * -9.999f);
  morfFrame = std::clamp(morfFrame, 0, kMorfFrames - 1);

  auto drawn = [](const SMapLocation& l) { return l.mInMap && l.mShown; };
  // Each layer has its own loop over the locations, so one location's icon cannot cover the marks
  // or name plate of another.
  for (SMapLocation& l : mLocations) {
    if (!drawn(l)) continue;
    // The icon of Back_41 stays out of sight until the player has opened it, while other closed
    // locations are drawn dimmed.
    if (qivcore::EqualsNoCase(l.mLevelPath, kBack41) && !mBack41Open) continue;
    RenderOf(l.mIcon.get());
  }
  for (SMapLocation& l : mLocations) {
    if (!drawn(l)) continue;
    // An open location without an action gets the first effect and one with an action the second,
    // both only while the tick for actions is on.
    if (gUser.mMapShowActions && l.mOpen && !l.mHasAction) RenderOf(l.mEffect1.get());
    else if (l.mHasAction && !l.mOpen) RenderOf(l.mEffect2.get());
    else if (l.mHasAction && l.mOpen && gUser.mMapShowActions) RenderOf(l.mEffect2.get());
  }
  if (gUser.mMapShowMorfs) {
    qivgame::CStaticObject3D* frame = mMorfFrames[static_cast<size_t>(morfFrame)].get();
    for (SMapLocation& l : mLocations) {
      if (!drawn(l) || !l.mOpen || !l.mHasMorf || !l.mMorfPos || !frame) continue;
      frame->SetPosition3D(l.mMorfPos->GetPosition3D());
      (void)frame->Render();
    }
  }
  for (SMapLocation& l : mLocations) {
    if (drawn(l)) RenderLocationMarks(l, feetFrame);
  }
  for (size_t i = 0; i < mLocations.size(); ++i) {
    SMapLocation& l = mLocations[i];
    if (!drawn(l)) continue;
    if (static_cast<int>(i) == mHovered && l.mIcon) (void)l.mIcon->RenderAsOverlay(0.3f);
    RenderNamePlate(l);
  }
  if (gHintMenu) gHintMenu->Render();
  if (mHintOn != 0 && gGamePanel) (void)gGamePanel->RenderHintEffects(qivmath::Mat4::Identity());
  return 0;
}

// Only starts the fade out and stops the hint; UpdateFade unloads the map when the fade ends. The
// pending action is left in place for RunPendingAction.
void CMap::Close() {
  mHintOn = 0;
  mHintTime = 0;
  mHintPoint = {};
  if (gGamePanel) gGamePanel->StopHintEffects();
  PlaySound(L"I_Zakrytie_karty");
  mFadeState = -1;
}

int CMap::RunPendingAction() {
  if (!gMapEpisod || mPendingAction.size() < 2) return 0;
  // The text is copied and cleared before the run, so an action that comes back to the map does
  // not find itself still waiting.
  const std::wstring action = mPendingAction;
  mPendingAction.clear();
  (void)gMapEpisod->RunAction(action, 0, nullptr, -1);
  return 1;
}

// Searches from the episode's current back over open locations to the nearest one with an action,
// and gives the portal to take first. An empty text means there is no way or the start is not on
// the map. It also sets mGoal and mRouteLength.
std::wstring CMap::FindWay(CBaseEpisod* episod) {
  ComputeStates(episod);
  std::vector<int> open, closed;
  mRouteLength = 0;
  mGoal = -1;
  const CBaseBack* back = episod ? episod->GetBack() : nullptr;
  int start = -1;
  for (size_t i = 0; back && i < mLocations.size(); ++i) {
    if (qivcore::EqualsNoCase(mLocations[i].mName + L".xml", back->GetName())) {
      start = static_cast<int>(i);
      break;
    }
  }
  if (start < 0) return {};
  // Gives the last entry of a name. Whether a neighbour is open is read from the first entry,
  // while the search itself works on this one.
  auto lastNamed = [this](const std::wstring& name) {
    int found = -1;
    for (size_t i = 0; i < mLocations.size(); ++i) {
      if (mLocations[i].mName == name) found = static_cast<int>(i);
    }
    return found;
  };
  auto contains = [](const std::vector<int>& list, int v) {
    return std::find(list.begin(), list.end(), v) != list.end();
  };
  SMapLocation& s = mLocations[static_cast<size_t>(start)];
  s.mPrev = -1;
  s.mCostFrom = 0;
  s.mCostTo = 1;
  s.mCost = 1;
  open.push_back(start);
  int goal = -1;
  while (goal < 0 && !open.empty()) {
    size_t best = 0;
    for (size_t k = 1; k < open.size(); ++k) {
      // Takes the cheapest waiting location; on a tie the one added earlier stays chosen.
      if (mLocations[static_cast<size_t>(open[k])].mCost < mLocations[static_cast<size_t>(open[best])].mCost) {
        best = k;
      }
    }
    const int taken = open[best];
    open.erase(open.begin() + static_cast<std::ptrdiff_t>(best));
    if (!contains(closed, taken) && closed.size() < kMaxLocations) closed.push_back(taken);
    const SMapLocation& t = mLocations[static_cast<size_t>(taken)];
    for (const SMapNeighbour& n : t.mNeighbours) {
      const int first = FindLocation(n.mName);
      // Closed and unknown neighbours are not entered, so the way leads only through places the
      // player has already opened.
      if (first < 0 || !mLocations[static_cast<size_t>(first)].mOpen) continue;
      const int next = lastNamed(n.mName);
      if (contains(closed, next)) continue;
      SMapLocation& m = mLocations[static_cast<size_t>(next)];
      if (!contains(open, next) && open.size() < kMaxLocations) open.push_back(next);
      m.mPrev = taken;
      m.mCostFrom = t.mCost + 1;
      m.mCostTo = 1;
      // Each step adds 2: the start costs 1, its neighbours 3 and theirs 5, so nearer locations
      // are taken first.
      m.mCost = m.mCostFrom + 1;
      // The goal is tested as soon as a neighbour is reached. The start itself is not tested,
      // since the hint is for leaving it.
      if (HasActionInside(m.mName)) {
        goal = next;
        break;
      }
    }
  }
  if (goal < 0) return {};
  mGoal = lastNamed(mLocations[static_cast<size_t>(goal)].mName);
  // Walk back to the location reached straight from the start; the walk is bounded by the table.
  int step = goal;
  for (int guard = 0; guard < kMaxLocations && step >= 0; ++guard) {
    // For a way from A over B to C, the walk begins at C with length 1, goes to B with length 2
    // and stops because B was reached from A. B is then the step whose portal is wanted.
    const int prev = mLocations[static_cast<size_t>(step)].mPrev;
    ++mRouteLength;
    if (prev == start || prev < 0) break;
    step = prev;
  }
  if (mLocations[static_cast<size_t>(step)].mPrev != start) return {};
  for (const SMapNeighbour& n : s.mNeighbours) {
    if (n.mName == mLocations[static_cast<size_t>(step)].mName) return n.mPortal;
  }
  return {};
}

// Relies on the goal found by the last FindWay. The effect itself starts from Update, and without
// a goal or its zone the point stays at the origin.
void CMap::StartWayHint() {
  mHintTime = 0;
  mHintOn = 1;
  mHintPoint = {};
  if (mGoal >= 0 && mLocations[static_cast<size_t>(mGoal)].mPick) {
    mHintPoint = mLocations[static_cast<size_t>(mGoal)].mPick->GetPosition3D();
  }
}

void CMap::ReLoadTexts() {
  CGUIForm::ReLoadTexts();
  const qivgame::CTextManager* texts = GetGameCore() ? GetGameCore()->GetTextManager() : nullptr;
  if (!texts) return;
  for (SMapLocation& l : mLocations) {
    // The titles are copies made at loading, so a change of the texts has to fetch them again.
    if (l.mInMap) l.mTitle = texts->GetText(L"k_map", l.mName);
  }
}

// Frees what the pictures have loaded but keeps the objects and the table, so the map can be
// opened again. The zones are left out.
qivgame::HRESULT CMap::UnLoad(qivgame::DWORD flags) {
  auto unload = [flags](qivgame::CBaseObject* o) {
    if (o) (void)o->UnLoad(flags);
  };
  for (qivgame::CStaticObject3D* o :
       {mBack.get(), mWideBack.get(), mCounter.get(), mGalkaActions.get(),
        mGalkaMorf.get(), mBackArea.get(), mArrow41.get(), mBonusBack.get(), mBonusWideBack.get(),
        mBonusGalkaActions.get(), mNameRight.get(), mNameLeft.get(), mAlphaRight.get(), mAlphaLeft.get(),
        mNameBack.get()}) {
    unload(o);
  }
  for (auto& m : mFeetFrames) unload(m.get());
  for (auto& m : mMorfFrames) unload(m.get());
  for (SMapLocation& l : mLocations) {
    for (qivgame::CStaticObject3D* o : {l.mIcon.get(), l.mEffect1.get(),
                                    l.mEffect2.get(), l.mMark.get(), l.mFeetBack.get()}) {
      unload(o);
    }
  }
  return CGUIForm::UnLoad(flags);
}

qivgame::HRESULT CMap::Release(int flags) {
  for (auto* m : {&mBack, &mWideBack, &mCounter, &mGalkaActions, &mGalkaMorf, &mBackArea, &mArrow41, &mBonusBack,
                  &mBonusWideBack, &mBonusGalkaActions, &mNameRight, &mNameLeft, &mAlphaRight, &mAlphaLeft,
                  &mNameBack}) {
    m->reset();
  }
  for (auto* z : {&mShowActionsZone, &mBonusShowActionsZone, &mShowMorfsZone, &mBackAreaZone}) z->reset();
  for (auto& m : mFeetFrames) m.reset();
  for (auto& m : mMorfFrames) m.reset();
  // The table and the child pointers go before the base releases the form, so none of them is left
  // pointing at a child that is gone.
  mLocations.clear();
  mMainChildren.clear();
  mBonusChildren.clear();
  mClose = mCloseCE = nullptr;
  mLocationLabel = mCounterCifra = nullptr;
  return CGUIForm::Release(flags);
}
