// The tutorial hint boxes: their texts file, the queue, placement beside the point with the arrow, fades.
#include "Interface/HintMenu.h"

#include <cmath>

#include "qivcore/Log.h"
#include "qivcore/RenderSystem.h"
#include "qivgame/GUIMessageBox.h"
#include "qivgame/GameCore.h"
#include "qivgame/ModelAnimation.h"
#include "qivgame/SoundSystem.h"
#include "qivgame/StaticObject3D.h"
#include "qivxml/Xml.h"

CHintMenu* gHintMenu = nullptr;
CHintMenu* gHintMenu2 = nullptr;
CHintMenu* gMiniGameHintMenu = nullptr;

// The record is emptied before the null test, so a null element leaves an empty key and not the
// caller's old one.
void LoadInitInfoKeyTextAttr(qivgame::SInitInfoKeyText& out, const TiXmlElement* element, const std::wstring& section,
                             const wchar_t* attribute) {
  out = {};
  if (!element) return;
  out.KeyText = section.substr(0, qivgame::SInitInfoKeyText::kMaxLength);
  out.NameText = qivxml::AttributeText(element, attribute).substr(0, qivgame::SInitInfoKeyText::kMaxLength);
}

CHintMenu::CHintMenu(qivgame::CGameCore* core) : mCore(core) {}

CHintMenu::~CHintMenu() { Clear(); }

// An empty name is silent, which lets a text without a SoundOpen or SoundClose open and close
// quietly. Without a core or a sound system nothing plays either.
void CHintMenu::PlaySound(const std::wstring& name) const {
  if (name.empty()) return;
  if (qivgame::CGameSoundSystem* sound = mCore ? mCore->GetSound() : nullptr) (void)sound->Play(name, 0.0f, 1);
}

// Puts the menu back to its state before Load. mArrowDir and mArrowBase keep their old values:
// they are read only while mArrowShown is set, and PlaceBox writes both before it sets that.
void CHintMenu::Clear() {
  mBox.reset();
  mArrowModel.reset();
  mArrowAnim.reset();
  mArrowAnimName.clear();
  mTexts.clear();
  mDefault = SHintText();
  mCurrent = SHintShow();
  mArrowShown = mPlaced = 0;
  mArrowWidth = 0;
  mMove = 0;
  mMoveSpeed = mMoveDelta = mMovePhase = 0;
  mQueue.clear();
}

// Runs once for the defaults and then over each text's copy of them, so it relies on GetAttribute
// leaving a field alone when its attribute is absent. The check box key is looked up in the box's
// default section, so mBox has to be loaded first.
void CHintMenu::ReadProperties(const TiXmlElement* e, SHintText& t) const {
  const qivgame::CTextManager* texts = mCore ? mCore->GetTextManager() : nullptr;
  const std::wstring section = mBox ? mBox->GetDefaultKeyText() : std::wstring();
  (void)qivxml::GetAttribute(e, L"ButtonOk", t.mButtonOk);
  (void)qivxml::GetAttribute(e, L"ButtonCancel", t.mButtonCancel);
  (void)qivxml::GetAttribute(e, L"ButtonClose", t.mButtonClose);
  // A literal CheckText wins over a CheckNameText key. Nothing here sets mHasCheck back to 0, so a
  // check box given in the defaults appears on every text.
  if (qivxml::GetAttribute(e, L"CheckText", t.mCheckText)) {
    t.mHasCheck = 1;
  } else if (qivxml::HasAttribute(e, L"CheckNameText")) {
    LoadInitInfoKeyTextAttr(t.mCheckKey, e, section, L"CheckNameText");
    if (!t.mCheckKey.IsEmpty() && texts) t.mCheckText = texts->GetText(t.mCheckKey);
    t.mHasCheck = 1;
  }
  (void)qivxml::GetAttribute(e, L"MaxLenghtText", t.mMaxLenghtText);
  (void)qivxml::GetAttribute(e, L"MaxLenghtTitle", t.mMaxLenghtTitle);
  (void)qivxml::GetAttribute(e, L"PerenosText", t.mPerenosText);
  (void)qivxml::GetAttribute(e, L"PerenosTitle", t.mPerenosTitle);
  (void)qivxml::GetAttribute(e, L"SoundOpen", t.mSoundOpen);
  (void)qivxml::GetAttribute(e, L"SoundClose", t.mSoundClose);
}

