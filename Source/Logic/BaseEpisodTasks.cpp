// The episode's task lists, items and forwarding: operations on a back named by a script, changes broadcast
// to every bound back, the task queries of the script conditions, found pieces, items handed out, the
// panel's paired-item queries and the assembly of the hidden-object list.
#include <algorithm>

#include "Interface/GamePanel.h"
#include "Levels/BaseBack.h"
#include "Logic/ActionVocabulary.h"
#include "Logic/BaseEpisod.h"
#include "Logic/Logic.h"
#include "Profiles/UserInfo.h"
#include "qivcore/Log.h"
#include "qivcore/Strings.h"

namespace {
// Carries script requests to the backs and keeps the task records in gUser.mEpisodeState in step
// with them. Calls that name a scene look it up with FindBack and go on to the back itself or to
// one of its regions. Opening or deleting a task changes the profile first and then tells the
// bound backs, so a back that asks for the state during the call gets the new one. Both kinds of
// task share the state numbers: 1 is open, 2 is still visible, 3 is done or deleted. BuildHogList
// turns the pieces of a hog task into numbered lines and stores those numbers in the profile.
int TaskState(const std::wstring& group, const std::wstring& name, bool complex) {
  return complex ? gUser.mEpisodeState.GetComplexState(group, name)
                 : gUser.mEpisodeState.GetSadanieState(group, name);
}
bool IsVisibleState(int state) { return state == 1 || state == 2; }

// "HK_" + task + "_" + the piece number with at least two digits.
std::wstring PieceKey(const std::wstring& task, int number) {
  std::wstring digits = std::to_wstring(number);
  // Piece 7 becomes "07", while 12 and 123 stay as they are.
  if (digits.size() < 2) digits.insert(0, 1, L'0');
  return L"HK_" + task + L"_" + digits;
}
}  // namespace

// ---- forwarding to a named back ----

int CBaseEpisod::RunSceneAction(const std::wstring& scene, const std::wstring& region, const std::wstring& name,
                                int call, const SActionStep* step, int mask) {
  // An empty scene name means the episode's own action; a scene that FindBack does not know gives
  // 0, the same as an action result of 0.
  if (scene.empty()) return RunAction(name, call, step, mask);
  CBaseBack* back = FindBack(scene);
  return back ? back->RunRegionAction(region, name, call, step, mask) : 0;
}

int CBaseEpisod::RunSceneBackAction(const std::wstring& scene, const std::wstring& region,
                                    const std::wstring& name, int call, const SActionStep* step, int mask) {
  if (scene.empty()) return RunActionE(name, call, step, mask);
  CBaseBack* back = FindBack(scene);
  return back ? back->RunRegionBackAction(region, name, call, step, mask) : 0;
}

int CBaseEpisod::RunBackAction(const std::wstring& name, int call, const SActionStep* step, int mask) {
  // With no back on screen the answer is 1, so a caller cannot tell this from an action that ran.
  // Other results are reduced to 0 or 1.
  if (!mBack) return 1;
  return mBack->RunAction(name, call, step, mask) == 0 ? 0 : 1;
}

void CBaseEpisod::SetBackFloat(const std::wstring& name, float value, const std::wstring& scene) {
  if (CBaseBack* back = FindBack(scene)) back->SetNamedFloat(name, value);
}
void CBaseEpisod::RemoveBackFloat(const std::wstring& name, const std::wstring& scene) {
  if (CBaseBack* back = FindBack(scene)) back->RemoveNamedFloat(name);
}

bool CBaseEpisod::IsTriangleVisibleIn(const std::wstring& scene, const std::wstring& region,
                                      const std::wstring& name) {
  // The three queries below share one pattern: an unknown scene answers false, and an empty region
  // asks the back as a whole.
  CBaseBack* back = FindBack(scene);
  if (!back) return false;
  return region.empty() ? back->IsTriangleVisible(name) : back->IsTriangleVisibleIn(region, name);
}
bool CBaseEpisod::IsObjectVisibleIn(const std::wstring& scene, const std::wstring& region,
                                    const std::wstring& name) {
  CBaseBack* back = FindBack(scene);
  if (!back) return false;
  return region.empty() ? back->IsObjectVisible(name) : back->IsObjectVisibleIn(region, name);
}
bool CBaseEpisod::IsObjectUpdateIn(const std::wstring& scene, const std::wstring& region,
                                   const std::wstring& name) {
  CBaseBack* back = FindBack(scene);
  if (!back) return false;
  return region.empty() ? back->IsObjectUpdate(name) : back->IsObjectUpdateIn(region, name);
}

