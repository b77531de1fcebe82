/*
 * Shows a paged guide with a contents view, text pages holding up to three screenshots, and a zoom
 * that flies a small screenshot to full size. LoadProperty reads the pages and chapter starts from
 * the form's XML; the script commands bound in the constructor then reach the window through
 * gGuideWnd and lead to ShowPage, ShowContents or OpenSmallPic. ShowPage must come before a zoom,
 * because it loads the textures the big picture reuses. Page numbers start at 1 while the page
 * list is indexed from 0.
 */
#include "Interface/GuideWnd.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "Interface/GameMsgWnd.h"
#include "Profiles/UserInfo.h"
#include "Services.h"
#include "Utils.h"
#include "qivcore/Log.h"
#include "qivcore/Mesh.h"
#include "qivcore/Strings.h"
#include "qivcore/RenderSystem.h"
#include "qivcore/Trace.h"
#include "qivgame/GameCore.h"
#include "qivgame/ScriptFunctions.h"
#include "qivgame/StaticObject3D.h"
#include "qivxml/Xml.h"

// The command handlers are plain functions without an object, so they act on this window and do
// nothing while it is null.
CGuideWnd* gGuideWnd = nullptr;

namespace {
constexpr const wchar_t* kModel = L"Guide_window.QIVM";

// An unrecorded chapter leaves the page at 0, which ShowPage raises to 1. The named variable is
// needed because ShowPage takes its page by reference and corrects it.
template <int N>
void OnChapter(qivgame::CGUIBaseObject*) {
  if (!gGuideWnd) return;
  int page = 0;
  const auto& chapters = gGuideWnd->GetChapters();
  if (const auto it = chapters.find(N); it != chapters.end()) page = it->second;
  gGuideWnd->ShowPage(page);
}
// The bonus chapter is the one its marker recorded, however many chapters come before it.
void OnBonus(qivgame::CGUIBaseObject*) {
  if (!gGuideWnd) return;
  int page = 0;
  const auto& chapters = gGuideWnd->GetChapters();
  if (const auto it = chapters.find(gGuideWnd->GetBonusChapter()); it != chapters.end()) page = it->second;
  gGuideWnd->ShowPage(page);
}

// Screenshots are indexed from 0 here, while the command names count from 1: Guide_SelectSmallPic1
// is bound to index 0.
template <int N>
void OnSelectSmall(qivgame::CGUIBaseObject*) {
  if (gGuideWnd) gGuideWnd->SetHoverPic(N);
}
template <int N>
void OnOpenSmall(qivgame::CGUIBaseObject*) {
  if (gGuideWnd) gGuideWnd->OpenSmallPic(N);
}

std::wstring Trimmed(const std::wstring& text) {
  const size_t first = text.find_first_not_of(L" \t\r\n");
  // Text of blanks alone ends here; otherwise the missing position would go into the length
  // calculation below.
  if (first == std::wstring::npos) return {};
  return text.substr(first, text.find_last_not_of(L" \t\r\n") - first + 1);
}

void SetButton(qivgame::CGUIBaseObject* button, bool enabled) {
  if (!button) return;
  button->SetEnable(enabled ? 1 : 0);
  button->SetAlpha(enabled ? 1.0f : 0.5f);
}

float Distance(const qivmath::Vec3& a, const qivmath::Vec3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}
}  // namespace

CGuideWnd::CGuideWnd(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent) : CMenuForm(core, parent) {
  // Without a core or script no command is registered, so the form exists but its script buttons
  // cannot reach these handlers.
  if (!core || !core->GetScript()) return;
  qivgame::CScriptFunctions& script = *core->GetScript();
  (void)script.AddCommand(L"Guide_CloseWindow", &OnClose);
  (void)script.AddCommand(L"Guide_OpenContent", &OnContents);
  (void)script.AddCommand(L"Guide_NextImg", &OnNext);
  (void)script.AddCommand(L"Guide_PrevImg", &OnPrev);
  (void)script.AddCommand(L"Guide_OpenChapter1", &OnChapter<1>);
  (void)script.AddCommand(L"Guide_OpenChapter2", &OnChapter<2>);
  (void)script.AddCommand(L"Guide_OpenChapter3", &OnChapter<3>);
  (void)script.AddCommand(L"Guide_OpenChapter4", &OnChapter<4>);
  (void)script.AddCommand(L"Guide_OpenChapter5", &OnChapter<5>);
  (void)script.AddCommand(L"Guide_OpenChapter6", &OnChapter<6>);
  (void)script.AddCommand(L"Guide_OpenBonusLevel", &OnBonus);
  (void)script.AddCommand(L"Guide_SelectSmallPic1", &OnSelectSmall<0>);
  (void)script.AddCommand(L"Guide_SelectSmallPic2", &OnSelectSmall<1>);
  (void)script.AddCommand(L"Guide_SelectSmallPic3", &OnSelectSmall<2>);
  (void)script.AddCommand(L"Guide_OpenSmallPic1", &OnOpenSmall<0>);
  (void)script.AddCommand(L"Guide_OpenSmallPic2", &OnOpenSmall<1>);
  (void)script.AddCommand(L"Guide_OpenSmallPic3", &OnOpenSmall<2>);
  (void)script.AddCommand(L"Guide_CloseBigPic", &OnCloseBig);
  (void)script.AddCommand(L"Guide_MouseOverBigPick", &OnOverBig);
}

