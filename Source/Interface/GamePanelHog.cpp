// The game panel's hidden-object lists: the word list with its flying found names, the push list and the
// four-entry list.
#include <cmath>

#include "Interface/GamePanel.h"
#include "Interface/HintMenu.h"
#include "Logic/BaseEpisod.h"
#include "Logic/Logic.h"
#include "Profiles/UserInfo.h"
#include "qivcore/Log.h"
#include "qivgame/GUIControls.h"
#include "qivgame/StaticObject3D.h"

namespace {
constexpr uint32_t kLabelShown = 0xff000000u;
constexpr uint32_t kLabelHidden = 0xff990000u;
// Tolerances handed to UpdateTaking, each below half the spacing of its slots: 24.3 against 54 / 2
// = 27, and 31.5 against 90 / 2 = 45.
constexpr float kPushTolerance = 24.3f;
constexpr float kHog2Tolerance = 31.5f;
constexpr int kHog2Capacity = 4;

qivmath::Vec3 PushSlot(int n) { return {-244.0f + 54.0f * static_cast<float>(n), 0, -342}; }
// The four slots stand at x = -222, -132, -42 and 48.
qivmath::Vec3 Hog2Slot(int n) { return {-222.0f + 90.0f * static_cast<float>(n), 0, -342}; }
}  // namespace

// Items in flight or on the cursor still count, since PS_GONE is the one state left out.
int CGamePanel::CountNotGone(const TList& list, int count) const {
  int n = 0;
  for (int i = 0; i < count; ++i) n += list[i]->mState != PS_GONE ? 1 : 0;
  return n;
}

void CGamePanel::ShowOstalosUse() {
  if (mOstalosUseLabel) {
    mOstalosUseLabel->SetText(mOstalosUseText + L" " + std::to_wstring(CountNotGone(mHogPush, mHogPushCount)));
  }
}

// Without an episode there is nothing to ask, and the entry counts as shown. UpdateHogListLabels
// asks again on each update, so the colour follows the scene.
uint32_t CGamePanel::HogLabelColor(const SHogListLine& line) const {
  return !mEpisod || mEpisod->HasTriangleVisible(line.mZoneName) ? kLabelShown : kLabelHidden;
}

// The count appears from two pieces up: three pieces give the text followed by (3), a single one
// the bare text.
void CGamePanel::WriteHogLabel(SHogListLine& line) const {
  if (!line.mLabel) return;
  if (line.mPieces.size() < 2) line.mLabel->SetText(line.mText);
  else line.mLabel->SetText(line.mText + L" (" + std::to_wstring(line.mPieces.size()) + L")");
}

// Binds the lines to the form's labels, then fills them from the episode's records. The mode must
// be set before the call, because it decides which labels the first four lines get.
void CGamePanel::SetHogList(const std::wstring& listName) {
  const int lines = std::min(gHogListSize, static_cast<int>(mHogList.size()));
  for (int i = 0; i < lines; ++i) {
    const bool second = mMode == PM_HOG2 && i < 4;
    mHogList[i].mLabel = Label(fmt::sprintf(second ? L"L_Hog2_L%i" : L"L_Hog_L%i", i + 1).c_str());
  }
  // Stored ahead of the early returns, because OnHogObjectFound compares against it.
  mHogName = listName;
  if (!mEpisod) return;
  std::vector<SHogListEntry> records;
  mEpisod->BuildHogList(records, listName);
  if (records.empty()) {
    QIV_ERROR(L"Invalid complex object hog %s", listName);
    return;
  }
  int remaining = 0;
  for (const SHogListEntry& r : records) {
    const bool listed = r.mSlot != 0, pieces = !r.mActivePieces.empty();
    // Counts a record that has both a slot and active pieces, or neither. One with a slot but no
    // pieces, or pieces but no slot, is left out.
    remaining += (!listed && !pieces) || (listed && pieces) ? 1 : 0;
  }
  if (mOstalosLabel) mOstalosLabel->SetText(mOstalosText + L" " + std::to_wstring(remaining));
  for (int j = 0; j < lines; ++j) {
    SHogListLine& line = mHogList[j];
    // Cleared first, so a line for which no record is found shows nothing.
    if (line.mLabel) line.mLabel->SetText(L"");
    for (const SHogListEntry& r : records) {
      // Slots in the records count from 1, with 0 for an entry that is not listed, while the lines
      // count from 0.
      if (r.mSlot != j + 1 || r.mActivePieces.empty()) continue;
      // The line's zone is that of its first active piece, padded to two digits: piece 7 of a list
      // named Room gives THK_Room_07.
      line.mZoneName = fmt::sprintf(L"THK_%s_%.2d", listName, r.mActivePieces.front());
      line.mText = r.mText;
      line.mPieces = r.mActivePieces;
      // UpdateHogListLabels raises this to 1 at one unit a second, so an entry starting at 0 takes
      // a second to appear.
      line.mAlpha = r.mAppear;
      if (line.mLabel) line.mLabel->SetColorText(HogLabelColor(line));
      WriteHogLabel(line);
    }
  }
}