void CBaseEpisod::SetTriangleVisibleIn(const std::wstring& scene, const std::wstring& region,
                                       const std::wstring& name, int value) {
  // The setters from here on mirror the queries: an empty region addresses the back itself, and an
  // unknown scene is passed over without a log entry.
  if (CBaseBack* back = FindBack(scene)) {
    region.empty() ? back->SetTriangleVisible(name, value) : back->SetTriangleVisibleIn(region, name, value);
  }
}
void CBaseEpisod::SetObjectVisibleIn(const std::wstring& scene, const std::wstring& region,
                                     const std::wstring& name, int value, const std::wstring& effect,
                                     int reloadTransform) {
  if (CBaseBack* back = FindBack(scene)) {
    region.empty() ? back->SetObjectVisible(name, value, effect, reloadTransform)
                   : back->SetObjectVisibleIn(region, name, value, effect, reloadTransform);
  }
}
void CBaseEpisod::SetObjectUpdateIn(const std::wstring& scene, const std::wstring& region,
                                    const std::wstring& name, int value) {
  if (CBaseBack* back = FindBack(scene)) {
    region.empty() ? back->SetObjectUpdate(name, value) : back->SetObjectUpdateIn(region, name, value);
  }
}
void CBaseEpisod::SetRender2DIn(const std::wstring& scene, const std::wstring& region, const std::wstring& name,
                                int value) {
  if (CBaseBack* back = FindBack(scene)) {
    region.empty() ? back->SetRender2D(name, value) : back->SetRender2DIn(region, name, value);
  }
}
void CBaseEpisod::SetTopRenderIn(const std::wstring& scene, const std::wstring& region, const std::wstring& name,
                                 int value) {
  if (CBaseBack* back = FindBack(scene)) {
    region.empty() ? back->SetTopRender(name, value) : back->SetTopRenderIn(region, name, value);
  }
}
void CBaseEpisod::SetVisibleMaskIn(const std::wstring& scene, const std::wstring& region, const std::wstring& name,
                                   int value, const std::wstring& appear, int reloadTransform, int first, int count) {
  if (CBaseBack* back = FindBack(scene)) {
    region.empty() ? back->SetVisibleMask(name, value, appear, reloadTransform, first, count)
                   : back->SetVisibleMaskIn(region, name, value, appear, reloadTransform, first, count);
  }
}
void CBaseEpisod::SetTriangleMaskIn(const std::wstring& scene, const std::wstring& region, const std::wstring& name,
                                    int value, int first, int count) {
  if (CBaseBack* back = FindBack(scene)) {
    region.empty() ? back->SetTriangleMask(name, value, first, count)
                   : back->SetTriangleMaskIn(region, name, value, first, count);
  }
}

void CBaseEpisod::ClearRegionBeg(const std::wstring& scene, const std::wstring& region) {
  if (CBaseBack* back = FindBack(scene)) back->ClearRegionBeg(region);
}
void CBaseEpisod::DecRegionEnd(const std::wstring& scene, const std::wstring& region) {
  if (CBaseBack* back = FindBack(scene)) back->DecRegionEnd(region);
}

// ---- broadcast ----

void CBaseEpisod::ForEachBack(const std::wstring& appear,
                              const std::function<void(CBaseBack*, const std::wstring&)>& tell) {
  // Only the scene on screen plays the camera effect.
  const bool camera = qivcore::EqualsNoCase(appear, L"camera") && IsModal();
  // The loop walks a copy, because a callback may run code that changes mBacks, which would
  // invalidate the iterators of the live vector.
  const std::vector<CBaseBack*> backs = mBacks;
  for (CBaseBack* back : backs) {
    if (!back) continue;
    // During a camera effect the backs other than mBack get an empty effect name but still receive
    // the change itself. Any other effect name goes to all of them as given.
    tell(back, camera && back != mBack ? std::wstring() : appear);
  }
}

