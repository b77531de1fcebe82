// CActionInterpreter: runs script actions by name for one owner, a scene or the episode. It holds the
// owner's running-actions list and its queue of delayed steps, and runs an action through the branch scheme
// ("_if1" .. "_if15"), its conditions and use counter, the recursion guard and the code-side hook. What it
// runs on is the owner's: its table, its steps, its hook and what its conditions ask, through IActionHost, so
// that an override in a level, a region or a concrete scene answers where the owner would.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "Logic/Action.h"
#include "Logic/ActionRunning.h"

// What an object condition asks of a scene's record.
enum class EObjectQuery { TriangleVisible, ObjectVisible, ObjectUpdate };
// What a task condition asks of the episode's task states.
enum class ETaskQuery { Visible, Open, Deleted };
// What an item condition asks of the player: the inventory holds the item, or the cursor does.
enum class EItemQuery { InInventory, OnCursor };

// IActionHost: the owner of an interpreter, as far as owners differ. The interpreter runs the branches, the
// conditions and the recursion guard itself; it asks the owner for its table and its recursion message, runs
// its steps and its code-side hook through it (virtual operations that the level and the region, and the
// concrete scenes, override), and leaves to it the questions of the conditions, which a scene and the
// episode answer from different places.
class IActionHost {
 public:
  virtual ~IActionHost() = default;

  // The owner's table entry of that name; false when it has none.
  virtual bool FindAction(const std::wstring& name, SAction*& out) = 0;
  // The code side of an action; its answer passes through.
  virtual int OnAction(const std::wstring& name, int call) = 0;
  virtual int ExecuteStep(SActionStep& step, int call, int randomize) = 0;
  // Logs a refused recursion of the action or branch `name`, naming the owner.
  virtual void LogRecursion(const std::wstring& name) const = 0;

  // The object `mPar1` of an object condition, in the scene and region the condition names (`mPar2`,
  // `mPar3`) as this owner reads them; false for a scene or region it cannot reach.
  virtual bool QueryObject(EObjectQuery what, const SActionCondition& condition) = 0;
  // A task's state (Visible: 1 or 2, Open: 1, Deleted: 3); false without an episode.
  virtual bool QueryTask(ETaskQuery what, bool complex, const std::wstring& group, const std::wstring& name) = 0;
  // The complex task is listed with exactly `count` pieces left; false without an episode.
  virtual bool QueryPiecesLeft(const std::wstring& group, const std::wstring& name, int count) = 0;
  // The player holds the item (OnCursor with an empty name or "Empty": the cursor holds nothing).
  virtual bool QueryItem(EItemQuery what, const std::wstring& item) = 0;
};

// Those that hear an action before its owner runs it: a level's regions, the episode's scenes.
class IActionListeners {
 public:
  // Passes the call to each in order: 0 from one ends with 0, a non-zero answer to a query with a step ends
  // with 1; -1 when every one let it go on.
  virtual int Pass(const std::wstring& name, int call, const SActionStep* step, int mask) = 0;

 protected:
  ~IActionListeners() = default;
};

// The owner's step executor and hook as calls of its virtual operations of the same names (the table
// lookup, the message and the queries are each owner's).
template <class Owner>
class TOwnerActionHost : public IActionHost {
 public:
  explicit TOwnerActionHost(Owner& owner) : mOwner(owner) {}
  int OnAction(const std::wstring& name, int call) override { return mOwner.OnAction(name, call); }
  int ExecuteStep(SActionStep& step, int call, int randomize) override {
    return mOwner.ExecuteStep(step, call, randomize);
  }

 protected:
  Owner& mOwner;
};

// One row of a step executor's table: the verb and object type it answers, and its handler.
template <class Owner>
struct TStepRow {
  EActionName mVerb;
  EActionType mType;
  void (*mRun)(Owner& owner, SActionStep& step, int call);
};

// Runs the row of `table` that answers the step's verb and object type: true, or false when no row does.
template <class Owner, size_t N>
bool RunStepRow(const TStepRow<Owner> (&table)[N], Owner& owner, SActionStep& step, int call) {
  for (const TStepRow<Owner>& row : table) {
    if (row.mVerb == step.mName && row.mType == step.mType) {
      row.mRun(owner, step, call);
      return true;
    }
  }
  return false;
}

