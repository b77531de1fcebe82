/*
 * Shows the credits as pages that the player turns with two buttons. LoadProperty reads the XML
 * into typed lines, BuildPages gives the text lines their rectangles, and Render draws those of
 * the current page. Logos are child objects instead, which SwitchPage hides and shows as the page
 * changes. The rectangles depend on the screen scale, the fonts and the child rectangles, so
 * BuildPages runs again after ReInit and ReLoadTexts. While the form is opening or closing, Update
 * only animates it.
 */
#include "Interface/CreditsMenu.h"

#include <algorithm>
#include <cmath>

#include "Game.h"
#include "Interface/InitInfoXml.h"
#include "Services.h"
#include "Utils.h"
#include "qivcore/Log.h"
#include "qivcore/RenderSystem.h"
#include "qivcore/WinTypes.h"
#include "qivgame/GameCore.h"
#include "qivgame/Interface.h"
#include "qivgame/ScriptFunctions.h"
#include "qivxml/Xml.h"

CCreditsMenu* gCreditsMenu = nullptr;

namespace {
struct SLineElement {
  const wchar_t* mName;
  int mKind;
};
// Maps XML element names to line kinds; the spelling must match the file, since LoadProperty skips
// an element whose name is not listed here.
constexpr SLineElement kLineElements[] = {
    {L"Title", SCreditsLine::kTitle},       {L"Text", SCreditsLine::kText},   {L"TextLeft", SCreditsLine::kTextLeft},
    {L"TextRight", SCreditsLine::kTextRight}, {L"Logo", SCreditsLine::kLogo}, {L"TextLogo", SCreditsLine::kTextLogo},
    {L"EmptyLine", SCreditsLine::kEmptyLine}, {L"Disiners", SCreditsLine::kDisiners}};

// Rounds only the stored rectangle. BuildPages keeps its running y unrounded, so rounding errors
// do not add up down a page.
qivmath::Rect2 Rounded(float left, float top, float right, float bottom) {
  return {RoundFloat(left), RoundFloat(top), RoundFloat(right), RoundFloat(bottom)};
}
}  // namespace

CCreditsMenu::CCreditsMenu(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent) : CMenuForm(core, parent) {
  // The command carries no form pointer, so OnOk finds the form through gCreditsMenu.
  if (core && core->GetScript()) (void)core->GetScript()->AddCommand(L"CreditsBCOk", &OnOk);
}

CCreditsMenu::~CCreditsMenu() { (void)Release(0); }

qivgame::HRESULT CCreditsMenu::LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) {
  const HRESULT result = qivgame::CGUIForm::LoadProperty(element, flags, flags1, flags2);
  // The lines are appended below, so a second load without this would show each page twice.
  mPages.clear();
  mTitleFont = std::make_unique<qivcore::CFont>();
  mTextFont = std::make_unique<qivcore::CFont>();
  if (const TiXmlElement* pages = qivxml::FirstChild(element, L"Pages")) {
    (void)qivxml::GetAttribute(pages, L"dy_text", mTextGap);
    (void)qivxml::GetAttribute(pages, L"dy_empty_line", mEmptyLineGap);
    (void)LoadFontFromXml(*mTitleFont, qivxml::FirstChild(pages, L"FontTitle"), gRenderSys, flags1);
    (void)LoadFontFromXml(*mTextFont, qivxml::FirstChild(pages, L"FontText"), gRenderSys, flags1);
    const std::wstring section = GetDefaultKeyText();
    for (const TiXmlElement* page = qivxml::FirstChild(pages, L"Page"); page; page = qivxml::NextSibling(page, L"Page")) {
      TPage lines;
      for (const TiXmlElement* e = qivxml::FirstChild(page); e; e = qivxml::NextSibling(e)) {
        const SLineElement* kind = nullptr;
        for (const SLineElement& k : kLineElements)
          if (qivxml::NameIs(e, k.mName)) kind = &k;
        if (!kind) continue;
        SCreditsLine line;
        line.mKind = kind->mKind;
        std::wstring name;
        if (line.mKind == SCreditsLine::kLogo || line.mKind == SCreditsLine::kTextLogo) {
          if (!qivxml::GetAttribute(e, L"Name", name)) continue;
          line.mObject = GetChild(name);
          if (!line.mObject) {
            QIV_WARN(L"Credits: no child %s for a logo line.", name);
            continue;
          }
          // Logos start hidden; SwitchPage shows them when their page comes up.
          line.mObject->SetVisible(0);
        }
        // A text line without a NameText attribute is dropped, but one whose NameText is empty
        // stays and takes up its height with no text.
        if (line.mKind != SCreditsLine::kLogo && line.mKind != SCreditsLine::kEmptyLine) {
          if (!qivxml::HasAttribute(e, L"NameText")) continue;
          LoadInitInfoKeyText(line.mKey, e, section);
          // This kind takes its text from the form's own section, whatever key the element gave.
          if (line.mKind == SCreditsLine::kDisiners) line.mKey.KeyText = section;
          if (!line.mKey.NameText.empty()) line.mText = Text(line.mKey.KeyText, line.mKey.NameText);
          if (line.mKind == SCreditsLine::kTextLogo) line.mObject->SetText(line.mText);
        }
        lines.push_back(std::move(line));
      }
      // Pages without a usable line are not kept, so they never count when the player turns pages.
      if (!lines.empty()) mPages.push_back(std::move(lines));
    }
  }
  BuildPages();
  mPage = 0;
  mAnimState = 0;
  mBtnPlus = GetChild(L"BPlus");
  mBtnMinus = GetChild(L"BMinus");
  SetVisible(0);
  return result;
}

