// Starting the desktop's own programs (the browser opener, the settings tools) safely: a program found on
// PATH is started with an argument vector, never a command line, so no text given to it is ever read by a
// shell; its input and error output are /dev/null and no descriptor of ours leaks into it.
#pragma once
#include <string>
#include <vector>

namespace qivcore::spawn {

// Starts argv[0] (looked up on PATH) with its arguments in a session of its own and does not wait for it
// (a thread collects its exit). False when it cannot be started.
[[nodiscard]] bool StartDetached(const std::vector<std::string>& argv);

// Runs argv[0] (looked up on PATH) and waits at most `timeoutMs` for it. `output`, when given, gets up to
// 64 KiB of its standard output. Returns its exit status, or -1 when it could not be started, ended by a
// signal, or ran out of time (it is then killed).
int Run(const std::vector<std::string>& argv, std::string* output, int timeoutMs);

}  // namespace qivcore::spawn
