// The scene's step executor: the delay prologue, then the effect its verb and object type select from the
// table below, on the scene's records, its modes and paths, the panel, the episode and the profile's lists.
// A pair the table does not know does nothing; so does a step whose object, scene or item does not exist.
#include <algorithm>

#include "Game.h"
#include "Interface/GamePanel.h"
#include "flickerix/ParticleEffect.h"
#include "Levels/BaseBack.h"
#include "Logic/ActionVocabulary.h"
#include "Logic/BaseEpisod.h"
#include "Logic/Logic.h"
#include "MiniGame/BaseMiniGame.h"
#include "Objects/AnimObject3D.h"
#include "Objects/MaxAnim.h"
#include "Objects/Morfing.h"
#include "Objects/ROAnimModelLoop.h"
#include "Objects/ROModelAnimatoinList.h"
#include "Objects/ROMoveSpline.h"
#include "Objects/ROMoveTexture.h"
#include "Objects/SimpleFrameAnim.h"
#include "Profiles/UserInfo.h"
#include "Utils.h"
#include "qivcore/Strings.h"
#include "qivgame/DialogManager.h"
#include "qivgame/GameCore.h"
#include "qivgame/ParticleSystem.h"
#include "qivgame/VideoObject3D.h"
#include "qivgame/SoundSystem.h"
#include "qivgame/StaticObject3D.h"

namespace {
// Turns par_i1 from a percentage into a factor: 50 gives 0.5 and 1 gives 0.01. Zero and negative
// values give 1.0, so an unset parameter means full volume and a step cannot ask for silence
// through here. Nothing is capped above 100: 150 gives 1.5.
float StepVolume(const SActionStep& s) { return s.mParI1 >= 1 ? static_cast<float>(s.mParI1) / 100.0f : 1.0f; }
}  // namespace

// The handlers of the step table, one per verb and object type: (scene, step, call type).
struct SBackSteps {
  using B = CBaseBack;
  using S = SActionStep;

  // Form A of the object steps: another scene (par2, region par3), this scene's region (par3), or this scene.
  template <class Episode, class Region, class Self>
  static void FormA(B& b, const S& s, Episode onEpisode, Region onRegion, Self onSelf) {
    // The scene in par2 is tested first, so a step that names both a scene and a region goes to
    // the episode callback, which has to read the region from par3 itself. When a scene is named
    // but there is no episode, nothing happens; the step does not fall back to this scene.
    if (!s.mPar2.empty()) {
      if (b.mEpisod) onEpisode(*b.mEpisod);
    } else if (!s.mPar3.empty()) {
      onRegion();
    } else {
      onSelf();
    }
  }
  // Gives null when the scene has no game core, so callers test the result before using it.
  static qivgame::CGameSoundSystem* GameSound(B& b) {
    return b.GetGameCore() ? b.GetGameCore()->GetSound() : nullptr;
  }
  // An empty name gives null without a lookup; any other name goes through the typed lookup.
  static qivgame::CBaseGeometryObject* Geometry(B& b, const std::wstring& name) {
    return name.empty() ? nullptr : b.GetObjectAs<qivgame::CBaseGeometryObject>(name);
  }

  // ---- Visible, VisibleMask ----
  static void VisibleTriangle(B& b, S& s, int) {
    // With par1 "a", par2 empty and par3 "r", the second callback runs and this scene's region "r"
    // gets the change to "a". The callbacks capture by reference, which holds because FormA calls
    // them before it returns and never stores them.
    FormA(b, s, [&](CBaseEpisod& e) { e.SetTriangleVisibleIn(s.mPar2, s.mPar3, s.mPar1, s.mParI1); },
          [&] { b.SetTriangleVisibleIn(s.mPar3, s.mPar1, s.mParI1); },
          [&] { b.SetTriangleVisible(s.mPar1, s.mParI1); });
  }
  // Form B: the appear effect is in par2, the scene in par3, the region in par4.
  static void VisibleObject(B& b, S& s, int) {
    // FormA cannot serve here: par2 carries the appear effect, so scene and region each move one
    // parameter along. The precedence is the same, the scene first, then the region, then this
    // scene, and a named scene without an episode again does nothing.
    if (!s.mPar3.empty()) {
      if (b.mEpisod) b.mEpisod->SetObjectVisibleIn(s.mPar3, s.mPar4, s.mPar1, s.mParI1, s.mPar2, s.mParI2);
    } else if (!s.mPar4.empty()) {
      b.SetObjectVisibleIn(s.mPar4, s.mPar1, s.mParI1, s.mPar2, s.mParI2);
    } else {
      b.SetObjectVisible(s.mPar1, s.mParI1, s.mPar2, s.mParI2);
    }
  }
  static void VisiblePanel(B&, S& s, int) {
    if (gGamePanel) gGamePanel->SetBackType(s.mPar1, s.mPar2);
  }
  static void VisibleSimple(B& b, S& s, int) {
    b.SetSimpleObjectVisible(s.mPar1, s.mPar2, s.mParI1, s.mPar3, s.mParI2);
  }
  static void VisibleComplex(B& b, S& s, int) {
    b.SetComplexObjectVisible(s.mPar1, s.mPar2, s.mParI1, s.mPar3, s.mParI2);
  }
  // No key: the dialog's texts stop; a key alone or a section and a key show that tip.
  static void VisibleTopText(B& b, S& s, int) {
    // What par1 means depends on par2: alone it is the key, but with par2 filled it is the section
    // and par2 the key. par_i1 is not read, so it is the empty par1, not a 0, that stops the
    // texts.
    if (s.mPar1.empty()) {
      if (gDialogManager) {
        gDialogManager->Stop();
        gDialogManager->ClearListEvent();
      }
    } else if (s.mPar2.empty()) {
      b.ShowTipsKey(s.mPar1);
    } else {
      b.ShowTipsSectionKey(s.mPar1, s.mPar2);
    }
  }
  static void MaskTriangle(B& b, S& s, int) {
    // The three integers keep the same order in each of the three calls; a change to the mask's
    // parameters has to be made in all of them.
    FormA(b, s, [&](CBaseEpisod& e) { e.SetTriangleMaskIn(s.mPar2, s.mPar3, s.mPar1, s.mParI1, s.mParI2, s.mParI3); },
          [&] { b.SetTriangleMaskIn(s.mPar3, s.mPar1, s.mParI1, s.mParI2, s.mParI3); },
          [&] { b.SetTriangleMask(s.mPar1, s.mParI1, s.mParI2, s.mParI3); });
  }
  // Form B, as VisibleObject.
  static void MaskObject(B& b, S& s, int) {
    // The scene is tested before the region, and a region given with it travels along in par4. The
    // effect in par2 keeps its place between par_i1 and par_i2 in each call.
    if (!s.mPar3.empty()) {
      if (b.mEpisod) {
        b.mEpisod->SetVisibleMaskIn(s.mPar3, s.mPar4, s.mPar1, s.mParI1, s.mPar2, s.mParI2, s.mParI3, s.mParI4);
      }
    } else if (!s.mPar4.empty()) {
      b.SetVisibleMaskIn(s.mPar4, s.mPar1, s.mParI1, s.mPar2, s.mParI2, s.mParI3, s.mParI4);
    } else {
      b.SetVisibleMask(s.mPar1, s.mParI1, s.mPar2, s.mParI2, s.mParI3, s.mParI4);
    }
  }

