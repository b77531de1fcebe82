// CPredmetMenu: the item-received pop-up. When the story hands over an inventory item the panel opens this
// small window over the scene: the item's model, its title and, for an item of several pieces, the count.
// It grows in from half size while it fades in, waits for a click (its "BOk" button or anywhere), then
// shrinks and fades out. Owned by the game panel ("Data\Interface\PredmetMenu.xml").
#pragma once
#include <string>

#include "qivcore/Mesh.h"
#include "qivgame/GUIForm.h"
#include "qivmath/Math.h"

namespace qivgame {
class CGUILabel;
}

class CPredmetMenu : public qivgame::CGUIForm {
 public:
  enum EPopupState { kOpen = 0, kOpening = 1, kClosing = -1, kClosed = -2 };

  CPredmetMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent);
  ~CPredmetMenu() override;

  // The form, its three children and the item place of "Object_place_T" in "Objects_found_window.qivt";
  // E_FAIL (logged) when the place cannot be read.
  qivgame::HRESULT LoadProperty(TiXmlElement* element, int flags, qivgame::DWORD flags1,
                                qivgame::DWORD flags2) override;
  qivgame::HRESULT Render() override;
  // 0 while open or animating, -1 on the frame the player closes it, -2 once it has closed.
  qivgame::HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  qivgame::HRESULT Release(int flags) override;
  int GetVisible() const override { return mPopupState == kClosed ? 0 : 1; }

  virtual void Animate(float dt);
  virtual std::wstring GetPredmetName() const { return mPredmetName; }
  // Opens the pop-up for a catalogue item; false (logged) when the catalogue has no such item.
  virtual bool SetPredmet(const std::wstring& name, int replace);
  // The item's place with 100 added to z: where an item that arrives from the pop-up starts its flight.
  virtual qivmath::Vec3 GetPredmetPosition() const { return mPredmetPos + qivmath::Vec3{0, 0, 100}; }
  int GetPopupState() const { return mPopupState; }

 private:
  void PlaySound(const std::wstring& name) const;
  void ApplyScale(float s);

  qivgame::CGUILabel* mTitleLabel = nullptr;
  qivgame::CGUIBaseObject* mOkButton = nullptr;
  qivgame::CGUILabel* mCountLabel = nullptr;
  qivcore::CMesh mMesh;
  qivmath::Mat4 mMatrix;
  int mPopupState = kOpen;
  std::wstring mPredmetName;
  float mAnimTime = 0;
  qivmath::Vec3 mPredmetPos{};
  bool mPressSeen = false;  // the left button went down since the pop-up opened
};