// The old contents go before the file is opened, so a failed load also loses what an earlier one
// had read. The box, the defaults, the texts and the arrow are read in that order, because each
// text needs the first two. A file without an arrow still loads.
int CHintMenu::Load(const std::wstring& file) {
  Clear();
  if (!mCore) return 0;
  TiXmlDocument doc;
  if (!qivxml::LoadDocument(doc, file)) {
    QIV_ERROR(L"Load info hint menu for xml %s", file);
    return 0;
  }
  const TiXmlElement* root = qivxml::FirstChild(&doc, L"HintMenu");
  if (!root) return 0;
  const TiXmlElement* boxElement = qivxml::FirstChild(root, L"MessageBox");
  if (!boxElement) {
    QIV_ERROR(L"No find teg <MessageBox> for xml hint menu");
    return 0;
  }
  mBox = std::make_unique<qivgame::CGUIMessageBox>(mCore, nullptr);
  if (mBox->Load(const_cast<TiXmlElement*>(boxElement), 3, 0) < 0) {
    QIV_ERROR(L"Load message box for hint menu.");
    return 0;
  }
  if (const TiXmlElement* d = qivxml::FirstChild(root, L"DefaultProperty")) ReadProperties(d, mDefault);
  const qivgame::CTextManager* texts = mCore->GetTextManager();
  const std::wstring section = mBox->GetDefaultKeyText();
  for (const TiXmlElement* e = qivxml::FirstChild(root, L"Text"); e; e = qivxml::NextSibling(e, L"Text")) {
    std::wstring name;
    // A text without a name is skipped, and of two with the same name the first one stays.
    if (!qivxml::GetAttribute(e, L"Name", name) || mTexts.count(name)) continue;
    // Buttons, widths, sounds and the check box start from the defaults; the text, the title and
    // their keys belong to each entry alone.
    SHintText t = mDefault;
    t.mText.clear();
    t.mTitle.clear();
    t.mTextKey = t.mTitleKey = {};
    // A literal Value leaves mTextKey empty, and ReLoadTexts then keeps the text as it is. A keyed
    // text may name its own section with KeyText, while a title is looked up in the box's section.
    if (!qivxml::GetAttribute(e, L"Value", t.mText)) {
      LoadInitInfoKeyTextAttr(t.mTextKey, e, qivxml::AttributeText(e, L"KeyText", section), L"NameText");
      if (!t.mTextKey.IsEmpty() && texts) t.mText = texts->GetText(t.mTextKey);
    }
    if (!qivxml::GetAttribute(e, L"Title", t.mTitle)) {
      LoadInitInfoKeyTextAttr(t.mTitleKey, e, section, L"NameTitle");
      if (!t.mTitleKey.IsEmpty() && texts) t.mTitle = texts->GetText(t.mTitleKey);
    }
    ReadProperties(e, t);
    mTexts.emplace(name, t);
  }
  if (const TiXmlElement* arrow = qivxml::FirstChild(root, L"Arrow")) {
    // Animation3D is considered only when there is no Object3D element, not when the Object3D
    // model fails to load.
    if (const TiXmlElement* object = qivxml::FirstChild(arrow, L"Object3D")) {
      const std::wstring model = qivxml::AttributeText(object, L"NameModel");
      auto m = std::make_unique<qivgame::CStaticObject3D>(mCore);
      const std::wstring modelFile = mBox->GetDefaultFileModel(11, 0);
      if (!model.empty() && m->LoadModel(modelFile.c_str(), model.c_str(), 11, 0) > 0) {
        // The model's extent along z is the gap to keep: bounds from -20 to 20 give 40. A Width
        // attribute on the arrow is read afterwards and takes precedence.
        const qivmath::AABBox box = m->GetAABBox(0);
        mArrowWidth = box.max.z - box.min.z;
        m->SetRender2D(0);
        mArrowModel = std::move(m);
      }
    } else if (const TiXmlElement* anim = qivxml::FirstChild(arrow, L"Animation3D")) {
      LoadArrowAnimation(anim);
    }
    (void)qivxml::GetAttribute(arrow, L"Width", mArrowWidth);
    if (const TiXmlElement* move = qivxml::FirstChild(arrow, L"Move")) {
      mMoveDelta = qivxml::AttributeFloat(move, L"Delta", 0);
      // A Delta of 0 means no bobbing, and Speed is then not read.
      if (mMoveDelta != 0) {
        mMove = 1;
        mMoveSpeed = qivxml::AttributeFloat(move, L"Speed", 0);
      }
    }
  }
  return 1;
}

