// maze-escape-server: the online scores server and its verifiers.
//
//   maze-escape-server serve  [--listen HOST:PORT] [--redis ENDPOINT] ...
//   maze-escape-server verify --game PROGRAM [--game PROGRAM ...] [--redis ENDPOINT] ...
//
// See docs/server.md.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "server/Api.hpp"
#include "server/Verifier.hpp"

namespace {

// The defaults named here are only text. They repeat the initial values in VerifierOptions and
// ReplayLimits, such as 90000 ms, 60 s and 4096 MB, and must be changed along with them.
const char* kUsage =
    "usage: maze-escape-server serve [options]\n"
    "         --listen HOST:PORT       where to listen (default 127.0.0.1:8081; port 0 picks one)\n"
    "         --redis ENDPOINT         HOST:PORT or unix:PATH (default 127.0.0.1:6379)\n"
    "         --threads N              connections served at once (default 256)\n"
    "         --posts-per-minute N     runs one address may post a minute (default 12; 0 no limit)\n"
    "         --reads-per-minute N     reads one address may make a minute (default 600; 0 no limit)\n"
    "         --allow-origin ORIGIN    a page that may call the server from a browser (repeatable)\n"
    "       maze-escape-server verify [options]\n"
    "         --game PROGRAM           a maze-escape program to replay with; its --version is the\n"
    "                                  program version it verifies (repeatable, one per version)\n"
    "         --redis ENDPOINT         as above\n"
    "         --name NAME              this verifier's name in the group (default host-pid)\n"
    "         --claim-after MS         take over a run left pending this long (default 90000)\n"
    "         --replay-seconds S       wall time of one replay (default 60)\n"
    "         --replay-memory MB       address space of one replay (default 4096)\n"
    "         --work-dir DIR           where recordings are written for replays (default /tmp)\n";

// Returns the exit status for bad usage, so a caller can write `return Fail(...)`. Status 1 is
// kept for a server that cannot bind.
int Fail(const std::string& why) {
  std::fprintf(stderr, "maze-escape-server: %s\n%s", why.c_str(), kUsage);
  return 2;
}

bool Number(const std::string& text, long lo, long hi, long& out) {
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  // strtol stops at the first character it cannot use, so "8081x" leaves `end` on the x and is
  // refused. Empty text needs its own test, as it would read as 0. A number too large for long
  // comes back as the largest long, which is above the upper bounds used here. `out` changes only
  // on success.
  if (text.empty() || *end != '\0' || v < lo || v > hi) return false;
  out = v;
  return true;
}

// Waits for SIGINT or SIGTERM on a thread of its own, then calls `stop`.
std::thread StopOnSignal(std::function<void()> stop) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  // Blocked signals stay pending until sigwait takes them, instead of ending the process. Threads
  // started later inherit this mask, so call this before starting threads that are to run beside
  // it; one without the mask could receive the signal with its default action.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  // Both are captured by value because the locals are gone once this function returns. The thread
  // takes one signal, calls `stop` and ends.
  return std::thread([set, stop] {
    int sig = 0;
    sigwait(&set, &sig);
    stop();
  });
}

int Serve(const std::vector<std::string>& args) {
  scores::ApiOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the option's value and moves the loop past it. At the end of the
    // list it returns false and moves nothing.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v, error;
    long n = 0;
    // In this chain a known option with a missing or out-of-range value fails its own condition,
    // matches no other name and falls to the last branch. The message still names the option,
    // because `a` refers to the argument itself and not to the position `i` has moved to.
    if (a == "--listen" && value(v)) {
      // The last colon splits the text, so a host may hold colons itself: "::1:8081" gives host
      // "::1" and port 8081.
      auto colon = v.rfind(':');
      if (colon == std::string::npos || colon == 0 || !Number(v.substr(colon + 1), 0, 65535, n)) {
        return Fail("--listen: '" + v + "' is not HOST:PORT");
      }
      o.host = v.substr(0, colon);
      o.port = static_cast<int>(n);
    } else if (a == "--redis" && value(v)) {
      if (!scores::RedisEndpoint::Parse(v, o.redis, error)) return Fail("--redis: " + error);
    } else if (a == "--threads" && value(v) && Number(v, 1, 1024, n)) {
      o.threads = static_cast<int>(n);
    } else if (a == "--posts-per-minute" && value(v) && Number(v, 0, 1000000, n)) {
      o.postsPerMinute = static_cast<double>(n);
      // The burst follows the rate: 12 posts a minute allow 6 at once. The floor of 1 matters for
      // a rate of 1, whose half would be less than one whole request.
      o.postBurst = std::max(1.0, o.postsPerMinute / 2);
    } else if (a == "--reads-per-minute" && value(v) && Number(v, 0, 100000000, n)) {
      o.readsPerMinute = static_cast<double>(n);
      // A fifth of the rate, so 600 reads a minute give a burst of 120.
      o.readBurst = std::max(1.0, o.readsPerMinute / 5);
    } else if (a == "--allow-origin" && value(v)) {
      o.allowedOrigins.insert(v);
    } else {
      return Fail("serve: bad or incomplete option '" + a + "'");
    }
  }
  scores::Api api(o);
  std::string error;
  // The thread holds a reference to `api`, so `api` must outlive it; the join below sees to that.
  std::thread stopper = StopOnSignal([&api] { api.Stop(); });
  if (!api.Bind(error)) {
    std::fprintf(stderr, "maze-escape-server: %s\n", error.c_str());
    // The stopper thread is still waiting for a signal. Joining it would hang, and returning would
    // destroy a joinable std::thread, which calls std::terminate, so the process leaves at once
    // without running destructors.
    std::_Exit(1);
  }
  // The port is asked of `api` after Bind, so that with port 0 the line shows the one that was
  // picked.
  std::printf("maze-escape-server: listening on http://%s:%d (redis %s)\n", o.host.c_str(), api.Port(),
              o.redis.ToString().c_str());
  // Output to a pipe or file is buffered, and without the flush whoever started the server might
  // not see this line until much later.
  std::fflush(stdout);
  api.Serve();
  stopper.join();
  return 0;
}