// In a destructor the call resolves to this class's own Release, which frees the screens and
// textures and then calls the base version.
CGuideWnd::~CGuideWnd() { (void)Release(0); }

// Puts the marker before every line. With marker "* ", the text "a\nb" is split into "* a" and
// "b"; the first piece adds "* a\n* " and the last adds "b", giving "* a\n* b". Empty text stays
// empty, so no lone marker appears.
std::wstring CGuideWnd::MarkLines(const std::wstring& text, const std::wstring& marker) {
  if (text.empty()) return {};
  std::vector<std::wstring> pieces;
  SplitString(marker + text, L"\n", pieces);
  std::wstring out;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i + 1 < pieces.size()) out += pieces[i] + L"\n" + marker;
    else out += pieces[i];
  }
  return out;
}

qivgame::HRESULT CGuideWnd::LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) {
  // The base class loads first, because the GetChild calls below look up the controls it creates.
  const HRESULT result = qivgame::CGUIForm::LoadProperty(element, flags, flags1, flags2);
  mBtnMenu = GetChild(L"Guide_BtMenu");
  mBgPage = GetChild(L"Guide_BgSubstratePage");
  mLblPage = GetChild(L"Guide_LPage");
  mBtnContents = GetChild(L"Guide_BtOpenContent");
  mBtnBonus = GetChild(L"Guide_BtBonusLevel");
  mBtnNext = GetChild(L"Guide_BtNextImg");
  mBtnPrev = GetChild(L"Guide_BtPrevImg");
  mLblText = GetChild(L"Guide_LGuideText");
  for (int i = 0; i < 3; ++i) {
    auto screen = std::make_unique<qivgame::CStaticObject3D>(mGameCore);
    wchar_t name[32];
    // Two digits at least: index 0 gives Screen_small_01.
    std::swprintf(name, 32, L"Screen_small_%.2i", i + 1);
    (void)screen->LoadModel(kModel, name, 11, 0);
    mSmallPositions[i] = screen->GetPosition3D();
    screen->SetVisible(0);
    mSmallScreens[i] = std::move(screen);
    mSmallLabels[i] = GetChild(L"Guide_LSmallPic" + std::to_wstring(i + 1));
  }
  mBigScreen = std::make_unique<qivgame::CStaticObject3D>(mGameCore);
  (void)mBigScreen->LoadModel(kModel, L"Screen_big", 11, 0);
  // Kept as the end point of the zoom, since OpenSmallPic moves the big screen itself to the small
  // one's place.
  mBigPosition = mBigScreen->GetPosition3D();
  mBigScreen->SetVisible(0);
  mLblCloseBig = GetChild(L"Guide_LCloseBigPic");
  mBgBlack = GetChild(L"Guide_BkgBlackModel");
  const float big = mBigScreen->GetRect3D(1).Width();
  // A screen that did not load has no size: the zoom then starts at the big size.
  mSmallToBig = big > 0 ? mSmallScreens[0]->GetRect3D(1).Width() / big : 1.0f;

  // Cleared so that loading the form again replaces the pages and chapters instead of adding to
  // them.
  mPages.clear();
  mChapters.clear();
  mBonusChapter = 7;
  bool bonusMarker = false;
  if (TiXmlElement* component = element ? element->FirstChildElement("Component") : nullptr) {
    for (TiXmlElement* e = qivxml::FirstChild(component, L"Page"); e; e = qivxml::NextSibling(e, L"Page")) {
      SGuidePage page;
      // A page without a text key is left out and gets no page number.
      if (qivxml::GetAttribute(e, L"Text", page.mTextKey)) {
        // A chapter starts at the page whose directly preceding XML node reads "Chapter" plus a
        // number or "Bonus". Anything between that marker and the page breaks the link.
        const TiXmlNode* before = e->PreviousSibling();
        const std::wstring marker = before && before->Value() ? Trimmed(qivcore::FromUtf8(before->Value())) : L"";
        if (marker.rfind(L"Chapter", 0) == 0) {
          const std::wstring rest = marker.substr(7);
          // The text key is also read as a number and used as the chapter's first page, so keys
          // must agree with the pages' positions in the list.
          const int first = qivxml::AttributeInt(e, L"Text", 0);
          int chapter = 0;
          if (rest == L"Bonus") {
            // Numbered after the chapters recorded so far, so its marker has to follow theirs:
            // after six chapters it becomes 7. If it starts at page 58, the main story ends at 57.
            chapter = static_cast<int>(mChapters.size()) + 1;
            mMainLastPage = first - 1;
            mBonusChapter = chapter;
            bonusMarker = true;
          } else {
            chapter = static_cast<int>(std::wcstol(rest.c_str(), nullptr, 10));
          }
          mChapters[chapter] = first;
        }
      }
      // A missing attribute gives 0, which ShowPage takes as no screenshot in that place.
      for (int i = 0; i < 3; ++i) page.mScreens[i] = qivxml::AttributeInt(e, L"scr" + std::to_wstring(i + 1), 0);
      mPages.push_back(page);
    }
  }
  mPageCount = static_cast<int>(mPages.size());
  // Without a bonus chapter every page is part of the main story.
  if (!bonusMarker) mMainLastPage = mPageCount;
  if (mPageCount == 0) QIV_ERROR(L"Guide: %s has no pages.", mFormFile.c_str());
  mChapterButtons.clear();
  const int chapters = static_cast<int>(mChapters.size());
  // The count includes the bonus chapter: with six chapters and a bonus it is 7, so buttons 1 to 6
  // are added here and the bonus button after them.
  for (int i = 1; i < chapters; ++i) mChapterButtons.push_back(GetChild(L"Guide_BtChapter" + std::to_wstring(i)));
  if (chapters > 0) mChapterButtons.push_back(mBtnBonus);
  ShowContents(true);
  SetVisible(0);
  return result;
}