// Takes one found piece off its line and sends the name flying. Returns false if the list is not
// the one shown or no line holds the piece.
bool CGamePanel::OnHogObjectFound(const std::wstring& listName, int pieceNumber,
                                  qivgame::CBaseGeometryObject* object) {
  if (listName != mHogName) return false;
  const int lines = std::min(gHogListSize, static_cast<int>(mHogList.size()));
  for (int j = 0; j < lines; ++j) {
    SHogListLine& line = mHogList[j];
    auto it = std::find(line.mPieces.begin(), line.mPieces.end(), pieceNumber);
    if (it == line.mPieces.end()) continue;
    line.mPieces.erase(it);
    // With the last piece gone the label keeps its text here, as there is no count left to write.
    if (!line.mPieces.empty()) WriteHogLabel(line);
    StartMoveText(line, object);
    return true;
  }
  return false;
}

// Works out both ends of the flight once, when the piece is found, and queues it. UpdateMoveTexts
// advances the record and RenderMoveTexts draws it.
void CGamePanel::StartMoveText(const SHogListLine& line, qivgame::CBaseGeometryObject* object) {
  SMoveText m;
  qivmath::Vec3 objectPos{};
  if (object) {
    objectPos = object->GetPosition3D();
    objectPos.z += object->GetWorldMatrix3D().m[3][2];
    // A piece drawn where its model file put it, away from its own position, sends its name from where it
    // is seen: the centre of its box.
    const auto* model = dynamic_cast<const qivgame::CStaticObject3D*>(object);
    if (model && model->GetCountParts() > 0) {
      const qivmath::Vec3 centre = model->GetAABBox(1).Center();
      objectPos.x = centre.x;
      objectPos.z = centre.z;
    }
  }
  // A copy, so the flight keeps its word when SetHogList gives the line a new one.
  m.mText = line.mText;
  // The labels stand where their rectangles say: the letters leave from the entry's own text and land as
  // the word centred on the object, so the flying label's rectangle is allowed for at both ends.
  qivmath::Vec3 fromText{}, toWord{};
  if (mMoveTextLabel) {
    // The text must be set before its length is measured.
    mMoveTextLabel->SetText(m.mText);
    const float half = mMoveTextLabel->GetTextLenght2D() * 0.5f;
    // Keeps the whole word between -510 and 510: with a half length of 60, an object at 480 is
    // moved to 450. The left edge is checked last, so a word too long for both keeps its beginning
    // in view.
    if (objectPos.x + half > 510) objectPos.x = 510 - half;
    if (objectPos.x - half < -510) objectPos.x = -510 + half;
    const qivmath::Rect2& own = mMoveTextLabel->GetRect();
    // Cancels the label's own rectangle: position plus own.left comes to the object's x minus half
    // the length, which is where a centred word begins.
    toWord = {-half - own.left, 0, -(own.top + own.bottom) / 2};
    if (line.mLabel) fromText = {line.mLabel->GetRect().left - own.left, 0, line.mLabel->GetRect().top - own.top};
  }
  // A line whose label the form lacks sends its letters from the object itself.
  const qivmath::Vec3 target =
      line.mLabel ? line.mLabel->GetPosition3D() + qivmath::Vec3{0, 0, mTop} + fromText : objectPos + toWord;
  // The names run against the movement: letters leave from mTarget, the list entry, and arrive at
  // mStart, by the object.
  m.mTarget = target;
  m.mStart = qivmath::Vec3{objectPos.x, target.y, objectPos.z - 15} + toWord;
  // Same x and z as mStart, so the word does not shift when the letters have landed and it is
  // drawn whole.
  m.mObjectPos = objectPos + qivmath::Vec3{0, 0, -15} + toWord;
  // Null for no object or one of another type; the word then flies and fades alone.
  m.mObject = dynamic_cast<qivgame::CStaticObject3D*>(object);
  const size_t n = m.mText.size();
  // Delay between letters: 0.08 seconds up to ten letters, and beyond that 0.8 shared among them,
  // so 20 letters get 0.04 each. The test also keeps an empty text from dividing by zero.
  const float d = n > 10 ? 0.8f / static_cast<float>(n) : 0.08f;
  m.mLetterTimes.resize(n);
  // A negative time is a wait: four letters start at 0, -0.08, -0.16 and -0.24.
  for (size_t k = 0; k < n; ++k) m.mLetterTimes[k] = -d * static_cast<float>(k);
  mMoveTexts.push_back(std::move(m));
}

