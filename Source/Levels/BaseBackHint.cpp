// The candidate lists and tests the hint search of the level and of the region share.
#include <algorithm>

#include "Interface/GamePanel.h"
#include "Levels/BaseBack.h"
#include "Logic/ActionVocabulary.h"
#include "Logic/Logic.h"
#include "Logic/Predmets.h"
#include "Profiles/UserInfo.h"
#include "qivcore/Rand.h"

// The three vectors run in parallel: entry i of each describes the same candidate. HintItem and
// HintCatalogued read them with one shared index, so an entry must go into all three at once.
void CBaseBack::SHintList::Add(const std::wstring& name, const std::wstring& text, int record) {
  mNames.push_back(name);
  mTexts.push_back(text);
  mRecords.push_back(record);
}

// ValidIndex comes first because the index may be -1 or out of range, and mObjects is addressed
// right after it. A record with neither an object nor a click zone offers nothing to point at.
bool CBaseBack::IsHintSpot(int record) const {
  return ValidIndex(record) && (mObjects[record].mObject || mObjects[record].mTriangle);
}

// A nonzero result of the click query means that a click here would do something. For a mini-game
// the query also gets a step pattern, so it asks about a step that runs one rather than about the
// click in general.
bool CBaseBack::HintClickable(int record, const wchar_t* kind, const std::wstring& group, const std::wstring& name,
                              bool miniGame) {
  if (!miniGame) return QueryClickChain(record, kind, group.c_str(), name.c_str(), nullptr, -1) != 0;
  SActionStep pattern;
  pattern.mName = AN_RUN;
  pattern.mType = AT_MINI_GAME;
  return QueryClickChain(record, kind, group.c_str(), name.c_str(), &pattern, 3) != 0;
}

// A complex object contributes one entry for each clickable piece still listed in its active task,
// so the same name can appear several times. A task with pieces 2 and 5, both clickable, adds two
// entries with different records.
void CBaseBack::HintFoundList(SHintList& out) {
  for (const wchar_t* group : {L"find", L"hog"}) {
    auto it = mComplexGroups.find(group);
    if (it == mComplexGroups.end()) continue;
    // The loops walk copies of the objects and of the task's pieces, so a change to those
    // containers during the click query cannot invalidate the iteration.
    const std::vector<SInfoComplexObject> objects = it->second;
    for (const SInfoComplexObject& o : objects) {
      const SSadanieComplexInfo* task = ActiveComplexTask(group, o.mName);
      if (!task) continue;
      const std::vector<SKusokInfo> pieces = task->mKuski;
      for (const SKusokInfo& k : pieces) {
        for (const SInfoPiece& p : o.mPieces) {
          if (p.mNum == k.mNumber && IsHintSpot(p.mInd) && HintClickable(p.mInd, L"complex", group, o.mName, false)) {
            out.Add(o.mName, {}, p.mInd);
          }
        }
      }
    }
  }
  HintSimpleList(L"find", 1, out);
  HintSimpleList(L"free", 1, out);
}

// test: 0 active only, 1 active and clickable, 2 active with a task text, 3 active and starting a mini-game.
void CBaseBack::HintSimpleList(const std::wstring& group, int test, SHintList& out) {
  auto it = mSimpleGroups.find(group);
  if (it == mSimpleGroups.end()) return;
  const std::vector<SInfoObject> objects = it->second;
  for (const SInfoObject& o : objects) {
    SSadanieInfo* task = nullptr;
    // The order of the tests matters: task may be read only after FindSadanie has succeeded. State
    // 1 is the active one that the tests described above start from.
    if (!gUser.mEpisodeState.FindSadanie(group, o.mName, task) || task->mState != 1 || !IsHintSpot(o.mInd)) continue;
    // The text is copied before the click query runs, so the task pointer is not used after it.
    const std::wstring text = task->mText;
    if (test == 1 && !HintClickable(o.mInd, L"simple", group, o.mName, false)) continue;
    if (test == 2 && text.empty()) continue;
    if (test == 3 && !HintClickable(o.mInd, L"simple", group, o.mName, true)) continue;
    out.Add(o.mName, text, o.mInd);
  }
}