  // ---- Open, OpenAlwaysPick ----
  static int Pick(const S& s) { return s.mName == AN_OPEN_ALWAYS_PICK ? 1 : 0; }
  static void OpenSimple(B& b, S& s, int) {
    // One handler serves both Open and OpenAlwaysPick; Pick reads the step's verb and passes 1
    // only for the second.
    if (b.mEpisod) b.mEpisod->AddSimpleObject(s.mPar1, s.mPar2, s.mKeyTips, s.mPar3, Pick(s));
  }
  static void OpenComplex(B& b, S& s, int) {
    if (b.mEpisod) b.mEpisod->AddComplexObject(s.mPar1, s.mPar2, s.mKeyTips, s.mPar3, Pick(s));
  }
  // A diary page: "clear" empties the list; a new page is added, shown and announced by the panel.
  static void OpenPage(B&, S& s, int) {
    // "clear" is a reserved value of par1, matched with exact case, so a page cannot carry that
    // name. A page already in the list is neither added again nor announced again.
    if (s.mPar1 == L"clear") {
      gUser.mPages.clear();
    } else if (std::find(gUser.mPages.begin(), gUser.mPages.end(), s.mPar1) == gUser.mPages.end()) {
      gUser.mPages.push_back(s.mPar1);
      // Taken after the push, so it is the one-based number of the new page: with two pages in the
      // list the third is added and this becomes 3.
      gUser.mPage = static_cast<int>(gUser.mPages.size());
      // The flag is the inverse of par_i1: 0 or unset passes 1, and any other value passes 0.
      if (gGamePanel) gGamePanel->StartDnevnikAnim(s.mParI1 == 0 ? 1 : 0);
    }
  }
  static void OpenMapLevel(B&, S& s, int) {
    auto& levels = gUser.mMapLevels;
    // The search keeps each level in the list once, which lets DeleteMapLevel stop at the first
    // match.
    if (std::find(levels.begin(), levels.end(), s.mPar1) == levels.end()) levels.push_back(s.mPar1);
  }

