// The diary: its form and glints, spreads, page turning, fades and drawing.
#include "Interface/Dnevnik.h"

#include <algorithm>

#include "Interface/GamePanel.h"
#include "Interface/HintMenu.h"
#include "Objects/ROAnimModelLoop.h"
#include "Profiles/UserInfo.h"
#include "flickerix/ParticleEffect.h"
#include "qivcore/Log.h"
#include "qivgame/GUIControls.h"
#include "qivgame/GameCore.h"
#include "qivgame/MouseCursor.h"
#include "qivgame/SoundSystem.h"
#include "qivgame/StaticObject3D.h"
#include "qivgame/TriangleObject3D.h"
#include "qivxml/Xml.h"

CDnevnik* gDnevnik = nullptr;

namespace {
constexpr const wchar_t* kDnevnikModels = L"Zelquax_dnevnik.QIVM";
constexpr const wchar_t* kDnevnikZones = L"Zelquax_dnevnik.QIVT";
// Page alpha units per second: a page fades out in about 1/18 s and the next one fades in as fast.
constexpr float kTurnSpeed = 18.0f;
constexpr float kBlickDelay = 5.0f;

// A page name from the profile names a form inside the note folder only when it is a plain name.
bool IsPlainPageName(const std::wstring& name) {
  if (name.empty() || name == L"." || name == L"..") return false;
  return name.find_first_of(L"\\/:") == std::wstring::npos;
}
}  // namespace

CDnevnik::CDnevnik(qivgame::CGameCore* core, qivgame::CGUIBaseObject* parent) : CGUIForm(core, parent) {}

CDnevnik::~CDnevnik() {
  // Only the instance that the global points to clears it, so destroying another diary leaves the
  // current one reachable.
  if (gDnevnik == this) gDnevnik = nullptr;
  CDnevnik::Release(0);
}

void CDnevnik::PlaySound(const wchar_t* name) const {
  if (qivgame::CGameSoundSystem* sound = GetGameCore() ? GetGameCore()->GetSound() : nullptr) {
    (void)sound->Play(name, 0.0f, 1);
  }
}

qivgame::HRESULT CDnevnik::LoadProperty(TiXmlElement* element, int flags, qivgame::DWORD flags1,
                                        qivgame::DWORD flags2) {
  const qivgame::HRESULT r = CGUIForm::LoadProperty(element, flags, flags1, flags2);
  // These pointers are borrowed from the form and may be null when its file lacks a child, so each
  // use tests them.
  mClose = GetChild(L"BClose");
  mFon = GetChild(L"BFon");
  mFon2 = GetChild(L"BFon2");
  mMebelClose = GetChild(L"S_mebelButtonClose");
  mPageLeft = GetChild(L"LPageLeft");
  mPageRight = GetChild(L"LPageRight");
  mLeft = GetChild(L"BLeft");
  mRight = GetChild(L"BRight");
  mBackZone = std::make_unique<qivgame::CTriangleObject3D>(GetGameCore());
  // A model that fails to load is dropped at once, so later code needs only a null test to know
  // whether it can be used.
  if (mBackZone->LoadModel(kDnevnikZones, L"TPO_dnevnikBack", flags1 | 8, 0) <= 0) mBackZone.reset();
  mBackModel = std::make_unique<qivgame::CStaticObject3D>(GetGameCore());
  if (mBackModel->LoadModel(kDnevnikModels, L"PO_dnevnikBack", flags1, 0) <= 0) mBackModel.reset();
  mSparkles = std::make_unique<Flickerix::CParticleEffect>(GetGameCore());
  if (!mSparkles->LoadEffect(L"Data\\Particles\\Zelquax_dnevnikBliki", 0, nullptr, 11)) mSparkles.reset();
  TiXmlDocument doc;
  if (!qivxml::LoadDocument(doc, L"Data\\Interface\\dnevnik_anim.xml") ||
      !qivxml::NameIs(doc.RootElement(), L"Objects")) {
    QIV_ERROR(L"Load dnevnik_anim.xml");
    // The children, models and sparkles are already set up here, so without this file the diary
    // lacks only its glints.
    return 1;
  }
  int slot = 0;
  for (TiXmlElement* b = qivxml::FirstChild(doc.RootElement(), L"Blick"); b; b = qivxml::NextSibling(b, L"Blick")) {
    if (slot >= kMaxBlicks) {
      QIV_ERROR(L"Dnevnik: more than %i glints, the rest are skipped", kMaxBlicks);
      break;
    }
    // The slot is taken even if the glint then fails to load, so the array can have gaps. If the
    // second of three fails, slots 0 and 2 are filled and GetBlickCount gives 2.
    const int k = slot++;
    TiXmlElement* properties = qivxml::FirstChild(b, L"Properties");
    if (!properties) continue;
    auto blick = std::make_unique<CROAnimModelLoop>(GetGameCore());
    if (blick->Load(properties, kDnevnikModels, 11, 0) < 0) continue;
    mBlicks[static_cast<size_t>(k)] = std::move(blick);
  }
  return r;
}