// Lays out each text page in two passes: the first adds up the heights of the centre, left and
// right stacks, the second places the lines downwards from the starts derived from those sums.
// Without a TextRect child the rectangles stay as they were.
void CCreditsMenu::BuildPages() {
  const qivgame::CGUIBaseObject* textRect = GetChild(L"TextRect");
  if (!textRect) return;
  const float kw = qivgame::GetKW(), kh = qivgame::GetKH();
  const qivmath::Rect2 centre = textRect->GetRect2D(1);
  auto rectOf = [&](const wchar_t* name) {
    const qivgame::CGUIBaseObject* child = GetChild(name);
    // A missing child falls back to the centre rectangle, which is then shifted like the real one
    // would be.
    return child ? child->GetRect2D(1) : centre;
  };
  qivmath::Rect2 left = rectOf(L"TextRectLeft"), right = rectOf(L"TextRectRight"), designers = rectOf(L"Disiners");
  left.left -= 100 * kw;
  left.right -= 100 * kw;
  right.left += 100 * kw;
  right.right += 100 * kw;
  designers.top -= 168 * kh;
  designers.bottom -= 168 * kh;
  // A font that was not created counts as height 0, so its lines still get a rectangle but a flat
  // one.
  const float ht = mTitleFont && mTitleFont->IsCreated() ? mTitleFont->GetMaxHChar() : 0;
  const float hx = mTextFont && mTextFont->IsCreated() ? mTextFont->GetMaxHChar() : 0;
  for (TPage& page : mPages) {
    float c = 0, l = 0, r = 0;
    bool logoPage = false;
    for (const SCreditsLine& line : page) {
      switch (line.mKind) {
        case SCreditsLine::kTitle: c += ht - 7 * kh; break;
        case SCreditsLine::kText: c += hx + kh * mTextGap; break;
        case SCreditsLine::kTextLeft: l += hx + kh * mTextGap; break;
        case SCreditsLine::kTextRight: r += hx + kh * mTextGap; break;
        case SCreditsLine::kEmptyLine:
        case SCreditsLine::kDisiners: c += kh * mEmptyLineGap; break;
        default: logoPage = true; break;
      }
      // The break in the switch leaves only the switch; this one ends the measuring loop.
      if (logoPage) break;
    }
    if (logoPage) continue;
    // Both columns take the taller height so that they start level when their rectangles do. With
    // hx 20, a scaled gap of 4, three left lines (72) and five right lines (120), each starts 60
    // above the middle of its rectangle.
    l = r = std::max(l, r);
    float yc = (centre.top + centre.bottom) / 2 - c / 2 - 70;
    float yl = left.top + left.Height() / 2 - l / 2;
    float yr = right.top + right.Height() / 2 - r / 2;
    for (SCreditsLine& line : page) {
      switch (line.mKind) {
        case SCreditsLine::kTitle:
          line.mRect = Rounded(centre.left, yc, centre.right, yc + ht);
          yc += ht - 7 * kh + kh * mEmptyLineGap;
          break;
        case SCreditsLine::kText:
          line.mRect = Rounded(centre.left, yc, centre.right, yc + hx);
          yc += hx + kh * mTextGap;
          break;
        case SCreditsLine::kTextLeft:
          line.mRect = Rounded(left.left, yl, left.right, yl + hx);
          yl += hx + kh * mTextGap;
          break;
        case SCreditsLine::kTextRight:
          line.mRect = Rounded(right.left, yr, right.right, yr + hx);
          yr += hx + kh * mTextGap;
          break;
        case SCreditsLine::kDisiners:
          // Placed in its own fixed rectangle, independent of the running y of the centre stack.
          line.mRect = designers;
          break;
        case SCreditsLine::kEmptyLine:
          yc += kh * mEmptyLineGap;
          break;
        default:
          break;
      }
    }
  }
}

void CCreditsMenu::SwitchPage(int oldPage, int newPage) {
  auto show = [this](int page, int visible) {
    if (page < 0 || page >= GetPageCount()) return;
    for (const SCreditsLine& line : mPages[page])
      if (line.mObject) line.mObject->SetVisible(visible);
  };
  // Hiding comes before showing, so that when both numbers are the same page its objects end up
  // visible.
  show(oldPage, 0);
  show(newPage, 1);
}

void CCreditsMenu::NextPage() {
  if (mPages.empty()) return;
  const int old = mPage;
  // Wraps round: with three pages, page 2 is followed by page 0, and PrevPage goes from 0 to 2.
  mPage = mPage + 1 >= GetPageCount() ? 0 : mPage + 1;
  SwitchPage(old, mPage);
}