// Only items the player holds qualify. A simple object gives at most one entry, and so does a
// complex one, whichever of its pieces fits first.
void CBaseBack::HintPushList(bool miniGame, bool hog2, SHintList& out) {
  if (auto it = mSimpleGroups.find(L"push"); it != mSimpleGroups.end()) {
    const std::vector<SInfoObject> objects = it->second;
    for (const SInfoObject& o : objects) {
      SSadanieInfo* task = nullptr;
      if (!gUser.mEpisodeState.FindSadanie(L"push", o.mName, task) || task->mState != 1) continue;
      // With hog2 set, an item shown by the panel's own test counts as held even when the user's
      // inventory lacks it. The complex objects below look at the inventory alone.
      const bool held = gUser.HasPredmet(o.mName) || (hog2 && gGamePanel && gGamePanel->IsHog2PushPredmet(o.mName));
      const std::wstring text = task->mText;
      if (held && IsHintSpot(o.mInd) && HintClickable(o.mInd, L"simple", L"push", o.mName, miniGame)) {
        out.Add(o.mName, text, o.mInd);
      }
    }
  }
  if (auto it = mComplexGroups.find(L"push"); it != mComplexGroups.end()) {
    const std::vector<SInfoComplexObject> objects = it->second;
    for (const SInfoComplexObject& o : objects) {
      const SSadanieComplexInfo* task = ActiveComplexTask(L"push", o.mName);
      if (!task || !gUser.HasPredmet(o.mName)) continue;
      const std::wstring text = task->mText;
      const std::vector<SKusokInfo> pieces = task->mKuski;
      // Once one piece has been added, this flag turns the remaining rounds of both loops into
      // no-ops, so a single object does not outweigh the others in a random choice.
      bool taken = false;
      for (const SKusokInfo& k : pieces) {
        for (const SInfoPiece& p : o.mPieces) {
          if (taken || p.mNum != k.mNumber || !IsHintSpot(p.mInd)) continue;
          if (!HintClickable(p.mInd, L"complex", L"push", o.mName, miniGame)) continue;
          out.Add(o.mName, text, p.mInd);
          taken = true;
        }
      }
    }
  }
}

// Rebuilds the list from the names the logic catalogue knows, keeping their order. Without gLogic
// no name can be found and the list ends up empty.
void CBaseBack::HintCatalogued(SHintList& list, bool withTips) {
  SHintList kept;
  for (size_t i = 0; i < list.mNames.size(); ++i) {
    const SPredmetInfo* item = gLogic ? gLogic->FindPushPredmet(list.mNames[i]) : nullptr;
    if (item && (!withTips || !item->mKeyTextTips.empty())) kept.Add(list.mNames[i], list.mTexts[i], list.mRecords[i]);
  }
  list = kept;
}

// Zero is returned for an empty list too, so callers must check for emptiness before they index
// with it.
int CBaseBack::HintRandom(int count) {
  if (count <= 0) return 0;
  const int index = static_cast<int>(static_cast<float>(count) * (static_cast<float>(qivcore::Rand()) / 32767.0f));
  // The clamp covers the top of the range: with count 4, a random value of 32767 gives 4 * 1.0 =
  // 4, which becomes 3. A value of 16384 gives just over 2 and stays 2.
  return std::clamp(index, 0, count - 1);
}

void CBaseBack::HintTips(const std::wstring& text) {
  if (!text.empty()) ShowTipsSectionKey(text, L"k_game_text");
}

// The list must not be empty, since the chosen index is used unchecked; HintHiddenPush returns
// before this call when it has no candidates.
int CBaseBack::HintItem(const SHintList& items, bool found) {
  const int i = HintRandom(static_cast<int>(items.mRecords.size()));
  if (found && gGamePanel) gGamePanel->OnHintFound();
  HintPoint(items.mRecords[i], 1);
  if (gGamePanel) gGamePanel->ShowPredmetHint(items.mNames[i]);
  return 1;
}

// Returns 0 when there is nothing to hint, so the caller can go on to another kind of hint. An
// item already on the cursor takes precedence: its own place is pointed at, without the random
// choice or the panel calls of HintItem.
int CBaseBack::HintHiddenPush(bool found) {
  SHintList hidden;
  HintSimpleList(L"hpush", 1, hidden);
  HintCatalogued(hidden, false);
  if (hidden.Empty()) return 0;
  const std::wstring cursorItem = gGamePanel ? gGamePanel->GetCursorPredmet() : std::wstring();
  for (size_t i = 0; i < hidden.mNames.size(); ++i) {
    if (!cursorItem.empty() && hidden.mNames[i] == cursorItem) {
      HintPoint(hidden.mRecords[i], 0);
      return 1;
    }
  }
  return HintItem(hidden, found);
}

void CBaseBack::HintPickUpList(SHintList& out) {
  const std::wstring cursorItem = gGamePanel ? gGamePanel->GetCursorPredmet() : std::wstring();
  SHintList active;
  // Test 0 skips the click query, because an item already carried on the cursor must stay in the
  // list even if its spot no longer answers a click. The loop below applies that query to the
  // others.
  HintSimpleList(L"sfind", 0, active);
  for (size_t i = 0; i < active.mNames.size(); ++i) {
    const bool carried = !cursorItem.empty() && active.mNames[i] == cursorItem;
    if (carried || HintClickable(active.mRecords[i], L"simple", L"sfind", active.mNames[i], false)) {
      out.Add(active.mNames[i], active.mTexts[i], active.mRecords[i]);
    }
  }
}
