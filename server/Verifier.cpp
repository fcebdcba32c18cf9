/*
 * Takes runs off the Redis stream, replays them and records the verdicts. Run repeats Step; Step
 * picks one entry and hands it to Process, which loads the run, has Judge decide, stores the
 * verdict and only then acknowledges the entry. While Judge works, a Heartbeat thread with its own
 * connection renews the claim on the entry. A returned reason rejects a run for good, while
 * trouble on the verifier's side is thrown and leaves the entry pending for a later try.
 */
#include "server/Verifier.hpp"

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <thread>

namespace scores {
namespace {

// An entry of XREADGROUP / XAUTOCLAIM: [id, [field, value, ...]].
bool EntryRun(const RedisReply& entry, std::string& id, std::string& run) {
  // An entry without a "run" field still counts as found, with `run` empty: Process then looks
  // nothing up and just clears it from the stream.
  if (entry.elements.size() < 2) return false;
  id = entry.elements[0].text;
  const RedisReply& fields = entry.elements[1];
  for (size_t i = 0; i + 1 < fields.elements.size(); i += 2) {
    if (fields.elements[i].text == "run") run = fields.elements[i + 1].text;
  }
  return !id.empty();
}

// Keeps a pending entry fresh while its run is replayed.
class Heartbeat {
 public:
  Heartbeat(const RedisEndpoint& endpoint, std::string consumer, std::string entry, int everyMs)
      : thread_([this, endpoint, consumer, entry, everyMs] {
          // A connection of its own, because the verifier's is in use by the other thread at the
          // same time.
          Redis redis(endpoint);
          std::unique_lock<std::mutex> lock(mutex_);
          while (!done_) {
            // True means the destructor asked for the end; false means `everyMs` has passed and a
            // claim is due. The mutex is released only during this wait, so a destructor that
            // comes during an XCLAIM waits for it to finish.
            if (wake_.wait_for(lock, std::chrono::milliseconds(everyMs), [this] { return done_; })) break;
            try {
              // Claiming with a minimum idle time of 0 always succeeds on a pending entry and
              // resets its idle clock. JUSTID leaves out the entry's content and does not raise
              // its delivery count.
              redis.Command({"XCLAIM", kRunStream, kVerifierGroup, consumer, "0", entry, "JUSTID"});
            } catch (const RedisError&) {
              // Redis away: the entry ages, and may go to another verifier;
              // finishing is idempotent, so that costs only a second replay.
            }
          }
        }) {}
  ~Heartbeat() {
    {
      // Set under the mutex, so the change cannot fall between the thread's check of `done_` and
      // its going to sleep, which would lose the wake-up.
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  // Must stay the last member: members are built in order of declaration, and the thread uses the
  // three above as soon as it starts.
  std::thread thread_;
};

}  // namespace

std::string TestKeyUse(const std::string& recording) {
  // "# run test-keys on" gives the reason and "# run test-keys off" does not; a line with the last
  // word missing counts as on.
  std::istringstream lines(recording);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string a, b, c, d;
    words >> a >> b >> c >> d;
    if (a == "#" && b == "run" && c == "test-keys" && d != "off") return "the run was played with test keys on";
  }
  return "";
}

// The later initialisers read `options_`, since the parameter has been moved from. `store_` keeps
// a reference to `redis_`, which therefore has to be declared before it.
Verifier::Verifier(VerifierOptions options)
    : options_(std::move(options)), redis_(options_.redis, options_.blockMs + 5000), store_(redis_) {}

void Verifier::EnsureGroup() {
  // Starting the group at 0 makes it deliver runs queued before it existed. BUSYGROUP means that
  // another verifier, or an earlier start, already made it.
  RedisReply r = redis_.Command({"XGROUP", "CREATE", kRunStream, kVerifierGroup, "0", "MKSTREAM"});
  if (r.IsError() && r.text.rfind("BUSYGROUP", 0) != 0) throw RedisError("redis XGROUP CREATE: " + r.text);
}

std::string Verifier::Judge(const RunView& run, const std::string& input) {
  auto game = options_.games.find(run.version);
  if (game == options_.games.end()) {
    std::string known;
    for (const auto& [version, path] : options_.games) known += (known.empty() ? "" : ", ") + version;
    return "unknown program version " + run.version + " (this verifier replays " + known + ")";
  }
  if (std::string keys = TestKeyUse(input); !keys.empty()) return keys;

  std::string path = options_.workDir + "/maze-run-" + run.id + "-XXXXXX";
  // mkstemp replaces the X's in `path` itself, so `path` names the real file from here on, and two
  // replays of one run never share a file.
  int fd = ::mkstemp(path.data());
  if (fd < 0) throw std::runtime_error("verifier: cannot write a recording into " + options_.workDir);
  // A short write counts as a failure, since replaying a cut recording could reject a good run.
  bool written = ::write(fd, input.data(), input.size()) == static_cast<ssize_t>(input.size());
  ::close(fd);
  if (!written) {
    ::unlink(path.c_str());
    throw std::runtime_error("verifier: cannot write a recording into " + options_.workDir);
  }
  ReplayResult replay = Replay(game->second, path, run.level, run.seed, run.difficulty, options_.limits);
  ::unlink(path.c_str());
  switch (replay.outcome) {
    case ReplayResult::Outcome::Failed: return "the replay failed: " + replay.why;
    case ReplayResult::Outcome::NotEscaped:
      return "the replay did not escape (" + std::to_string(replay.frames) + " frames played)";
    case ReplayResult::Outcome::Escaped:
      // The times must agree to the millisecond: a claim of 61000 against a replay of 61016 is
      // rejected.
      if (replay.escapeMs != run.escapeMs) {
        return "the replay escaped in " + std::to_string(replay.escapeMs) + " ms, not in the claimed " +
               std::to_string(run.escapeMs) + " ms";
      }
      return "";
  }
  return "the replay failed";
}

void Verifier::Process(const std::string& entryId, const std::string& runId) {
  // A malformed id is never looked up. Unknown and already finished runs skip the replay and go
  // straight to the acknowledgement.
  std::optional<RunView> run = ValidRunId(runId) ? store_.Get(runId) : std::nullopt;
  if (run && run->status == "queued") {
    std::string verdict;
    {
      // With the default 90000 ms the beat comes every 30000 ms, so one failed beat still leaves
      // time for another before the entry may be claimed.
      Heartbeat beat(options_.redis, options_.name, entryId, std::max(200, options_.claimAfterMs / 3));
      std::optional<std::string> input = store_.Input(runId);
      verdict = input ? Judge(*run, *input) : "the run's recording is gone";
    }
    if (verdict.empty()) {
      // False means the run was finished elsewhere in the meantime, so nothing is logged a second
      // time.
      if (store_.Accept(*run, options_.name)) {
        std::printf("%s: verified %s: %s %lld ms on %s\n", options_.name.c_str(), runId.c_str(), run->player.c_str(),
                    static_cast<long long>(run->escapeMs), run->board.c_str());
      }
    } else if (store_.Reject(*run, verdict, options_.name)) {
      std::printf("%s: rejected %s: %s\n", options_.name.c_str(), runId.c_str(), verdict.c_str());
    }
    std::fflush(stdout);
  }
  // Only now is the entry done with: a verifier that died before this
  // line leaves it pending for another.
  redis_.Must({"XACK", kRunStream, kVerifierGroup, entryId});
  // XACK only takes the entry off the group's pending list; without the delete, the stream would
  // keep growing.
  redis_.Must({"XDEL", kRunStream, entryId});
}

bool Verifier::Step() {
  // The reply holds a cursor and then the claimed entries. The cursor is ignored: each step scans
  // from the start again and takes at most one.
  RedisReply claimed = redis_.Must({"XAUTOCLAIM", kRunStream, kVerifierGroup, options_.name,
                                    std::to_string(options_.claimAfterMs), "0-0", "COUNT", "1"});
  if (claimed.elements.size() >= 2) {
    for (const RedisReply& entry : claimed.elements[1].elements) {
      std::string id, run;
      if (EntryRun(entry, id, run)) {
        Process(id, run);
        return true;
      }
    }
  }
  // ">" asks for entries not yet delivered to any consumer of the group. The reply is nil when the
  // wait runs out.
  RedisReply read = redis_.Must({"XREADGROUP", "GROUP", kVerifierGroup, options_.name, "COUNT", "1", "BLOCK",
                                 std::to_string(options_.blockMs), "STREAMS", kRunStream, ">"});
  if (read.IsNil() || read.elements.empty()) return false;
  for (const RedisReply& stream : read.elements) {
    if (stream.elements.size() < 2) continue;
    for (const RedisReply& entry : stream.elements[1].elements) {
      std::string id, run;
      if (EntryRun(entry, id, run)) {
        Process(id, run);
        return true;
      }
    }
  }
  return false;
}

void Verifier::Run(const std::atomic<bool>& stop) {
  bool grouped = false;
  while (!stop) {
    try {
      if (!grouped) {
        EnsureGroup();
        grouped = true;
      }
      Step();
    } catch (const std::exception& e) {
      // Redis away, or no room for a recording: nothing is lost (the entry
      // stays pending), so wait and go on.
      std::fprintf(stderr, "%s: %s; trying again in 1 s\n", options_.name.c_str(), e.what());
      // Redis may come back without its data, and so without the group; making it again is
      // harmless when it is still there.
      grouped = false;
      // In slices, so a stop asked meanwhile is not kept waiting.
      for (int i = 0; i < 20 && !stop; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
}

}  // namespace scores