  // ---- Add ----
  static void AddDialog(B&, S& s, int) {
    if (gGamePanel) gGamePanel->LoadDialog(s.mPar1);
  }
  // An item by its source in par2: the item pop-up, after the hidden-object scene, one of the hidden-object
  // panels, or handed out by the episode.
  static void AddPredmet(B& b, S& s, int) {
    // This test stands before the choice of source, so without an episode even the branches that
    // touch only the profile or the panel do nothing.
    if (!b.mEpisod) return;
    if (s.mPar2 == L"predmet_menu") {
      // The episode is told of the item before this scene opens the pop-up for it. The last branch
      // differs: there the episode itself opens the menu and gets par2 as the source.
      b.mEpisod->FindPredmet(s.mPar1);
      b.OpenPredmetMenu(s.mPar1);
    } else if (s.mPar2 == L"after_hog") {
      // The profile holds one such item, so a second step of this kind replaces the first.
      gUser.mHogPredmet = s.mPar1;
    } else if (s.mPar2 == L"hog_panel") {
      if (gGamePanel) gGamePanel->AddHogPushPredmet(s.mPar1);
    } else if (s.mPar2 == L"hog2_panel") {
      AddHog2Predmet(b, s);
    } else {
      // Takes any other par2, an empty one included, and hands it on unchanged. A new source name
      // therefore needs its own branch above this one.
      b.mEpisod->OpenPredmetMenu(s.mPar1, s.mPar2);
    }
  }
  static void AddHog2Predmet(B& b, const S& s) {
    // The integer tells the panel whether the position counts: 0 goes with a zero vector when par3
    // names no object, 1 goes with the position of the named object. If par3 is filled but gives
    // no geometry, the item is not added at all.
    if (!gGamePanel) return;
    if (s.mPar3.empty()) {
      gGamePanel->AddHog2PushPredmet(s.mPar1, 0, qivmath::Vec3{});
    } else if (auto* g = b.GetGeometry(b.GetObjectIndex(s.mPar3))) {
      gGamePanel->AddHog2PushPredmet(s.mPar1, 1, g->GetPosition3D());
    }
  }
  // A group of random ambient sounds, once per name, its first pause drawn part-way through.
  static void AddSoundGroup(B& b, S& s, int) {
    // The name is the identity of a group. The first step to add it wins; a later step with the
    // same name leaves its variants, pauses and volume as they were.
    const bool known = std::any_of(b.mRandomSounds.begin(), b.mRandomSounds.end(),
                                   [&](const SRandomSound& r) { return r.mName == s.mPar1; });
    if (known) return;
    SRandomSound sound;
    sound.mName = s.mPar1;
    sound.mVariants = s.mParI1;
    sound.mMinPause = s.mParF1;
    sound.mMaxPause = s.mParF2;
    // Interpolates between the two pauses: with par_f1 2, par_f2 6 and a draw of 0.5 the pause is
    // 2 + 4 * 0.5 = 4.
    sound.mPause = s.mParF1 + (s.mParF2 - s.mParF1) * RandFloat();
    // A second, separate draw, scaled by the pause just chosen, so mPause must be set first. With
    // a pause of 4 and a draw of 0.25 the elapsed time begins at 1.
    sound.mElapsed = RandFloat() * sound.mPause;
    // The volume here is a fraction in par_f3, not a percentage as in StepVolume. Anything under
    // 0.01, so also an unset 0, becomes 1.0.
    sound.mVolume = s.mParF3 < 0.01f ? 1.0f : s.mParF3;
    b.mRandomSounds.push_back(sound);
  }
  static void AddTruncateAlpha(B& b, S& s, int) {
    // par1 names the record that is changed and par2 the object attached to it. Only the slot
    // chosen by par_i1 is written, the animation for 1 and the model for any other value; the
    // other slot keeps what it had.
    if (SBackObject* r = b.GetRecord(b.GetObjectIndex(s.mPar1))) {
      if (s.mParI1 == 1) r->mAttachedAnim = b.GetObjectAs<CMaxAnim>(s.mPar2);
      else r->mAttachedModel = b.GetObjectAs<qivgame::CStaticObject3D>(s.mPar2);
    }
  }

  // ---- Delete ----
  static void DeleteSimple(B& b, S& s, int) {
    if (b.mEpisod) b.mEpisod->DeleteSimpleObject(s.mPar1, s.mPar2);
  }
  static void DeleteComplex(B& b, S& s, int) {
    if (b.mEpisod) b.mEpisod->DeleteComplexObject(s.mPar1, s.mPar2);
  }
  static void DeletePredmet(B&, S& s, int) {
    if (gGamePanel) gGamePanel->RemovePredmet(s.mPar1);
  }
  static void DeleteMapLevel(B&, S& s, int) {
    auto& levels = gUser.mMapLevels;
    // The iterator is tested before the erase because erasing end() is undefined; a level that is
    // not in the list changes nothing.
    if (auto it = std::find(levels.begin(), levels.end(), s.mPar1); it != levels.end()) levels.erase(it);
  }

