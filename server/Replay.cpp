/*
 * Judges a recording by running the game on it in a child process and reading the verdict from the
 * child's standard output. Replay builds the command line, RunChild runs it under time, memory and
 * file limits, and ParseVerdict looks for the "verify:" line. GameVersion goes through the same
 * RunChild. The parent gathers output until the pipe closes or the deadline passes, then reaps the
 * child and kills its process group.
 */
#include "server/Replay.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace scores {
namespace {

// Output kept per child; a verdict printed beyond it is not seen.
constexpr std::size_t kMaxOutput = 64 * 1024;

// `why` is filled only when the child could not be started. `status` is the raw waitpid value, to
// be read with the WIF macros.
struct ChildRun {
  bool started = false;
  bool timedOut = false;
  int status = 0;
  std::string output;
  std::string why;
};

// Runs `argv` with stdout captured, under the limits.
ChildRun RunChild(const std::vector<std::string>& argv, const ReplayLimits& limits) {
  ChildRun run;
  int pipeFds[2];
  // Close-on-exec keeps the pipe's own ends out of the game, and out of other programs this
  // process may start; a stray write end would hold back the end of output. The copy dup2 makes as
  // the child's stdout does not carry the flag.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
    run.why = std::string("cannot make a pipe: ") + std::strerror(errno);
    return run;
  }
  // The argument and environment arrays are built before the fork, so the child has no memory to
  // allocate between fork and exec.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // Only what the game needs to run headless; nothing of the verifier's
  // own environment.
  std::vector<std::string> envText = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "LANG=C"};
  if (const char* levels = std::getenv("MAZE_LEVELS_DIR")) envText.push_back(std::string("MAZE_LEVELS_DIR=") + levels);
  // Pointers are taken only once envText is complete: a later push_back could move the strings and
  // leave them dangling.
  std::vector<char*> env;
  for (std::string& e : envText) env.push_back(e.data());
  env.push_back(nullptr);
  const pid_t parent = ::getpid();

  pid_t pid = ::fork();
  if (pid < 0) {
    run.why = std::string("cannot start the replay: ") + std::strerror(errno);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    return run;
  }
  if (pid == 0) {
    // The child: its own group, killed with its verifier, within limits.
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, the death signal would never come; a changed
    // parent id reveals that.
    if (::getppid() != parent) ::_exit(127);
#ifndef __SANITIZE_ADDRESS__
    // A sanitized build reserves terabytes of address space for its shadow
    // memory, so there the time limits stand alone.
    rlimit memory{limits.memoryBytes, limits.memoryBytes};
    ::setrlimit(RLIMIT_AS, &memory);
#endif
    // CPU time is summed over the child's threads. With 20 wall seconds the limit is 21, so a
    // single busy thread meets the parent's deadline first.
    rlim_t cpu = static_cast<rlim_t>(limits.wallSeconds) + 1;
    rlimit cpuLimit{cpu, cpu};
    ::setrlimit(RLIMIT_CPU, &cpuLimit);
    // Zero bytes for regular files; pipes and /dev/null are not subject to this limit, so the
    // verdict still gets out.
    rlimit noFiles{0, 0};
    ::setrlimit(RLIMIT_FSIZE, &noFiles);
    rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    // Only stdout reaches the parent; input is empty and stderr is discarded. If execve fails, the
    // child ends with code 127, which the parent reads as an exit status.
    int devNull = ::open("/dev/null", O_RDWR);
    ::dup2(devNull, 0);
    ::dup2(pipeFds[1], 1);
    ::dup2(devNull, 2);
    ::execve(args[0], args.data(), env.data());
    ::_exit(127);
  }
  // The parent's copy of the write end has to go, or read would never report the end of output.
  run.started = true;
  ::close(pipeFds[1]);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.wallSeconds);
  char buffer[4096];
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      run.timedOut = true;
      break;
    }
    pollfd p{pipeFds[0], POLLIN, 0};
    // Waits at most a second at a time, then works out the remaining time again.
    int ready = ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left.count(), 1000)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the child closed its output: it is ending
    // Past the cap the bytes are still read but thrown away, so a talkative child does not block
    // on a full pipe. With 65000 bytes held, a read of 4096 adds 536.
    if (run.output.size() < kMaxOutput) run.output.append(buffer, std::min<std::size_t>(n, kMaxOutput - run.output.size()));
  }
  ::close(pipeFds[0]);
  if (run.timedOut) ::kill(-pid, SIGKILL);
  // A child that closed its output but lingers is given the rest of its time.
  for (;;) {
    // WNOHANG returns 0 while the child runs, so this loop looks every 2 ms and can still enforce
    // the deadline.
    pid_t done = ::waitpid(pid, &run.status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      run.timedOut = true;
      ::kill(-pid, SIGKILL);
      ::waitpid(pid, &run.status, 0);
      break;
    }
    ::usleep(2000);
  }
  // Whatever it started goes with it.
  ::kill(-pid, SIGKILL);
  return run;
}

}  // namespace

