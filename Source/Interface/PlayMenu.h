// CPlayMenu: the window of the main menu's Play: the main story, the bonus chapter (open once the story is
// done) and close; a highlight effect the first time it opens after the story's first completion.
#pragma once
#include <memory>

#include "Interface/MenuForm.h"

namespace Flickerix {
class CParticleEffect;
}

class CPlayMenu : public CMenuForm {
public:
  CPlayMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent);
  ~CPlayMenu() override;
  HRESULT LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) override;
  HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  HRESULT Render() override;
  HRESULT UnLoad(DWORD flags) override { return qivgame::CGUIBaseObject::UnLoad(flags); }
  void Show();
  int Hide() { return BeginClose(-1); }
  bool IsUnlockEffectShown() const { return mShowUnlockEffect; }

private:
  void Animate(float dt);

  qivgame::CGUIBaseObject* mBtnMainStory = nullptr;
  qivgame::CGUIBaseObject* mBtnBonusChapter = nullptr;
  qivgame::CGUIBaseObject* mBtnClose = nullptr;
  qivgame::CGUIBaseObject* mBonusImage = nullptr;
  qivgame::CGUIBaseObject* mLblBonus = nullptr;
  qivgame::CGUIBaseObject* mLblBonusDisabled = nullptr;
  std::unique_ptr<Flickerix::CParticleEffect> mUnlockEffect;  // may be null
  bool mShowUnlockEffect = false;
};

extern CPlayMenu* gPlayMenu;