qivgame::CBaseGeometryObject* CHintMenu::Arrow() const {
  if (mArrowModel) return mArrowModel.get();
  return mArrowAnim.get();
}

// mArrowAnim is assigned only at the very end, so each early return leaves the hints without an
// animated arrow. An empty FileAnim loads nothing and looks for the clip among those the manager
// already has.
void CHintMenu::LoadArrowAnimation(const TiXmlElement* anim) {
  qivgame::CAnimModelManager* clips = mCore ? mCore->GetAnimModelManager() : nullptr;
  const std::wstring file = qivxml::AttributeText(anim, L"FileAnim");
  if (!clips || (!file.empty() && !clips->Load(file))) return;
  mArrowAnimName = qivxml::AttributeText(anim, L"NameAnim");
  if (mArrowAnimName.empty()) return;
  auto a = std::make_unique<qivgame::CModelAnimation3D>(mCore);
  if (!a->LoadAnimation(mArrowAnimName, 3, 2)) {
    QIV_ERROR(L"Hint arrow animation %s", mArrowAnimName);
    return;
  }
  // The gap kept between the point and the box is the arrow's length: its first model's bounds along z.
  if (const qivgame::SAnimClipInfo* clip = clips->Find(mArrowAnimName); clip && !clip->mModels.empty()) {
    qivgame::CStaticObject3D first(mCore);
    if (first.LoadModel(clip->mFile.c_str(), clip->mModels.front().c_str(), 11, 0) > 0) {
      const qivmath::AABBox box = first.GetAABBox(0);
      mArrowWidth = box.max.z - box.min.z;
    }
  }
  mArrowAnim = std::move(a);
}

// The old selection is dropped before the lookup, so after an unknown name Show does nothing
// instead of repeating the previous text.
int CHintMenu::SelectText(const std::wstring& name) {
  mCurrent.mName.clear();
  if (!mTexts.count(name)) return 0;
  mCurrent.mName = name;
  return 1;
}

// Queues a copy of mCurrent, so the selection survives and the same text can be shown again. This
// sound plays at once, even when the entry has to wait behind others; the text's own SoundOpen
// plays when it reaches the front.
void CHintMenu::Show(const qivmath::Vec3& point, int clearQueue, int arrow, int autoPlace, float distance,
                     float fadeSpeed, int alignH, int alignV) {
  if (!mBox || mCurrent.mName.empty()) return;
  PlaySound(L"I_Poyavlenie_hinta");
  if (clearQueue) mQueue.clear();
  mCurrent.mPoint = point;
  mCurrent.mArrow = arrow;
  mCurrent.mAutoPlace = autoPlace;
  mCurrent.mDistance = distance;
  mCurrent.mFadeSpeed = fadeSpeed;
  mCurrent.mAlignH = alignH;
  mCurrent.mAlignV = alignV;
  // All entries share one box, so text and placement are applied only when Update finds this state
  // at the front of the queue.
  mCurrent.mState = -1;
  mCurrent.mAlpha = 0;
  // The call with dt 0 that follows sets up an entry that is already at the front, so IsShown can
  // be true as soon as Show returns, without waiting for the next frame.
  mQueue.push_back(mCurrent);
  (void)Update(0, nullptr);
}