  // ---- Run: modes, the episode, sounds ----
  // A mini-game frame, with fades around it when it is active.
  static void RunMiniGame(B& b, S& s, int) {
    // Assigned before the test, so a name that is not found also clears the mini-game the scene
    // held before.
    b.mMiniGame = gLogic ? gLogic->FindMiniGame(s.mPar1) : nullptr;
    if (!b.mMiniGame) return;
    // Loaded before IsActive is asked and before any mode is pushed, so no mode is set up for a
    // mini-game whose Load has not yet been called.
    b.mMiniGame->Load(3);
    if (gGamePanel) gGamePanel->DropCursorPredmet(1);
    if (b.mMiniGame->IsActive()) {
      // The order of the three pushes matters: it is what places the mini-game between the two
      // fades.
      b.PushMode(BM_FADE_IN, 0);
      b.PushMode(BM_MINIGAME, 0);
      b.PushMode(BM_FADE_OUT, 0);
    } else {
      b.PushMode(BM_MINIGAME, 0);
    }
  }
  static void RunDialog(B&, S&, int) {
    if (gGamePanel) gGamePanel->PlayDialog();
  }
  static void RunEnd(B& b, S& s, int) {
    // Here the scene is in par1 and the region in par2, unlike FormA. An empty par1 means this
    // scene, and the region is still read from par2. RunBeg follows the same layout.
    if (!s.mPar1.empty()) {
      if (b.mEpisod) b.mEpisod->DecRegionEnd(s.mPar1, s.mPar2);
    } else {
      b.DecRegionEnd(s.mPar2);
    }
  }
  static void RunBeg(B& b, S& s, int) {
    if (!s.mPar1.empty()) {
      if (b.mEpisod) b.mEpisod->ClearRegionBeg(s.mPar1, s.mPar2);
    } else {
      b.ClearRegionBeg(s.mPar2);
    }
  }
  static void RunPause(B& b, S& s, int) {
    // par_i1 is in milliseconds and the record in seconds: 1500 becomes 1.5. The record goes in
    // before the mode, one for each BM_WAIT pushed, so keep the two lines together.
    b.mWaits.push_back({s.mPar1, static_cast<float>(s.mParI1) / 1000.0f});
    b.PushMode(BM_WAIT, 0);
  }
  // "start" zooms to a target, "end" back out (each a camera-move mode); "end2" drops the zoom at once.
  static void RunCameraMove(B& b, S& s, int) {
    // The commands are compared without regard to case, and any other word does nothing. The
    // records always carry the lower-case form, whatever the step's spelling.
    if (qivcore::EqualsNoCase(s.mPar1, L"start")) {
      SCameraMove move;
      move.mCommand = L"start";
      move.mEndAction = s.mPar3;
      move.mTarget = s.mPar2;
      // Exactly 0 counts as unset and takes the default: 2 for both scales and 1 for the speed.
      // Any other value passes as it is, so 0.5 stays 0.5.
      move.mScale = s.mParF1 == 0 ? 2.0f : s.mParF1;
      move.mOverlayScale = s.mParF2 == 0 ? 2.0f : s.mParF2;
      move.mSpeed = s.mParF3 == 0 ? 1.0f : s.mParF3;
      move.mNoOverlay = s.mParI1;
      // As with the waits, each camera-move mode pushed has its own record, stored first.
      b.mCameraMoves.push_back(move);
      b.PushMode(BM_CAMERA_MOVE, 0);
    } else if (qivcore::EqualsNoCase(s.mPar1, L"end")) {
      // Only the command and the end action are filled in; target, scales and speed keep whatever
      // SCameraMove starts with, and the step's floats are not read.
      SCameraMove move;
      move.mCommand = L"end";
      move.mEndAction = s.mPar3;
      b.mCameraMoves.push_back(move);
      b.PushMode(BM_CAMERA_MOVE, 0);
    } else if (qivcore::EqualsNoCase(s.mPar1, L"end2")) {
      // Pushes no mode and does not read the end action in par3. The pending move records are
      // dropped along with the modes, since the two are pushed in pairs.
      b.mZoomScale = b.mZoomOverlayScale = 1;
      b.mZoomState = 0;
      b.mCameraMoves.clear();
      // The matrix must be replaced before SetWorldMatrixMoving, which takes no argument and so
      // can only work from what the scene already holds.
      b.mWorldMatrix = qivmath::Mat4();
      b.SetWorldMatrixMoving();
      b.ClearModes();
    }
  }
  static void RunAction(B& b, S& s, int call) {
    // The scene is in par2, the region in par3 and the action in par1. The call always goes
    // through the episode, even with both empty, so without an episode the step does nothing.
    if (b.mEpisod) b.mEpisod->RunSceneAction(s.mPar2, s.mPar3, s.mPar1, call, nullptr, -1);
  }
  static void RunActionE(B& b, S& s, int call) {
    // Chooses as FormA does, but needs the call type as well, which it passes on so that the
    // nested action runs under the same kind of call. Unlike RunAction it can work without an
    // episode when par2 is empty.
    if (!s.mPar2.empty()) {
      if (b.mEpisod) b.mEpisod->RunSceneBackAction(s.mPar2, s.mPar3, s.mPar1, call, nullptr, -1);
    } else if (!s.mPar3.empty()) {
      b.RunRegionBackAction(s.mPar3, s.mPar1, call, nullptr, -1);
    } else {
      b.RunBackAction(s.mPar1, call, nullptr, -1);
    }
  }
  static void RunPath(B& b, S& s, int) { b.StartPathObject(s.mPar1, s.mPar2, s.mParI1); }
  static void RunRolik(B& b, S& s, int) {
    if (b.mEpisod) b.mEpisod->PlayRolik(s.mPar1, s.mParI1, s.mParI2);
  }
  static void RunAmbient(B& b, S& s, int call) {
    // On a flush call the sound is not started. This type uses the second ambient channel call and
    // RunMusik the first; StopAmbient and StopMusik are paired with them in the same way, so
    // change them together.
    if (!IsFlushCall(call)) b.PlayAmbient2(s.mPar1, StepVolume(s), s.mParF1, s.mParI2, s.mParF2, s.mParF3);
  }
  static void RunMusik(B& b, S& s, int call) {
    if (!IsFlushCall(call)) b.PlayAmbient1(s.mPar1, StepVolume(s), s.mParF1, s.mParI2, s.mParF2, s.mParF3);
  }
  // par_i3 1: the engine's sound system at the volume par_i1; else the scene's sound manager.
  static void RunSound(B& b, S& s, int call) {
    if (IsFlushCall(call)) return;
    if (s.mParI3 == 1) {
      if (qivgame::CGameSoundSystem* sound = GameSound(b)) {
        // Divides directly rather than through StepVolume, so here a par_i1 of 0 really is volume
        // 0, while the other branch would turn it into 1.0. The volume is set before the sound is
        // played.
        sound->SetVolume(s.mPar1, static_cast<float>(s.mParI1) / 100.0f);
        sound->Play(s.mPar1, 0, 1);
      }
    } else {
      // Only a par_i2 of exactly 1 sets the last flag; any other value passes 0.
      b.PlaySound(s.mPar1, StepVolume(s), s.mParF1, s.mParI2 == 1 ? 1 : 0);
    }
  }
  static void RunMusic(B& b, S& s, int) {
    // Not held back on a flush call, unlike the ambient, musik and sound steps above.
    if (b.mEpisod) b.mEpisod->StartGlobalAmbient(s.mPar1);
  }
  // A named float of another scene (par2) or of this one: the volume of a global sound here.
  static void RunGlobalSound(B& b, S& s, int) {
    // Note the argument order: the episode takes the scene last. StopGlobalSound makes the same
    // choice by par2, so a float set in another scene has to be removed with that same scene
    // named.
    if (!s.mPar2.empty()) {
      if (b.mEpisod) b.mEpisod->SetBackFloat(s.mPar1, s.mParF1, s.mPar2);
    } else {
      b.SetNamedFloat(s.mPar1, s.mParF1);
    }
  }
  static void RunBackMainMenu(B&, S&, int) { gNextGameState = GS_MAIN_MENU; }

