// The episode's step executor: the verbs and object types an episode action can carry out. Object steps go
// to a scene named in the step; the episode itself switches scenes, selects mini-games, counts its End
// counter down, hands out items and keeps its global sounds.
#include "Game.h"
#include "Interface/GamePanel.h"
#include "Levels/BaseBack.h"
#include "Logic/ActionVocabulary.h"
#include "Logic/BaseEpisod.h"
#include "Profiles/UserInfo.h"
#include "Utils.h"
#include "qivcore/Log.h"
#include "qivcore/Strings.h"

namespace {
float Volume(int percent) { return percent > 0 ? static_cast<float>(percent) / 100.0f : 1.0f; }
}  // namespace

int CBaseEpisod::ExecuteStep(SActionStep& s, int call, int randomize) {
  if (call == AC_QUERY) return 1;
  if (randomize) s.mDelay = s.mTimeRange * RandFloat() + s.mTime;
  if ((call == AC_RUN || call == AC_FLUSH) && s.mDelay > 0) {
    mDelayedSteps.Queue(s);
    return 1;
  }
  const bool flush = IsFlushCall(call);
  switch (s.mName) {
    case AN_VISIBLE:
      if (s.mType == AT_OBJ_TRI) SetTriangleVisibleIn(s.mPar2, s.mPar3, s.mPar1, s.mParI1);
      else if (s.mType == AT_OBJ) SetObjectVisibleIn(s.mPar3, s.mPar4, s.mPar1, s.mParI1, s.mPar2, s.mParI2);
      else if (s.mType == AT_SADANIE_SIMPLE) SetSimpleObjectVisible(s.mPar1, s.mPar2, s.mParI1, s.mPar3, s.mParI2);
      else if (s.mType == AT_SADANIE_COMPLEX) SetComplexObjectVisible(s.mPar1, s.mPar2, s.mParI1, s.mPar3, s.mParI2);
      break;
    case AN_OPEN:
    case AN_OPEN_ALWAYS_PICK: {
      const int pick = s.mName == AN_OPEN_ALWAYS_PICK ? 1 : 0;
      if (s.mType == AT_SADANIE_SIMPLE) {
        AddSimpleObject(s.mPar1, s.mPar2, s.mKeyTips, s.mPar3, pick);
      } else if (s.mType == AT_SADANIE_COMPLEX) {
        AddComplexObject(s.mPar1, s.mPar2, s.mKeyTips, s.mPar3, pick);
      } else if (s.mType == AT_LEVEL && s.mName == AN_OPEN) {
        CBaseBack* next = FindBack(s.mPar1);
        if (!next) {
          // An unknown scene changes nothing: the chapter goes on where it is.
          QIV_ERROR(L"Open level: no back %s in episod %s", s.mPar1, mName);
          break;
        }
        mNextBackIsHog = 0;
        mNextBack = next;
        mReturnMode = EM_BACK_FADE_IN;
        mPendingMode = mBack ? EM_BACK_FADE_OUT : EM_BACK_FADE_IN;
        gUser.mEpisodeState.mBackName = next->GetName();
        mNextBackIsHog = gUser.mEpisodeState.mBackIsHog = s.mPar2 == L"hog" ? 1 : 0;
        if (gGamePanel) gGamePanel->DropCursorPredmet(0);
        next->RunBackAction(L"a_global_ambient", AC_RUN, nullptr, -1);
      }
      break;
    }
    case AN_ADD:
      if (s.mType == AT_PREDMET) OpenPredmetMenu(s.mPar1, s.mPar2);
      else if (s.mType == AT_MUSIC) IsGlobalAmbient(s.mPar1);
      else if (s.mType == AT_GLOBAL_AMBIENT_SOUND) PlaySoundRecord(s.mPar1);
      break;
    case AN_DELETE:
      if (s.mType == AT_SADANIE_SIMPLE) DeleteSimpleObject(s.mPar1, s.mPar2);
      else if (s.mType == AT_SADANIE_COMPLEX) DeleteComplexObject(s.mPar1, s.mPar2);
      else if (s.mType == AT_PREDMET && gGamePanel) gGamePanel->RemovePredmet(s.mPar1);
      break;
    case AN_RUN:
      switch (s.mType) {
        case AT_MINI_GAME:
          if (!SelectMiniGame(s.mPar1)) QIV_ERROR(L"Find mini game %s", s.mPar1);
          break;
        case AT_END:
          if (!s.mPar1.empty() && !qivcore::EqualsNoCase(s.mPar1, L"Episode")) DecRegionEnd(s.mPar1, s.mPar2);
          else --gUser.mEpisodeState.mEnd;
          break;
        case AT_ACTION: RunSceneAction(s.mPar2, s.mPar3, s.mPar1, call, nullptr, -1); break;
        case AT_ACTION_E: RunSceneBackAction(s.mPar2, s.mPar3, s.mPar1, call, nullptr, -1); break;
        case AT_BEG:
          if (!s.mPar1.empty()) ClearRegionBeg(s.mPar1, s.mPar2);
          break;
        case AT_ROLIK: PlayRolik(s.mPar1, 0, 0); break;
        case AT_AMBIENT_SOUND:
          if (!flush) PlayAmbient(s.mPar1, Volume(s.mParI1), s.mParF1, s.mParI2, s.mParF2, s.mParF3);
          break;
        case AT_SOUND:
          if (!flush) PlaySound(s.mPar1, Volume(s.mParI1), s.mParF1, s.mParI2 == 1 ? 1 : 0);
          break;
        case AT_MUSIK:
          if (!flush) PlayMusic(s.mPar1, Volume(s.mParI1), s.mParF1, s.mParI2, s.mParF2, s.mParF3);
          break;
        case AT_MUSIC:
          if (!flush) StartGlobalAmbient(s.mPar1);
          break;
        case AT_BACK_MAIN_MENU: gNextGameState = GS_MAIN_MENU; break;
        default: break;
      }
      break;
    case AN_CURSOR:
      if (!gGamePanel) break;
      if (s.mType == AT_PREDMET) {
        if (qivcore::EqualsNoCase(s.mPar1, L"Clear")) gGamePanel->DropCursorPredmet(s.mParI1);
      } else if (s.mType == AT_SET_TYPE) {
        gGamePanel->SetCursor(s.mPar1, nullptr, nullptr);
      } else if (s.mType == AT_SET_PREDMET) {
        if (s.mPar1.empty()) gGamePanel->DropCursorPredmet(0);
        else gGamePanel->TakePredmet(s.mPar1, nullptr);
      }
      break;
    case AN_UPDATE:
      if (s.mType == AT_OBJ) SetObjectUpdateIn(s.mPar2, s.mPar3, s.mPar1, s.mParI1);
      else if (s.mType == AT_MUSIC) SetGlobalAmbientVolume(s.mParF1, s.mParF2);
      break;
    case AN_VISIBLE_MASK:
      if (s.mType == AT_OBJ_TRI) SetTriangleMaskIn(s.mPar2, s.mPar3, s.mPar1, s.mParI1, s.mParI2, s.mParI3);
      else if (s.mType == AT_OBJ)
        SetVisibleMaskIn(s.mPar3, s.mPar4, s.mPar1, s.mParI1, s.mPar2, s.mParI2, s.mParI3, s.mParI4);
      break;
    case AN_STOP:
      if (s.mType == AT_AMBIENT_SOUND) {
        if (!flush) StopAmbient(s.mPar1, s.mParF1);
      } else if (s.mType == AT_MUSIK) {
        if (!flush) StopMusic(s.mPar1, s.mParF1);
      } else if (s.mType == AT_MUSIC) {
        StopGlobalAmbient(s.mParF1, true);
      }
      break;
    case AN_RENDER2D:
      if (s.mType == AT_OBJ) SetRender2DIn(s.mPar2, s.mPar3, s.mPar1, s.mParI1);
      break;
    case AN_TOP_RENDER:
      if (s.mType == AT_OBJ) SetTopRenderIn(s.mPar2, s.mPar3, s.mPar1, s.mParI1);
      break;
    case AN_SET_TEXT_TIPS:
      if (s.mType == AT_SADANIE_SIMPLE) SetSadanieText(s.mPar1, s.mPar2, s.mKeyTips);
      else if (s.mType == AT_SADANIE_COMPLEX) SetComplexText(s.mPar1, s.mPar2, s.mKeyTips);
      else if (s.mType == AT_SADANIE_COMPLEX_KUSOK) SetKusokText(s.mPar1, s.mPar2, s.mParI1, s.mKeyTips);
      break;
    default:
      break;
  }
  return 1;
}
