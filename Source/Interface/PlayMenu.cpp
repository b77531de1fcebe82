/*
 * Turns the choice between main story and bonus chapter into profile fields and a requested game
 * state. Show sets the bonus controls from the profile and may start the unlock effect. Update
 * serves the warning form first, then the effect and the animation, and the buttons only at rest.
 * A choice that conflicts with the part in progress brings up the warning form instead of starting
 * the game.
 */
#include "Interface/PlayMenu.h"

#include "Game.h"
#include "Interface/WarningMenu.h"
#include "Profiles/UserInfo.h"
#include "flickerix/ParticleEffect.h"

CPlayMenu* gPlayMenu = nullptr;

CPlayMenu::CPlayMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent) : CMenuForm(core, parent) {}
CPlayMenu::~CPlayMenu() { mUnlockEffect.reset(); }

qivgame::HRESULT CPlayMenu::LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) {
  const HRESULT result = qivgame::CGUIForm::LoadProperty(element, flags, flags1, flags2);
  mBtnMainStory = GetChild(L"B1");
  mBtnBonusChapter = GetChild(L"B2");
  mBtnClose = GetChild(L"B3");
  mBonusImage = GetChild(L"Bonus_image_def");
  mLblBonus = GetChild(L"L_igratBonus");
  mLblBonusDisabled = GetChild(L"L_igratBonus_dis");
  mAnimState = 0;
  mUnlockEffect = std::make_unique<Flickerix::CParticleEffect>(mGameCore);
  // A result of 0 means the effect did not load; it is dropped and the window works without it.
  if (mUnlockEffect->LoadEffect(L"Data\\Particles\\SP_playWindowButton", 0, nullptr, 11) == 0) {
    mUnlockEffect.reset();
  } else {
    qivmath::Vec3 p = mUnlockEffect->GetPosition3D();
    p.x -= 10;
    p.z += 10;
    mUnlockEffect->SetPosition3D(p);
  }
  SetVisible(0);
  return result;
}

void CPlayMenu::Show() {
  SetVisible(1);
  BeginOpen(1);
  const bool open = gUser.mStoryDone != 0;
  if (mBtnBonusChapter) {
    mBtnBonusChapter->SetEnable(open ? 1 : 0);
    ShowChild(mBonusImage, open);
  }
  ShowChild(mLblBonus, open);
  ShowChild(mLblBonusDisabled, !open);
  if (!open && mLblBonusDisabled) mLblBonusDisabled->SetAlpha(0.55f);
  mShowUnlockEffect = false;
  // Raising the count from 1 to 2 makes the effect appear for one opening only.
  if (gUser.mStoryDoneCount == 1) {
    mShowUnlockEffect = true;
    gUser.mStoryDoneCount = 2;
    if (mUnlockEffect) mUnlockEffect->Start(1);
  }
  Animate(0);
}

void CPlayMenu::Animate(float dt) {
  SMotion m;
  m.mScale = false;
  float a = 1;
  if (mAnimState == 0) {
    mAnimState = 0;
  } else {
    (void)AnimateForm(dt, m);
    // The effect and the disabled label get their alpha separately: half open, the label stands at
    // 0.275, not 0.5.
    a = mEase;
  }
  if (mShowUnlockEffect && mUnlockEffect) mUnlockEffect->SetAlpha(a);
  if (mLblBonusDisabled) mLblBonusDisabled->SetAlpha(a * 0.55f);
}

qivgame::HRESULT CPlayMenu::Update(float dt, qivgame::CMouseCursor* cursor) {
  if (!GetVisible()) return 0;
  if (gWarningMenu && gWarningMenu->GetVisible()) return gWarningMenu->Update(dt, cursor);
  if (mShowUnlockEffect && mUnlockEffect) (void)mUnlockEffect->Update(dt, nullptr);
  if (mAnimState != 0) {
    Animate(dt);
    return 0;
  }
  if (UpdateClicked(mBtnMainStory, dt, cursor)) {
    // Part 2 is the bonus chapter, so starting the main story over it asks first; part 0 or 1 goes
    // straight in.
    if (gUser.mGamePart == 2) {
      if (gWarningMenu) gWarningMenu->Show();
    } else {
      gNextGameState = GS_GAME;
      gUser.mGamePart = 1;
    }
  }
  if (UpdateClicked(mBtnBonusChapter, dt, cursor)) {
    // Part 2 continues and part 1 asks first. Part 0 starts afresh, with the reset before the part
    // and step are set so that it cannot undo them.
    if (gUser.mGamePart == 2) {
      gNextGameState = GS_GAME;
    } else if (gUser.mGamePart == 0) {
      gUser.ResetProgress();
      gNextGameState = GS_GAME;
      gUser.mGamePart = 2;
      gUser.mStepName = L"Step_004";
    } else if (gWarningMenu) {
      gWarningMenu->Show();
    }
  }
  if (UpdateClicked(mBtnClose, dt, cursor)) (void)Hide();
  return 0;
}

qivgame::HRESULT CPlayMenu::Render() {
  if (!GetVisible()) return 0;
  (void)qivgame::CGUIForm::Render();
  if (mShowUnlockEffect && mUnlockEffect) (void)mUnlockEffect->Render();
  // Drawn last, so the warning covers both the window and the effect.
  if (gWarningMenu && gWarningMenu->GetVisible()) (void)gWarningMenu->Render();
  return 0;
}