int CBaseEpisod::SetSimpleObjectVisible(const std::wstring& group, const std::wstring& name, int visible,
                                        const std::wstring& appear, int reloadTransform) {
  // Passes visibility on to the backs and leaves the task's state in the profile alone, so
  // IsSadanieVisible does not change through this call.
  ForEachBack(appear, [&](CBaseBack* back, const std::wstring& a) {
    back->SetSimpleObjectVisible(group, name, visible, a, reloadTransform);
  });
  return 1;
}
int CBaseEpisod::SetComplexObjectVisible(const std::wstring& group, const std::wstring& name, int visible,
                                         const std::wstring& appear, int reloadTransform) {
  ForEachBack(appear, [&](CBaseBack* back, const std::wstring& a) {
    back->SetComplexObjectVisible(group, name, visible, a, reloadTransform);
  });
  return 1;
}

void CBaseEpisod::SetSadanieText(const std::wstring& group, const std::wstring& name, const std::wstring& text) {
  // The text goes to the task's record in the profile; no back is told.
  gUser.mEpisodeState.SetSadanieText(group, name, text);
}
void CBaseEpisod::SetComplexText(const std::wstring& group, const std::wstring& name, const std::wstring& text) {
  gUser.mEpisodeState.SetComplexText(group, name, text);
}
void CBaseEpisod::SetKusokText(const std::wstring& group, const std::wstring& name, int piece,
                               const std::wstring& text) {
  gUser.mEpisodeState.SetKusokText(group, name, piece, text);
}

void CBaseEpisod::AddSimpleObject(const std::wstring& group, const std::wstring& name, const std::wstring& text,
                                  const std::wstring& appear, int mark) {
  SEpisodeState& state = gUser.mEpisodeState;
  // An earlier record is removed first, so reopening a finished task starts again at state 1 with
  // the new text instead of staying at 3.
  state.DeleteSadanie(group, name);
  SSadanieInfo info;
  info.mName = name;
  info.mState = 1;
  info.mText = text;
  state.PutSadanie(group, info);
  SetDirty();
  ForEachBack(appear, [&](CBaseBack* back, const std::wstring& a) { back->AddSimpleObject(group, name, a, mark); });
}

void CBaseEpisod::AddComplexObject(const std::wstring& group, const std::wstring& name, const std::wstring& text,
                                   const std::wstring& appear, int mark) {
  // Without gLogic the call ends before the old entry is deleted, so the task stays as it was.
  if (!gLogic) return;
  SEpisodeState& state = gUser.mEpisodeState;
  // The task opens afresh: whatever entry it had goes, also when its pieces cannot be had below.
  state.DeleteComplexSadanie(group, name);
  SetDirty();
  const bool withPieces = group == L"find" || group == L"push" || group == L"hog";
  SSadanieComplexInfo entry;
  entry.mName = name;
  entry.mState = 1;
  entry.mValue2 = 1;
  entry.mText = text;
  if (group == L"find") {
    const SFindPredmetInfo* item = gLogic->FindFindPredmet(name);
    if (!item) {
      QIV_ERROR(L"No find complex predmet %s", name);
      return;
    }
    // A count of 0 in the catalogue means one piece for each element of mKuski: with 5 elements
    // the pieces are numbered 1 to 5. Numbers start at 1, and mLeft 1 marks a piece still to be
    // found.
    const int n = item->mCount != 0 ? item->mCount : static_cast<int>(item->mKuski.size());
    for (int i = 1; i <= n; ++i) {
      SKusokInfo piece;
      piece.mNumber = i;
      piece.mLeft = 1;
      entry.mKuski.push_back(piece);
    }
  } else if (withPieces) {
    // The pieces of push and hog tasks come from the scenes, not from the catalogue. All backs add
    // to the same entry, so a task can be spread over several scenes.
    for (CBaseBack* back : mBacks) {
      if (back) back->FillComplexTask(group, entry);
    }
    // The profile holds no task of more pieces: a longer list would make the saved game unreadable.
    if (entry.mKuski.size() > SEpisodeState::kMaxKuski) {
      QIV_ERROR(L"Task %s %s: %i pieces, %i kept", group, name, static_cast<int>(entry.mKuski.size()),
                static_cast<int>(SEpisodeState::kMaxKuski));
      // Cutting at the end keeps the pieces added first, so the order of mBacks decides which
      // scenes lose theirs.
      entry.mKuski.resize(SEpisodeState::kMaxKuski);
    }
    // A task without pieces could not be finished by finding them. It is given up here, with its
    // old entry already gone and no back told.
    if (entry.mKuski.empty()) {
      QIV_ERROR(L"AddComplexObject. No find kuski sadanie %s %s", group, name);
      return;
    }
  }
  // Only the groups with pieces are tasks of the list; any other group ends up with no entry, and the backs
  // below then take that object's pieces out of play.
  if (withPieces) state.PutComplexSadanie(group, entry);
  // The backs come last, when the entry is already stored and can be read from the profile.
  ForEachBack(appear, [&](CBaseBack* back, const std::wstring& a) { back->AddComplexObject(group, name, a, mark); });
}