// Copies the named text into the shared box. It has to run before PlaceBox, which measures the box
// with its text in it. 0 makes Update drop the entry.
int CHintMenu::ApplyText(SHintShow& entry) {
  entry.mSoundOpen.clear();
  entry.mSoundClose.clear();
  auto it = mTexts.find(entry.mName);
  if (it == mTexts.end() || !mBox) return 0;
  const SHintText& t = it->second;
  mBox->Clear();
  mBox->SetText3D(t.mText, t.mPerenosText, L"", t.mMaxLenghtText);
  mBox->SetTitle3D(t.mTitle, t.mPerenosTitle, L"", t.mMaxLenghtTitle);
  mBox->SetButtonProperty(t.mButtonOk, t.mButtonCancel, t.mButtonClose);
  mBox->SetCheckProperty(t.mHasCheck, t.mCheckText);
  entry.mSoundOpen = t.mSoundOpen;
  entry.mSoundClose = t.mSoundClose;
  return 1;
}

namespace {
// The way from a box to its point, unnormalised, for the box's alignment: h 0 puts the box right of the point,
// 2 left of it, 1 over it; v 0 below it, 8 above it, 4 level with it.
qivmath::Vec3 TowardsPoint(int h, int v) {
  const float x = h == 0 ? -1.0f : h == 1 ? 0.0f : 1.0f;
  // Positive z is up the screen: h 0, v 0 gives (-1, 0, 1), left and up from a box standing right
  // of and below its point. h 1 with v 4 gives the zero vector, which callers must not normalise.
  const float z = v == 0 ? 1.0f : v == 8 ? -1.0f : h == 1 || v == 4 ? 0.0f : -1.0f;
  return {x, 0, z};
}
}  // namespace

