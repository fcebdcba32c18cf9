/*
 * Keeps posts for a scores server in an SQLite table until each is sent or refused. Put inserts a
 * pending row, Due lists the rows whose time has come, and MarkSent, MarkRefused or Postpone
 * records the outcome. Those three change only pending rows, so a finished one keeps its result.
 * Reads share Query and updates share Exec, which bind a fixed set of parameters. When opening
 * fails db_ is null, and calls return empty, 0 or false.
 */
#include "game/services/ScoresOutbox.hpp"

#include <sqlite3.h>

#include <random>

#include "engine/storage/Persist.hpp"

namespace {

constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS outbox ("
    " id INTEGER PRIMARY KEY,"
    " server TEXT NOT NULL,"
    " body TEXT NOT NULL,"
    " key TEXT NOT NULL UNIQUE,"
    " attempts INTEGER NOT NULL DEFAULT 0,"
    " next_try INTEGER NOT NULL DEFAULT 0,"
    " state TEXT NOT NULL DEFAULT 'pending',"
    " run_id TEXT NOT NULL DEFAULT '',"
    " reason TEXT NOT NULL DEFAULT '')";

// Query reads these by position, 0 to 8, so a change of order here must be made there too.
constexpr const char* kColumns = "id, server, body, key, attempts, next_try, state, run_id, reason";

std::string Text(sqlite3_stmt* s, int column) {
  const unsigned char* t = sqlite3_column_text(s, column);
  return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(s, column)))
           : std::string();
}

// Four 32-bit draws give 32 hex digits, lowest four bits first: 0x1234abcd becomes "dcba4321".
// Should a key repeat, the UNIQUE column makes the insert fail.
std::string NewKey() {
  std::random_device device;
  static const char* hex = "0123456789abcdef";
  std::string key;
  for (int i = 0; i < 4; ++i) {
    uint32_t v = device();
    for (int j = 0; j < 8; ++j) key += hex[(v >> (j * 4)) & 15];
  }
  return key;
}

}  // namespace

ScoresOutbox::ScoresOutbox(const std::string& path) {
  const std::string where = path.empty() ? ":memory:" : path;
  if (sqlite3_open_v2(where.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    error_ = "outbox: cannot open " + where + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
    // SQLite can return a handle even when opening fails. It must still be closed, but only after
    // its message has been read.
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    return;
  }
  sqlite3_busy_timeout(db_, 5000);
  // WAL mode is kept in the file, but the synchronous setting belongs to the connection, so it is
  // set at each opening.
  const char* setup[] = {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = FULL", kCreate};
  for (const char* sql : setup) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
      error_ = "outbox: " + where + ": " + sqlite3_errmsg(db_);
      sqlite3_close_v2(db_);
      db_ = nullptr;
      return;
    }
  }
}

ScoresOutbox::~ScoresOutbox() {
  if (db_) sqlite3_close_v2(db_);
}

// 0 attempts give 1000 ms, 3 give 8000, and 9 reach 512000, which is cut to 300000. The loop stops
// past the cap, so a large count cannot overflow.
int64_t ScoresOutbox::BackoffMs(int attempts) {
  int64_t ms = 1000;
  for (int i = 0; i < attempts && ms < 300000; ++i) ms *= 2;
  return std::min<int64_t>(ms, 300000);
}