// Refreshes what may have changed since the last time, such as the bonus button, which needs a
// finished story. The page or contents view is not reset, so the guide reopens where it was left.
void CGuideWnd::Show(int) {
  if (mBtnMenu) mBtnMenu->SetText(Text(L"k_extras", L"t_extr_menu_continue_game"));
  SetButton(mBtnBonus, gUser.mStoryDone != 0);
  mZoomActive = false;
  SetVisible(1);
  qivcore::TraceEvent("guide_show", L"");
}

void CGuideWnd::Hide() {
  ClearState();
  PlaySound(L"I_Zakrytie_okna");
  SetVisible(0);
}

// Clears the whole page view either way and shows the chapter buttons only on request. ShowPage
// calls it with false to start from an empty page, so screenshots of the previous page cannot
// remain.
void CGuideWnd::ShowContents(bool show) {
  ShowChild(mLblText, false);
  if (mLblPage) mLblPage->SetText(L"");
  for (qivgame::CGUIBaseObject* c : {mBtnNext, mBtnPrev, mBgPage, mBtnContents}) ShowChild(c, false);
  for (qivgame::CGUIBaseObject* c : mChapterButtons) ShowChild(c, show);
  ShowChild(mBtnBonus, show);
  for (int i = 0; i < 3; ++i) {
    if (mSmallScreens[i]) mSmallScreens[i]->SetVisible(0);
    ShowChild(mSmallLabels[i], false);
  }
  if (mBigScreen) mBigScreen->SetVisible(0);
}

// A negative index means the big screen; otherwise it must be 0 to 2. The texture goes on every
// part of the mesh, and a screen without a mesh is skipped.
void CGuideWnd::SetScreenTexture(int index, const qivcore::CTexture& texture) {
  qivgame::CStaticObject3D* screen = index < 0 ? mBigScreen.get() : mSmallScreens[index].get();
  qivcore::CMesh* mesh = screen ? screen->GetMesh() : nullptr;
  if (!mesh) return;
  for (int k = 0; k < mesh->GetSubMeshCount(); ++k)
    if (qivcore::CSubMesh* part = mesh->GetSubMesh(k)) part->SetTexture(0, texture);
}

