// CCreditsMenu: the credits as pages of logos and text lines in a centre column and two side columns, with
// title and text fonts of their own; two buttons turn the pages (with wrap), OK or Escape leaves.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Interface/MenuForm.h"
#include "qivcore/Font.h"
#include "qivgame/TextManager.h"

struct SCreditsLine {
  enum EKind { kTitle = 0, kText, kTextLeft, kTextRight, kLogo, kTextLogo, kEmptyLine, kDisiners };
  int mKind = kText;
  qivgame::CGUIBaseObject* mObject = nullptr;  // the form's child of Logo and TextLogo lines, not owned
  qivmath::Rect2 mRect{};
  float mExtra1 = 1, mExtra2 = 1;
  std::wstring mText;
  qivgame::SInitInfoKeyText mKey;
};

class CCreditsMenu : public CMenuForm {
public:
  CCreditsMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent);
  ~CCreditsMenu() override;
  HRESULT LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) override;
  HRESULT Update(float dt, qivgame::CMouseCursor* cursor) override;
  HRESULT Render() override;
  HRESULT Release(int flags) override;
  HRESULT ReInit() override;
  void ReLoadTexts() override;

  void BuildPages();
  void SwitchPage(int oldPage, int newPage);
  void NextPage();
  void PrevPage();
  void Show();
  int Hide() { return BeginClose(-1); }
  int GetPage() const { return mPage; }
  int GetPageCount() const { return static_cast<int>(mPages.size()); }

  static void OnOk(qivgame::CGUIBaseObject* sender);

private:
  using TPage = std::vector<SCreditsLine>;
  std::unique_ptr<qivcore::CFont> mTitleFont, mTextFont;
  std::vector<TPage> mPages;
  int mPage = 0;
  float mTextGap = -5, mEmptyLineGap = 20;
  qivgame::CGUIBaseObject* mBtnPlus = nullptr;
  qivgame::CGUIBaseObject* mBtnMinus = nullptr;
};

extern CCreditsMenu* gCreditsMenu;