int64_t ScoresOutbox::Put(const std::string& server, const std::string& body, int64_t nowMs) {
  if (!db_) return 0;
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db_, "INSERT INTO outbox (server, body, key, next_try) VALUES (?1, ?2, ?3, ?4)", -1, &s,
                     nullptr);
  const std::string key = NewKey();
  sqlite3_bind_text(s, 1, server.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text64(s, 2, body.data(), body.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  sqlite3_bind_text(s, 3, key.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int64(s, 4, nowMs);
  int rc = sqlite3_step(s);
  sqlite3_finalize(s);
  // No transaction is open, so SQLITE_DONE means the row is already committed.
  if (rc != SQLITE_DONE) {
    error_ = std::string("outbox: cannot keep the escape: ") + sqlite3_errmsg(db_);
    return 0;
  }
  engine::PersistStoredFiles();
  return sqlite3_last_insert_rowid(db_);
}

// Both parameters are bound whatever the SQL. An empty result may also mean that the query failed,
// as error_ is not set here.
std::vector<OutboxRow> ScoresOutbox::Query(const char* sql, int64_t a, int64_t b) const {
  std::vector<OutboxRow> rows;
  if (!db_) return rows;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) return rows;
  sqlite3_bind_int64(s, 1, a);
  sqlite3_bind_int64(s, 2, b);
  while (sqlite3_step(s) == SQLITE_ROW) {
    OutboxRow r;
    r.id = sqlite3_column_int64(s, 0);
    r.server = Text(s, 1);
    r.body = Text(s, 2);
    r.key = Text(s, 3);
    r.attempts = sqlite3_column_int(s, 4);
    r.nextTryMs = sqlite3_column_int64(s, 5);
    r.state = Text(s, 6);
    r.runId = Text(s, 7);
    r.reason = Text(s, 8);
    rows.push_back(std::move(r));
  }
  sqlite3_finalize(s);
  return rows;
}

std::vector<OutboxRow> ScoresOutbox::Due(int64_t nowMs, int limit) const {
  static const std::string sql = std::string("SELECT ") + kColumns +
                                 " FROM outbox WHERE state = 'pending' AND next_try <= ?1 ORDER BY id LIMIT ?2";
  return Query(sql.c_str(), nowMs, limit);
}

std::optional<OutboxRow> ScoresOutbox::Get(int64_t id) const {
  // "?2 = ?2" is true for the 0 passed and only gives Query's second value a place in the
  // statement.
  static const std::string sql = std::string("SELECT ") + kColumns + " FROM outbox WHERE id = ?1 AND ?2 = ?2";
  auto rows = Query(sql.c_str(), id, 0);
  if (rows.empty()) return std::nullopt;
  return rows[0];
}

std::vector<OutboxRow> ScoresOutbox::All() const {
  // With 0 bound to both, "?1 = ?2" holds for every row.
  static const std::string sql = std::string("SELECT ") + kColumns + " FROM outbox WHERE ?1 = ?2 ORDER BY id";
  return Query(sql.c_str(), 0, 0);
}

bool ScoresOutbox::Exec(const char* sql, int64_t id, const std::string& text, int64_t number) {
  if (!db_) return false;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) return false;
  sqlite3_bind_int64(s, 1, id);
  sqlite3_bind_text(s, 2, text.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int64(s, 3, number);
  int rc = sqlite3_step(s);
  sqlite3_finalize(s);
  if (rc != SQLITE_DONE) {
    error_ = std::string("outbox: ") + sqlite3_errmsg(db_);
    return false;
  }
  engine::PersistStoredFiles();
  // False with error_ unchanged means no row matched: the id is unknown or its row is no longer
  // pending.
  return sqlite3_changes(db_) == 1;
}

bool ScoresOutbox::MarkSent(int64_t id, const std::string& runId) {
  // "0 * ?3" adds nothing and only keeps Exec's third parameter in use. A reason left by an
  // earlier Postpone stays in the row.
  return Exec("UPDATE outbox SET state = 'sent', run_id = ?2, attempts = attempts + 1 + 0 * ?3"
              " WHERE id = ?1 AND state = 'pending'",
              id, runId, 0);
}

bool ScoresOutbox::MarkRefused(int64_t id, const std::string& reason) {
  return Exec("UPDATE outbox SET state = 'refused', reason = ?2, attempts = attempts + 1 + 0 * ?3"
              " WHERE id = ?1 AND state = 'pending'",
              id, reason, 0);
}

bool ScoresOutbox::Postpone(int64_t id, int64_t nextTryMs, const std::string& why) {
  // The row stays pending, but Due passes over it until nextTryMs.
  return Exec("UPDATE outbox SET attempts = attempts + 1, next_try = ?3, reason = ?2 WHERE id = ?1 AND state = 'pending'",
              id, why, nextTryMs);
}
