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
  bool mTrace = true;
  bool mTestKeys = false;                       // QIV_TEST_KEYS=1: the keys that stand in for menu buttons
  int mTimeoutSeconds = 120;
  std::vector<std::string> mWrapper;           // a command the program runs under (e.g. xvfb-run ...)
};

struct SScenarioResult {
  int mExitCode = -1;        // -1 when it did not end by itself (killed at the time-out) or crashed
  bool mTimedOut = false;
  std::string mDataHome;     // XDG_DATA_HOME of the run
  std::string mSaveFolder;   // <data home>/BrenvikEntertainment
  std::string mLog;          // log.html
  std::vector<std::string> mTrace;  // one JSON line per frame
  std::string mStdErr;

  // The log's message texts in order (HTML entities decoded).
  std::vector<std::string> LogMessages() const;
  bool LogHas(const std::string& text) const;
};

// A new empty folder under the test temp dir.
std::string MakeTempFolder(const std::string& tag);
// A copy of the demo game (its files linked) with the files named (game paths) replaced by their texts, or left
// out when a text is empty.
std::string GameCopyWith(const std::string& tag, const std::map<std::string, std::string>& files);
std::string ReadFileText(const std::string& path);
bool WriteFileText(const std::string& path, const std::string& text);

// Starts the program and waits for it to end (killing it after the time-out).
SScenarioResult RunScenario(const SScenario& scenario);

// Starts the program without waiting; returns its process id (or -1). Finish with WaitScenario.
int StartScenario(const SScenario& scenario, SScenarioResult& result);
void WaitScenario(int pid, const SScenario& scenario, SScenarioResult& result);