void CGamePanel::UpdateHogListLabels(float dt) {
  const int lines = std::min(gHogListSize, static_cast<int>(mHogList.size()));
  for (int j = 0; j < lines; ++j) {
    SHogListLine& line = mHogList[j];
    if (!line.mLabel) continue;
    line.mLabel->SetColorText(HogLabelColor(line));
    line.mAlpha = std::clamp(line.mAlpha + dt, 0.0f, 1.0f);
    line.mLabel->SetAlpha(line.mAlpha);
  }
}

// Takes each word through its states: 0 while letters fly, 1 while the whole word stands for a
// second, 2 while it fades for a second, and 3 when it is finished and removed.
void CGamePanel::UpdateMoveTexts(float dt) {
  for (SMoveText& m : mMoveTexts) {
    if (m.mState == 0) {
      m.mTime += dt;
      bool arrived = true;
      for (float& t : m.mLetterTimes) {
        if (t < m.mDuration) t = std::min(t + dt, m.mDuration);
        // The flight ends with the last letter, so ten letters need mDuration plus 0.72 seconds.
        // An empty text has arrived at once.
        arrived = arrived && t >= m.mDuration;
      }
      if (arrived) {
        m.mState = 1;
        m.mTime = 0;
        m.mDuration = 1;
      }
    } else if (m.mState == 1 || m.mState == 2) {
      m.mTime += dt;
      if (m.mTime >= m.mDuration) {
        m.mState += 1;
        m.mTime = 0;
        m.mDuration = 1;
      }
    }
  }
  // Removal waits until the loop is over, since erasing inside it would invalidate the iteration.
  std::erase_if(mMoveTexts, [](const SMoveText& m) { return m.mState >= 3; });
}