int CBaseEpisod::DeleteSimpleObject(const std::wstring& group, const std::wstring& name) {
  SetDirty();
  // The task is marked 3 rather than removed, which is what lets IsSadanieDeleted tell a finished
  // task from one not opened yet.
  gUser.mEpisodeState.SetSadanieState(group, name, 3);
  const std::vector<CBaseBack*> backs = mBacks;
  for (CBaseBack* back : backs) {
    if (back) back->DeleteSimpleObject(group, name);
  }
  return 1;
}

void CBaseEpisod::DeleteComplexObject(const std::wstring& group, const std::wstring& name) {
  SetDirty();
  SEpisodeState& state = gUser.mEpisodeState;
  state.DeleteComplexSadanie(group, name);
  // A fresh entry with just a name and state 3 replaces the old one, so the pieces and the text
  // are dropped while IsComplexDeleted still answers true.
  SSadanieComplexInfo done;
  done.mName = name;
  done.mState = 3;
  state.PutComplexSadanie(group, done);
  const std::vector<CBaseBack*> backs = mBacks;
  for (CBaseBack* back : backs) {
    if (back) back->DeleteComplexObject(group, name);
  }
}

// ---- queries ----

bool CBaseEpisod::IsSadanieVisible(const std::wstring& group, const std::wstring& name) const {
  return IsVisibleState(TaskState(group, name, false));
}
bool CBaseEpisod::IsComplexVisible(const std::wstring& group, const std::wstring& name) const {
  return IsVisibleState(TaskState(group, name, true));
}
bool CBaseEpisod::IsSadanieOpen(const std::wstring& group, const std::wstring& name) const {
  return TaskState(group, name, false) == 1;
}
bool CBaseEpisod::IsComplexOpen(const std::wstring& group, const std::wstring& name) const {
  return TaskState(group, name, true) == 1;
}
bool CBaseEpisod::IsSadanieDeleted(const std::wstring& group, const std::wstring& name) const {
  return TaskState(group, name, false) == 3;
}
bool CBaseEpisod::IsComplexDeleted(const std::wstring& group, const std::wstring& name) const {
  return TaskState(group, name, true) == 3;
}
bool CBaseEpisod::IsComplexKuskiLeft(const std::wstring& group, const std::wstring& name, int count) const {
  // The count has to match exactly: with 2 pieces left, asking for 3 is false. A task in state 3
  // is no longer visible, so it answers false for any count, 0 included.
  return IsComplexVisible(group, name) && gUser.mEpisodeState.GetKuskiLeft(group, name) == count;
}

bool CBaseEpisod::SetTaskDone(const std::wstring& group, const std::wstring& name,
                              qivgame::CBaseGeometryObject* /*object*/) {
  SetDirty();
  // Marks the task in the profile without telling the backs, unlike DeleteSimpleObject.
  return gUser.mEpisodeState.SetSadanieState(group, name, 3);
}