  // ---- Run: objects ----
  static void RunParticleEffect(B& b, S& s, int) {
    // Only started; unlike RunParticle this does not make the object visible first.
    if (auto* effect = b.GetObjectAs<Flickerix::CParticleEffect>(s.mPar1)) effect->Start(s.mParI1);
  }
  static void RunParticle(B& b, S& s, int) {
    if (auto* o = b.GetObjectAs<qivgame::CParticleSystem>(s.mPar1)) {
      o->SetVisible(1);
      o->Play(s.mParI1);
    }
  }
  static void RunMoveTexture(B& b, S& s, int) {
    if (auto* o = b.GetObjectAs<CROMoveTexture>(s.mPar1)) o->Play(s.mParI1);
  }
  static void RunModelLoop(B& b, S& s, int) {
    if (auto* o = b.GetObjectAs<CROAnimModelLoop>(s.mPar1)) o->Play(s.mParI1);
  }
  // Shown, then played by par_i1: 0 its default, 1 once, 2 looped, 3 blended, 4 blended and looped.
  static void RunAnimation(B& b, S& s, int) {
    auto* o = b.GetObjectAs<CAnimObject3D>(s.mPar1);
    if (!o) return;
    o->SetVisible(1);
    switch (s.mParI1) {
      case 0: o->PlayDefault(); break;
      case 1: o->Play(); break;
      case 2: o->PlayLoop(); break;
      case 3: o->PlayBlend(); break;
      case 4: o->PlayBlendLoop(); break;
      default: break;  // only shown
    }
  }
  static void RunVideo(B& b, S& s, int) {
    if (auto* o = b.GetObjectAs<qivgame::CVideoObject3D>(s.mPar1)) {
      o->SetVisible(1);
      // The object is shown in every case, but only 1 and 0 start playback; any other par_i1
      // leaves it at being shown.
      if (s.mParI1 == 1) o->PlayLoop(0);
      else if (s.mParI1 == 0) o->Play(0);
    }
  }
  static void RunMaxAnim(B& b, S& s, int) {
    if (auto* o = b.GetObjectAs<CMaxAnim>(s.mPar1)) {
      // The model is set before playing. An empty par2 skips the call, so the animation keeps the
      // model it already has.
      if (!s.mPar2.empty()) o->SetModel(Geometry(b, s.mPar2));
      o->Play(s.mParI1);
    }
  }
  static void RunAnimationList(B& b, S& s, int) {
    // Takes no parameter besides the name; par_i1 is ignored.
    if (auto* o = b.GetObjectAs<CROModelAnimatoinList>(s.mPar1)) o->PlayClick();
  }
  // par_i1: 0 forward, 1 backward, 2 and 5 looped, 3 up and down, 4 resumed.
  static void RunFrameAnim(B& b, S& s, int) {
    auto* o = b.GetObjectAs<CSimpleFrameAnim>(s.mPar1);
    if (!o) return;
    // Values outside 0 to 5 do nothing at all, since this handler, unlike RunAnimation, does not
    // show the object first.
    switch (s.mParI1) {
      case 0: o->Play(); break;
      case 1: o->PlayBack(); break;
      case 2:
      case 5: o->PlayLoop(); break;
      case 3: o->PlayLoopUpDown(); break;
      case 4: o->Resume(); break;
      default: break;
    }
  }
  static void RunMoveSpline(B& b, S& s, int) {
    if (auto* o = b.GetObjectAs<CROMoveSpline>(s.mPar1)) {
      // As in RunMaxAnim, the object is attached before the movement starts, and an empty par2
      // leaves the present attachment alone.
      if (!s.mPar2.empty()) o->AttachObject(Geometry(b, s.mPar2));
      o->Play(s.mParI1);
    }
  }