// One label draws all the words in turn, so its position is saved here and restored at the end.
void CGamePanel::RenderMoveTexts() {
  if (!mMoveTextLabel) return;
  const qivmath::Vec3 home = mMoveTextLabel->GetPosition3D();
  for (const SMoveText& m : mMoveTexts) {
    mMoveTextLabel->SetText(m.mText);
    if (m.mState == 0) {
      if (m.mObject) {
        // A single swell in the first half second: 1 at the start, 1.3 at 0.25 and 1 again from
        // 0.5 on.
        const float s = 1 + 0.3f * std::sin(qivmath::kPi * std::min(2 * m.mTime, 1.0f));
        const qivmath::Vec3 scale = m.mObject->GetScale();
        const qivmath::Vec3 position = m.mObject->GetPosition3D();
        // It grows about its own centre, wherever its model file drew it.
        const qivmath::Vec3 centre = m.mObject->GetAABBox(0).Center();
        m.mObject->SetScale({scale.x * s, scale.y, scale.z * s});
        // Scaling moves the centre by centre * scale * (s - 1), and the same amount is taken off
        // the position. A centre at x = 100 with scale 1 and s = 1.3 shifts the model by -30.
        m.mObject->SetPosition3D({position.x - centre.x * scale.x * (s - 1), position.y,
                                  position.z - centre.z * scale.z * (s - 1)});
        m.mObject->SetAlpha(1);
        if (s > 1) m.mObject->SetRender2D(0);
        (void)m.mObject->Render();
        m.mObject->SetRender2D(1);
        m.mObject->SetScale(scale);
        m.mObject->SetPosition3D(position);
      }
      mMoveTextLabel->SetAlpha(1);
      for (size_t k = 0; k < m.mLetterTimes.size(); ++k) {
        // A letter still waiting has a negative time, which becomes 0 and holds it at the list
        // entry.
        const float f = std::max(m.mLetterTimes[k], 0.0f) / m.mDuration;
        qivmath::Vec3 p = m.mTarget * (1 - f) + m.mStart * f;
        // A parabola that is zero at both ends and reaches mArcHeight at f = 0.5, with three
        // quarters of it at f = 0.25.
        p.z += 4 * f * (1 - f) * m.mArcHeight;
        // This is the position of the whole label, not of the letter, so it must be set again
        // before each symbol.
        mMoveTextLabel->SetPosition3D(p);
        (void)mMoveTextLabel->RenderSymbol(static_cast<int>(k));
      }
      // The letters are already drawn, so the whole-word draw at the end of the loop is passed
      // over.
      continue;
    }
    if (m.mState == 1) {
      mMoveTextLabel->SetPosition3D(m.mObjectPos);
      mMoveTextLabel->SetAlpha(1);
      if (m.mObject) {
        m.mObject->SetAlpha(1);
        (void)m.mObject->Render();
        (void)m.mObject->RenderAsOverlay(0.5f * std::sin(qivmath::kPi * m.mTime / m.mDuration));
      }
    } else if (m.mState == 2) {
      const float a = (m.mDuration - m.mTime) / m.mDuration;
      mMoveTextLabel->SetPosition3D(m.mObjectPos);
      if (m.mObject) {
        m.mObject->SetAlpha(a);
        (void)m.mObject->Render();
        // The object belongs to others too, so the faded alpha is not left on it.
        m.mObject->SetAlpha(1);
      }
      mMoveTextLabel->SetAlpha(a);
    }
    (void)mMoveTextLabel->RenderAlways();
  }
  mMoveTextLabel->SetPosition3D(home);
}

void CGamePanel::RenderHogLists() {
  if (mMode == PM_HPUSH) {
    RenderHogPushList();
  } else if (mMode == PM_HOG2) {
    RenderHog2PushList();
    for (int j = 0; j < std::min<int>(4, static_cast<int>(mHogList.size())); ++j) {
      // The words fade against the inventory: at an inventory alpha of 0.3 they are drawn with
      // 0.7.
      RenderSlid(mHogList[j].mLabel, 1 - mInventoryAlpha);
    }
  } else if (mMode == PM_HOG) {
    const int lines = std::min(gHogListSize, static_cast<int>(mHogList.size()));
    for (int j = 0; j < lines; ++j) {
      if (mHogList[j].mLabel) RenderSlid(mHogList[j].mLabel, mHogList[j].mLabel->GetAlpha());
    }
  }
}