int CDnevnik::GetBlickCount() const {
  return static_cast<int>(std::count_if(mBlicks.begin(), mBlicks.end(), [](const auto& b) { return b != nullptr; }));
}

void CDnevnik::Open(CBaseEpisod* /*episod*/) {
  mFadeAlpha = 0;
  mOpenMap = 0;
  mTurn = 0;
  mPageAlpha = 1;
  mFadeState = kOpening;
  // The spread and the page count must be set before ShowSpread, which clamps one by the other.
  // The page form it loads must exist before the zero-length fade step that follows, so that the
  // page starts invisible along with the rest.
  mSpread = gUser.mPage;
  mPageCount = static_cast<int>(gUser.mPages.size());
  ShowSpread();
  (void)UpdateFade(0);
}

void CDnevnik::ShowSpread() {
  for (qivgame::CGUIBaseObject* b : {mLeft, mRight}) {
    if (b) b->SetEnable(1);
  }
  // Spreads count from 1. With 5 pages a stored 7 becomes 5; with no pages the spread stays at 1
  // and both turn buttons end up disabled.
  mSpread = std::max(mSpread, 1);
  if (mPageCount > 0 && mPageCount < mSpread) mSpread = mPageCount;
  // Each spread carries two page numbers: spread 3 shows 5 and 6.
  if (mPageLeft) mPageLeft->SetText(std::to_wstring(2 * mSpread - 1));
  if (mPageRight) mPageRight->SetText(std::to_wstring(2 * mSpread));
  if (mLeft && mSpread <= 1) mLeft->SetEnable(0);
  if (mRight && mSpread >= mPageCount) mRight->SetEnable(0);
  // The clamped value is written back, so the profile does not keep a spread outside the page
  // list.
  gUser.mPage = mSpread;
  // The old page goes first, so a rejected name or a failed load shows an empty spread instead of
  // the previous page under new numbers.
  mPageForm.reset();
  if (mPageCount <= 0) return;
  const std::wstring& name = gUser.mPages[static_cast<size_t>(mSpread - 1)];
  if (!IsPlainPageName(name)) {
    QIV_ERROR(L"Dnevnik: page name %s is not a plain name", name);
    return;
  }
  // The page form has no parent, so the diary must pass drawing, alpha, text reload,
  // reinitialising and unloading on to it by hand.
  auto form = std::make_unique<qivgame::CGUIForm>(GetGameCore(), nullptr);
  const std::wstring file = L"Data\\Interface\\Note\\" + name + L".xml";
  if (form->Load(file.c_str(), 3, 0) < 0) return;
  mPageForm = std::move(form);
}

void CDnevnik::Close() {
  PlaySound(L"I_Zakrytie_dnevnika");
  // This is only a request: the next Update turns it into kClosing, sets the fade to 1 and returns
  // 1 to its caller.
  mFadeState = kCloseRequested;
}