  // ---- Cursor ----
  static void CursorPredmet(B&, S& s, int) {
    // Only the word "Clear", in any case, has an effect. CursorSetPredmet does the same drop for
    // an empty par1, with par_i1 passed along in both.
    if (gGamePanel && qivcore::EqualsNoCase(s.mPar1, L"Clear")) gGamePanel->DropCursorPredmet(s.mParI1);
  }
  static void CursorSetType(B&, S& s, int) {
    if (gGamePanel) gGamePanel->SetCursor(s.mPar1, nullptr, nullptr);
  }
  static void CursorSetPredmet(B&, S& s, int) {
    if (!gGamePanel) return;
    if (s.mPar1.empty()) gGamePanel->DropCursorPredmet(s.mParI1);
    else gGamePanel->TakePredmet(s.mPar1, nullptr);
  }

  // ---- Update, Render2D, TopRender ----
  static void UpdateObject(B& b, S& s, int) {
    // The same layout as the triangle steps: scene in par2, region in par3, object in par1.
    // Render2D and TopRender follow it too.
    FormA(b, s, [&](CBaseEpisod& e) { e.SetObjectUpdateIn(s.mPar2, s.mPar3, s.mPar1, s.mParI1); },
          [&] { b.SetObjectUpdateIn(s.mPar3, s.mPar1, s.mParI1); }, [&] { b.SetObjectUpdate(s.mPar1, s.mParI1); });
  }
  static void UpdateMusic(B& b, S& s, int) {
    if (b.mEpisod) b.mEpisod->SetGlobalAmbientVolume(s.mParF1, s.mParF2);
  }
  static void Render2D(B& b, S& s, int) {
    FormA(b, s, [&](CBaseEpisod& e) { e.SetRender2DIn(s.mPar2, s.mPar3, s.mPar1, s.mParI1); },
          [&] { b.SetRender2DIn(s.mPar3, s.mPar1, s.mParI1); }, [&] { b.SetRender2D(s.mPar1, s.mParI1); });
  }
  static void TopRender(B& b, S& s, int) {
    FormA(b, s, [&](CBaseEpisod& e) { e.SetTopRenderIn(s.mPar2, s.mPar3, s.mPar1, s.mParI1); },
          [&] { b.SetTopRenderIn(s.mPar3, s.mPar1, s.mParI1); }, [&] { b.SetTopRender(s.mPar1, s.mParI1); });
  }

  // ---- Stop ----
  static void StopMiniGame(B&, S&, int) { gUser.mSkipTimer = 0; }
  static void StopPath(B& b, S& s, int) { b.StopPath(s.mPar1, s.mParI1); }
  static void StopAmbient(B& b, S& s, int call) {
    // Changes the same channel that RunAmbient plays on and, like it, stays out of flush calls.
    if (!IsFlushCall(call)) b.ChangeAmbient2(s.mPar1, s.mParF1);
  }
  static void StopMusik(B& b, S& s, int call) {
    if (!IsFlushCall(call)) b.ChangeAmbient1(s.mPar1, s.mParF1);
  }
  static void StopSound(B& b, S& s, int call) {
    if (IsFlushCall(call)) return;
    if (qivgame::CGameSoundSystem* sound = GameSound(b)) sound->Stop(s.mPar1, s.mParF1);
  }
  static void StopMusic(B& b, S& s, int) {
    if (b.mEpisod) b.mEpisod->StopGlobalAmbient(s.mParF1, 1);
  }
  static void StopGlobalSound(B& b, S& s, int) {
    // Mirrors RunGlobalSound: it removes the named float from the scene in par2, or from this one
    // when par2 is empty.
    if (!s.mPar2.empty()) {
      if (b.mEpisod) b.mEpisod->RemoveBackFloat(s.mPar1, s.mPar2);
    } else {
      b.RemoveNamedFloat(s.mPar1);
    }
  }
  static void StopParticleEffect(B& b, S& s, int) {
    if (auto* effect = b.GetObjectAs<Flickerix::CParticleEffect>(s.mPar1)) effect->Stop(s.mParI1);
  }
  // The kinds whose Stop takes par_i1 and nothing else.
  template <class T>
  static void StopObject(B& b, S& s, int) {
    // T needs a Stop that accepts an integer. The kinds are chosen by the instantiations in the
    // step table, so another such kind needs only a row there.
    if (auto* o = b.GetObjectAs<T>(s.mPar1)) o->Stop(s.mParI1);
  }
  // Shown, then stopped.
  template <class T>
  static void StopShown(B& b, S& s, int) {
    // A separate template because these kinds are made visible even when the step only stops them;
    // moving a kind to StopObject would lose that.
    if (auto* o = b.GetObjectAs<T>(s.mPar1)) {
      o->SetVisible(1);
      o->Stop(s.mParI1);
    }
  }
  static void StopMaxAnim(B& b, S& s, int) {
    // Resets rather than stops, and par_i1 is not read.
    if (auto* o = b.GetObjectAs<CMaxAnim>(s.mPar1)) o->Reset();
  }
  static void StopFrameAnim(B& b, S& s, int) {
    // par_i1 is handed to StopAt as the place to stop, not as a mode the way RunFrameAnim uses it.
    if (auto* o = b.GetObjectAs<CSimpleFrameAnim>(s.mPar1)) o->StopAt(s.mParI1);
  }
  // A name of an object of another kind is logged as a wrong cast and changes nothing.
  static void StopMorf(B& b, S& s, int) {
    auto* o = b.GetObjectAs<CMorfing>(s.mPar1);
    // Leaving here keeps mMorfEffectOn from being set when no morph object was found.
    if (!o) return;
    o->Trigger();
    b.mMorfEffectOn = 1;
    // The object is triggered and the flag set even without a panel; only the ghost count and the
    // effect depend on it. The position is read after Trigger has run.
    if (gGamePanel) {
      gGamePanel->AddGhost();
      gGamePanel->StartMorfEffect(o->GetModelPosition());
    }
  }

