// Runs the real game program for scenario tests: a fresh save folder (XDG_DATA_HOME), engine settings in the
// environment, a script of input events, and what the run left behind (exit code, logs, trace, files).
#pragma once
#include <map>
#include <string>
#include <vector>

struct SScenario {
  std::string mScript;                          // QIV_SCRIPT contents, one command a line
  std::map<std::string, std::string> mEnv;      // extra or replaced environment values
  std::string mWorkDir;                         // empty: the demo game's folder
  std::string mDataHome;                        // empty: a new temporary folder
  bool mHeadless = true;
  bool mTrace = false;                          // QIV_TRACE: only a test that reads the trace has one written
  bool mTestKeys = false;                       // QIV_TEST_KEYS=1: the keys that stand in for menu buttons
  int mTimeoutSeconds = 120;
  std::vector<std::string> mWrapper;           // a command the program runs under (e.g. xvfb-run ...)
};

// The trace of a run, one JSON line per frame. Reading the trace of a run that was not traced fails the test
// (set SScenario::mTrace), so that no check passes on an empty trace.
class CTraceLines {
 public:
  using const_iterator = std::vector<std::string>::const_iterator;
  using const_reverse_iterator = std::vector<std::string>::const_reverse_iterator;
  size_t size() const { return Lines().size(); }
  bool empty() const { return Lines().empty(); }
  const std::string& operator[](size_t frame) const;  // an empty line for a run without a trace
  const std::string& back() const { return Lines().back(); }
  const_iterator begin() const { return Lines().begin(); }
  const_iterator end() const { return Lines().end(); }
  const_reverse_iterator rbegin() const { return Lines().rbegin(); }
  const_reverse_iterator rend() const { return Lines().rend(); }

  // Filled by the runner.
  void Reset(bool recorded) {
    mRecorded = recorded;
    mReported = false;
    mLines.clear();
  }
  void Add(std::string line) { mLines.push_back(std::move(line)); }

 private:
  const std::vector<std::string>& Lines() const;
  std::vector<std::string> mLines;
  bool mRecorded = false;
  mutable bool mReported = false;
};

struct SScenarioResult {
  int mExitCode = -1;        // -1 when it did not end by itself (killed at the time-out) or crashed
  bool mTimedOut = false;
  std::string mDataHome;     // XDG_DATA_HOME of the run
  std::string mSaveFolder;   // <data home>/BrenvikEntertainment
  std::string mLog;          // log.html
  CTraceLines mTrace;        // one JSON line per frame, when the scenario asked for the trace
  std::string mStdErr;

  // The log's message texts in order (HTML entities decoded).
  std::vector<std::string> LogMessages() const;
  bool LogHas(const std::string& text) const;
};

// A new empty folder under the tests' temporary root: /dev/shm where the machine has it (the runs' save
// folders and traces are written and flushed a great deal, a dozen tests at once), else TMPDIR, else /tmp.
std::string MakeTempFolder(const std::string& tag);
// A copy of the demo game (its files linked) with the files named (game paths) replaced by their texts, or left
// out when a text is empty.
std::string GameCopyWith(const std::string& tag, const std::map<std::string, std::string>& files);
std::string ReadFileText(const std::string& path);
bool WriteFileText(const std::string& path, const std::string& text);

// A new save folder holding "Player 1", made by the test key on the headless device, whose story has not
// begun (the menu's intro can be skipped); empty, with a test failure, when the run failed.
std::string HomeWithNewPlayer(const std::string& tag);

// A new save folder holding what a headless run of `script` saved (no trace); empty, with a test failure,
// when the run failed.
std::string HomeSavedBy(const std::string& tag, const std::string& script);

// A run in the real window on a virtual X display of 1600 x 900 (software GL, no sound device), with a
// time-out for its slow frames.
SScenario RealWindowScenario(const std::string& script, const std::string& dataHome);

// Starts the program and waits for it to end (killing it after the time-out).
SScenarioResult RunScenario(const SScenario& scenario);

// Starts the program without waiting; returns its process id (or -1). Finish with WaitScenario.
int StartScenario(const SScenario& scenario, SScenarioResult& result);
void WaitScenario(int pid, const SScenario& scenario, SScenarioResult& result);
// Waits until a started run is in its main loop (a loaded machine can take long to get there); false when it
// never got there in three minutes.
bool WaitUntilRunning(const SScenarioResult& started);
// Starts the program and waits until it runs its main loop: its process id (finish with WaitScenario), or -1
// when it never got there (it is then killed and its result collected).
int StartRunning(const SScenario& scenario, SScenarioResult& result);
