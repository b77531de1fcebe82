// The story progress of the running episode: its script actions at three levels (episode, scene, region of a
// scene) with their use counters, the End and Beg counters of each scene and region, the episode's End
// counter, the scene the player is in, and the task ("Sadanie") lists, simple and complex (with pieces,
// "kuski", found one by one). Every map compares its keys exactly, in UTF-16 unit order; inserting a present key
// keeps the present entry. List lookups take the first entry of that name. No operation fails loudly: absent
// names give false, 0, empty or no effect.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Logic/Action.h"
#include "Profiles/TextOrder.h"

class CProfileWriter;
class CProfileReader;

// One piece of a complex task. Its file form is its 112 bytes as they lie in memory.
struct SKusokInfo {
  static constexpr size_t kTextUnits = 50;

  int32_t mNumber = 0;
  int32_t mLeft = 0;      // non-zero while the piece is still to be found
  int32_t mReserved = 0;  // carried and saved
  std::array<char16_t, kTextUnits> mText{};  // at most 49 units, then zero units

  // The text up to its terminator (all 50 units when there is none).
  std::wstring GetText() const;
  // Cuts the text to 49 units and zeroes the rest of the array.
  void SetText(std::wstring_view text);
};
static_assert(sizeof(SKusokInfo) == 112, "a piece is 112 bytes in the profile file");

// A simple task: an item of a group with its state (scripts use 1, 2 and 3; 0 means not listed) and text.
struct SSadanieInfo {
  std::wstring mName;
  int32_t mState = 0;
  std::wstring mText;
};

// A complex task with its pieces in the order they were given.
struct SSadanieComplexInfo {
  std::wstring mName;
  int32_t mState = 0;
  int32_t mValue2 = 0;
  std::vector<SKusokInfo> mKuski;
  std::wstring mText;
};

// A scene's counters: things left to do (complete below 1) and first-visit actions still to run (above 0),
// and the same two per region of the scene.
struct SBackCounterInfo {
  int32_t mEnd = 0;
  int32_t mBeg = 0;
  TTextMap<int32_t> mRegionEnd;
  TTextMap<int32_t> mRegionBeg;
};

// The actions of one scene and of each of its regions.
struct SBackActions {
  TActionTable mActions;
  TTextMap<TActionTable> mRegions;
};

// The episode's actions and, per scene, the scene's and its regions' actions.
struct SActionTables {
  TActionTable mActions;
  TTextMap<SBackActions> mBacks;
};

// The tasks of one group in the order they were put, with an index of their names, so that a task is found at
// once however long a script makes the list (the first task of a name is the one found). A task's name is not
// changed in place: a task of another name is put, or erased and put again.
template <typename Task>
class CTaskList {
public:
  CTaskList() = default;
  CTaskList(std::initializer_list<Task> tasks) {
    for (const Task& task : tasks) push_back(task);
  }

  size_t size() const { return mTasks.size(); }
  bool empty() const { return mTasks.empty(); }
  Task& operator[](size_t i) { return mTasks[i]; }
  const Task& operator[](size_t i) const { return mTasks[i]; }
  auto begin() { return mTasks.begin(); }
  auto end() { return mTasks.end(); }
  auto begin() const { return mTasks.begin(); }
  auto end() const { return mTasks.end(); }
  auto rbegin() const { return mTasks.rbegin(); }
  auto rend() const { return mTasks.rend(); }

  void push_back(Task task) {
    mFirst.try_emplace(task.mName, mTasks.size());
    mTasks.push_back(std::move(task));
  }
  Task* Find(std::wstring_view name) {
    const auto it = mFirst.find(name);
    return it == mFirst.end() ? nullptr : &mTasks[it->second];
  }
  const Task* Find(std::wstring_view name) const { return const_cast<CTaskList*>(this)->Find(name); }
  // Erases a task of this list. The last task (the one a script puts again and again) goes at once; any other
  // moves the tasks after it and the index is built again.
  void Erase(const Task* task) {
    const size_t at = static_cast<size_t>(task - mTasks.data());
    if (at + 1 == mTasks.size()) {
      const auto it = mFirst.find(std::wstring_view(mTasks[at].mName));
      if (it != mFirst.end() && it->second == at) mFirst.erase(it);
      mTasks.pop_back();
      return;
    }
    mTasks.erase(mTasks.begin() + static_cast<std::ptrdiff_t>(at));
    mFirst.clear();
    for (size_t i = 0; i < mTasks.size(); ++i) mFirst.try_emplace(mTasks[i].mName, i);
  }

private:
  struct SHash {
    using is_transparent = void;
    size_t operator()(std::wstring_view text) const { return std::hash<std::wstring_view>{}(text); }
  };
  std::vector<Task> mTasks;
  std::unordered_map<std::wstring, size_t, SHash, std::equal_to<>> mFirst;  // name to its first task
};

using TSadanieLists = TTextMap<CTaskList<SSadanieInfo>>;
using TComplexSadanieLists = TTextMap<CTaskList<SSadanieComplexInfo>>;