// Brings the page into range, writes the corrected number back to the caller, and fills the text
// and screenshots. Until the story is done, pages of the bonus chapter are out of reach.
void CGuideWnd::ShowPage(int& page) {
  ShowContents(false);
  const int limit = gUser.mStoryDone ? mPageCount : mMainLastPage;
  // The unsigned comparison sends negative pages to the else branch together with those too high.
  // With a limit of 60, page 59 keeps Next enabled, while 60, 75 and -1 all become 60 with Next
  // disabled.
  if (static_cast<unsigned>(page) < static_cast<unsigned>(limit)) {
    SetButton(mBtnNext, true);
  } else {
    page = limit;
    SetButton(mBtnNext, false);
  }
  if (page > 1) {
    SetButton(mBtnPrev, true);
  } else {
    page = 1;
    SetButton(mBtnPrev, false);
  }
  for (qivgame::CGUIBaseObject* c : {mBtnNext, mBtnPrev, mBgPage, mBtnContents}) ShowChild(c, true);
  mPage = page;
  if (mLblPage) mLblPage->SetText(std::to_wstring(page));
  // A guide without pages shows page 1 empty.
  if (page < 1 || page > mPageCount) {
    qivcore::TraceEvent("guide_page", std::to_wstring(page));
    return;
  }
  const SGuidePage& p = mPages[page - 1];
  const std::wstring text = MarkLines(Text(L"k_guide", p.mTextKey), Text(L"k_guide", L"t_Marker"));
  if (mLblText) {
    mLblText->SetVisible(1);
    mLblText->SetText(text);
  }
  for (int i = 0; i < 3; ++i) {
    const int shot = p.mScreens[i];
    if (shot == 0) continue;
    mShotTextures[i].Release();
    wchar_t name[32];
    // Three digits at least: shot 7 loads scr007.jpg.
    std::swprintf(name, 32, L"scr%.3i.jpg", shot);
    if (gRenderSys) (void)gRenderSys->LoadTexture(name, mShotTextures[i], true, false);
    SetScreenTexture(i, mShotTextures[i]);
    if (mSmallScreens[i]) mSmallScreens[i]->SetVisible(1);
    ShowChild(mSmallLabels[i], true);
  }
  qivcore::TraceEvent("guide_page", std::to_wstring(page));
}

void CGuideWnd::OpenSmallPic(int index) {
  if (index < 0 || index > 2 || !mBigScreen) return;
  mZoomPic = index;
  SetScreenTexture(-1, mShotTextures[index]);
  mBigScreen->SetVisible(1);
  mBigScreen->SetPosition3D(mSmallPositions[index]);
  // Starts at zero size with the zoom at 0, so nothing shows until ZoomStep places the picture.
  mBigScreen->SetScaleX(0);
  mBigScreen->SetScaleZ(0);
  mZoomT = 0;
  if (mBgBlack) {
    mBgBlack->SetVisible(1);
    mBgBlack->SetAlpha(0);
  }
  ShowChild(mLblCloseBig, true);
}

void CGuideWnd::StepPage(int delta) {
  // The text is hidden in the contents view, so stepping has no effect there.
  if (!mLblText || !mLblText->GetVisible()) return;
  int page = mPage + delta;
  ShowPage(page);
}

// Moves the open picture along a straight line between its small place and the big one, with
// mZoomT running from 0 to 1 and back. A negative mZoomPic means that no picture is open.
void CGuideWnd::ZoomStep(float dt) {
  if (!mBigScreen || !mBigScreen->GetVisible() || mZoomPic < 0) return;
  const qivmath::Vec3 s = mSmallPositions[mZoomPic];
  const qivmath::Vec3 b = mBigPosition;
  // Screens at one place need no flight: the step ends the zoom at once.
  const float d = Distance(s, b);
  auto place = [&] {
    const float t = mZoomT;
    mBigScreen->SetPosition3D({s.x * (1 - t) + b.x * t, s.y * (1 - t) + b.y * t, s.z * (1 - t) + b.z * t});
    // Blends from the small size to full size: with a ratio of 0.25 the scale halfway is 0.5 + 0.5
    // * 0.25 = 0.625.
    const float scale = t + (1 - t) * mSmallToBig;
    mBigScreen->SetScaleX(scale);
    mBigScreen->SetScaleZ(scale);
    if (mBgBlack) mBgBlack->SetAlpha(t);
  };
  if (!mZoomClosing) {
    // Dividing by the distance gives a steady 1000 units per second, so 500 units take half a
    // second. Closing runs at twice that speed.
    mZoomT = d > 0 ? mZoomT + dt * 1000 / d : 1.0f;
    place();
    if (mSmallScreens[mZoomPic]) mSmallScreens[mZoomPic]->SetVisible(0);
    // The last step may overshoot 1, so the end position and size are set exactly before the frame
    // is drawn.
    if (mZoomT >= 1) {
      mZoomT = 1;
      mBigScreen->SetPosition3D(b);
      mBigScreen->SetScaleX(1);
      mBigScreen->SetScaleZ(1);
    }
  } else {
    mZoomT = d > 0 ? mZoomT - dt * 2000 / d : 0.0f;
    place();
    if (mZoomT <= 0) {
      mZoomT = 0;
      mBigScreen->SetPosition3D(b);
      mBigScreen->SetScaleX(0);
      mBigScreen->SetScaleZ(0);
      if (mSmallScreens[mZoomPic]) mSmallScreens[mZoomPic]->SetVisible(1);
      mBigScreen->SetVisible(0);
      ShowChild(mBgBlack, false);
      ShowChild(mLblCloseBig, false);
      // Reset only after the small screen has been shown again through this index. Clearing the
      // closing flag lets the next picture open instead of shrinking at once.
      mZoomPic = -1;
      mZoomClosing = false;
    }
  }
}

