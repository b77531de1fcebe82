// The episode's step executor: the verbs and object types an episode action can carry out, as a table of
// handlers. Object steps go to a scene named in the step; the episode itself switches scenes, selects
// mini-games, counts its End counter down, hands out items and keeps its global sounds.
#include "Game.h"
#include "Interface/GamePanel.h"
#include "Levels/BaseBack.h"
#include "Logic/ActionVocabulary.h"
#include "Logic/BaseEpisod.h"
#include "Profiles/UserInfo.h"
#include "qivcore/Log.h"
#include "qivcore/Strings.h"

namespace {
float Volume(int percent) { return percent > 0 ? static_cast<float>(percent) / 100.0f : 1.0f; }
}  // namespace

// The handlers of the episode's step table: (episode, step, call type).
struct SEpisodSteps {
  using E = CBaseEpisod;
  using S = SActionStep;

  static void VisibleTriangle(E& e, S& s, int) { e.SetTriangleVisibleIn(s.mPar2, s.mPar3, s.mPar1, s.mParI1); }
  static void VisibleObject(E& e, S& s, int) {
    e.SetObjectVisibleIn(s.mPar3, s.mPar4, s.mPar1, s.mParI1, s.mPar2, s.mParI2);
  }
  static void VisibleSimple(E& e, S& s, int) {
    e.SetSimpleObjectVisible(s.mPar1, s.mPar2, s.mParI1, s.mPar3, s.mParI2);
  }
  static void VisibleComplex(E& e, S& s, int) {
    e.SetComplexObjectVisible(s.mPar1, s.mPar2, s.mParI1, s.mPar3, s.mParI2);
  }
  static int Pick(const S& s) { return s.mName == AN_OPEN_ALWAYS_PICK ? 1 : 0; }
  static void OpenSimple(E& e, S& s, int) { e.AddSimpleObject(s.mPar1, s.mPar2, s.mKeyTips, s.mPar3, Pick(s)); }
  static void OpenComplex(E& e, S& s, int) { e.AddComplexObject(s.mPar1, s.mPar2, s.mKeyTips, s.mPar3, Pick(s)); }
  static void OpenLevel(E& e, S& s, int) { e.OpenLevel(s.mPar1, s.mPar2 == L"hog"); }
  static void AddPredmet(E& e, S& s, int) { e.OpenPredmetMenu(s.mPar1, s.mPar2); }
  static void AddMusic(E& e, S& s, int) { e.IsGlobalAmbient(s.mPar1); }
  static void AddGlobalSound(E& e, S& s, int) { e.PlaySoundRecord(s.mPar1); }
  static void DeleteSimple(E& e, S& s, int) { e.DeleteSimpleObject(s.mPar1, s.mPar2); }
  static void DeleteComplex(E& e, S& s, int) { e.DeleteComplexObject(s.mPar1, s.mPar2); }
  static void DeletePredmet(E&, S& s, int) {
    if (gGamePanel) gGamePanel->RemovePredmet(s.mPar1);
  }
  static void RunMiniGame(E& e, S& s, int) {
    if (!e.SelectMiniGame(s.mPar1)) QIV_ERROR(L"Find mini game %s", s.mPar1);
  }
  // A scene's region counter, or with no scene (or "Episode") the episode's own.
  static void RunEnd(E& e, S& s, int) {
    if (!s.mPar1.empty() && !qivcore::EqualsNoCase(s.mPar1, L"Episode")) e.DecRegionEnd(s.mPar1, s.mPar2);
    else --gUser.mEpisodeState.mEnd;
  }
  static void RunAction(E& e, S& s, int call) { e.RunSceneAction(s.mPar2, s.mPar3, s.mPar1, call, nullptr, -1); }
  static void RunActionE(E& e, S& s, int call) {
    e.RunSceneBackAction(s.mPar2, s.mPar3, s.mPar1, call, nullptr, -1);
  }
  static void RunBeg(E& e, S& s, int) {
    if (!s.mPar1.empty()) e.ClearRegionBeg(s.mPar1, s.mPar2);
  }
  static void RunRolik(E& e, S& s, int) { e.PlayRolik(s.mPar1, 0, 0); }
  static void RunAmbient(E& e, S& s, int call) {
    if (!IsFlushCall(call)) e.PlayAmbient(s.mPar1, Volume(s.mParI1), s.mParF1, s.mParI2, s.mParF2, s.mParF3);
  }
  static void RunSound(E& e, S& s, int call) {
    if (!IsFlushCall(call)) e.PlaySound(s.mPar1, Volume(s.mParI1), s.mParF1, s.mParI2 == 1 ? 1 : 0);
  }
  static void RunMusik(E& e, S& s, int call) {
    if (!IsFlushCall(call)) e.PlayMusic(s.mPar1, Volume(s.mParI1), s.mParF1, s.mParI2, s.mParF2, s.mParF3);
  }
  static void RunMusic(E& e, S& s, int call) {
    if (!IsFlushCall(call)) e.StartGlobalAmbient(s.mPar1);
  }
  static void RunBackMainMenu(E&, S&, int) { gNextGameState = GS_MAIN_MENU; }
  static void CursorPredmet(E&, S& s, int) {
    if (gGamePanel && qivcore::EqualsNoCase(s.mPar1, L"Clear")) gGamePanel->DropCursorPredmet(s.mParI1);
  }
  static void CursorSetType(E&, S& s, int) {
    if (gGamePanel) gGamePanel->SetCursor(s.mPar1, nullptr, nullptr);
  }
  static void CursorSetPredmet(E&, S& s, int) {
    if (!gGamePanel) return;
    if (s.mPar1.empty()) gGamePanel->DropCursorPredmet(0);
    else gGamePanel->TakePredmet(s.mPar1, nullptr);
  }
  static void UpdateObject(E& e, S& s, int) { e.SetObjectUpdateIn(s.mPar2, s.mPar3, s.mPar1, s.mParI1); }
  static void UpdateMusic(E& e, S& s, int) { e.SetGlobalAmbientVolume(s.mParF1, s.mParF2); }
  static void MaskTriangle(E& e, S& s, int) {
    e.SetTriangleMaskIn(s.mPar2, s.mPar3, s.mPar1, s.mParI1, s.mParI2, s.mParI3);
  }
  static void MaskObject(E& e, S& s, int) {
    e.SetVisibleMaskIn(s.mPar3, s.mPar4, s.mPar1, s.mParI1, s.mPar2, s.mParI2, s.mParI3, s.mParI4);
  }
  static void StopAmbient(E& e, S& s, int call) {
    if (!IsFlushCall(call)) e.StopAmbient(s.mPar1, s.mParF1);
  }
  static void StopMusik(E& e, S& s, int call) {
    if (!IsFlushCall(call)) e.StopMusic(s.mPar1, s.mParF1);
  }
  static void StopMusic(E& e, S& s, int) { e.StopGlobalAmbient(s.mParF1, true); }
  static void Render2D(E& e, S& s, int) { e.SetRender2DIn(s.mPar2, s.mPar3, s.mPar1, s.mParI1); }
  static void TopRender(E& e, S& s, int) { e.SetTopRenderIn(s.mPar2, s.mPar3, s.mPar1, s.mParI1); }
  static void TextSimple(E& e, S& s, int) { e.SetSadanieText(s.mPar1, s.mPar2, s.mKeyTips); }
  static void TextComplex(E& e, S& s, int) { e.SetComplexText(s.mPar1, s.mPar2, s.mKeyTips); }
  static void TextKusok(E& e, S& s, int) { e.SetKusokText(s.mPar1, s.mPar2, s.mParI1, s.mKeyTips); }
};