void CCreditsMenu::PrevPage() {
  if (mPages.empty()) return;
  const int old = mPage;
  mPage = mPage - 1 < 0 ? GetPageCount() - 1 : mPage - 1;
  SwitchPage(old, mPage);
}

void CCreditsMenu::Show() {
  ClearState();
  SetVisible(1);
  mAnimState = 1;
  // Must run before mPage is reset, because it hides the objects of the page left open last time.
  SwitchPage(mPage, 0);
  mAnimPhase = 0;
  mPage = 0;
  PlaySound(L"I_Otkrytie_okna");
}

qivgame::HRESULT CCreditsMenu::Update(float dt, qivgame::CMouseCursor* cursor) {
  // Buttons and Escape are not looked at until the motion has ended.
  if (mAnimState != 0) {
    (void)AnimateForm(dt, PlayerFormMotion());
    return 0;
  }
  const HRESULT result = qivgame::CGUIForm::Update(dt, cursor);
  if (mBtnPlus && (mBtnPlus->GetEvent() & qivgame::kGuiEventDown)) NextPage();
  if (mBtnMinus && (mBtnMinus->GetEvent() & qivgame::kGuiEventDown)) PrevPage();
  // The state is tested again because the base update may have run the OK command and begun the
  // closing.
  if (mAnimState == 0 && KeyPressed(qivcore::VK_ESCAPE)) OnOk(nullptr);
  return result;
}

qivgame::HRESULT CCreditsMenu::Render() {
  if (!GetVisible()) return 0;
  const HRESULT result = qivgame::CGUIForm::Render();
  if (!gRenderSys || mPage < 0 || mPage >= GetPageCount()) return result;
  // A page of logos is not laid out: it shows its objects and none of its text lines.
  const TPage& page = mPages[mPage];
  for (const SCreditsLine& line : page)
    if (line.mKind == SCreditsLine::kLogo || line.mKind == SCreditsLine::kTextLogo) return result;
  // The text is drawn under the form's own matrix, not whichever one was set last.
  gRenderSys->SetTransform3DWorld2D(GetTempMatrix3D());
  for (const SCreditsLine& line : page) {
    switch (line.mKind) {
      case SCreditsLine::kTitle:
      case SCreditsLine::kDisiners:
        // The font pointers need no null test: pages are filled only after LoadProperty has made
        // both fonts.
        if (mTitleFont->IsCreated()) (void)gRenderSys->Draw2DText2D(*mTitleFont, line.mRect, 1, line.mText, 0, -1, 2, 0xFFFFFFFFu, 5);
        break;
      case SCreditsLine::kText:
        if (mTextFont->IsCreated()) (void)gRenderSys->Draw2DText2D(*mTextFont, line.mRect, 1, line.mText, 0, -1, 2, 0xFFFFFFFFu, 5);
        break;
      case SCreditsLine::kTextLeft:
      case SCreditsLine::kTextRight:
        if (mTextFont->IsCreated()) (void)gRenderSys->Draw2DText2D(*mTextFont, line.mRect, 1, line.mText, 0, -1, 4);
        break;
      default:
        break;
    }
  }
  return result;
}

void CCreditsMenu::ReLoadTexts() {
  qivgame::CGUIForm::ReLoadTexts();
  for (TPage& page : mPages) {
    for (SCreditsLine& line : page) {
      // Empty lines and plain logos have no key and keep what they have; the others are looked up
      // again from the key saved at load.
      if (IsEmptyInitInfoKeyText(line.mKey)) continue;
      line.mText = Text(line.mKey.KeyText, line.mKey.NameText);
      if (line.mKind == SCreditsLine::kTextLogo && line.mObject) line.mObject->SetText(line.mText);
    }
  }
  BuildPages();
}

qivgame::HRESULT CCreditsMenu::ReInit() {
  const HRESULT result = qivgame::CGUIForm::ReInit();
  // Runs after the base so that it reads the child rectangles as ReInit left them.
  BuildPages();
  return result;
}

qivgame::HRESULT CCreditsMenu::Release(int flags) {
  if (mTitleFont) mTitleFont->Release();
  if (mTextFont) mTextFont->Release();
  // Lines and buttons hold plain pointers to child objects, so they are dropped before the base
  // release. Update and Render cope with null buttons and no pages.
  mPages.clear();
  mBtnPlus = mBtnMinus = nullptr;
  return qivgame::CGUIForm::Release(flags);
}

void CCreditsMenu::OnOk(qivgame::CGUIBaseObject*) {
  // A second OK during the opening or closing motion is ignored.
  if (!gCreditsMenu || gCreditsMenu->mAnimState != 0) return;
  (void)gCreditsMenu->Hide();
  // Returns to the escape menu only when the credits were opened from there; any other return
  // state leads to the main menu.
  gPendingGameState = gReturnGameState == GS_ESC_MENU ? GS_ESC_MENU : GS_MAIN_MENU;
}
