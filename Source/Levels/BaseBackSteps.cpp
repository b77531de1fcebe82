// The scene's step executor: the delay prologue, then one effect per verb and object type on the scene's
// records, its modes and paths, the panel, the episode and the profile's lists. A pair the table does not
// know does nothing; so does a step whose object, scene or item does not exist.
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
float StepVolume(const SActionStep& s) { return s.mParI1 >= 1 ? static_cast<float>(s.mParI1) / 100.0f : 1.0f; }
}  // namespace

int CBaseBack::ExecuteStep(SActionStep& step, int call, int randomize) {
  if (call == AC_QUERY) return 1;
  if (randomize) step.mDelay = step.mTimeRange * RandFloat() + step.mTime;
  if ((call == AC_RUN || call == AC_FLUSH) && step.mDelay > 0) {
    QueueDelayedStep(step);
    return 1;
  }
  if (call == AC_PROBE) return 1;
  return RunStepVerb(step, call);
}

int CBaseBack::RunStepVerb(SActionStep& s, int call) {
  const bool flush = IsFlushCall(call);
  auto geometry = [this](const std::wstring& name) -> qivgame::CBaseGeometryObject* {
    return name.empty() ? nullptr : GetObjectAs<qivgame::CBaseGeometryObject>(name);
  };
  // Form A: another scene (par2, region par3), this scene's region (par3), or this scene.
  auto formA = [&](auto onEpisode, auto onRegion, auto onSelf) {
    if (!s.mPar2.empty()) {
      if (mEpisod) onEpisode(s.mPar2, s.mPar3);
    } else if (!s.mPar3.empty()) {
      onRegion(s.mPar3);
    } else {
      onSelf();
    }
  };
  switch (s.mName) {
    case AN_VISIBLE:
      switch (s.mType) {
        case AT_OBJ_TRI:
          formA([&](auto& scene, auto& region) { mEpisod->SetTriangleVisibleIn(scene, region, s.mPar1, s.mParI1); },
                [&](auto& region) { SetTriangleVisibleIn(region, s.mPar1, s.mParI1); },
                [&] { SetTriangleVisible(s.mPar1, s.mParI1); });
          break;
        case AT_OBJ:  // form B: the appear effect is in par2
          if (!s.mPar3.empty()) {
            if (mEpisod) mEpisod->SetObjectVisibleIn(s.mPar3, s.mPar4, s.mPar1, s.mParI1, s.mPar2, s.mParI2);
          } else if (!s.mPar4.empty()) {
            SetObjectVisibleIn(s.mPar4, s.mPar1, s.mParI1, s.mPar2, s.mParI2);
          } else {
            SetObjectVisible(s.mPar1, s.mParI1, s.mPar2, s.mParI2);
          }
          break;
        case AT_GAME_PANEL:
          if (gGamePanel) gGamePanel->SetBackType(s.mPar1, s.mPar2);
          break;
        case AT_SADANIE_SIMPLE: SetSimpleObjectVisible(s.mPar1, s.mPar2, s.mParI1, s.mPar3, s.mParI2); break;
        case AT_SADANIE_COMPLEX: SetComplexObjectVisible(s.mPar1, s.mPar2, s.mParI1, s.mPar3, s.mParI2); break;
        case AT_TOP_TEXT:
          if (s.mPar1.empty()) {
            if (gDialogManager) {
              gDialogManager->Stop();
              gDialogManager->ClearListEvent();
            }
          } else if (s.mPar2.empty()) {
            ShowTipsKey(s.mPar1);
          } else {
            ShowTipsSectionKey(s.mPar1, s.mPar2);
          }
          break;
        default: break;
      }
      break;
    case AN_VISIBLE_MASK:
      if (s.mType == AT_OBJ_TRI) {
        formA([&](auto& scene, auto& region) {
                mEpisod->SetTriangleMaskIn(scene, region, s.mPar1, s.mParI1, s.mParI2, s.mParI3);
              },
              [&](auto& region) { SetTriangleMaskIn(region, s.mPar1, s.mParI1, s.mParI2, s.mParI3); },
              [&] { SetTriangleMask(s.mPar1, s.mParI1, s.mParI2, s.mParI3); });
      } else if (s.mType == AT_OBJ) {  // form B: the appear effect is in par2
        if (!s.mPar3.empty()) {
          if (mEpisod) {
            mEpisod->SetVisibleMaskIn(s.mPar3, s.mPar4, s.mPar1, s.mParI1, s.mPar2, s.mParI2, s.mParI3, s.mParI4);
          }
        } else if (!s.mPar4.empty()) {
          SetVisibleMaskIn(s.mPar4, s.mPar1, s.mParI1, s.mPar2, s.mParI2, s.mParI3, s.mParI4);
        } else {
          SetVisibleMask(s.mPar1, s.mParI1, s.mPar2, s.mParI2, s.mParI3, s.mParI4);
        }
      }
      break;
    case AN_OPEN:
    case AN_OPEN_ALWAYS_PICK: {
      const int pick = s.mName == AN_OPEN_ALWAYS_PICK ? 1 : 0;
      if (s.mType == AT_SADANIE_SIMPLE) {
        if (mEpisod) mEpisod->AddSimpleObject(s.mPar1, s.mPar2, s.mKeyTips, s.mPar3, pick);
      } else if (s.mType == AT_SADANIE_COMPLEX) {
        if (mEpisod) mEpisod->AddComplexObject(s.mPar1, s.mPar2, s.mKeyTips, s.mPar3, pick);
      } else if (s.mType == AT_PAGE && !pick) {
        if (s.mPar1 == L"clear") {
          gUser.mPages.clear();
        } else if (std::find(gUser.mPages.begin(), gUser.mPages.end(), s.mPar1) == gUser.mPages.end()) {
          gUser.mPages.push_back(s.mPar1);
          gUser.mPage = static_cast<int>(gUser.mPages.size());
          if (gGamePanel) gGamePanel->StartDnevnikAnim(s.mParI1 == 0 ? 1 : 0);
        }
      } else if (s.mType == AT_MAP_LEVEL && !pick) {
        auto& levels = gUser.mMapLevels;
        if (std::find(levels.begin(), levels.end(), s.mPar1) == levels.end()) levels.push_back(s.mPar1);
      }
      break;
    }
    case AN_ADD:
      switch (s.mType) {
        case AT_DIALOG:
          if (gGamePanel) gGamePanel->LoadDialog(s.mPar1);
          break;
        case AT_PREDMET:
          if (!mEpisod) break;
          if (s.mPar2 == L"predmet_menu") {
            mEpisod->FindPredmet(s.mPar1);
            OpenPredmetMenu(s.mPar1);
          } else if (s.mPar2 == L"after_hog") {
            gUser.mHogPredmet = s.mPar1;
          } else if (s.mPar2 == L"hog_panel") {
            if (gGamePanel) gGamePanel->AddHogPushPredmet(s.mPar1);
          } else if (s.mPar2 == L"hog2_panel") {
            if (!gGamePanel) break;
            if (s.mPar3.empty()) {
              gGamePanel->AddHog2PushPredmet(s.mPar1, 0, qivmath::Vec3{});
            } else if (auto* g = GetGeometry(GetObjectIndex(s.mPar3))) {
              gGamePanel->AddHog2PushPredmet(s.mPar1, 1, g->GetPosition3D());
            }
          } else {
            mEpisod->OpenPredmetMenu(s.mPar1, s.mPar2);
          }
          break;
        case AT_AMBIENT_SOUND_GROUP: {
          const bool known = std::any_of(mRandomSounds.begin(), mRandomSounds.end(),
                                         [&](const SRandomSound& r) { return r.mName == s.mPar1; });
          if (known) break;
          SRandomSound sound;
          sound.mName = s.mPar1;
          sound.mVariants = s.mParI1;
          sound.mMinPause = s.mParF1;
          sound.mMaxPause = s.mParF2;
          sound.mPause = s.mParF1 + (s.mParF2 - s.mParF1) * RandFloat();
          sound.mElapsed = RandFloat() * sound.mPause;
          sound.mVolume = s.mParF3 < 0.01f ? 1.0f : s.mParF3;
          mRandomSounds.push_back(sound);
          break;
        }
        case AT_TRUNCATE_ALPHA:
          if (SBackObject* r = GetRecord(GetObjectIndex(s.mPar1))) {
            if (s.mParI1 == 1) r->mAttachedAnim = GetObjectAs<CMaxAnim>(s.mPar2);
            else r->mAttachedModel = GetObjectAs<qivgame::CStaticObject3D>(s.mPar2);
          }
          break;
        default: break;
      }
      break;
    case AN_DELETE:
      if (s.mType == AT_SADANIE_SIMPLE) {
        if (mEpisod) mEpisod->DeleteSimpleObject(s.mPar1, s.mPar2);
      } else if (s.mType == AT_SADANIE_COMPLEX) {
        if (mEpisod) mEpisod->DeleteComplexObject(s.mPar1, s.mPar2);
      } else if (s.mType == AT_PREDMET) {
        if (gGamePanel) gGamePanel->RemovePredmet(s.mPar1);
      } else if (s.mType == AT_MAP_LEVEL) {
        auto& levels = gUser.mMapLevels;
        if (auto it = std::find(levels.begin(), levels.end(), s.mPar1); it != levels.end()) levels.erase(it);
      }
      break;
    case AN_RUN:
      switch (s.mType) {
        case AT_MINI_GAME: {
          mMiniGame = gLogic ? gLogic->FindMiniGame(s.mPar1) : nullptr;
          if (!mMiniGame) break;
          mMiniGame->Load(3);
          if (gGamePanel) gGamePanel->DropCursorPredmet(1);
          if (mMiniGame->IsActive()) {
            PushMode(BM_FADE_IN, 0);
            PushMode(BM_MINIGAME, 0);
            PushMode(BM_FADE_OUT, 0);
          } else {
            PushMode(BM_MINIGAME, 0);
          }
          break;
        }
        case AT_DIALOG:
          if (gGamePanel) gGamePanel->PlayDialog();
          break;
        case AT_END:
          if (!s.mPar1.empty()) {
            if (mEpisod) mEpisod->DecRegionEnd(s.mPar1, s.mPar2);
          } else {
            DecRegionEnd(s.mPar2);
          }
          break;
        case AT_BEG:
          if (!s.mPar1.empty()) {
            if (mEpisod) mEpisod->ClearRegionBeg(s.mPar1, s.mPar2);
          } else {
            ClearRegionBeg(s.mPar2);
          }
          break;
        case AT_PAUSE:
          mWaits.push_back({s.mPar1, static_cast<float>(s.mParI1) / 1000.0f});
          PushMode(BM_WAIT, 0);
          break;
        case AT_CAMERA_MOVE:
          if (qivcore::EqualsNoCase(s.mPar1, L"start")) {
            SCameraMove move;
            move.mCommand = L"start";
            move.mEndAction = s.mPar3;
            move.mTarget = s.mPar2;
            move.mScale = s.mParF1 == 0 ? 2.0f : s.mParF1;
            move.mOverlayScale = s.mParF2 == 0 ? 2.0f : s.mParF2;
            move.mSpeed = s.mParF3 == 0 ? 1.0f : s.mParF3;
            move.mNoOverlay = s.mParI1;
            mCameraMoves.push_back(move);
            PushMode(BM_CAMERA_MOVE, 0);
          } else if (qivcore::EqualsNoCase(s.mPar1, L"end")) {
            SCameraMove move;
            move.mCommand = L"end";
            move.mEndAction = s.mPar3;
            mCameraMoves.push_back(move);
            PushMode(BM_CAMERA_MOVE, 0);
          } else if (qivcore::EqualsNoCase(s.mPar1, L"end2")) {
            mZoomScale = mZoomOverlayScale = 1;
            mZoomState = 0;
            mCameraMoves.clear();
            mWorldMatrix = qivmath::Mat4();
            SetWorldMatrixMoving();
            ClearModes();
          }
          break;
        case AT_ACTION:
          if (mEpisod) mEpisod->RunSceneAction(s.mPar2, s.mPar3, s.mPar1, call, nullptr, -1);
          break;
        case AT_ACTION_E:
          if (!s.mPar2.empty()) {
            if (mEpisod) mEpisod->RunSceneBackAction(s.mPar2, s.mPar3, s.mPar1, call, nullptr, -1);
          } else if (!s.mPar3.empty()) {
            RunRegionBackAction(s.mPar3, s.mPar1, call, nullptr, -1);
          } else {
            RunBackAction(s.mPar1, call, nullptr, -1);
          }
          break;
        case AT_PATH: StartPathObject(s.mPar1, s.mPar2, s.mParI1); break;
        case AT_ROLIK:
          if (mEpisod) mEpisod->PlayRolik(s.mPar1, s.mParI1, s.mParI2);
          break;
        case AT_AMBIENT_SOUND:
          if (!flush) PlayAmbient2(s.mPar1, StepVolume(s), s.mParF1, s.mParI2, s.mParF2, s.mParF3);
          break;
        case AT_MUSIK:
          if (!flush) PlayAmbient1(s.mPar1, StepVolume(s), s.mParF1, s.mParI2, s.mParF2, s.mParF3);
          break;
        case AT_SOUND:
          if (flush) break;
          if (s.mParI3 == 1) {
            if (qivgame::CGameSoundSystem* sound = GetGameCore() ? GetGameCore()->GetSound() : nullptr) {
              sound->SetVolume(s.mPar1, static_cast<float>(s.mParI1) / 100.0f);
              sound->Play(s.mPar1, 0, 1);
            }
          } else {
            PlaySound(s.mPar1, StepVolume(s), s.mParF1, s.mParI2 == 1 ? 1 : 0);
          }
          break;
        case AT_MUSIC:
          if (mEpisod) mEpisod->StartGlobalAmbient(s.mPar1);
          break;
        case AT_GLOBAL_AMBIENT_SOUND:
          if (!s.mPar2.empty()) {
            if (mEpisod) mEpisod->SetBackFloat(s.mPar1, s.mParF1, s.mPar2);
          } else {
            SetNamedFloat(s.mPar1, s.mParF1);
          }
          break;
        case AT_PARTICLE_EFFECT:
          if (auto* effect = GetObjectAs<Flickerix::CParticleEffect>(s.mPar1)) effect->Start(s.mParI1);
          break;
        case AT_PARTICLE:
          if (auto* o = GetObjectAs<qivgame::CParticleSystem>(s.mPar1)) {
            o->SetVisible(1);
            o->Play(s.mParI1);
          }
          break;
        case AT_MOVE_TEXTURE:
          if (auto* o = GetObjectAs<CROMoveTexture>(s.mPar1)) o->Play(s.mParI1);
          break;
        case AT_ANIM_MODEL_LOOP:
          if (auto* o = GetObjectAs<CROAnimModelLoop>(s.mPar1)) o->Play(s.mParI1);
          break;
        case AT_ANIMATION:
          if (auto* o = GetObjectAs<CAnimObject3D>(s.mPar1)) {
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
          break;
        case AT_VIDEO_OBJ:
          if (auto* o = GetObjectAs<qivgame::CVideoObject3D>(s.mPar1)) {
            o->SetVisible(1);
            if (s.mParI1 == 1) o->PlayLoop(0);
            else if (s.mParI1 == 0) o->Play(0);
          }
          break;
        case AT_MAX_ANIM:
          if (auto* o = GetObjectAs<CMaxAnim>(s.mPar1)) {
            if (!s.mPar2.empty()) o->SetModel(geometry(s.mPar2));
            o->Play(s.mParI1);
          }
          break;
        case AT_ANIMATION_LIST:
          if (auto* o = GetObjectAs<CROModelAnimatoinList>(s.mPar1)) o->PlayClick();
          break;
        case AT_FRAME_ANIM:
          if (auto* o = GetObjectAs<CSimpleFrameAnim>(s.mPar1)) {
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
          break;
        case AT_MOVE_SPLINE:
          if (auto* o = GetObjectAs<CROMoveSpline>(s.mPar1)) {
            if (!s.mPar2.empty()) o->AttachObject(geometry(s.mPar2));
            o->Play(s.mParI1);
          }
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
        if (s.mPar1.empty()) gGamePanel->DropCursorPredmet(s.mParI1);
        else gGamePanel->TakePredmet(s.mPar1, nullptr);
      }
      break;
    case AN_UPDATE:
      if (s.mType == AT_OBJ) {
        formA([&](auto& scene, auto& region) { mEpisod->SetObjectUpdateIn(scene, region, s.mPar1, s.mParI1); },
              [&](auto& region) { SetObjectUpdateIn(region, s.mPar1, s.mParI1); },
              [&] { SetObjectUpdate(s.mPar1, s.mParI1); });
      } else if (s.mType == AT_MUSIC) {
        if (mEpisod) mEpisod->SetGlobalAmbientVolume(s.mParF1, s.mParF2);
      }
      break;
    case AN_STOP:
      switch (s.mType) {
        case AT_MINI_GAME: gUser.mSkipTimer = 0; break;
        case AT_DIALOG:
          if (gGamePanel) gGamePanel->PlayDialog();
          break;
        case AT_PATH: StopPath(s.mPar1, s.mParI1); break;
        case AT_AMBIENT_SOUND:
          if (!flush) ChangeAmbient2(s.mPar1, s.mParF1);
          break;
        case AT_MUSIK:
          if (!flush) ChangeAmbient1(s.mPar1, s.mParF1);
          break;
        case AT_SOUND:
          if (flush) break;
          if (qivgame::CGameSoundSystem* sound = GetGameCore() ? GetGameCore()->GetSound() : nullptr) {
            sound->Stop(s.mPar1, s.mParF1);
          }
          break;
        case AT_MUSIC:
          if (mEpisod) mEpisod->StopGlobalAmbient(s.mParF1, 1);
          break;
        case AT_GLOBAL_AMBIENT_SOUND:
          if (!s.mPar2.empty()) {
            if (mEpisod) mEpisod->RemoveBackFloat(s.mPar1, s.mPar2);
          } else {
            RemoveNamedFloat(s.mPar1);
          }
          break;
        case AT_PARTICLE_EFFECT:
          if (auto* effect = GetObjectAs<Flickerix::CParticleEffect>(s.mPar1)) effect->Stop(s.mParI1);
          break;
        case AT_PARTICLE:
          if (auto* o = GetObjectAs<qivgame::CParticleSystem>(s.mPar1)) o->Stop(s.mParI1);
          break;
        case AT_MOVE_TEXTURE:
          if (auto* o = GetObjectAs<CROMoveTexture>(s.mPar1)) o->Stop(s.mParI1);
          break;
        case AT_ANIM_MODEL_LOOP:
          if (auto* o = GetObjectAs<CROAnimModelLoop>(s.mPar1)) o->Stop(s.mParI1);
          break;
        case AT_ANIMATION_LIST:
          if (auto* o = GetObjectAs<CROModelAnimatoinList>(s.mPar1)) o->Stop(s.mParI1);
          break;
        case AT_MOVE_SPLINE:
          if (auto* o = GetObjectAs<CROMoveSpline>(s.mPar1)) o->Stop(s.mParI1);
          break;
        case AT_ANIMATION:
          if (auto* o = GetObjectAs<CAnimObject3D>(s.mPar1)) {
            o->SetVisible(1);
            o->Stop(s.mParI1);
          }
          break;
        case AT_VIDEO_OBJ:
          if (auto* o = GetObjectAs<qivgame::CVideoObject3D>(s.mPar1)) {
            o->SetVisible(1);
            o->Stop(s.mParI1);
          }
          break;
        case AT_MAX_ANIM:
          if (auto* o = GetObjectAs<CMaxAnim>(s.mPar1)) o->Reset();
          break;
        case AT_FRAME_ANIM:
          if (auto* o = GetObjectAs<CSimpleFrameAnim>(s.mPar1)) o->StopAt(s.mParI1);
          break;
        case AT_MORF:
          // A name of an object of another kind is logged as a wrong cast and changes nothing.
          if (auto* o = GetObjectAs<CMorfing>(s.mPar1)) {
            o->Trigger();
            mMorfEffectOn = 1;
            if (gGamePanel) {
              gGamePanel->AddGhost();
              gGamePanel->StartMorfEffect(o->GetModelPosition());
            }
          }
          break;
        default: break;
      }
      break;
    case AN_RENDER2D:
      if (s.mType == AT_OBJ) {
        formA([&](auto& scene, auto& region) { mEpisod->SetRender2DIn(scene, region, s.mPar1, s.mParI1); },
              [&](auto& region) { SetRender2DIn(region, s.mPar1, s.mParI1); },
              [&] { SetRender2D(s.mPar1, s.mParI1); });
      }
      break;
    case AN_TOP_RENDER:
      if (s.mType == AT_OBJ) {
        formA([&](auto& scene, auto& region) { mEpisod->SetTopRenderIn(scene, region, s.mPar1, s.mParI1); },
              [&](auto& region) { SetTopRenderIn(region, s.mPar1, s.mParI1); },
              [&] { SetTopRender(s.mPar1, s.mParI1); });
      }
      break;
    case AN_SET_TEXT_TIPS:
      if (!mEpisod) break;
      if (s.mType == AT_SADANIE_SIMPLE) mEpisod->SetSadanieText(s.mPar1, s.mPar2, s.mKeyTips);
      else if (s.mType == AT_SADANIE_COMPLEX) mEpisod->SetComplexText(s.mPar1, s.mPar2, s.mKeyTips);
      else if (s.mType == AT_SADANIE_COMPLEX_KUSOK) mEpisod->SetKusokText(s.mPar1, s.mPar2, s.mParI1, s.mKeyTips);
      break;
    case AN_SINHRONIZE:
      if (s.mType != AT_PARTICLE_EFFECT) break;
      if (auto* effect = GetObjectAs<Flickerix::CParticleEffect>(s.mPar1)) effect->SetSinhronizeUpdateRender(s.mParI1 != 0);
      break;
    case AN_LOAD_TEXTURE:
      if (s.mType == AT_OBJ) {
        if (qivgame::CBaseObject* object = GetObject(s.mPar1)) object->Load(2);
      }
      break;
    default: break;  // "Close" and the unset verb do nothing here
  }
  return 1;
}