int CDnevnik::UpdateFade(float dt) {
  if (mFadeState == kOpening) {
    // The fade counts seconds, so opening takes one second, and closing takes another on the way
    // back down.
    mFadeAlpha += dt;
    if (mFadeAlpha > 1) {
      mFadeAlpha = 1;
      mFadeState = kOpen;
      ApplyAlpha();
      return 1;
    }
    ApplyAlpha();
  } else if (mFadeState < 0) {
    // Every negative state fades out, so a kCloseRequested that Update has not yet turned into
    // kClosing closes as well.
    mFadeAlpha -= dt;
    if (mFadeAlpha < 0) {
      // Once shut, the diary unloads its resources and drops the page form; the next Open loads
      // the page again through ShowSpread.
      mFadeAlpha = 0;
      ApplyAlpha();
      (void)UnLoad(2);
      return 1;
    }
    ApplyAlpha();
  }
  for (auto& b : mBlicks) {
    if (b) (void)b->Update(dt, nullptr);
  }
  if (mSparkles) (void)mSparkles->Update(dt, nullptr);
  if (mTime < kBlickDelay) mTime += dt;
  return 0;
}

void CDnevnik::ApplyAlpha() {
  // The visible alpha uses half of the fade. Opening at 0.3 gives 0.6, and full alpha is reached
  // at 0.5. Closing at 0.75 gives 0.5, and the book is gone at 0.5, with the lower half clamped to
  // 0.
  float b = mFadeAlpha;
  if (mFadeState == kOpening) b = 2 * mFadeAlpha;
  else if (mFadeState < 0) b = 2 * (mFadeAlpha - 0.5f);
  b = std::clamp(b, 0.0f, 1.0f);
  SetAlpha(b);
  if (mPageForm) mPageForm->SetAlpha(b);
  if (mSparkles) mSparkles->SetAlpha(b);
  for (auto& g : mBlicks) {
    if (g) g->SetAlpha(b);
  }
}

void CDnevnik::SetPageAlpha(float alpha) {
  // The fade-in can step past 1, for example from 0.72 to 1.08, so the value is clamped before it
  // reaches the controls.
  const float a = std::clamp(alpha, 0.0f, 1.0f);
  for (qivgame::CGUIBaseObject* o : {mPageLeft, mPageRight, static_cast<qivgame::CGUIBaseObject*>(mPageForm.get())}) {
    if (o) o->SetAlpha(a);
  }
}

