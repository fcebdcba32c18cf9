#pragma once
// Escape times waiting to go to the online scores server: the `outbox`
// table of `<dataDir>/scores.db`, beside the local leaderboard's table.
//
// A row is put in, in one synced transaction, when a run escapes; a sender
// takes the rows due, posts each and marks it sent (with the server's run
// id) or refused (with the server's reason). A row is never deleted, so a
// time is never lost; a sent row is never taken again, and each row carries
// a key of its own that the server uses to refuse a second copy, so a post
// whose answer was lost is not counted twice either.
//
// One outbox for each thread that uses it: each opens its own connection
// (SQLite's WAL lets the game and its sender write the same file).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

struct OutboxRow {
  int64_t id = 0;
  std::string server;   // the scores server's address
  std::string body;     // the JSON posted
  std::string key;      // the row's own key, sent with it
  int attempts = 0;
  int64_t nextTryMs = 0;
  std::string state;    // pending, sent or refused
  std::string runId;    // sent: the server's id of the run
  std::string reason;   // refused: why; pending: the last failure
};

class ScoresOutbox {
 public:
  // Opens (and makes) the table in `path`; an empty path keeps it in
  // memory (tests, a run with no data folder). A failure leaves the outbox
  // unusable: Ok() false, Error() says why.
  explicit ScoresOutbox(const std::string& path);
  ~ScoresOutbox();
  ScoresOutbox(const ScoresOutbox&) = delete;
  ScoresOutbox& operator=(const ScoresOutbox&) = delete;

  bool Ok() const { return db_ != nullptr; }
  const std::string& Error() const { return error_; }

  // A new pending row, due at once; its id, or 0 (with Error()) when it
  // could not be kept.
  int64_t Put(const std::string& server, const std::string& body, int64_t nowMs);
  // Pending rows due by `nowMs`, oldest first.
  std::vector<OutboxRow> Due(int64_t nowMs, int limit = 16) const;
  std::optional<OutboxRow> Get(int64_t id) const;
  std::vector<OutboxRow> All() const;

  bool MarkSent(int64_t id, const std::string& runId);
  bool MarkRefused(int64_t id, const std::string& reason);
  // Another try later: one more attempt, due at `nextTryMs`.
  bool Postpone(int64_t id, int64_t nextTryMs, const std::string& why);

  // The wait before attempt `attempts` + 1: 1 s doubling to 5 minutes.
  static int64_t BackoffMs(int attempts);

 private:
  std::vector<OutboxRow> Query(const char* sql, int64_t a, int64_t b) const;
  bool Exec(const char* sql, int64_t id, const std::string& text, int64_t number);

  sqlite3* db_ = nullptr;
  std::string error_;
};