bool CBaseEpisod::TakePredmet(const std::wstring& group, const std::wstring& name, int piece,
                              qivgame::CBaseGeometryObject* object) {
  SetDirty();
  SEpisodeState& state = gUser.mEpisodeState;
  if (group == L"hog") {
    // The panel has the first say on a hog piece. If there is no panel or it refuses, nothing is
    // recorded and the piece can still be found later.
    if (!gGamePanel || !gGamePanel->OnHogObjectFound(name, piece, object)) return false;
    state.FoundKusok(group, name, piece);
    // The piece has to be recorded before this test, or the last one would not complete the task.
    if (state.AllKuskiFound(group, name)) state.SetComplexState(group, name, 3);
    // The panel's list is set after the piece and the state have been updated, so that it is not
    // built from the old ones.
    gGamePanel->SetHogList(name);
    return true;
  }
  state.FoundKusok(group, name, piece);
  if (state.AllKuskiFound(group, name)) state.SetComplexState(group, name, 3);
  return true;
}

bool CBaseEpisod::IsPredmetTaken(const std::wstring& /*group*/, const std::wstring& /*name*/, int /*piece*/) {
  return false;
}

// ---- items and the panel ----

void CBaseEpisod::FindPredmet(const std::wstring& name) {
  if (!gLogic) return;
  // The amount in the profile is set to the catalogue's mCount. A name missing from the push
  // catalogue changes nothing.
  if (const SPredmetInfo* item = gLogic->FindPushPredmet(name)) gUser.SetPredmet(name, item->mCount);
}

int CBaseEpisod::OpenPredmetMenu(const std::wstring& name, const std::wstring& source) {
  // The profile gets the item before either way of showing it is tried, so it is recorded even
  // when the close-up does not open and the result is 0.
  FindPredmet(name);
  if (qivcore::EqualsNoCase(source, L"predmet_menu")) {
    // The back's item close-up shows it while a back is on screen.
    return IsModal() && mBack && mBack->OpenPredmetMenu(name) ? 1 : 0;
  }
  if (gGamePanel) gGamePanel->AddPredmet(name, source, nullptr, 0);
  return 1;
}

void CBaseEpisod::ClearCursorPredmet(const std::wstring& name) {
  if (!IsModal()) return;
  if (mBack) mBack->OnPredmetCleared(name);
  // The back hears of it first, then the episode runs its own action for the item: for "key" that
  // is "gpanel_clear_p_key".
  RunAction(L"gpanel_clear_p_" + name, AC_RUN, nullptr, -1);
}

bool CBaseEpisod::FindPanelPair(const std::wstring& name, std::wstring& other) {
  return gUser.mEpisodeState.FindPairedAction(L"gpanel_mc", name, other);
}

bool CBaseEpisod::HasPanelPair(const std::wstring& name) {
  // An empty name stands for no item and is turned away before the paired actions are searched.
  if (name.empty()) return false;
  return gUser.mEpisodeState.HasPairedAction(L"gpanel_mc", name.c_str());
}

bool CBaseEpisod::IsReplacePredmet(const std::wstring& name) const {
  return gLogic && gLogic->IsReplacePredmet(name);
}

// ---- the hidden-object list ----