  // ---- SetTextTips, Sinhronize, LoadTexture ----
  static void TextSimple(B& b, S& s, int) {
    if (b.mEpisod) b.mEpisod->SetSadanieText(s.mPar1, s.mPar2, s.mKeyTips);
  }
  static void TextComplex(B& b, S& s, int) {
    if (b.mEpisod) b.mEpisod->SetComplexText(s.mPar1, s.mPar2, s.mKeyTips);
  }
  static void TextKusok(B& b, S& s, int) {
    if (b.mEpisod) b.mEpisod->SetKusokText(s.mPar1, s.mPar2, s.mParI1, s.mKeyTips);
  }
  static void Sinhronize(B& b, S& s, int) {
    if (auto* effect = b.GetObjectAs<Flickerix::CParticleEffect>(s.mPar1)) {
      effect->SetSinhronizeUpdateRender(s.mParI1 != 0);
    }
  }
  static void LoadTexture(B& b, S& s, int) {
    // Uses the untyped lookup, since Load is called on the base class and so works for an object
    // of any kind.
    if (qivgame::CBaseObject* object = b.GetObject(s.mPar1)) object->Load(2);
  }
};

namespace {

// Each row ties a verb and an object type to a handler. The handlers share one signature so that
// they fit the table, which is why many leave the call type or the scene unnamed. A new effect
// needs a static function in SBackSteps and a row here. Where one handler serves two verbs, as
// with Open and OpenAlwaysPick, it must look at the step's verb itself to tell them apart.
const TStepRow<CBaseBack> kStepTable[] = {
    {AN_VISIBLE, AT_OBJ_TRI, &SBackSteps::VisibleTriangle},
    {AN_VISIBLE, AT_OBJ, &SBackSteps::VisibleObject},
    {AN_VISIBLE, AT_GAME_PANEL, &SBackSteps::VisiblePanel},
    {AN_VISIBLE, AT_SADANIE_SIMPLE, &SBackSteps::VisibleSimple},
    {AN_VISIBLE, AT_SADANIE_COMPLEX, &SBackSteps::VisibleComplex},
    {AN_VISIBLE, AT_TOP_TEXT, &SBackSteps::VisibleTopText},
    {AN_VISIBLE_MASK, AT_OBJ_TRI, &SBackSteps::MaskTriangle},
    {AN_VISIBLE_MASK, AT_OBJ, &SBackSteps::MaskObject},
    {AN_OPEN, AT_SADANIE_SIMPLE, &SBackSteps::OpenSimple},
    {AN_OPEN, AT_SADANIE_COMPLEX, &SBackSteps::OpenComplex},
    {AN_OPEN, AT_PAGE, &SBackSteps::OpenPage},
    {AN_OPEN, AT_MAP_LEVEL, &SBackSteps::OpenMapLevel},
    {AN_OPEN_ALWAYS_PICK, AT_SADANIE_SIMPLE, &SBackSteps::OpenSimple},
    {AN_OPEN_ALWAYS_PICK, AT_SADANIE_COMPLEX, &SBackSteps::OpenComplex},
    {AN_ADD, AT_DIALOG, &SBackSteps::AddDialog},
    {AN_ADD, AT_PREDMET, &SBackSteps::AddPredmet},
    {AN_ADD, AT_AMBIENT_SOUND_GROUP, &SBackSteps::AddSoundGroup},
    {AN_ADD, AT_TRUNCATE_ALPHA, &SBackSteps::AddTruncateAlpha},
    {AN_DELETE, AT_SADANIE_SIMPLE, &SBackSteps::DeleteSimple},
    {AN_DELETE, AT_SADANIE_COMPLEX, &SBackSteps::DeleteComplex},
    {AN_DELETE, AT_PREDMET, &SBackSteps::DeletePredmet},
    {AN_DELETE, AT_MAP_LEVEL, &SBackSteps::DeleteMapLevel},
    {AN_RUN, AT_MINI_GAME, &SBackSteps::RunMiniGame},
    {AN_RUN, AT_DIALOG, &SBackSteps::RunDialog},
    {AN_RUN, AT_END, &SBackSteps::RunEnd},
    {AN_RUN, AT_BEG, &SBackSteps::RunBeg},
    {AN_RUN, AT_PAUSE, &SBackSteps::RunPause},
    {AN_RUN, AT_CAMERA_MOVE, &SBackSteps::RunCameraMove},
    {AN_RUN, AT_ACTION, &SBackSteps::RunAction},
    {AN_RUN, AT_ACTION_E, &SBackSteps::RunActionE},
    {AN_RUN, AT_PATH, &SBackSteps::RunPath},
    {AN_RUN, AT_ROLIK, &SBackSteps::RunRolik},
    {AN_RUN, AT_AMBIENT_SOUND, &SBackSteps::RunAmbient},
    {AN_RUN, AT_MUSIK, &SBackSteps::RunMusik},
    {AN_RUN, AT_SOUND, &SBackSteps::RunSound},
    {AN_RUN, AT_MUSIC, &SBackSteps::RunMusic},
    {AN_RUN, AT_GLOBAL_AMBIENT_SOUND, &SBackSteps::RunGlobalSound},
    {AN_RUN, AT_PARTICLE_EFFECT, &SBackSteps::RunParticleEffect},
    {AN_RUN, AT_PARTICLE, &SBackSteps::RunParticle},
    {AN_RUN, AT_MOVE_TEXTURE, &SBackSteps::RunMoveTexture},
    {AN_RUN, AT_ANIM_MODEL_LOOP, &SBackSteps::RunModelLoop},
    {AN_RUN, AT_ANIMATION, &SBackSteps::RunAnimation},
    {AN_RUN, AT_VIDEO_OBJ, &SBackSteps::RunVideo},
    {AN_RUN, AT_MAX_ANIM, &SBackSteps::RunMaxAnim},
    {AN_RUN, AT_ANIMATION_LIST, &SBackSteps::RunAnimationList},
    {AN_RUN, AT_FRAME_ANIM, &SBackSteps::RunFrameAnim},
    {AN_RUN, AT_MOVE_SPLINE, &SBackSteps::RunMoveSpline},
    {AN_RUN, AT_BACK_MAIN_MENU, &SBackSteps::RunBackMainMenu},
    {AN_CURSOR, AT_PREDMET, &SBackSteps::CursorPredmet},
    {AN_CURSOR, AT_SET_TYPE, &SBackSteps::CursorSetType},
    {AN_CURSOR, AT_SET_PREDMET, &SBackSteps::CursorSetPredmet},
    {AN_UPDATE, AT_OBJ, &SBackSteps::UpdateObject},
    {AN_UPDATE, AT_MUSIC, &SBackSteps::UpdateMusic},
    {AN_STOP, AT_MINI_GAME, &SBackSteps::StopMiniGame},
    {AN_STOP, AT_DIALOG, &SBackSteps::RunDialog},
    {AN_STOP, AT_PATH, &SBackSteps::StopPath},
    {AN_STOP, AT_AMBIENT_SOUND, &SBackSteps::StopAmbient},
    {AN_STOP, AT_MUSIK, &SBackSteps::StopMusik},
    {AN_STOP, AT_SOUND, &SBackSteps::StopSound},
    {AN_STOP, AT_MUSIC, &SBackSteps::StopMusic},
    {AN_STOP, AT_GLOBAL_AMBIENT_SOUND, &SBackSteps::StopGlobalSound},
    {AN_STOP, AT_PARTICLE_EFFECT, &SBackSteps::StopParticleEffect},
    {AN_STOP, AT_PARTICLE, &SBackSteps::StopObject<qivgame::CParticleSystem>},
    {AN_STOP, AT_MOVE_TEXTURE, &SBackSteps::StopObject<CROMoveTexture>},
    {AN_STOP, AT_ANIM_MODEL_LOOP, &SBackSteps::StopObject<CROAnimModelLoop>},
    {AN_STOP, AT_ANIMATION_LIST, &SBackSteps::StopObject<CROModelAnimatoinList>},
    {AN_STOP, AT_MOVE_SPLINE, &SBackSteps::StopObject<CROMoveSpline>},
    {AN_STOP, AT_ANIMATION, &SBackSteps::StopShown<CAnimObject3D>},
    {AN_STOP, AT_VIDEO_OBJ, &SBackSteps::StopShown<qivgame::CVideoObject3D>},
    {AN_STOP, AT_MAX_ANIM, &SBackSteps::StopMaxAnim},
    {AN_STOP, AT_FRAME_ANIM, &SBackSteps::StopFrameAnim},
    {AN_STOP, AT_MORF, &SBackSteps::StopMorf},
    {AN_RENDER2D, AT_OBJ, &SBackSteps::Render2D},
    {AN_TOP_RENDER, AT_OBJ, &SBackSteps::TopRender},
    {AN_SET_TEXT_TIPS, AT_SADANIE_SIMPLE, &SBackSteps::TextSimple},
    {AN_SET_TEXT_TIPS, AT_SADANIE_COMPLEX, &SBackSteps::TextComplex},
    {AN_SET_TEXT_TIPS, AT_SADANIE_COMPLEX_KUSOK, &SBackSteps::TextKusok},
    {AN_SINHRONIZE, AT_PARTICLE_EFFECT, &SBackSteps::Sinhronize},
    {AN_LOAD_TEXTURE, AT_OBJ, &SBackSteps::LoadTexture},
    // "Close" (a region's) and the unset verb have no row here.
};

}  // namespace

// When the delay prologue takes the step, its verb is not run in this call. The result is 1 either
// way, so the caller cannot tell a delayed step from one that ran. The randomize argument matters
// only to the prologue.
int CBaseBack::ExecuteStep(SActionStep& step, int call, int randomize) {
  if (mActions.DelayPrologue(step, call, randomize)) return 1;
  return RunStepVerb(step, call);
}

// Returns 1 for a probe, for a pair without a row and for a step that ran, so the result says
// nothing about whether anything changed.
int CBaseBack::RunStepVerb(SActionStep& step, int call) {
  // A probe only learns what the level's own verbs tell it; the scene's steps change things.
  if (call != AC_PROBE) RunStepRow(kStepTable, *this, step, call);
  return 1;
}