qivgame::HRESULT CDnevnik::Update(float dt, qivgame::CMouseCursor* cursor) {
  if (mFadeState == kCloseRequested) {
    mFadeState = kClosing;
    // Closing starts from a full fade even if the request came while the diary was still opening.
    mFadeAlpha = 1;
    return 1;
  }
  // During the opening and closing fades there is no interaction, and UpdateFade has to be called
  // from outside; once open, this method calls it itself.
  if (mFadeState != kOpen) return 0;
  (void)UpdateFade(dt);

  bool blocked = false;
  if (gHintMenu) {
    const int r = gHintMenu->Update(dt, cursor);
    // Closing the hint with its check set turns the tutorial off in the profile.
    if ((r & CHintMenu::kClosed) && gHintMenu->GetCheck()) gUser.mTutorial = 0;
    blocked = gHintMenu->IsShown();
  }
  const qivgame::IInputState* input = GetGameCore() ? &GetGameCore()->GetInputState() : nullptr;
  if (mBackZone && cursor && gGamePanel) {
    gGamePanel->SetCursor(L"", nullptr, nullptr);
    float depth = 0;
    // A point over the panel does not count as the zone around the book, so using the panel does
    // not close the diary this way.
    if (mBackZone->PickOrthoPointY(cursor->GetPosition3D(1), depth) && !gGamePanel->IsCursorOverPanel(cursor, 1)) {
      gGamePanel->SetCursor(L"portal", mBackModel.get(), mBackZone.get());
      if (input && input->IsButton(0, 1)) {
        // The portal cursor must be cleared now, because Update returns before its cursor code for
        // as long as the diary is closing.
        gGamePanel->SetCursor(L"", nullptr, nullptr);
        Close();
        mFadeAlpha = 1;
        return 1;
      }
    }
  }
  if (!blocked && mClose) {
    (void)mClose->Update(dt, cursor);
    if (mClose->GetEvent() & qivgame::kGuiEventClicked) {
      mClose->ClearState();
      Close();
      mFadeAlpha = 1;
      return 1;
    }
  }
  // While a page is fading out the turn buttons are not updated, so a second click cannot change
  // the direction or skip a spread.
  if (mTurn == 0 && !blocked) {
    // Both buttons in one update: the later one, forward, wins.
    if (mLeft) {
      (void)mLeft->Update(dt, cursor);
      if (mLeft->GetEvent() & qivgame::kGuiEventClicked) {
        mLeft->ClearState();
        mPageAlpha = 1;
        mTurn = -1;
      }
    }
    if (mRight) {
      (void)mRight->Update(dt, cursor);
      if (mRight->GetEvent() & qivgame::kGuiEventClicked) {
        mRight->ClearState();
        mPageAlpha = 1;
        mTurn = 1;
      }
    }
  }
  if (mTurn != 0) {
    // With dt 0.02 each update takes 0.36: the alpha goes 1, 0.64, 0.28, then below zero, and the
    // spread changes on that third update.
    mPageAlpha -= kTurnSpeed * dt;
    if (mPageAlpha < 0) {
      mSpread += mTurn;
      // The new page is loaded before SetPageAlpha below, so it receives alpha 0 at once and does
      // not flash at full strength before fading in.
      ShowSpread();
      mPageAlpha = 0;
      mTurn = 0;
    }
    SetPageAlpha(mPageAlpha);
  } else if (mPageAlpha < 1) {
    mPageAlpha += kTurnSpeed * dt;
    SetPageAlpha(mPageAlpha);
  }
  return 0;
}

qivgame::HRESULT CDnevnik::Render() {
  if (mFadeAlpha < 0.01f) return 0;
  // Drawn back to front: the backgrounds and controls, then the page, the hint, the sparkles and
  // the glints.
  for (qivgame::CGUIBaseObject* o : {mFon, mFon2, mClose, mMebelClose, mLeft, mRight, mPageLeft, mPageRight}) {
    if (o) (void)o->Render();
  }
  if (mPageForm) (void)mPageForm->Render();
  if (gHintMenu) gHintMenu->Render();
  if (mSparkles) (void)mSparkles->Render();
  if (mTime > kBlickDelay) {
    for (auto& b : mBlicks) {
      if (b) (void)b->Render();
    }
  }
  return 0;
}

qivgame::HRESULT CDnevnik::ReInit() {
  if (mPageForm) (void)mPageForm->ReInit();
  return CGUIForm::ReInit();
}

void CDnevnik::ReLoadTexts() {
  CGUIForm::ReLoadTexts();
  if (mPageForm) mPageForm->ReLoadTexts();
}

qivgame::HRESULT CDnevnik::UnLoad(qivgame::DWORD flags) {
  mPageForm.reset();
  if (mBackModel) (void)mBackModel->UnLoad(flags);
  if (mSparkles) (void)mSparkles->UnLoad(flags);
  for (auto& b : mBlicks) {
    if (b) (void)b->UnLoad(flags);
  }
  return CGUIForm::UnLoad(flags);
}

qivgame::HRESULT CDnevnik::Release(int flags) {
  mPageForm.reset();
  mBackZone.reset();
  mBackModel.reset();
  mSparkles.reset();
  for (auto& b : mBlicks) b.reset();
  // The children belong to the form, so the borrowed pointers are dropped before the base class
  // releases it.
  mClose = mFon = mFon2 = mMebelClose = mLeft = mRight = mPageLeft = mPageRight = nullptr;
  return CGUIForm::Release(flags);
}
