// The running episode's story state: lookups, counters, task lists, the merge on resume and the file block.
#include "Profiles/EpisodeState.h"

#include <algorithm>

#include "Profiles/ProfileStream.h"
#include "Utils.h"
#include "qivcore/Strings.h"

namespace {
// Tracks how far the player is in an episode: action tables for the episode, its scenes and their
// regions, counters per scene and region, and grouped task lists, some with numbered pieces.
// Lookups go through FindIn and do not insert; the Put forms and the two state setters index the
// map and so create a missing group. Write and Read mirror each other field by field, with text in
// 100-byte fields. The file keeps only key, name and mRef of an action, so after a Read the saved
// state is merged by MergeSaved into tables that hold the full definitions.
constexpr size_t kTextBytes = 100;
// This and the sizes below are the least an entry takes in the file, its inner lists being empty;
// Read passes them along with each count. Here 100 + 4 = 104.
constexpr size_t kCounterEntryBytes = kTextBytes + 4;                // region name, counter
// 100 + 4 * 4 = 116: the two empty maps still cost 4 bytes each for their counts.
constexpr size_t kBackCounterBytes = kTextBytes + 4 + 4 + 4 + 4;     // name, End, Beg, two empty maps
constexpr size_t kGroupBytes = kTextBytes + 4;                       // name, empty list
constexpr size_t kSadanieBytes = kTextBytes + 4 + kTextBytes;        // 204
// 100 + 4 + 4 + 4 + 100 = 212, where the last 4 is the piece count. A change to the fields in
// Write must be repeated here.
constexpr size_t kComplexBytes = kTextBytes + 4 + 4 + 4 + kTextBytes;  // with no piece
constexpr size_t kActionBytes = kTextBytes + kTextBytes + 4;         // 204
constexpr size_t kBackActionsBytes = kTextBytes + 4 + 4;             // name, empty list, no region
constexpr size_t kRegionActionsBytes = kTextBytes + 4;

// Returns null for a missing key and does not insert, unlike operator[]. The deduced return type
// gives a pointer to const for a const map, so const and non-const methods share it.
template <typename Map>
auto* FindIn(Map& map, std::wstring_view key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

// Searches by the stored number, not by position in the list; if a number occurs twice, the first
// piece is the one found.
template <typename Kuski>
auto* FindKusok(Kuski& kuski, int number) {
  auto it = std::find_if(kuski.begin(), kuski.end(), [number](const SKusokInfo& k) { return k.mNumber == number; });
  return it == kuski.end() ? nullptr : &*it;
}

// Copies as many whole characters as fit into `units` UTF-16 units, zero-filling the rest.
void StoreUnits(std::wstring_view text, char16_t* units, size_t count) {
  std::u16string u = qivcore::ToUtf16(text);
  if (u.size() > count) {
    size_t cut = count;
    // Avoids splitting a surrogate pair. With count 4 and five units whose last two form a pair,
    // u[3] is the high half, so cut drops to 3 and the pair is left out whole. The test for cut >
    // 0 guards the index when count is 0.
    if (cut > 0 && u[cut - 1] >= 0xD800 && u[cut - 1] <= 0xDBFF) --cut;
    u.resize(cut);
  }
  // Zeroing the whole range first removes the tail of a longer earlier text, which would otherwise
  // follow the new one and be written to the file.
  std::fill(units, units + count, u'\0');
  std::copy(u.begin(), u.end(), units);
}

// Copies only mRef, and only for keys present in both tables. An action missing from the save
// keeps its current mRef, and a saved action that no longer has a definition is dropped.
void TakeRefs(TActionTable& into, const TActionTable& saved) {
  for (auto& [key, action] : into) {
    if (const SAction* s = FindIn(saved, key)) action.mRef = s->mRef;
  }
}

// Steps and branches are not written; each action costs 100 + 100 + 4 = 204 bytes, the size
// ReadActions expects.
void WriteActions(CProfileWriter& out, const TActionTable& table) {
  out.WriteCount(table.size());
  for (const auto& [key, action] : table) {
    out.WriteText(key, kTextBytes);
    out.WriteText(action.mName, kTextBytes);
    out.WriteI32(action.mRef);
  }
}

// Empties the table before reading. On failure it returns false with the actions read so far still
// in the table.
bool ReadActions(CProfileReader& in, TActionTable& table) {
  table.clear();
  size_t count = 0;
  if (!in.ReadCount(count, kActionBytes)) return false;
  for (size_t i = 0; i < count; ++i) {
    std::wstring key;
    SAction action;  // result 1, no branches, no steps: the story logic merges the definitions back in
    if (!in.ReadText(key, kTextBytes) || !in.ReadText(action.mName, kTextBytes) || !in.ReadI32(action.mRef))
      return false;
    // A repeated key keeps its first action, because emplace does not overwrite.
    table.emplace(std::move(key), std::move(action));
  }
  return true;
}

void WriteCounterMap(CProfileWriter& out, const TTextMap<int32_t>& map) {
  out.WriteCount(map.size());
  for (const auto& [region, value] : map) {
    out.WriteText(region, kTextBytes);
    out.WriteI32(value);
  }
}

// Does not clear the map, unlike ReadActions; the caller must pass an empty one, as Read does with
// its fresh SBackCounterInfo.
bool ReadCounterMap(CProfileReader& in, TTextMap<int32_t>& map) {
  size_t count = 0;
  if (!in.ReadCount(count, kCounterEntryBytes)) return false;
  for (size_t i = 0; i < count; ++i) {
    std::wstring region;
    int32_t value = 0;
    if (!in.ReadText(region, kTextBytes) || !in.ReadI32(value)) return false;
    map.emplace(std::move(region), value);
  }
  return true;
}
}  // namespace

// Ends at the first zero unit. If there is none, which is possible when the units came straight
// from the file, find returns the end and the full array is used without reading past it.
std::wstring SKusokInfo::GetText() const {
  const auto end = std::find(mText.begin(), mText.end(), u'\0');
  return qivcore::FromUtf16(std::u16string_view(mText.data(), static_cast<size_t>(end - mText.begin())));
}

// Text that is too long is cut to kTextUnits - 1 units, since the last unit is reserved for the
// terminator.
void SKusokInfo::SetText(std::wstring_view text) {
  StoreUnits(text, mText.data(), kTextUnits - 1);
  mText[kTextUnits - 1] = u'\0';
}

// Leaves mName and the two reserved fields as they are; Read overwrites those directly after
// calling this.
void SEpisodeState::Reset() {
  mActions = SActionTables();
  mBackCounters.clear();
  mSadanies.clear();
  mComplexSadanies.clear();
  mBackName.clear();
  mBackIsHog = 0;
  mEnd = 0;
}

// Meant to be called on the state that holds the action definitions. Counters and task lists are
// replaced by the saved ones, but the action tables are kept and only take over mRef, since
// actions read from a file have no steps or branches.
void SEpisodeState::MergeSaved(const SEpisodeState& saved) {
  mName = saved.mName;
  mBackName = saved.mBackName;
  mBackIsHog = saved.mBackIsHog;
  mEnd = saved.mEnd;
  mReserved2 = saved.mReserved2;
  mReserved1 = saved.mReserved1;
  // Merging a state into itself can stop here, as everything below would only copy data onto
  // itself.
  if (&saved == this) return;
  mBackCounters = saved.mBackCounters;
  mSadanies = saved.mSadanies;
  mComplexSadanies = saved.mComplexSadanies;

  TakeRefs(mActions.mActions, saved.mActions.mActions);
  // Goes through the current scenes, not the saved ones, so no scene or region is added from the
  // save; one without saved data keeps its values.
  for (auto& [back, actions] : mActions.mBacks) {
    const SBackActions* savedBack = FindIn(saved.mActions.mBacks, back);
    if (!savedBack) continue;
    TakeRefs(actions.mActions, savedBack->mActions);
    for (auto& [region, table] : actions.mRegions) {
      if (const TActionTable* savedRegion = FindIn(savedBack->mRegions, region)) TakeRefs(table, *savedRegion);
    }
  }
}

// On failure out is left untouched, so callers must test the result. On success it points into the
// table and is valid until that entry is removed, for example by Reset.
bool SEpisodeState::FindAction(std::wstring_view action, SAction*& out) {
  SAction* a = FindIn(mActions.mActions, action);
  if (!a) return false;
  out = a;
  return true;
}

// Searches the scene's own actions only, neither the episode's table nor those of the scene's
// regions.
bool SEpisodeState::FindBackAction(std::wstring_view back, std::wstring_view action, SAction*& out) {
  SBackActions* b = FindIn(mActions.mBacks, back);
  SAction* a = b ? FindIn(b->mActions, action) : nullptr;
  if (!a) return false;
  out = a;
  return true;
}

// Each step depends on the one before: an unknown scene or region yields null and ends the search
// with false.
bool SEpisodeState::FindRegionAction(std::wstring_view back, std::wstring_view region, std::wstring_view action,
                                     SAction*& out) {
  SBackActions* b = FindIn(mActions.mBacks, back);
  TActionTable* r = b ? FindIn(b->mRegions, region) : nullptr;
  SAction* a = r ? FindIn(*r, action) : nullptr;
  if (!a) return false;
  out = a;
  return true;
}

namespace {
// Visits every action key in the order the paired-action queries search: the episode's, then per scene the
// scene's own and each region's. Stops when `visit` returns true.
template <typename Visit>
bool VisitActionKeys(const SActionTables& tables, Visit visit) {
  for (const auto& entry : tables.mActions)
    if (visit(entry.first)) return true;
  for (const auto& [back, actions] : tables.mBacks) {
    for (const auto& entry : actions.mActions)
      if (visit(entry.first)) return true;
    for (const auto& [region, table] : actions.mRegions)
      for (const auto& entry : table)
        if (visit(entry.first)) return true;
  }
  return false;
}

// The length test comes first, so a key shorter than the prefix is refused before any text is
// compared.
bool StartsWithNoCase(std::wstring_view key, std::wstring_view prefix) {
  return key.size() >= prefix.size() && qivcore::EqualsNoCase(key.substr(0, prefix.size()), prefix);
}
}  // namespace

// With a null name the prefix alone decides. Otherwise the name must stand as a whole part between
// underscores: for prefix "Use" and name "key", "Use_key_door" matches at position 4, while
// "Use_keyring_door" fails because an "r" follows. The prefix ignores case, the name does not.
bool SEpisodeState::HasPairedAction(std::wstring_view prefix, const wchar_t* name) const {
  return VisitActionKeys(mActions, [&](const std::wstring& key) {
    if (!StartsWithNoCase(key, prefix)) return false;
    if (!name) return true;
    const std::wstring_view part(name);
    const size_t pos = key.find(part, prefix.size());
    // The test for pos == 0, possible with an empty prefix, must precede key[pos - 1], which would
    // otherwise index before the string.
    if (pos == std::wstring::npos || pos == 0 || key[pos - 1] != L'_') return false;
    const size_t after = pos + part.size();
    // Comparing with the size first keeps key[after] from being needed when the name ends the key.
    return after == key.size() || key[after] == L'_';
  });
}

// Gives the partner of name in the first fitting key: prefix "Use" and name "key" turn
// "Use_key_door" into "door", and name "door" gives "key". Since other is cleared at the start, it
// is empty when the result is false.
bool SEpisodeState::FindPairedAction(std::wstring_view prefix, std::wstring_view name, std::wstring& other) const {
  other.clear();
  return VisitActionKeys(mActions, [&](const std::wstring& key) {
    if (!StartsWithNoCase(key, prefix)) return false;
    // The search starts behind the prefix, so the prefix must be passed without its underscore;
    // with "Use_" the next underscore would be found and only "door" would remain. Characters
    // between prefix and underscore are skipped, so "Use2_key_door" fits "Use" as well.
    const size_t bar = key.find(L'_', prefix.size());
    if (bar == std::wstring::npos) return false;
    std::vector<std::wstring> parts;
    SplitString(key.substr(bar + 1), L"_", parts);
    if (parts.size() != 2) return false;
    if (parts[0] == name) other = parts[1];
    else if (parts[1] == name) other = parts[0];
    else return false;
    return true;
  });
}

bool SEpisodeState::FindBackCounters(std::wstring_view back, SBackCounterInfo*& out) {
  SBackCounterInfo* c = FindIn(mBackCounters, back);
  if (!c) return false;
  out = c;
  return true;
}

// Has no lower limit, so the counter can go below zero; IsBackComplete accepts that because it
// tests for less than 1. An unknown scene is ignored.
void SEpisodeState::DecBackEnd(std::wstring_view back) {
  if (SBackCounterInfo* c = FindIn(mBackCounters, back)) --c->mEnd;
}

// A scene without counters counts as complete, as it has nothing left to do.
bool SEpisodeState::IsBackComplete(std::wstring_view back) const {
  const SBackCounterInfo* c = FindIn(mBackCounters, back);
  return !c || c->mEnd < 1;
}

// Takes one off and does not set zero: with mBeg at 2, IsBackBeg is still true after one call and
// turns false after the second.
void SEpisodeState::ClearBackBeg(std::wstring_view back) {
  if (SBackCounterInfo* c = FindIn(mBackCounters, back)) --c->mBeg;
}

// Here too a missing entry gives true, so a scene without counters is treated as one whose mBeg is
// still positive.
bool SEpisodeState::IsBackBeg(std::wstring_view back) const {
  const SBackCounterInfo* c = FindIn(mBackCounters, back);
  return !c || c->mBeg > 0;
}

// The pointer to member selects which of the scene's two region maps is searched, so one lookup
// serves both mRegionEnd and mRegionBeg. Null means that the scene or the region is unknown.
int32_t* SEpisodeState::FindRegionCounter(TTextMap<int32_t> SBackCounterInfo::*map, std::wstring_view back,
                                          std::wstring_view region) {
  SBackCounterInfo* c = FindIn(mBackCounters, back);
  return c ? FindIn(c->*map, region) : nullptr;
}

// Changes existing counters only and raises negative values to 0: passing -3 stores 0.
void SEpisodeState::SetRegionEnd(std::wstring_view back, std::wstring_view region, int value) {
  if (int32_t* end = FindRegionCounter(&SBackCounterInfo::mRegionEnd, back, region)) *end = value < 0 ? 0 : value;
}

void SEpisodeState::DecRegionEnd(std::wstring_view back, std::wstring_view region) {
  if (int32_t* end = FindRegionCounter(&SBackCounterInfo::mRegionEnd, back, region)) --*end;
}

// Repeats the lookup by hand because FindRegionCounter is not const. A missing scene or region
// counts as complete.
bool SEpisodeState::IsRegionComplete(std::wstring_view back, std::wstring_view region) const {
  const SBackCounterInfo* c = FindIn(mBackCounters, back);
  const int32_t* end = c ? FindIn(c->mRegionEnd, region) : nullptr;
  return !end || *end <= 0;
}

void SEpisodeState::ClearRegionBeg(std::wstring_view back, std::wstring_view region) {
  if (int32_t* beg = FindRegionCounter(&SBackCounterInfo::mRegionBeg, back, region)) --*beg;
}

bool SEpisodeState::FindSadanie(std::wstring_view group, std::wstring_view item, SSadanieInfo*& out) {
  auto* list = FindIn(mSadanies, group);
  SSadanieInfo* entry = list ? list->Find(item) : nullptr;
  if (!entry) return false;
  out = entry;
  return true;
}

// Returns 0 for a missing task, which cannot be told apart from a stored state of 0; use
// FindSadanie where that matters.
int SEpisodeState::GetSadanieState(std::wstring_view group, std::wstring_view item) const {
  const auto* list = FindIn(mSadanies, group);
  const SSadanieInfo* entry = list ? list->Find(item) : nullptr;
  return entry ? entry->mState : 0;
}

void SEpisodeState::SetSadanieText(std::wstring_view group, std::wstring_view item, std::wstring_view text) {
  SSadanieInfo* entry = nullptr;
  if (FindSadanie(group, item, entry)) entry->mText = text;
}

// Walks from the newest entry back and takes the first with state 1 and a text. For states 1, 1, 0
// with texts "a", "b", "c" it gives "b". Without a hit, text is unchanged.
bool SEpisodeState::GetLastSadanieText(std::wstring_view group, std::wstring& text) const {
  const auto* list = FindIn(mSadanies, group);
  if (!list) return false;
  for (auto it = list->rbegin(); it != list->rend(); ++it) {
    if (it->mState == 1 && !it->mText.empty()) {
      text = it->mText;
      return true;
    }
  }
  return false;
}

// An existing task is overwritten where it stands and a new one goes to the end. The position
// matters, because GetLastSadanieText searches from the end.
void SEpisodeState::PutSadanie(std::wstring_view group, const SSadanieInfo& info) {
  auto& list = mSadanies[std::wstring(group)];
  if (SSadanieInfo* entry = list.Find(info.mName)) *entry = info;
  else list.push_back(info);
}

// False is not a failure here: it means the task did not exist and has just been added with this
// state and an empty text.
bool SEpisodeState::SetSadanieState(std::wstring_view group, std::wstring_view item, int state) {
  auto& list = mSadanies[std::wstring(group)];
  if (SSadanieInfo* entry = list.Find(item)) {
    entry->mState = state;
    return true;
  }
  list.push_back(SSadanieInfo{std::wstring(item), state, {}});
  return false;
}

// The group stays in the map even when its last task is removed, and is then written with a count
// of 0.
bool SEpisodeState::DeleteSadanie(std::wstring_view group, std::wstring_view item) {
  auto* list = FindIn(mSadanies, group);
  SSadanieInfo* entry = list ? list->Find(item) : nullptr;
  if (!entry) return false;
  list->Erase(entry);
  return true;
}

const SSadanieComplexInfo* SEpisodeState::FindComplex(std::wstring_view group, std::wstring_view name) const {
  const auto* list = FindIn(mComplexSadanies, group);
  return list ? list->Find(name) : nullptr;
}

bool SEpisodeState::FindComplexSadanie(std::wstring_view group, std::wstring_view name,
                                       SSadanieComplexInfo*& out) {
  auto* list = FindIn(mComplexSadanies, group);
  SSadanieComplexInfo* task = list ? list->Find(name) : nullptr;
  if (!task) return false;
  out = task;
  return true;
}

int SEpisodeState::GetComplexState(std::wstring_view group, std::wstring_view name) const {
  const SSadanieComplexInfo* task = FindComplex(group, name);
  return task ? task->mState : 0;
}

// Unlike SetSadanieState it does not add a missing task, because a state alone does not supply the
// pieces; it returns false instead.
bool SEpisodeState::SetComplexState(std::wstring_view group, std::wstring_view name, int state) {
  auto& list = mComplexSadanies[std::wstring(group)];
  SSadanieComplexInfo* task = list.Find(name);
  if (!task) return false;
  task->mState = state;
  return true;
}

void SEpisodeState::SetComplexText(std::wstring_view group, std::wstring_view name, std::wstring_view text) {
  SSadanieComplexInfo* task = nullptr;
  if (FindComplexSadanie(group, name, task)) task->mText = text;
}

// Replaces the whole task, pieces included, so progress held in mLeft is overwritten by what info
// carries.
void SEpisodeState::PutComplexSadanie(std::wstring_view group, const SSadanieComplexInfo& info) {
  auto& list = mComplexSadanies[std::wstring(group)];
  if (SSadanieComplexInfo* task = list.Find(info.mName)) *task = info;
  else list.push_back(info);
}

bool SEpisodeState::DeleteComplexSadanie(std::wstring_view group, std::wstring_view name) {
  auto* list = FindIn(mComplexSadanies, group);
  SSadanieComplexInfo* task = list ? list->Find(name) : nullptr;
  if (!task) return false;
  list->Erase(task);
  return true;
}

// Marks the piece by setting mLeft to 0. Calling it again for the same piece returns true again,
// so the result says that the piece exists, not that it was newly found.
bool SEpisodeState::FoundKusok(std::wstring_view group, std::wstring_view name, int number) {
  SSadanieComplexInfo* task = nullptr;
  if (!FindComplexSadanie(group, name, task)) return false;
  SKusokInfo* kusok = FindKusok(task->mKuski, number);
  if (!kusok) return false;
  kusok->mLeft = 0;
  return true;
}

// Has to be asked before FoundKusok marks the final piece: with mLeft values 0, 0, 1 the count is
// 1 and the answer true, but once the last is marked the count is 0 and the answer false.
bool SEpisodeState::IsLastKusok(std::wstring_view group, std::wstring_view name, int number) const {
  const SSadanieComplexInfo* task = FindComplex(group, name);
  if (!task || !FindKusok(task->mKuski, number)) return false;
  return std::count_if(task->mKuski.begin(), task->mKuski.end(), [](const SKusokInfo& k) { return k.mLeft != 0; }) ==
         1;
}

// The check for the task is needed because GetKuskiLeft also returns 0 for an unknown one. A known
// task without pieces counts as fully found.
bool SEpisodeState::AllKuskiFound(std::wstring_view group, std::wstring_view name) const {
  const SSadanieComplexInfo* task = FindComplex(group, name);
  return task && GetKuskiLeft(group, name) == 0;
}

// Counts pieces and does not add up mLeft: the values 1, 0, 3 give 2.
int SEpisodeState::GetKuskiLeft(std::wstring_view group, std::wstring_view name) const {
  const SSadanieComplexInfo* task = FindComplex(group, name);
  if (!task) return 0;
  return static_cast<int>(
      std::count_if(task->mKuski.begin(), task->mKuski.end(), [](const SKusokInfo& k) { return k.mLeft != 0; }));
}

bool SEpisodeState::GetKusokText(std::wstring_view group, std::wstring_view name, int number,
                                 std::wstring& text) const {
  const SSadanieComplexInfo* task = FindComplex(group, name);
  const SKusokInfo* kusok = task ? FindKusok(task->mKuski, number) : nullptr;
  if (!kusok) return false;
  text = kusok->GetText();
  return true;
}

// Long text is shortened by SKusokInfo::SetText; an unknown task or piece is silently ignored.
void SEpisodeState::SetKusokText(std::wstring_view group, std::wstring_view name, int number,
                                 std::wstring_view text) {
  SSadanieComplexInfo* task = nullptr;
  if (!FindComplexSadanie(group, name, task)) return;
  if (SKusokInfo* kusok = FindKusok(task->mKuski, number)) kusok->SetText(text);
}

// The order here is the file format. Note that mReserved1 goes out before mReserved2, and Read
// depends on exactly that order and on the field types.
void SEpisodeState::Write(CProfileWriter& out) const {
  out.WriteText(mName, kTextBytes);
  out.WriteText(mBackName, kTextBytes);
  out.WriteI32(mBackIsHog);
  out.WriteI32(mReserved1);
  out.WriteF32(mReserved2);
  out.WriteI32(mEnd);

  out.WriteCount(mBackCounters.size());
  for (const auto& [back, counters] : mBackCounters) {
    out.WriteText(back, kTextBytes);
    out.WriteI32(counters.mEnd);
    out.WriteI32(counters.mBeg);
    WriteCounterMap(out, counters.mRegionEnd);
    WriteCounterMap(out, counters.mRegionBeg);
  }

  out.WriteCount(mSadanies.size());
  for (const auto& [group, list] : mSadanies) {
    out.WriteText(group, kTextBytes);
    out.WriteCount(list.size());
    for (const SSadanieInfo& s : list) {
      out.WriteText(s.mName, kTextBytes);
      out.WriteI32(s.mState);
      out.WriteText(s.mText, kTextBytes);
    }
  }

  out.WriteCount(mComplexSadanies.size());
  for (const auto& [group, list] : mComplexSadanies) {
    out.WriteText(group, kTextBytes);
    out.WriteCount(list.size());
    for (const SSadanieComplexInfo& s : list) {
      out.WriteText(s.mName, kTextBytes);
      out.WriteI32(s.mState);
      out.WriteI32(s.mValue2);
      out.WriteCount(s.mKuski.size());
      for (const SKusokInfo& k : s.mKuski) {
        out.WriteI32(k.mNumber);
        out.WriteI32(k.mLeft);
        out.WriteI32(k.mReserved);
        // Writes the fixed array in full with no length before it, so each piece takes the same
        // space whatever its text.
        out.WriteUnits(k.mText);
      }
      out.WriteText(s.mText, kTextBytes);
    }
  }

  // The episode's table comes first, then each scene with its own actions followed by its regions,
  // the nesting that the end of Read walks again.
  WriteActions(out, mActions.mActions);
  out.WriteCount(mActions.mBacks.size());
  for (const auto& [back, actions] : mActions.mBacks) {
    out.WriteText(back, kTextBytes);
    WriteActions(out, actions.mActions);
    out.WriteCount(actions.mRegions.size());
    for (const auto& [region, table] : actions.mRegions) {
      out.WriteText(region, kTextBytes);
      WriteActions(out, table);
    }
  }
}

// Returns false at the first field that fails, with the parts read up to then left in place, so a
// state whose read failed is incomplete. Reset comes first because the emplace calls below would
// keep old entries.
bool SEpisodeState::Read(CProfileReader& in) {
  Reset();
  if (!in.ReadText(mName, kTextBytes) || !in.ReadText(mBackName, kTextBytes) || !in.ReadI32(mBackIsHog) ||
      !in.ReadI32(mReserved1) || !in.ReadF32(mReserved2) || !in.ReadI32(mEnd))
    return false;

  size_t backs = 0;
  if (!in.ReadCount(backs, kBackCounterBytes)) return false;
  for (size_t i = 0; i < backs; ++i) {
    std::wstring back;
    SBackCounterInfo counters;
    if (!in.ReadText(back, kTextBytes) || !in.ReadI32(counters.mEnd) || !in.ReadI32(counters.mBeg) ||
        !ReadCounterMap(in, counters.mRegionEnd) || !ReadCounterMap(in, counters.mRegionBeg))
      return false;
    // Stored only once all counters of the scene were read; if a scene name repeats, the first
    // entry stays.
    mBackCounters.emplace(std::move(back), std::move(counters));
  }

  size_t groups = 0;
  if (!in.ReadCount(groups, kGroupBytes)) return false;
  for (size_t g = 0; g < groups; ++g) {
    std::wstring group;
    size_t count = 0;
    if (!in.ReadText(group, kTextBytes) || !in.ReadCount(count, kSadanieBytes)) return false;
    CTaskList<SSadanieInfo> list;
    for (size_t i = 0; i < count; ++i) {
      SSadanieInfo s;
      if (!in.ReadText(s.mName, kTextBytes) || !in.ReadI32(s.mState) || !in.ReadText(s.mText, kTextBytes))
        return false;
      list.push_back(std::move(s));
    }
    mSadanies.emplace(std::move(group), std::move(list));
  }

  if (!in.ReadCount(groups, kGroupBytes)) return false;
  for (size_t g = 0; g < groups; ++g) {
    std::wstring group;
    size_t count = 0;
    if (!in.ReadText(group, kTextBytes) || !in.ReadCount(count, kComplexBytes)) return false;
    CTaskList<SSadanieComplexInfo> list;
    for (size_t i = 0; i < count; ++i) {
      SSadanieComplexInfo s;
      size_t kuski = 0;
      // Pieces are limited by kMaxKuski and sized by sizeof(SKusokInfo). A member added to the
      // struct but not to the file would raise that size above what a piece really occupies.
      if (!in.ReadText(s.mName, kTextBytes) || !in.ReadI32(s.mState) || !in.ReadI32(s.mValue2) ||
          !in.ReadCount(kuski, sizeof(SKusokInfo), kMaxKuski))
        return false;
      // The pieces are created first and then filled in place, which is done only after ReadCount
      // has accepted the number.
      s.mKuski.resize(kuski);
      for (SKusokInfo& k : s.mKuski) {
        if (!in.ReadI32(k.mNumber) || !in.ReadI32(k.mLeft) || !in.ReadI32(k.mReserved) || !in.ReadUnits(k.mText))
          return false;
      }
      // The task's text follows its pieces in the file, so it cannot be read together with the
      // name and state above.
      if (!in.ReadText(s.mText, kTextBytes)) return false;
      list.push_back(std::move(s));
    }
    mComplexSadanies.emplace(std::move(group), std::move(list));
  }

  if (!ReadActions(in, mActions.mActions)) return false;
  size_t backActions = 0;
  if (!in.ReadCount(backActions, kBackActionsBytes)) return false;
  for (size_t i = 0; i < backActions; ++i) {
    std::wstring back;
    SBackActions actions;
    size_t regions = 0;
    if (!in.ReadText(back, kTextBytes) || !ReadActions(in, actions.mActions) ||
        !in.ReadCount(regions, kRegionActionsBytes))
      return false;
    for (size_t r = 0; r < regions; ++r) {
      std::wstring region;
      TActionTable table;
      if (!in.ReadText(region, kTextBytes) || !ReadActions(in, table)) return false;
      actions.mRegions.emplace(std::move(region), std::move(table));
    }
    // The scene enters the table after its regions are complete; a failure inside them discards
    // the whole scene.
    mActions.mBacks.emplace(std::move(back), std::move(actions));
  }
  return true;
}
