/*
 * Turns the list file into a banner picture with link rectangles and tests the cursor against them
 * each frame while the form is visible and at rest. Update stores a hover flag in each link, and
 * Render reads those flags to place one shared highlight model. Hide only starts the fade; Animate
 * unloads the form and the highlight once the fade has ended.
 */
#include "Interface/MoreGames.h"

#include "Services.h"
#include "qivcore/DesktopServices.h"
#include "qivcore/InputSystem.h"
#include "qivcore/Log.h"
#include "qivcore/Mesh.h"
#include "qivcore/RenderSystem.h"
#include "qivgame/GUIControls.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/StaticObject3D.h"
#include "qivxml/Xml.h"

CMoreGames* gMoreGames = nullptr;

namespace {
constexpr const wchar_t* kListFile = L"kvx.xml";
}  // namespace

CMoreGames::CMoreGames(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent) : CMenuForm(core, parent) {}

CMoreGames::~CMoreGames() { (void)Release(0); }

// Links are appended while reading and cleared again on a bad entry, so a false result leaves the
// list empty. The banner name may already be filled in by then.
bool CMoreGames::ReadList(const TiXmlDocument& doc, std::wstring& banner, std::vector<SMoreGamesLink>& links) {
  links.clear();
  const TiXmlElement* root = doc.RootElement();
  if (!root || !qivxml::NameIs(root, L"BrenvikMoreGames")) {
    QIV_ERROR(L"More games: %s has no root BrenvikMoreGames.", kListFile);
    return false;
  }
  banner = qivxml::ElementText(qivxml::FirstChild(root, L"image"));
  for (const TiXmlElement* e = qivxml::FirstChild(qivxml::FirstChild(root, L"links"), L"URL"); e;
       e = qivxml::NextSibling(e, L"URL")) {
    float x = 0, y = 0, w = 0, h = 0;
    if (!qivxml::GetAttribute(e, L"x", x) || !qivxml::GetAttribute(e, L"y", y) || !qivxml::GetAttribute(e, L"width", w) ||
        !qivxml::GetAttribute(e, L"height", h)) {
      QIV_ERROR(L"More games: a URL of %s lacks x, y, width or height.", kListFile);
      links.clear();
      return false;
    }
    // The file counts from the top left with y downwards, the interface from the centre with z
    // upwards. A link at x 100, y 50 gets left edge -300 and top edge 250.
    links.push_back({x - 400, 300 - y, w, h, qivxml::ElementText(e), 0});
  }
  if (links.empty()) {
    QIV_ERROR(L"More games: %s has no links.", kListFile);
    return false;
  }
  if (banner.empty()) {
    QIV_ERROR(L"More games: %s names no banner picture.", kListFile);
    links.clear();
    return false;
  }
  return true;
}

qivgame::HRESULT CMoreGames::LoadProperty(TiXmlElement* element, int flags, DWORD flags1, DWORD flags2) {
  const HRESULT result = qivgame::CGUIForm::LoadProperty(element, flags, flags1, flags2);
  mBtnOk = GetChild(L"BOk");
  TiXmlDocument doc;
  std::wstring banner;
  if (!qivxml::LoadDocument(doc, kListFile)) {
    QIV_ERROR(L"More games: cannot read %s (%s).", kListFile, qivxml::LastError().c_str());
    return qivcore::E_FAIL;
  }
  if (!ReadList(doc, banner, mLinks)) return qivcore::E_FAIL;
  if (!gRenderSys || gRenderSys->LoadTextureReal(banner, mBanner) < 0) {
    QIV_ERROR(L"More games: cannot load the banner %s.", banner.c_str());
    return qivcore::E_FAIL;
  }
  // A missing "baner" model is no error: the load goes on and the picture is just not put on
  // anything.
  if (auto* model = dynamic_cast<qivgame::CGUIModel*>(GetChild(L"baner")); model && model->GetModel()) {
    if (qivcore::CMesh* mesh = model->GetModel()->GetMesh()) {
      for (int k = 0; k < mesh->GetSubMeshCount(); ++k)
        if (qivcore::CSubMesh* part = mesh->GetSubMesh(k)) part->SetTexture(0, mBanner);
    }
  }
  mAnimState = 0;
  LoadDim();  // the main menu waits darkened under the banner: its buttons take no clicks meanwhile
  SetVisible(0);
  auto highlight = std::make_unique<qivgame::CStaticObject3D>(mGameCore);
  // The model is kept only when its load returns more than 0. Otherwise Render skips the highlight
  // and the links still work.
  if (highlight->LoadModel(L"Moregames_window.qivm", L"baner", 11, 0) > 0) mHighlight = std::move(highlight);
  return result;
}

void CMoreGames::Show() {
  BeginOpen(1);
  SetVisible(1);
  // A zero step applies phase 0, where the ease is 0, so the first frame drawn is already at the
  // start of the fade.
  Animate(0);
}

void CMoreGames::Animate(float dt) {
  // Alpha only: the banner fades in and out where it is.
  SMotion fade;
  fade.mScale = false;
  const int ended = AnimateForm(dt, fade);
  if (ended == kClosed) {
    (void)UnLoad(2);
    if (mHighlight) (void)mHighlight->UnLoad(2);
  }
}

qivgame::HRESULT CMoreGames::Update(float dt, qivgame::CMouseCursor* cursor) {
  if (!GetVisible()) return 0;
  // Input is ignored during the fade, so a click while closing opens no link.
  if (mAnimState != 0) {
    Animate(dt);
    return 0;
  }
  if (mBtnOk) {
    (void)mBtnOk->Update(dt, cursor);
    if (mBtnOk->GetEvent() & qivgame::kGuiEventClicked) (void)Hide();
    // While the button reports hover the links are not tested, so a rectangle under it takes no
    // click.
    if (mBtnOk->GetEvent() & qivgame::kGuiEventHover) return 0;
  }
  if (KeyPressed(27)) {
    (void)Hide();
    return 0;
  }
  if (!cursor) return 0;
  const qivmath::Vec3 p = cursor->GetPosition3D(1);
  const bool released = gInputSys && gInputSys->IsButton(0, qivcore::CInputSystem::kReleased);
  for (SMoreGamesLink& link : mLinks) {
    link.mHover = link.Contains(p.x, p.z) ? 1 : 0;
    if (!link.mHover) continue;
    cursor->SetCursor(2, 0);
    // Only a web link is handed to the desktop; the desktop service logs a refused one.
    if (released) (void)qivcore::OpenWebLink(link.mLink);
  }
  return 0;
}

qivgame::HRESULT CMoreGames::Render() {
  if (!GetVisible()) return 0;
  (void)CMenuForm::Render();
  if (!mHighlight) return 0;
  for (const SMoreGamesLink& link : mLinks) {
    if (!link.mHover) continue;
    // The model is placed by its centre: left -300, top 250, width 200 and height 100 give x -200,
    // z 200.
    mHighlight->SetPosition3D({link.mX + 0.5f * link.mWidth, 0, link.mY - 0.5f * link.mHeight});
    // Scale 1 stands for the full 800 x 600 area, so a width of 200 gives 0.25.
    mHighlight->SetScaleX(link.mWidth / 800);
    mHighlight->SetScaleZ(link.mHeight / 600);
    (void)mHighlight->RenderAsOverlay(0.5f);
  }
  return 0;
}

qivgame::HRESULT CMoreGames::Release(int flags) {
  mHighlight.reset();
  mBanner.Release();
  mLinks.clear();
  return qivgame::CGUIForm::Release(flags);
}