void CBaseEpisod::BuildHogList(std::vector<SHogListEntry>& list, const std::wstring& task) {
  SSadanieComplexInfo* entry = nullptr;
  const bool found = gUser.mEpisodeState.FindComplexSadanie(L"hog", task, entry) && entry;
  if (found && gLogic) {
    const int count = static_cast<int>(entry->mKuski.size());
    // Pieces are taken by number, not in stored order, so the lines come out the same however the
    // entry is sorted. A gap ends the walk: with pieces 1, 2 and 4 the search for 3 fails and 4
    // gets no line.
    for (int i = 1; i <= count; ++i) {
      auto piece = std::find_if(entry->mKuski.begin(), entry->mKuski.end(),
                                [i](const SKusokInfo& k) { return k.mNumber == i; });
      if (piece == entry->mKuski.end()) break;
      const std::wstring key = PieceKey(task, i);
      const SHogPredmetInfo* hog = gLogic->FindHogPredmet(key);
      // Without a catalogue text the key itself is shown, which also keeps such pieces on separate
      // lines.
      const std::wstring text = hog && !hog->mText.empty() ? hog->mText : key;
      // Pieces with equal text share one line. If 2 and 5 are both "apple", 5 joins the line made
      // for 2, as active or inactive by its own mLeft, and its mReserved is not looked at.
      auto same = std::find_if(list.begin(), list.end(), [&](const SHogListEntry& e) { return e.mText == text; });
      if (same != list.end()) {
        (piece->mLeft ? same->mActivePieces : same->mInactivePieces).push_back(i);
        continue;
      }
      SHogListEntry line;
      line.mText = text;
      line.mAppear = 1.0f;
      (piece->mLeft ? line.mActivePieces : line.mInactivePieces).push_back(i);
      // A stored line outside the list, or one an entry still to be found holds already, is given up: the
      // entry waits for a free line.
      const int stored = piece->mReserved;
      // A line counts as taken while its holder still has an active piece. When all of the
      // holder's pieces are found, another entry may use the same number.
      const bool taken = piece->mLeft && std::any_of(list.begin(), list.end(), [stored](const SHogListEntry& e) {
        return e.mSlot == stored && !e.mActivePieces.empty();
      });
      // Stored 0 means no line was given yet and is handled further down. With a list size of 12,
      // a stored 13 or -1 is rejected here, as is a 4 that an unfinished entry already holds.
      if (stored < 0 || stored > gHogListSize || (stored > 0 && taken)) {
        piece->mReserved = 0;
        // A parked piece is kept as inactive with mLeft 0, and updating of its object is turned
        // off. The loop over free lines below reverses both when it gives the entry a line.
        piece->mLeft = 0;
        line.mActivePieces.clear();
        line.mInactivePieces.assign(1, i);
        list.push_back(line);
        if (mBack) mBack->SetObjectUpdateWithRegions(key, 0);
        continue;
      }
      line.mSlot = stored;
      list.push_back(line);
      if (piece->mReserved == 0) {
        const int position = static_cast<int>(list.size());
        if (position > gHogListSize) {
          if (mBack) mBack->SetObjectUpdateWithRegions(key, 0);
        } else {
          piece->mReserved = position;
          list.back().mSlot = position;
        }
      }
    }
  }
  // Free lines go to the first parked entry, one per line.
  for (int line = 1; line <= gHogListSize; ++line) {
    const bool used = std::any_of(list.begin(), list.end(), [line](const SHogListEntry& e) {
      return e.mSlot == line && !e.mActivePieces.empty();
    });
    if (used) continue;
    // The first match in list order wins, so waiting entries move up in the order of their lowest
    // piece number.
    auto parked = std::find_if(list.begin(), list.end(), [](const SHogListEntry& e) { return e.mSlot == 0; });
    if (parked == list.end()) break;
    parked->mSlot = line;
    // The negative value sets an entry that has just moved up apart from the lines built above,
    // which start at 1.
    parked->mAppear = -1.0f;
    for (int number : parked->mInactivePieces) {
      SKusokInfo* piece = nullptr;
      if (found) {
        for (SKusokInfo& k : entry->mKuski) {
          if (k.mNumber == number) {
            piece = &k;
            break;
          }
        }
      }
      if (!piece) continue;
      piece->mLeft = 1;
      // The line is written to the profile as well, so the next build finds the entry in the same
      // place instead of handing out a new one.
      piece->mReserved = line;
      parked->mActivePieces.push_back(number);
      if (mBack) mBack->SetObjectUpdateWithRegions(PieceKey(task, number), 1);
    }
    // Cleared after the loop, since these numbers are being walked until then; leaving them would
    // list the same pieces as both active and inactive.
    parked->mInactivePieces.clear();
  }
  const std::vector<SHogListEntry> copy = list;
  TrimHogList(task, copy);
}

void CBaseEpisod::TrimHogList(const std::wstring& task, const std::vector<SHogListEntry>& list) {
  // With no more entries than lines there is nobody left waiting, so no piece has to be changed.
  if (static_cast<int>(list.size()) <= gHogListSize) return;
  SSadanieComplexInfo* entry = nullptr;
  if (!gUser.mEpisodeState.FindComplexSadanie(L"hog", task, entry) || !entry) return;
  for (const SHogListEntry& line : list) {
    // Slot 0 marks the entries that got no line. Their active pieces are set to mLeft 0 in the
    // profile, so the next BuildHogList reads them as inactive and can bring them in when a line
    // becomes free. The list passed in is not altered.
    if (line.mSlot != 0) continue;
    for (int number : line.mActivePieces) {
      for (SKusokInfo& k : entry->mKuski) {
        if (k.mNumber == number && k.mLeft == 1) {
          k.mLeft = 0;
          break;
        }
      }
    }
  }
}