namespace {

const TStepRow<CBaseEpisod> kStepTable[] = {
    {AN_VISIBLE, AT_OBJ_TRI, &SEpisodSteps::VisibleTriangle},
    {AN_VISIBLE, AT_OBJ, &SEpisodSteps::VisibleObject},
    {AN_VISIBLE, AT_SADANIE_SIMPLE, &SEpisodSteps::VisibleSimple},
    {AN_VISIBLE, AT_SADANIE_COMPLEX, &SEpisodSteps::VisibleComplex},
    {AN_OPEN, AT_SADANIE_SIMPLE, &SEpisodSteps::OpenSimple},
    {AN_OPEN, AT_SADANIE_COMPLEX, &SEpisodSteps::OpenComplex},
    {AN_OPEN, AT_LEVEL, &SEpisodSteps::OpenLevel},
    {AN_ADD, AT_PREDMET, &SEpisodSteps::AddPredmet},
    {AN_ADD, AT_MUSIC, &SEpisodSteps::AddMusic},
    {AN_ADD, AT_GLOBAL_AMBIENT_SOUND, &SEpisodSteps::AddGlobalSound},
    {AN_DELETE, AT_SADANIE_SIMPLE, &SEpisodSteps::DeleteSimple},
    {AN_DELETE, AT_SADANIE_COMPLEX, &SEpisodSteps::DeleteComplex},
    {AN_DELETE, AT_PREDMET, &SEpisodSteps::DeletePredmet},
    {AN_RUN, AT_MINI_GAME, &SEpisodSteps::RunMiniGame},
    {AN_RUN, AT_END, &SEpisodSteps::RunEnd},
    {AN_RUN, AT_ACTION, &SEpisodSteps::RunAction},
    {AN_RUN, AT_ACTION_E, &SEpisodSteps::RunActionE},
    {AN_RUN, AT_BEG, &SEpisodSteps::RunBeg},
    {AN_RUN, AT_ROLIK, &SEpisodSteps::RunRolik},
    {AN_RUN, AT_AMBIENT_SOUND, &SEpisodSteps::RunAmbient},
    {AN_RUN, AT_SOUND, &SEpisodSteps::RunSound},
    {AN_RUN, AT_MUSIK, &SEpisodSteps::RunMusik},
    {AN_RUN, AT_MUSIC, &SEpisodSteps::RunMusic},
    {AN_RUN, AT_BACK_MAIN_MENU, &SEpisodSteps::RunBackMainMenu},
    {AN_CURSOR, AT_PREDMET, &SEpisodSteps::CursorPredmet},
    {AN_CURSOR, AT_SET_TYPE, &SEpisodSteps::CursorSetType},
    {AN_CURSOR, AT_SET_PREDMET, &SEpisodSteps::CursorSetPredmet},
    {AN_UPDATE, AT_OBJ, &SEpisodSteps::UpdateObject},
    {AN_UPDATE, AT_MUSIC, &SEpisodSteps::UpdateMusic},
    {AN_VISIBLE_MASK, AT_OBJ_TRI, &SEpisodSteps::MaskTriangle},
    {AN_VISIBLE_MASK, AT_OBJ, &SEpisodSteps::MaskObject},
    {AN_STOP, AT_AMBIENT_SOUND, &SEpisodSteps::StopAmbient},
    {AN_STOP, AT_MUSIK, &SEpisodSteps::StopMusik},
    {AN_STOP, AT_MUSIC, &SEpisodSteps::StopMusic},
    {AN_RENDER2D, AT_OBJ, &SEpisodSteps::Render2D},
    {AN_TOP_RENDER, AT_OBJ, &SEpisodSteps::TopRender},
    {AN_SET_TEXT_TIPS, AT_SADANIE_SIMPLE, &SEpisodSteps::TextSimple},
    {AN_SET_TEXT_TIPS, AT_SADANIE_COMPLEX, &SEpisodSteps::TextComplex},
    {AN_SET_TEXT_TIPS, AT_SADANIE_COMPLEX_KUSOK, &SEpisodSteps::TextKusok},
    {AN_OPEN_ALWAYS_PICK, AT_SADANIE_SIMPLE, &SEpisodSteps::OpenSimple},
    {AN_OPEN_ALWAYS_PICK, AT_SADANIE_COMPLEX, &SEpisodSteps::OpenComplex},
};

}  // namespace