// Works out the side of the point (given, or chosen with mAutoPlace), sets box and arrow there and
// then corrects what leaves the picture. The entry itself is not changed; clamping works on the
// copy p.
int CHintMenu::PlaceBox(SHintShow& entry) {
  if (!mBox) return 0;
  mMovePhase = 0;
  mPlaced = mArrowShown = 0;
  qivcore::CRenderSystem* render = mCore ? mCore->GetRender() : nullptr;
  const float W = render ? render->Get2DWidth() * render->GetWideKoefX() : 1024.0f;
  const float H = render ? render->Get2DHeight() * render->GetWideKoefY() : 768.0f;
  qivmath::Vec3 p = entry.mPoint;
  int h = entry.mAlignH, v = entry.mAlignV;
  qivgame::CBaseGeometryObject* const arrowObject = Arrow();
  const bool arrow = entry.mArrow && arrowObject;
  if (entry.mAutoPlace) {
    mBox->VisibleBox(1, 4);
    const qivmath::Rect2 r = mBox->GetRectRender3D(0);
    const float w = std::abs(r.Width()), bh = std::abs(r.Height());
    p.x = std::clamp(p.x, -W / 2, W / 2);
    p.z = std::clamp(p.z, -H / 2, H / 2);
    // An arrow that was asked for but did not load still makes the code below choose a side, with
    // mDistance as the gap.
    const float g = arrow ? mArrowWidth : entry.mDistance;
    if (entry.mArrow || entry.mDistance != 0) {
      // The box goes towards the middle of the screen: for a point at x -300, z 200 it is put
      // right of the point (h 0) and below it (v 0).
      v = p.z >= 0 ? 0 : 8;
      if (bh + g > H + std::abs(p.z)) {
        v = 4;
        h = p.x <= 0 ? 0 : 2;
      } else {
        h = w + g > W + std::abs(p.x) ? 1 : (p.x <= 0 ? 0 : 2);
      }
    } else {
      if (p.x - w / 2 < -W) p.x = w / 2 - W;
      if (W < p.x + w) p.x = W - w / 2;
      if (p.z - bh < -H) p.z = bh / 2 - H;
      if (p.z + bh / 2 > H) p.z = H - bh / 2;
      // With neither arrow nor distance there is no side to choose. The box keeps the centred
      // alignment set for measuring, and the side placement below is skipped.
      mBox->SetPosition3D(p);
      mPlaced = 1;
      return 1;
    }
  }
  // A lambda because it may run twice, the second time with the sides swapped.
  auto place = [&](int ah, int av) {
    if (arrow) {
      // A box centred over the point has no side to point from.
      const bool hasAngle = ah != 1 || av == 0 || av == 8;
      if (hasAngle) {
        // From the box towards the point: the box lies on the side its alignment says (h 0 right of the
        // point, 2 left of it; v 0 below it, 8 above it, 4 level with it), mArrowWidth away from the point.
        // The arrow lies along that way in the gap, turned to it, and bobs towards the point.
        mArrowDir = qivmath::Normalize(TowardsPoint(ah, av));
        // With `arrow` true and no static model, Arrow() can only have returned the animation, so
        // mArrowAnim is not null here.
        if (!mArrowModel) mArrowAnim->PlayLoop(mArrowAnimName, true, false, 0.0f, nullptr, nullptr);
        // For a point at x 100, h 0, v 4 and a width of 40 the direction is (-1, 0, 0): the
        // arrow's centre lands at x 120 and the box at x 140.
        const qivmath::Vec3 at = p - mArrowDir * (mArrowWidth * 0.5f);
        arrowObject->SetPosition3D(at);
        // The angle is 0 for a direction along positive z, so the arrow's model is expected to
        // point that way unturned.
        arrowObject->SetAngleAxisY(std::atan2(mArrowDir.x, mArrowDir.z));
        // The base lies mMoveDelta behind the resting place, so a full bob brings the arrow back
        // to `at` and not past it.
        mArrowBase = at - mArrowDir * mMoveDelta;
        mArrowShown = 1;
        mBox->SetPosition3D(p - mArrowDir * mArrowWidth);
      } else {
        mBox->SetPosition3D(entry.mAutoPlace ? entry.mPoint : p);
      }
    } else if (entry.mDistance == 0) {
      mBox->SetPosition3D(p);
    } else {
      // The diagonal is normalised so that mDistance is the true length: 30 with h 0, v 0 moves
      // the box about 21.2 right and 21.2 down.
      qivmath::Vec3 d = TowardsPoint(ah, av);
      if (d.x != 0 || d.z != 0) d = qivmath::Normalize(d);
      mBox->SetPosition3D(p - d * entry.mDistance);
    }
    mBox->VisibleBox(ah, av);
  };
  place(h, v);
  if (mArrowShown) {
    // A box pointing at something that would leave the scene's picture on the side it was given goes to the
    // other side of the point (once), and whatever still sticks out is pulled in. A box put at a place
    // without an arrow stays where its caller put it.
    const qivmath::Rect2 r = mBox->GetRectRender3D(0);  // x and z from the lower to the upper edge
    // 2 - h swaps left and right, and 8 - v below swaps above and below; centred and level boxes
    // are not flipped. A box with h 0 whose right edge is at 560 exceeds 504 and goes to h 2.
    const int flippedH = (h == 0 && r.right > kSceneHalfWidth) || (h == 2 && r.left < -kSceneHalfWidth) ? 2 - h : h;
    const int flippedV = (v == 0 && r.top < -kSceneHalfHeight) || (v == 8 && r.bottom > kSceneHalfHeight) ? 8 - v : v;
    if (flippedH != h || flippedV != v) place(flippedH, flippedV);
    KeepInScene();
  }
  mPlaced = 1;
  return 1;
}