class CActionInterpreter {
 public:
  explicit CActionInterpreter(IActionHost& host) : mHost(host) {}
  CActionInterpreter(const CActionInterpreter&) = delete;
  CActionInterpreter& operator=(const CActionInterpreter&) = delete;

  // Runs the owner's action `name`: 0 stop (or not done), 1 done, or the hook's answer. With listeners (a
  // level, the episode) they hear a call the owner does not count down before it runs, and the hook hears
  // every call type; without them (a scene, a region) an unknown action answers a query with a step 0 and a
  // probe 1. A counting action answers `countingAnswer` unless it is a query with a step whose branch ran.
  int Run(const std::wstring& name, int call, const SActionStep* step, int mask,
          IActionListeners* listeners = nullptr, int countingAnswer = 0);
  // The owner's table alone, as Run with no listeners but its hook for every call type and a counting
  // action answering 1 (its branches tried without the step of a run).
  int RunOwn(const std::wstring& name, int call, const SActionStep* step, int mask);
  // One condition of a branch: the object, task and item conditions asked of the host, the counter
  // conditions of the action; a pair the condition table does not know holds.
  bool CheckCondition(const SActionCondition& condition, const SAction& action);
  // The action or branch of that name is running (on the owner's running-actions list).
  bool IsRunning(const std::wstring& name) const;
  // The delay prologue of every step executor, before the verb is looked at: true when the step ends here.
  // A query carries nothing out; with randomize set the delay is drawn; a run or a flush (AC_RUN, AC_FLUSH)
  // with a delay above 0 puts the step into the queue. Every other call goes on to the verb (a scene's own
  // table then ends a probe; the level's own verbs and the episode's executor carry a probe out).
  bool DelayPrologue(SActionStep& step, int call, int randomize);
  // Counts the delayed steps down and runs the due ones (ExecuteStep with randomize 0).
  void UpdateDelayedSteps(float dt);
  // Runs every delayed step at once and empties the queue.
  void FlushDelayedSteps();

  // The owner's running-actions list (a stack of action and branch names) and delayed-step queue.
  std::vector<std::wstring>& Running() { return mRunning; }
  CDelayedSteps& DelayedSteps() { return mDelayed; }
  const CDelayedSteps& DelayedSteps() const { return mDelayed; }

 private:
  // True (with the message unless a flush) when a run of `name` is refused as a recursion.
  bool RefusedAsRecursive(const std::wstring& name, int call, const SActionStep* step) const;
  // The same at a branch: every call type is refused, a flush silently.
  bool BranchRefused(const std::wstring& branchName, int call) const;
  // The hook under the action's name on the running list.
  int Hook(const std::wstring& name, int call);
  int RunCounting(SAction& action, const std::wstring& name, int call, const SActionStep* step, int mask,
                  int answer);
  int RunOnce(SAction& action, const std::wstring& name, int call, const SActionStep* step, int mask,
              bool hookOnProbe);
  // One branch tried: 0 when its conditions do not hold, else 1 with its answer in `result`.
  int RunIf(const SActionIf& branch, SAction& action, const std::wstring& branchName, int& result, int call,
            const SActionStep* step, int mask);
  // The same for a counting action's branch, whose conditions are on the use counter.
  int RunIfRef(const SActionIf& branch, SAction& action, const std::wstring& branchName, int& result, int call,
               const SActionStep* step, int mask);
  // A taken branch's steps (or, for a query with a step, whether they hold one like it); 1.
  int RunBranchSteps(const SActionIf& branch, const std::wstring& branchName, int& result, int call,
                     const SActionStep* step, int mask);
  // Runs a copy of the steps (they may load actions, which moves the table) under `name`.
  void RunSteps(const std::vector<SActionStep>& steps, const std::wstring& name, int call);

  IActionHost& mHost;
  std::vector<std::wstring> mRunning;
  CDelayedSteps mDelayed;
};