int CBaseEpisod::ExecuteStep(SActionStep& step, int call, int randomize) {
  if (!mActions.DelayPrologue(step, call, randomize)) RunStepRow(kStepTable, *this, step, call);
  return 1;
}

void CBaseEpisod::OpenLevel(const std::wstring& name, bool hog) {
  SEpisodeState& state = gUser.mEpisodeState;
  CBaseBack* next = FindBack(name);
  if (!next) {
    // Not even a switch an earlier step of the request asked for happens: the chapter goes on in the scene
    // it shows, and a resume or the end of a cut-scene or mini-game comes back to that scene.
    QIV_ERROR(L"Open level: no back %s in episod %s", name, mName);
    CancelOpenLevel();
    return;
  }
  if (!mOpenLevelUndo.mHeld) {
    // The first switch of the request: what it replaces is kept, so that a later step naming a scene the
    // episode lacks can put it back whole.
    mOpenLevelUndo.mHeld = true;
    mOpenLevelUndo.mPendingMode = mPendingMode;
    mOpenLevelUndo.mReturnMode = mReturnMode;
    mOpenLevelUndo.mNextBack = mNextBack;
    mOpenLevelUndo.mNextBackIsHog = mNextBackIsHog;
    mOpenLevelUndo.mBackName = state.mBackName;
    mOpenLevelUndo.mBackIsHog = state.mBackIsHog;
  }
  mNextBack = next;
  mReturnMode = EM_BACK_FADE_IN;
  mPendingMode = mBack ? EM_BACK_FADE_OUT : EM_BACK_FADE_IN;
  mOpenLevelUndo.mSetPending = mPendingMode;
  mOpenLevelUndo.mSetReturn = mReturnMode;
  state.mBackName = mNextBack->GetName();
  mNextBackIsHog = state.mBackIsHog = hog ? 1 : 0;
  if (gGamePanel) gGamePanel->DropCursorPredmet(0);
  mNextBack->RunBackAction(L"a_global_ambient", AC_RUN, nullptr, -1);
}

void CBaseEpisod::CancelOpenLevel() {
  // Nothing of ours is pending: whatever the episode has asked for itself (the way back from a mini-game or
  // a cut-scene, a menu) goes on untouched.
  if (!mOpenLevelUndo.mHeld) return;
  const SOpenLevelUndo undo = mOpenLevelUndo;
  mOpenLevelUndo = {};
  mNextBack = undo.mNextBack;
  mNextBackIsHog = undo.mNextBackIsHog;
  gUser.mEpisodeState.mBackName = undo.mBackName;
  gUser.mEpisodeState.mBackIsHog = undo.mBackIsHog;
  // A step after the switch that asked for a mode of its own (a mini-game, a cut-scene) keeps its request.
  if (mPendingMode == undo.mSetPending && mReturnMode == undo.mSetReturn) {
    mPendingMode = undo.mPendingMode;
    mReturnMode = undo.mReturnMode;
  }
}