// The first usable verdict line decides, and other output is passed over. "verify: escaped 61234
// 3674" gives an escape of 61234 ms in 3674 frames.
ReplayResult ParseVerdict(const std::string& output) {
  ReplayResult r;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string head, what;
    words >> head >> what;
    if (head != "verify:") continue;
    if (what == "escaped") {
      int64_t ms = -1, frames = -1;
      // An escape needs both numbers, neither negative; a line without them is skipped and the
      // search goes on.
      if (words >> ms >> frames && ms >= 0 && frames >= 0) {
        r.outcome = ReplayResult::Outcome::Escaped;
        r.escapeMs = ms;
        r.frames = frames;
        return r;
      }
    } else if (what == "not-escaped") {
      int64_t frames = -1;
      words >> frames;
      r.outcome = ReplayResult::Outcome::NotEscaped;
      // A missing or unreadable count becomes 0, since the verdict holds without it.
      r.frames = std::max<int64_t>(0, frames);
      return r;
    }
  }
  r.outcome = ReplayResult::Outcome::Failed;
  r.why = "the replay gave no verdict";
  return r;
}

ReplayResult Replay(const std::string& game, const std::string& recordingPath, const std::string& level,
                    int32_t seed, const std::string& difficulty, const ReplayLimits& limits) {
  // The level, its seed and the difficulty are the board's, whatever the
  // recording says.
  std::vector<std::string> argv = {game, "--verify-run", recordingPath, "--difficulty", difficulty};
  // The house takes no seed; any other level name is played as a maze built from `seed`.
  if (level == "house") {
    argv.insert(argv.end(), {"--scene", "2"});
  } else {
    argv.insert(argv.end(), {"--scene", "1", "--maze-seed", std::to_string(seed)});
  }
  ChildRun child = RunChild(argv, limits);
  ReplayResult result;
  if (!child.started) {
    result.why = child.why;
    return result;
  }
  // Asked before the signal test, because a child that ran out of time was killed by SIGKILL and
  // would otherwise be reported as ended by a signal.
  if (child.timedOut) {
    result.why = "the replay took longer than " + std::to_string(limits.wallSeconds) + " s";
    return result;
  }
  if (WIFSIGNALED(child.status)) {
    result.why = std::string("the replay was ended by signal ") + std::to_string(WTERMSIG(child.status)) +
                 (WTERMSIG(child.status) == SIGXCPU ? " (out of time)" : "");
    return result;
  }
  result = ParseVerdict(child.output);
  // A printed verdict stands whatever the exit code; the code only gives a better reason when
  // there was none.
  if (result.outcome == ReplayResult::Outcome::Failed && WIFEXITED(child.status) && WEXITSTATUS(child.status) != 0) {
    result.why = "the replay exited with code " + std::to_string(WEXITSTATUS(child.status));
  }
  return result;
}

// Expects "maze-escape VERSION" as the first two words. Returns an empty string when the game
// cannot be started, takes over 20 seconds or prints another name.
std::string GameVersion(const std::string& game) {
  ReplayLimits limits;
  limits.wallSeconds = 20;
  ChildRun child = RunChild({game, "--version"}, limits);
  if (!child.started || child.timedOut) return "";
  std::istringstream words(child.output);
  std::string name, version;
  words >> name >> version;
  return name == "maze-escape" ? version : "";
}

}  // namespace scores
