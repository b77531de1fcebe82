// Starting programs with posix_spawnp: argument vectors only, standard input and error on /dev/null, the
// signals at their defaults, a session of their own.
#include "platform/Spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

// Start builds the child's descriptors, signal state and session and spawns it; Reap collects its
// exit. StartDetached leaves the blocking Reap to a thread, while Run reads the output up to its
// end and then polls Reap, both against one deadline. Each pid that Start returns must be reaped
// exactly once, or the child stays a zombie.
extern char** environ;

namespace qivcore::spawn {

namespace {

constexpr size_t kMaxOutput = 64 * 1024;

// Spawns the program; `outputFd` >= 0 becomes its standard output (else /dev/null). The child's pid, or -1.
pid_t Start(const std::vector<std::string>& argv, int outputFd, int closeFd) {
  if (argv.empty() || argv[0].empty()) return -1;
  std::vector<char*> args;
  // The pointers borrow the caller's strings, which outlive the spawn call; the cast only
  // satisfies its char* signature.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  if (posix_spawnattr_init(&attr) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return -1;
  }
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (outputFd >= 0) posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
  else posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  if (closeFd >= 0) posix_spawn_file_actions_addclose(&actions, closeFd);
  // Signals the engine catches or ignores go back to their defaults, none is blocked, and the program
  // leaves our session so that closing the game does not take it down.
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID);

  pid_t pid = -1;
  // posix_spawnp returns the error number itself, and pid means nothing on failure.
  const int error = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : -1;
}

int Reap(pid_t pid, int options, bool& done) {
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid, &status, options);
  } while (r < 0 && errno == EINTR);
  // With WNOHANG, a result of 0 means still running and leaves done false. An error such as ECHILD
  // counts as done, so Run's loop cannot spin on it.
  done = r == pid || r < 0;
  if (r != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

bool StartDetached(const std::vector<std::string>& argv) {
  const pid_t pid = Start(argv, -1, -1);
  if (pid < 0) return false;
  std::thread([pid] {
    bool done = false;
    Reap(pid, 0, done);
  }).detach();
  return true;
}

int Run(const std::vector<std::string>& argv, std::string* output, int timeoutMs) {
  int fds[2] = {-1, -1};
  if (output && pipe2(fds, O_CLOEXEC) != 0) return -1;
  // Without output both descriptors are -1, so Start uses /dev/null and closes nothing.
  const pid_t pid = Start(argv, fds[1], fds[0]);
  // The parent's write end must go, or read would never report the end of the output.
  if (fds[1] >= 0) close(fds[1]);
  if (pid < 0) {
    if (fds[0] >= 0) close(fds[0]);
    return -1;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  auto left = [&] {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<long long>(0, ms.count()));
  };
  bool timedOut = false;
  if (fds[0] >= 0) {
    char buffer[4096];
    for (;;) {
      pollfd p{fds[0], POLLIN, 0};
      const int ready = poll(&p, 1, left());
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) {
        timedOut = ready == 0;
        break;
      }
      const ssize_t n = read(fds[0], buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      // Output past the limit is still read but dropped, so the child does not block on a full
      // pipe. With 65000 bytes held, a read of 4096 adds 536.
      if (output->size() < kMaxOutput) output->append(buffer, std::min<size_t>(n, kMaxOutput - output->size()));
    }
    close(fds[0]);
  }
  bool done = false;
  int status = -1;
  while (!timedOut) {
    status = Reap(pid, WNOHANG, done);
    if (done) return status;
    if (left() == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The child is not reaped yet, so the pid is still its own. The blocking Reap then collects it.
  kill(pid, SIGKILL);
  Reap(pid, 0, done);
  return -1;
}

}  // namespace qivcore::spawn
