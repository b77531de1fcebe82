// CActionInterpreter: runs script actions by name for one owner, a scene or the episode. It holds the
// owner's running-actions list and its queue of delayed steps, and runs an action through the branch scheme
// ("_if1" .. "_if15"), its conditions and use counter, the recursion guard and the code-side hook. What it
// runs on is the owner's: its table, its steps, its hook and its objects, asked through IActionHost, so that
// an override in a level, a region or a concrete scene answers where the owner would.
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

// IActionHost: the owner of an interpreter. The first group are the owner's own virtual operations (its
// kinds and concrete scenes override them); the rest are what the conditions ask.
class IActionHost {
 public:
  virtual ~IActionHost() = default;

  // The owner's table entry of that name; false when it has none.
  virtual bool FindAction(const std::wstring& name, SAction*& out) = 0;
  virtual bool IsActionRunning(const std::wstring& name) const = 0;
  // One branch tried: 0 when its conditions do not hold, else 1 with its answer in `result`.
  virtual int RunIf(const SActionIf& branch, SAction& action, const std::wstring& branchName, int& result,
                    int call, const SActionStep* step, int mask) = 0;
  virtual int RunIfRef(const SActionIf& branch, SAction& action, const std::wstring& branchName, int& result,
                       int call, const SActionStep* step, int mask) = 0;
  virtual bool CheckCondition(const SActionCondition& condition, const SAction& action) = 0;
  virtual bool CheckRef(const SActionCondition& condition, const SAction& action) = 0;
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

// The owner's own operations of the host as calls of the owner's operations of the same names (the table
// lookup, the messages and the queries are each owner's).
template <class Owner>
class TOwnerActionHost : public IActionHost {
 public:
  explicit TOwnerActionHost(Owner& owner) : mOwner(owner) {}
  bool IsActionRunning(const std::wstring& name) const override { return mOwner.IsActionRunning(name); }
  int RunIf(const SActionIf& branch, SAction& action, const std::wstring& branchName, int& result, int call,
            const SActionStep* step, int mask) override {
    return mOwner.RunIf(branch, action, branchName, result, call, step, mask);
  }
  int RunIfRef(const SActionIf& branch, SAction& action, const std::wstring& branchName, int& result, int call,
               const SActionStep* step, int mask) override {
    return mOwner.RunIfRef(branch, action, branchName, result, call, step, mask);
  }
  bool CheckCondition(const SActionCondition& c, const SAction& action) override {
    return mOwner.CheckCondition(c, action);
  }
  bool CheckRef(const SActionCondition& c, const SAction& action) override { return mOwner.CheckRef(c, action); }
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

// Runs the row of `table` that answers the step's verb and object type; nothing when no row does.
template <class Owner, size_t N>
void RunStepRow(const TStepRow<Owner> (&table)[N], Owner& owner, SActionStep& step, int call) {
  for (const TStepRow<Owner>& row : table) {
    if (row.mVerb == step.mName && row.mType == step.mType) {
      row.mRun(owner, step, call);
      return;
    }
  }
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
  // The branch operations the owner's RunIf, RunIfRef and CheckCondition delegate to.
  int RunIf(const SActionIf& branch, SAction& action, const std::wstring& branchName, int& result, int call,
            const SActionStep* step, int mask);
  int RunIfRef(const SActionIf& branch, SAction& action, const std::wstring& branchName, int& result, int call,
               const SActionStep* step, int mask);
  bool CheckCondition(const SActionCondition& condition, const SAction& action);

  bool IsRunning(const std::wstring& name) const;
  // The delay prologue of a step executor: true when the step ends here, for a query or a step whose delay
  // (drawn first when randomize is set) put it into the queue under AC_RUN or AC_FLUSH.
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
  // A taken branch's steps (or, for a query with a step, whether they hold one like it); 1.
  int RunBranchSteps(const SActionIf& branch, const std::wstring& branchName, int& result, int call,
                     const SActionStep* step, int mask);
  // Runs a copy of the steps (they may load actions, which moves the table) under `name`.
  void RunSteps(const std::vector<SActionStep>& steps, const std::wstring& name, int call);

  IActionHost& mHost;
  std::vector<std::wstring> mRunning;
  CDelayedSteps mDelayed;
};
