#include "server/RunStore.hpp"

namespace scores {
namespace {

// A board's entry for a player: improved, or set for the first time, and
// the run it came from kept beside it. The same run a second time changes
// nothing. Values come as ARGV; the script text never changes.
constexpr const char* kBoardUpdate = R"LUA(
local current = redis.call('ZSCORE', KEYS[1], ARGV[1])
local ms = tonumber(ARGV[2])
if (not current) or ms < tonumber(current) then
  redis.call('ZADD', KEYS[1], ms, ARGV[1])
  redis.call('HSET', KEYS[2], ARGV[1], ARGV[3])
  return 1
end
return 0
)LUA";

// Finishes a queued run once: a run already verified or rejected keeps
// its first verdict.
constexpr const char* kFinishRun = R"LUA(
if redis.call('HGET', KEYS[1], 'status') ~= 'queued' then return 0 end
redis.call('HSET', KEYS[1], 'status', ARGV[1], 'reason', ARGV[2], 'verifier', ARGV[3])
if ARGV[1] == 'rejected' then redis.call('DEL', KEYS[2]) end
return 1
)LUA";

std::string Field(const RedisReply& hash, const std::string& name) {
  // HGETALL answers name, value, name, value, ...
  for (size_t i = 0; i + 1 < hash.elements.size(); i += 2) {
    if (hash.elements[i].text == name) return hash.elements[i + 1].text;
  }
  return "";
}

}  // namespace

std::string RunStore::Submit(const RunSubmission& run, int64_t nowMs) {
  std::string id = NewRunId();
  if (!run.clientKey.empty()) {
    // A sender that lost our answer posts again with the same key: it gets
    // the first run back, and nothing is queued twice.
    const std::string keyKey = "me:client:" + run.clientKey;
    RedisReply set = redis_.Must({"SET", keyKey, id, "NX", "EX", std::to_string(30 * 86400)});
    if (set.IsNil()) {
      RedisReply first = redis_.Must({"GET", keyKey});
      if (!first.IsNil() && ValidRunId(first.text) &&
          redis_.Must({"EXISTS", RunKey(first.text)}).integer == 1) {
        return first.text;
      }
      // The first post died between its key and its run: this one makes the run.
      if (!first.IsNil() && ValidRunId(first.text)) id = first.text;
    }
  }
  const std::string key = RunKey(id);
  redis_.Must({"MULTI"});
  redis_.Must({"HSET", key, "player", run.player, "level", run.level, "seed", std::to_string(run.seed), "date",
               run.date, "difficulty", run.difficulty, "version", run.version, "escape_ms",
               std::to_string(run.escapeMs), "board", BoardOf(run), "status", "queued", "reason", "", "submitted",
               std::to_string(nowMs), "verifier", ""});
  redis_.Must({"SET", key + ":input", run.input});
  redis_.Must({"XADD", kRunStream, "*", "run", id});
  RedisReply done = redis_.Must({"EXEC"});
  if (done.IsNil() || done.elements.size() != 3) throw RedisError("redis EXEC: the run was not kept");
  for (const RedisReply& r : done.elements) {
    if (r.IsError()) throw RedisError("redis: the run was not kept: " + r.text);
  }
  return id;
}

std::optional<RunView> RunStore::Get(const std::string& id) {
  RedisReply h = redis_.Must({"HGETALL", RunKey(id)});
  if (h.elements.empty()) return std::nullopt;
  RunView v;
  v.id = id;
  v.player = Field(h, "player");
  v.level = Field(h, "level");
  v.date = Field(h, "date");
  v.difficulty = Field(h, "difficulty");
  v.version = Field(h, "version");
  v.board = Field(h, "board");
  v.status = Field(h, "status");
  v.reason = Field(h, "reason");
  v.verifier = Field(h, "verifier");
  v.seed = static_cast<int32_t>(std::strtoll(Field(h, "seed").c_str(), nullptr, 10));
  v.escapeMs = std::strtoll(Field(h, "escape_ms").c_str(), nullptr, 10);
  v.submittedMs = std::strtoll(Field(h, "submitted").c_str(), nullptr, 10);
  return v;
}

std::optional<std::string> RunStore::Input(const std::string& id) {
  RedisReply r = redis_.Must({"GET", RunKey(id) + ":input"});
  if (r.IsNil()) return std::nullopt;
  return r.text;
}

int64_t RunStore::RankOf(const std::string& board, int64_t escapeMs) {
  return redis_.Must({"ZCOUNT", BoardKey(board), "-inf", "(" + std::to_string(escapeMs)}).integer + 1;
}

BoardView RunStore::Board(const std::string& board, int limit, const std::string& player) {
  BoardView view;
  view.board = board;
  const std::string key = BoardKey(board);
  view.players = redis_.Must({"ZCARD", key}).integer;
  RedisReply top = redis_.Must({"ZRANGE", key, "0", std::to_string(limit - 1), "WITHSCORES"});
  std::vector<std::string> players;
  for (size_t i = 0; i + 1 < top.elements.size(); i += 2) {
    BoardEntry e;
    e.player = top.elements[i].text;
    e.escapeMs = std::strtoll(top.elements[i + 1].text.c_str(), nullptr, 10);
    view.entries.push_back(e);
    players.push_back(e.player);
  }
  // Equal times share a rank: the first of them sets it, the rest follow.
  for (size_t i = 0; i < view.entries.size(); ++i) {
    view.entries[i].rank = i > 0 && view.entries[i].escapeMs == view.entries[i - 1].escapeMs
                               ? view.entries[i - 1].rank
                               : static_cast<int64_t>(i) + 1;
  }
  if (!players.empty()) {
    std::vector<std::string> args{"HMGET", key + ":run"};
    args.insert(args.end(), players.begin(), players.end());
    RedisReply runs = redis_.Must(args);
    for (size_t i = 0; i < view.entries.size() && i < runs.elements.size(); ++i) view.entries[i].run = runs.elements[i].text;
  }
  if (!player.empty()) {
    RedisReply score = redis_.Must({"ZSCORE", key, player});
    if (!score.IsNil()) {
      BoardEntry e;
      e.player = player;
      e.escapeMs = std::strtoll(score.text.c_str(), nullptr, 10);
      e.rank = RankOf(board, e.escapeMs);
      e.run = redis_.Must({"HGET", key + ":run", player}).text;
      view.player = e;
    }
  }
  return view;
}

bool RunStore::Accept(const RunView& run, const std::string& verifier) {
  const std::string key = BoardKey(run.board);
  redis_.Must({"EVAL", kBoardUpdate, "2", key, key + ":run", run.player, std::to_string(run.escapeMs), run.id});
  return Finish(run, "verified", "", verifier);
}

bool RunStore::Reject(const RunView& run, const std::string& reason, const std::string& verifier) {
  return Finish(run, "rejected", reason, verifier);
}

bool RunStore::Finish(const RunView& run, const std::string& status, const std::string& reason,
                      const std::string& verifier) {
  const std::string key = RunKey(run.id);
  return redis_.Must({"EVAL", kFinishRun, "2", key, key + ":input", status, reason, verifier}).integer == 1;
}

}  // namespace scores