struct SEpisodeState {
  std::wstring mName;      // the episode's name
  std::wstring mBackName;  // the scene the player is in, entered again on resume
  int32_t mBackIsHog = 0;  // 1 when mBackName is a hidden-object scene
  int32_t mReserved1 = 0;
  float mReserved2 = 0;
  SActionTables mActions;
  TTextMap<SBackCounterInfo> mBackCounters;
  TSadanieLists mSadanies;
  TComplexSadanieLists mComplexSadanies;
  int32_t mEnd = 0;  // the episode's End counter

  // Empties the actions, counters and task lists, the scene name, mBackIsHog and mEnd; keeps mName and the
  // two reserved values.
  void Reset();
  // Builds a resumed episode on a copy of its start state: takes the saved names, numbers, counters and task
  // lists, and the saved use counter of every action present in both (the definitions stay this state's).
  void MergeSaved(const SEpisodeState& saved);

  // Actions, found exactly; `out` points at the stored action.
  bool FindAction(std::wstring_view action, SAction*& out);
  bool FindBackAction(std::wstring_view back, std::wstring_view action, SAction*& out);
  bool FindRegionAction(std::wstring_view back, std::wstring_view region, std::wstring_view action,
                        SAction*& out);
  // Paired actions are named prefix_A_B. True when an action key starts with `prefix` (ignoring case) and
  // holds `name` as one of its parts (a null name: any such key).
  bool HasPairedAction(std::wstring_view prefix, const wchar_t* name) const;
  // The other part of the first paired action that has `name` as one of its two parts; `other` is emptied
  // first and stays empty when there is none.
  bool FindPairedAction(std::wstring_view prefix, std::wstring_view name, std::wstring& other) const;

  // Scene and region counters.
  bool FindBackCounters(std::wstring_view back, SBackCounterInfo*& out);
  void DecBackEnd(std::wstring_view back);
  bool IsBackComplete(std::wstring_view back) const;
  void ClearBackBeg(std::wstring_view back);
  bool IsBackBeg(std::wstring_view back) const;
  void SetRegionEnd(std::wstring_view back, std::wstring_view region, int value);
  void DecRegionEnd(std::wstring_view back, std::wstring_view region);
  bool IsRegionComplete(std::wstring_view back, std::wstring_view region) const;
  void ClearRegionBeg(std::wstring_view back, std::wstring_view region);

  // Simple tasks.
  bool FindSadanie(std::wstring_view group, std::wstring_view item, SSadanieInfo*& out);
  int GetSadanieState(std::wstring_view group, std::wstring_view item) const;
  void SetSadanieText(std::wstring_view group, std::wstring_view item, std::wstring_view text);
  bool GetLastSadanieText(std::wstring_view group, std::wstring& text) const;
  void PutSadanie(std::wstring_view group, const SSadanieInfo& info);
  // True when the item existed; otherwise it is appended with an empty text.
  bool SetSadanieState(std::wstring_view group, std::wstring_view item, int state);
  bool DeleteSadanie(std::wstring_view group, std::wstring_view item);

  // Complex tasks and their pieces.
  bool FindComplexSadanie(std::wstring_view group, std::wstring_view name, SSadanieComplexInfo*& out);
  int GetComplexState(std::wstring_view group, std::wstring_view name) const;
  // Creates the group when absent; sets the state of an existing task only. True when the task existed.
  bool SetComplexState(std::wstring_view group, std::wstring_view name, int state);
  void SetComplexText(std::wstring_view group, std::wstring_view name, std::wstring_view text);
  void PutComplexSadanie(std::wstring_view group, const SSadanieComplexInfo& info);
  bool DeleteComplexSadanie(std::wstring_view group, std::wstring_view name);
  bool FoundKusok(std::wstring_view group, std::wstring_view name, int number);
  // True when the task has a piece of that number and exactly one piece is still to be found.
  bool IsLastKusok(std::wstring_view group, std::wstring_view name, int number) const;
  bool AllKuskiFound(std::wstring_view group, std::wstring_view name) const;
  int GetKuskiLeft(std::wstring_view group, std::wstring_view name) const;
  bool GetKusokText(std::wstring_view group, std::wstring_view name, int number, std::wstring& text) const;
  void SetKusokText(std::wstring_view group, std::wstring_view name, int number, std::wstring_view text);

  // The episode-state block of the profile file; `Read` resets first and keeps only the actions' names and
  // use counters. False on a short or bad file.
  void Write(CProfileWriter& out) const;
  [[nodiscard]] bool Read(CProfileReader& in);

  // Pieces per task that a file may hold.
  static constexpr size_t kMaxKuski = 50000;

private:
  const SSadanieComplexInfo* FindComplex(std::wstring_view group, std::wstring_view name) const;
  int32_t* FindRegionCounter(TTextMap<int32_t> SBackCounterInfo::*map, std::wstring_view back,
                             std::wstring_view region);
};
