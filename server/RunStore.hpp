#pragma once
// The runs and the boards in Redis.
//
// Keys (every one under "me:"; a board's keys share its hash tag, so a
// board lives on one node of a Redis Cluster):
//   me:run:ID            hash: player, level, seed, date, difficulty, version,
//                        escape_ms, board, status (queued|verified|rejected),
//                        reason, submitted (unix ms), verifier
//   me:run:ID:input      the recording (dropped when the run is rejected)
//   me:runs              stream of queued run ids (field "run"), read by the
//                        consumer group "verifiers"
//   me:board:{B}         sorted set: player -> best escape ms
//   me:board:{B}:run     hash: player -> the run id of that best
//
// A run is finished board first, then status: the board update is
// idempotent (a player's entry only ever improves, and the same run sets
// the same entry), so a verifier that dies in between leaves a queued run
// that the next verifier finishes, and the run is counted once.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/Redis.hpp"
#include "server/Runs.hpp"

namespace scores {

inline constexpr const char* kRunStream = "me:runs";
inline constexpr const char* kVerifierGroup = "verifiers";

struct RunView {
  std::string id, player, level, date, difficulty, version, board, status, reason, verifier;
  int32_t seed = 0;
  int64_t escapeMs = 0;
  int64_t submittedMs = 0;
};

struct BoardEntry {
  int64_t rank = 0;  // 1 for the best; equal times share a rank
  std::string player;
  int64_t escapeMs = 0;
  std::string run;
};

struct BoardView {
  std::string board;
  int64_t players = 0;
  std::vector<BoardEntry> entries;
  std::optional<BoardEntry> player;
};

class RunStore {
 public:
  explicit RunStore(Redis& redis) : redis_(redis) {}

  // Keeps the run and queues it for a replay, in one transaction; its id.
  std::string Submit(const RunSubmission& run, int64_t nowMs);
  std::optional<RunView> Get(const std::string& id);
  // The recording; none when the run is unknown or its input was dropped.
  std::optional<std::string> Input(const std::string& id);
  BoardView Board(const std::string& board, int limit, const std::string& player);
  // The rank `escapeMs` has on `board`: one more than the players faster.
  int64_t RankOf(const std::string& board, int64_t escapeMs);

  // The verifiers' side. Accept puts the time on the run's board (the
  // player keeps their best) and marks the run verified; Reject marks it
  // rejected with the reason and drops its recording. Each is a no-op on a
  // run that is already finished; true when this call finished it.
  bool Accept(const RunView& run, const std::string& verifier);
  bool Reject(const RunView& run, const std::string& reason, const std::string& verifier);

  static std::string RunKey(const std::string& id) { return "me:run:" + id; }
  static std::string BoardKey(const std::string& board) { return "me:board:{" + board + "}"; }

 private:
  bool Finish(const RunView& run, const std::string& status, const std::string& reason, const std::string& verifier);
  Redis& redis_;
};

}  // namespace scores