// Puts an item in the next free record. A full list, a name already present or an unknown item
// returns before the count is raised, so no half-filled record is counted.
void CGamePanel::AddHogPushPredmet(const std::wstring& name) {
  if (mHogPushCount >= kListCapacity) {
    QIV_ERROR(L"Too many HogPushPredmet");
    return;
  }
  for (int i = 0; i < mHogPushCount; ++i) {
    if (mHogPush[i]->mName == name) return;
  }
  const SPredmetInfo* info = gLogic ? gLogic->FindPushPredmet(name) : nullptr;
  if (!info) {
    QIV_ERROR(L"AddSimpleObject. No find predmet for logic %s", name);
    return;
  }
  const int n = mHogPushCount++;
  // Records are reused, so whatever an earlier item may have left in them has to be overwritten,
  // the small picture included.
  SPanelPredmet& p = *mHogPush[n];
  p.mTime = 0;
  p.mHover = 0;
  p.mName = name;
  p.mPanelText = info->mText;
  p.mModel = MakePredmetModel(name);
  p.mSlotPos = p.mFromPos = p.mStripPos = p.mDrawPos = PushSlot(n);
  // The small picture's file and model are named after the item: only a plain name is looked up.
  p.mSmallModel.reset();
  if (name.find_first_of(L"\\/:") == std::wstring::npos && name.find(L"..") == std::wstring::npos) {
    const std::wstring small = L"P_" + name + L"_small";
    auto m = std::make_unique<qivgame::CStaticObject3D>(GetGameCore());
    // If the load fails the small model stays empty, and RenderHogPushList draws the full one
    // instead.
    if (m->LoadModel((small + L".QIVM").c_str(), small.c_str(), 3, 0) > 0) p.mSmallModel = std::move(m);
  }
  // An item whose saved state is 3 still takes a record and a slot, so the places of the others do
  // not depend on progress. CountNotGone leaves it out, which is why the label is refreshed after
  // this.
  p.mState = gUser.mEpisodeState.GetSadanieState(L"hpush", name) == 3 ? PS_GONE : PS_IN_SLOT;
  ShowOstalosUse();
}

void CGamePanel::AddHog2PushPredmet(const std::wstring& name, int fly, const qivmath::Vec3& from) {
  if (mHog2PushCount >= kHog2Capacity) {
    QIV_ERROR(L"Too many Hog2PushPredmet");
    return;
  }
  for (int i = 0; i < mHog2PushCount; ++i) {
    if (mHog2Push[i]->mName == name) return;
  }
  const SPredmetInfo* info = gLogic ? gLogic->FindPushPredmet(name) : nullptr;
  if (!info) {
    QIV_ERROR(L"AddSimpleObject. No find predmet for logic %s", name);
    return;
  }
  // Unlike the push list, this one gives such an item no slot at all. The test has to come before
  // the count is raised.
  if (gUser.mEpisodeState.GetSadanieState(L"push", name) == 3) return;
  const int n = mHog2PushCount++;
  SPanelPredmet& p = *mHog2Push[n];
  p.mTime = 0;
  p.mHover = 0;
  p.mName = name;
  p.mPanelText = info->mText;
  p.mModel = MakePredmetModel(name);
  p.mSmallModel.reset();
  p.mSlotPos = p.mFromPos = p.mStripPos = p.mDrawPos = Hog2Slot(n);
  p.mState = PS_IN_SLOT;
  if (fly) {
    // The item begins at the given point, while mSlotPos keeps the slot it is bound for.
    p.mDrawPos = p.mFromPos = from;
    p.mState = PS_FLYING;
  }
}

// An item in state PS_GONE still answers true until UpdateHog2Predmets takes it out.
bool CGamePanel::IsHog2PushPredmet(const std::wstring& name) const {
  for (int i = 0; i < mHog2PushCount; ++i) {
    if (mHog2Push[i]->mName == name) return true;
  }
  return false;
}

void CGamePanel::UpdateHPushPredmets(float dt, qivgame::CMouseCursor* cursor) {
  // Records are animated in every mode; taking an item needs PM_HPUSH and a cursor.
  for (int i = 0; i < mHogPushCount; ++i) AnimateRecord(*mHogPush[i], dt, true);
  if (mMode == PM_HPUSH && cursor) {
    const int only = gHintMenu && gHintMenu->IsShown() && gHintMenu->GetTextName() == L"HintCandle" ? 3 : -1;
    UpdateTaking(mHogPush, mHogPushCount, 0, mHogPushCount, kPushTolerance, cursor, only);
  }
  if (cursor) UpdateSceneItemReturn(cursor, gCursorPredmetOffset);
  UpdateFlyingItem(dt);
}