void CHintMenu::KeepInScene() {
  // A box beside a point near the picture's edge is pulled in; the arrow keeps pointing at the point.
  const qivmath::Rect2 r = mBox->GetRectRender3D(0);  // x and z from the lower to the upper edge
  float dx = 0, dz = 0;
  // A box wider than the picture is not moved on this axis, since a shift could only change which
  // side sticks out. Otherwise a left edge at -540 gives dx 36, which brings it to -504.
  if (r.right - r.left <= 2 * kSceneHalfWidth) {
    if (r.left < -kSceneHalfWidth) dx = -kSceneHalfWidth - r.left;
    else if (r.right > kSceneHalfWidth) dx = kSceneHalfWidth - r.right;
  }
  if (r.bottom - r.top <= 2 * kSceneHalfHeight) {
    if (r.top < -kSceneHalfHeight) dz = -kSceneHalfHeight - r.top;
    else if (r.bottom > kSceneHalfHeight) dz = kSceneHalfHeight - r.bottom;
  }
  if (dx != 0 || dz != 0) mBox->SetPosition3D(mBox->GetPosition3D() + qivmath::Vec3{dx, 0, dz});
}

void CHintMenu::SetAlphas(float alpha) {
  if (mBox) mBox->SetAlpha(alpha);
  if (mArrowModel) mArrowModel->SetAlpha(alpha);
  if (mArrowAnim) mArrowAnim->SetAlpha(alpha);
}

// Drives the entry at the front through its states: set up, fade in, input to the box, fade out,
// removal. Setup and removal each end the call, so the next entry is set up one call later.
int CHintMenu::Update(float dt, qivgame::CMouseCursor* cursor) {
  if (mQueue.empty()) {
    mPlaced = mArrowShown = 0;
    return kClosed;
  }
  SHintShow& head = mQueue.front();
  if (head.mState == -1) {
    if (!ApplyText(head) || !PlaceBox(head)) {
      // `head` refers into the queue and is dead after this, hence the immediate return. It is 0
      // even if the queue is now empty; the next call reports kClosed.
      mQueue.pop_front();
      return 0;
    }
    PlaySound(head.mSoundOpen);
    // A speed of 0 or less skips the fade. With speed 2, full alpha is reached once the dt values
    // add up to 0.5.
    head.mState = head.mFadeSpeed <= 0 ? 1 : 0;
    head.mAlpha = head.mFadeSpeed <= 0 ? 1.0f : 0.0f;
    SetAlphas(head.mAlpha);
    return 0;
  }
  if (head.mState == 0) {
    head.mAlpha += dt * head.mFadeSpeed;
    if (head.mAlpha >= 1) {
      head.mAlpha = 1;
      head.mState = 1;
    }
    SetAlphas(head.mAlpha);
  } else if (head.mState == 2) {
    head.mAlpha -= dt * head.mFadeSpeed;
    if (head.mAlpha <= 0) {
      SetAlphas(0);
      mQueue.pop_front();
      return 0;
    }
    SetAlphas(head.mAlpha);
  }
  // Closing clears mPlaced, so during the fade out the arrow stands still and the box gets no more
  // input.
  if (!mPlaced) return 0;
  if (mArrowShown && mArrowAnim) (void)mArrowAnim->Update(dt, nullptr);
  if (mArrowShown && Arrow() && mMove && head.mState != -1) {
    mMovePhase += mMoveSpeed * dt;
    // The sine repeats with every whole unit of phase, so taking 1 off causes no jump.
    if (mMovePhase > 1) mMovePhase -= 1;
    // Maps the sine to 0..1: phase 0 gives 0.5, 0.25 gives 1 and 0.75 gives 0. With a delta of 10
    // the arrow is then 5, 0 and 10 behind its resting place.
    const float bob = (std::sin(2 * qivmath::kPi * mMovePhase) + 1) * 0.5f;
    const qivmath::Vec3 at = mArrowBase + mArrowDir * (mMoveDelta * bob);
    if (mArrowModel) mArrowModel->SetPosition3D(at);
    if (mArrowAnim) mArrowAnim->SetPosition3D(at);
  }
  // Input reaches the box only at full alpha, so a click during the fade in cannot close it.
  if (head.mState != 1) return 0;
  const int result = mBox ? mBox->UpdateBox(dt, cursor) : 0;
  if (result & kClosed) {
    mPlaced = 0;
    PlaySound(head.mSoundClose);
    if (head.mFadeSpeed > 0) head.mState = 2;
  }
  return result;
}

