#pragma once
// A verifier: takes queued runs from the stream through the consumer group
// "verifiers", replays each with the game's program, and finishes it as
// verified (onto its board) or rejected (with the reason).
//
// Any number of verifiers, on any machines, share the group. An entry is
// acknowledged only after its run is finished, so one whose verifier died
// stays pending; once it has been idle `claimAfterMs`, another verifier
// claims it (XAUTOCLAIM). A verifier busy with a long replay keeps its
// entry fresh (XCLAIM to itself) so that no one takes it meanwhile.
#include <atomic>
#include <map>
#include <string>

#include "server/Redis.hpp"
#include "server/Replay.hpp"
#include "server/RunStore.hpp"

namespace scores {

struct VerifierOptions {
  RedisEndpoint redis;
  std::string name;                         // the consumer's name in the group
  std::map<std::string, std::string> games; // program version -> the game's program
  ReplayLimits limits;
  int claimAfterMs = 90000;                 // more than a replay's wall time
  int blockMs = 500;                        // how long one read waits for work (and a stop waits at most)
  std::string workDir = "/tmp";             // where recordings are written for a replay
};

// Why a recording may not be ranked before any replay: its header says the
// run was played with test keys on. (The replay itself runs without them,
// so a test key pressed in a recording acts on nothing there: a run that
// needed one does not escape in the replay.) Empty when it does not.
std::string TestKeyUse(const std::string& recording);

class Verifier {
 public:
  explicit Verifier(VerifierOptions options);

  // Makes the stream and the group when they are not there yet.
  void EnsureGroup();
  // Takes one run (an abandoned one first) and finishes it; false when
  // none came within blockMs.
  bool Step();
  // Steps until `stop` is set; a Redis that goes away is waited for.
  void Run(const std::atomic<bool>& stop);

  // The verdict on one run: empty to accept, else the reason to reject.
  std::string Judge(const RunView& run, const std::string& input);

 private:
  void Process(const std::string& entryId, const std::string& runId);

  VerifierOptions options_;
  Redis redis_;
  RunStore store_;
};

}  // namespace scores