void CGamePanel::UpdateHog2Predmets(float dt, qivgame::CMouseCursor* cursor) {
  for (int i = 0; i < mHog2PushCount; ++i) {
    SPanelPredmet& p = *mHog2Push[i];
    // A leaving item has no departure of its own here: it is gone at once and removed below in the
    // same update.
    if (p.mState == PS_LEAVING) p.mState = PS_GONE;
    AnimateRecord(p, dt, false);
  }
  bool removed = false;
  // Runs backwards because a removal shifts the later records down, and those have been checked
  // already.
  for (int i = mHog2PushCount - 1; i >= 0; --i) {
    if (mHog2Push[i]->mState != PS_GONE) continue;
    std::unique_ptr<SPanelPredmet> gone = std::move(mHog2Push[i]);
    gone->mModel.reset();
    // The record goes to the end of the array and is not destroyed, since the adding code uses the
    // records without a null test. With B gone, A B C D becomes A C D followed by the unused
    // records and B, and the count drops to 3.
    for (int k = i; k + 1 < kListCapacity; ++k) mHog2Push[k] = std::move(mHog2Push[k + 1]);
    mHog2Push[kListCapacity - 1] = std::move(gone);
    --mHog2PushCount;
    removed = true;
  }
  if (removed) {
    // Only the slot position changes here, for example from x = -42 to -132 for an item moving
    // from slot 2 to slot 1.
    for (int n = 0; n < mHog2PushCount; ++n) mHog2Push[n]->mSlotPos = Hog2Slot(n);
  }
  if (mMode == PM_HOG2 && cursor) {
    UpdateTaking(mHog2Push, mHog2PushCount, 0, mHog2PushCount, kHog2Tolerance, cursor, -1);
  }
  if (cursor) UpdateSceneItemReturn(cursor, gCursorPredmetOffset);
  UpdateFlyingItem(dt);
}

// Draws the items at rest; those in flight are left to RenderHogPushPredmets.
void CGamePanel::RenderHogPushList() {
  for (int i = 0; i < mHogPushCount; ++i) {
    SPanelPredmet& p = *mHogPush[i];
    if (p.mState != PS_IN_SLOT) continue;
    // The full model stands in while the item is hovered, or when it has no small one.
    qivgame::CStaticObject3D* m = !p.mHover && p.mSmallModel ? p.mSmallModel.get() : p.mModel.get();
    if (!m) continue;
    m->SetPosition3D(p.mDrawPos + qivmath::Vec3{0, 0, mSlidePos});
    (void)m->Render();
  }
}

void CGamePanel::RenderHog2PushList() {
  for (int i = 0; i < mHog2PushCount; ++i) {
    SPanelPredmet& p = *mHog2Push[i];
    if (p.mState != PS_IN_SLOT || !p.mModel) continue;
    p.mModel->SetPosition3D(p.mDrawPos + qivmath::Vec3{0, 0, mSlidePos});
    (void)p.mModel->Render();
  }
}

void CGamePanel::RenderHogPushPredmets() {
  for (int i = 0; i < mHogPushCount; ++i) {
    SPanelPredmet& p = *mHogPush[i];
    if (p.mState != PS_FLYING || !p.mModel) continue;
    // The panel's slide is applied in proportion to mTime: none at 0, half at 0.5, and at 1 the
    // same offset as RenderHogPushList uses, so the item meets the sliding panel without a jump.
    p.mModel->SetPosition3D(p.mDrawPos + qivmath::Vec3{0, 0, p.mTime * mSlidePos});
    (void)p.mModel->Render();
  }
}

void CGamePanel::RenderHog2PushPredmets() {
  for (int i = 0; i < mHog2PushCount; ++i) {
    SPanelPredmet& p = *mHog2Push[i];
    if (p.mState != PS_FLYING || !p.mModel) continue;
    // As in the push list, the offset equals that of RenderHog2PushList when mTime is 1.
    p.mModel->SetPosition3D(p.mDrawPos + qivmath::Vec3{0, 0, p.mTime * mSlidePos});
    (void)p.mModel->Render();
  }
}