// A closed box has lost mPlaced but must still be drawn while it fades, which is what the state 2
// branch is for. An entry still waiting for setup is not drawn by it.
void CHintMenu::Render() {
  if (mQueue.empty() || !mBox) return;
  if (mPlaced) {
    (void)mBox->Render();
    if (mArrowShown && Arrow()) (void)Arrow()->Render();
  } else if (mQueue.front().mState == 2) {
    (void)mBox->RenderAlways();
    if (mArrowShown && Arrow()) (void)Arrow()->Render();
  }
}

// An immediate close drops the whole queue and ignores fadeSpeed; otherwise only the front entry
// goes and the next one follows. SoundClose is not played here, only when Update sees the box
// closed.
void CHintMenu::Close(bool immediately, float fadeSpeed) {
  if (immediately) {
    mQueue.clear();
    if (mBox) mBox->CloseBox();
    mPlaced = 0;
    return;
  }
  if (mQueue.empty()) return;
  if (fadeSpeed > 0) {
    // The fade starts from the current alpha: at 0.4 with speed 2 the entry is gone after 0.2. One
    // still waiting has alpha 0 and leaves at the next Update.
    mQueue.front().mState = 2;
    mQueue.front().mFadeSpeed = fadeSpeed;
  } else {
    // No fade: the head leaves the queue at once, as an immediate close does.
    mQueue.pop_front();
    if (mBox) mBox->CloseBox();
  }
  mPlaced = 0;
}

bool CHintMenu::GetCheck() const { return mBox && mBox->GetCheck() != 0; }

CHintMenu::SRect CHintMenu::GetRect(int mode) const {
  // Only an empty queue is tested, not mPlaced, so a box that is fading out still has its
  // rectangle.
  if (mQueue.empty() || !mBox) return {};
  const qivmath::Rect2 r = mBox->GetRectRender2D(mode, 1);
  return {r.left, r.top, r.right, r.bottom};
}

int CHintMenu::ReInit() {
  if (mBox) (void)mBox->ReInit();
  if (mArrowModel) (void)mArrowModel->ReInit();
  if (mArrowAnim) (void)mArrowAnim->ReInit();
  return 0;
}

// Looks up every keyed text again; those given literally have empty keys and stay. Waiting entries
// hold just a name, so they get the new text when ApplyText runs for them.
int CHintMenu::ReLoadTexts() {
  const qivgame::CTextManager* texts = mCore ? mCore->GetTextManager() : nullptr;
  if (!texts) return 0;
  auto reload = [texts](SHintText& t) {
    if (!t.mTextKey.IsEmpty()) t.mText = texts->GetText(t.mTextKey);
    if (!t.mTitleKey.IsEmpty()) t.mTitle = texts->GetText(t.mTitleKey);
    if (!t.mCheckKey.IsEmpty()) t.mCheckText = texts->GetText(t.mCheckKey);
  };
  reload(mDefault);
  for (auto& [name, t] : mTexts) reload(t);
  if (mBox) mBox->ReLoadTexts();
  // The box got its own strings from ApplyText, so the front entry's must be handed over again,
  // after the reload above. PlaceBox is not run again.
  if (!mQueue.empty() && mBox) {
    auto it = mTexts.find(mQueue.front().mName);
    if (it != mTexts.end()) {
      mBox->SetText3D(it->second.mText, it->second.mPerenosText, L"", it->second.mMaxLenghtText);
      mBox->SetTitle3D(it->second.mTitle, it->second.mPerenosTitle, L"", it->second.mMaxLenghtTitle);
      mBox->SetCheckProperty(it->second.mHasCheck, it->second.mCheckText);
      (void)mBox->ReInit();
    }
  }
  return 0;
}