int Verify(const std::vector<std::string>& args) {
  scores::VerifierOptions o;
  // If gethostname fails, the name stays "verifier". The array starts zeroed and its last byte is
  // kept out of the call, so the text is terminated even when the host name is cut.
  char host[256] = "verifier";
  ::gethostname(host, sizeof host - 1);
  // The process id keeps verifiers on one machine apart as consumers of the group.
  o.name = std::string(host) + "-" + std::to_string(::getpid());
  std::vector<std::string> games;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v, error;
    long n = 0;
    if (a == "--game" && value(v)) {
      games.push_back(v);
    } else if (a == "--redis" && value(v)) {
      if (!scores::RedisEndpoint::Parse(v, o.redis, error)) return Fail("--redis: " + error);
    } else if (a == "--name" && value(v) && !v.empty()) {
      o.name = v;
    } else if (a == "--claim-after" && value(v) && Number(v, 100, 86400000, n)) {
      o.claimAfterMs = static_cast<int>(n);
    } else if (a == "--replay-seconds" && value(v) && Number(v, 1, 3600, n)) {
      o.limits.wallSeconds = static_cast<int>(n);
    } else if (a == "--replay-memory" && value(v) && Number(v, 64, 1 << 20, n)) {
      // Megabytes to bytes: 4096 << 20 is 4294967296. The cast comes before the shift, so the
      // shift is done in 64 bits whatever the size of long.
      o.limits.memoryBytes = static_cast<uint64_t>(n) << 20;
    } else if (a == "--work-dir" && value(v)) {
      o.workDir = v;
    } else {
      return Fail("verify: bad or incomplete option '" + a + "'");
    }
  }
  if (games.empty()) return Fail("verify: at least one --game is needed");
  for (const std::string& g : games) {
    // Each program is asked for its version before any run is taken, so a wrong path ends the
    // start instead of rejecting runs. This also happens before the signals are blocked, so Ctrl-C
    // still ends the process here.
    std::string version = scores::GameVersion(g);
    if (version.empty()) {
      std::fprintf(stderr, "maze-escape-server: %s: did not answer --version as a maze-escape program\n", g.c_str());
      return 2;
    }
    // Two programs that report the same version share one slot, and the later --game wins.
    o.games[version] = g;
  }
  std::atomic<bool> stop{false};
  std::thread stopper = StopOnSignal([&stop] { stop = true; });
  std::string known;
  for (const auto& [version, path] : o.games) known += " " + version;
  std::printf("%s: verifying runs of version%s (redis %s)\n", o.name.c_str(), known.c_str(),
              o.redis.ToString().c_str());
  std::fflush(stdout);
  scores::Verifier verifier(o);
  // Returns only between steps: a stop asked during a replay takes effect once that run has been
  // dealt with. `stop` stays valid for the signal thread until the join.
  verifier.Run(stop);
  stopper.join();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help") {
    // Help that was asked for is normal output with status 0; a call without arguments is a usage
    // error, on stderr with status 2.
    std::fputs(kUsage, args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  const std::string command = args[0];
  // Serve and Verify read their options from index 0, so the command word has to go first.
  args.erase(args.begin());
  if (command == "serve") return Serve(args);
  if (command == "verify") return Verify(args);
  return Fail("unknown command '" + command + "'");
}