qivgame::HRESULT CGuideWnd::Update(float dt, qivgame::CMouseCursor* cursor) {
  if (!GetVisible()) return 0;
  // A visible message window takes the whole update, so the guide beneath gets neither clicks nor
  // key 27.
  if (gGameMsgWnd && gGameMsgWnd->GetVisible()) return gGameMsgWnd->Update(dt, cursor);
  if (KeyPressed(27)) {
    SetVisible(0);
    return 0;
  }
  if (!mZoomActive) {
    (void)qivgame::CGUIForm::Update(dt, cursor);
    return 0;
  }
  ZoomStep(dt);
  // The flag lasts one frame and is cleared before the label's update, so that OnOverBig can set
  // it again from there. If it does not, the next frame goes back to updating the whole form and
  // the zoom pauses.
  mZoomActive = false;
  return mLblCloseBig ? mLblCloseBig->Update(dt, cursor) : 0;
}

// Small screens come after the form, and the big picture after them so that it covers them. The
// message window is drawn last.
qivgame::HRESULT CGuideWnd::Render() {
  if (!GetVisible()) return 0;
  (void)qivgame::CGUIForm::Render();
  for (const auto& screen : mSmallScreens)
    if (screen && screen->GetVisible()) (void)screen->Render();
  if (mHoverPic >= 0 && mHoverPic < 3 && mSmallScreens[mHoverPic]) (void)mSmallScreens[mHoverPic]->RenderAsOverlay(0.5f);
  // The highlight lasts one frame, so the hover command has to set it again for as long as the
  // cursor stays on the picture.
  mHoverPic = -1;
  if (mBigScreen && mBigScreen->GetVisible()) (void)mBigScreen->Render();
  if (gGameMsgWnd && gGameMsgWnd->GetVisible()) (void)gGameMsgWnd->Render();
  return 0;
}

// Own screens and textures go first, then the base form, whose result is returned.
qivgame::HRESULT CGuideWnd::Release(int flags) {
  for (auto& screen : mSmallScreens) screen.reset();
  mBigScreen.reset();
  for (auto& texture : mShotTextures) texture.Release();
  return qivgame::CGUIForm::Release(flags);
}

void CGuideWnd::OnClose(qivgame::CGUIBaseObject*) {
  if (gGuideWnd) gGuideWnd->SetVisible(0);
}
void CGuideWnd::OnContents(qivgame::CGUIBaseObject*) {
  if (gGuideWnd) gGuideWnd->ShowContents(true);
}
void CGuideWnd::OnNext(qivgame::CGUIBaseObject*) {
  if (gGuideWnd) gGuideWnd->StepPage(1);
}
void CGuideWnd::OnPrev(qivgame::CGUIBaseObject*) {
  if (gGuideWnd) gGuideWnd->StepPage(-1);
}
void CGuideWnd::OnCloseBig(qivgame::CGUIBaseObject*) {
  // Ignored until a tenth of the opening flight is done, so a click right after opening does not
  // turn the picture back. ZoomStep then carries out the closing.
  if (gGuideWnd && gGuideWnd->mZoomT >= 0.1f) gGuideWnd->mZoomClosing = true;
}
void CGuideWnd::OnOverBig(qivgame::CGUIBaseObject*) {
  if (gGuideWnd) gGuideWnd->mZoomActive = true;
}
