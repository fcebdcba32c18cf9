#include "game/services/ScoresStore.hpp"

#include "engine/core/MessageText.hpp"
#include "engine/storage/Persist.hpp"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <iostream>

#include "engine/storage/StoreFile.hpp"

namespace {

constexpr const char* kFileName = "scores.db";

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS scores ("
    " id INTEGER PRIMARY KEY,"
    " leaderboard TEXT NOT NULL,"
    " player TEXT NOT NULL,"
    " score INTEGER NOT NULL)";

// The best of a board, and the count of those better than a time, read
// straight off the index.
constexpr const char* kCreateIndex =
    "CREATE INDEX IF NOT EXISTS scores_by_time ON scores (leaderboard, score, id)";

// A prepared statement finalized when the scope ends.
class Statement {
 public:
  // With a null db, rc_ keeps SQLITE_ERROR, so Ok() is false and Step() returns that error without
  // running anything.
  Statement(sqlite3* db, const char* sql) {
    if (db != nullptr) rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
  }
  // sqlite3_finalize does nothing on null, so a failed prepare needs no check here.
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool Ok() const { return stmt_ != nullptr && rc_ == SQLITE_OK; }
  sqlite3_stmt* get() const { return stmt_; }
  void Bind(int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's string may go away before
    // Step().
    if (Ok()) sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  }
  void Bind(int index, int64_t value) {
    if (Ok()) sqlite3_bind_int64(stmt_, index, value);
  }
  // A failed prepare reports its own code. SQLITE_MISUSE covers a prepare that succeeded but made
  // no statement, as it does for blank SQL.
  int Step() { return Ok() ? sqlite3_step(stmt_) : rc_ == SQLITE_OK ? SQLITE_MISUSE : rc_; }
  std::string Text(int column) const {
    // The text is fetched before its byte count, because this call may convert the value and so
    // change its length.
    const unsigned char* t = sqlite3_column_text(stmt_, column);
    return t == nullptr ? std::string()
                        : std::string(reinterpret_cast<const char*>(t),
                                      static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
  }
  int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_ERROR;
};

// The first column of the first row of `sql` as text; the result code of
// the run (SQLITE_OK when it ran to the end).
int FirstValue(sqlite3* db, const char* sql, std::string& value) {
  Statement s(db, sql);
  if (!s.Ok()) return sqlite3_errcode(db);
  bool first = true;
  int rc;
  // Runs on past the first row so that an error late in the query still reaches the caller. With
  // no rows, `value` is left as it was.
  while ((rc = s.Step()) == SQLITE_ROW) {
    if (first) value = s.Text(0);
    first = false;
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

std::string FormatEscapeTime(int64_t milliseconds) {
  // Part seconds are dropped: 83999 ms becomes 83 seconds and shows as "01:23". Minutes are not
  // wrapped into hours, so 6000000 ms shows as "100:00".
  int64_t seconds = milliseconds / 1000;
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(seconds / 60),
                static_cast<long long>(seconds % 60));
  return text;
}

ScoresStore::ScoresStore(std::string dataDir, ErrorSink sink)
    : sink_(sink ? std::move(sink) : ErrorSink([](const std::string& l) { std::cerr << l << '\n'; })) {
  using namespace engine::storefile;
  const std::string keptNothing = "; escape times will not be kept this run";
  if (dataDir.empty()) {
    OpenMemory();
    return;
  }
  path_ = dataDir + "/" + kFileName;
  // Times that can no longer be written are still the player's: list them,
  // create nothing beside the file, and say why once.
  auto readOnly = [&](const std::string& cannotWrite, const std::string& times) {
    std::string why;
    if (OpenFile(true, why) != OpenResult::Ok) {
      Report("scores: cannot use " + path_ + ": it " + why + "; left it in place (" + cannotWrite + ")" + keptNothing);
      OpenMemory();
      return;
    }
    readOnly_ = true;
    Report("scores: " + cannotWrite + "; " + times + " are listed, but new ones will not be kept this run");
  };

  std::string why, folderWhy, fileWhy;
  if (!MakeFolders(dataDir, why)) {
    Report("scores: " + why + keptNothing);
    OpenMemory();
    return;
  }
  const bool folderWritable = FolderWritable(dataDir, folderWhy);
  const FileAccess file = AccessOf(path_, fileWhy);
  if (!folderWritable || file == FileAccess::ReadOnly) {
    if (file == FileAccess::Missing) {
      Report("scores: " + folderWhy + keptNothing);
      OpenMemory();
      return;
    }
    if (file == FileAccess::ReadOnly) {
      readOnly(path_ + " " + fileWhy, "its escape times");
    } else {
      readOnly(folderWhy, "the escape times in " + path_);
    }
    return;
  }
  // Games starting together, or one recovering the log of a run that was
  // killed, hold the file for a moment: wait for them as the settings store
  // does, rather than keep nothing this run.
  MatchCompanionModes(path_);
  const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (int attempt = 0;; ++attempt) {
    const Leftovers before(path_);
    OpenResult result = OpenFile(false, why);
    if (result == OpenResult::Ok) {
      persistent_ = true;
      return;
    }
    if (result == OpenResult::Busy && std::chrono::steady_clock::now() < giveUpAt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      --attempt;
      continue;
    }
    if (result == OpenResult::Damaged && attempt == 0) {
      std::string moveWhy;
      std::string moved = MoveAside(path_, moveWhy);
      if (!moved.empty()) {
        Report("scores: " + path_ + " " + why + "; moved it to " + moved + " and started a fresh table");
        continue;
      }
      Report("scores: " + path_ + " " + why + "; left it in place (" + moveWhy + ")" + keptNothing);
    } else if (result == OpenResult::Unusable) {
      // A good file that cannot be written now (a full disk): what the
      // attempt made beside it goes, and its times are still listed.
      before.RemoveNew();
      if (AccessOf(path_, fileWhy) != FileAccess::Missing) {
        readOnly("cannot write in data folder " + dataDir + ": " + why, "the escape times in " + path_);
        return;
      }
      Report("scores: cannot use " + path_ + ": " + why + keptNothing);
    } else {
      Report("scores: cannot use " + path_ + ": " + why + keptNothing);
    }
    OpenMemory();
    return;
  }
}

ScoresStore::~ScoresStore() { Close(); }

ScoresStore::OpenResult ScoresStore::OpenFile(bool readOnly, std::string& why) {
  using namespace engine::storefile;
  if (!LooksLikeDatabase(path_, why)) return OpenResult::Damaged;
  auto fail = [&](int rc, const std::string& what) {
    const bool damaged = IsDamage(rc);
    const std::string slash = path_.substr(0, path_.rfind('/'));
    const std::string plain = readOnly || damaged ? std::string() : WhyNotWritten(slash.empty() ? "/" : slash, db_, rc);
    why = !plain.empty() ? plain : what + ": " + (db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    if (damaged) why = "is damaged (" + why + ")";
    Close();
    if (IsBusy(rc)) return OpenResult::Busy;
    return damaged ? OpenResult::Damaged : OpenResult::Unusable;
  };
  int rc = readOnly ? OpenReadOnly(path_, &db_)
                    : sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return fail(rc, "open");
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 2000);
  // A damaged set must be moved exactly as found: no checkpoint on close
  // until the file is known good.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  std::string verdict;
  rc = FirstValue(db_, "PRAGMA quick_check(1)", verdict);
  if (rc != SQLITE_OK) return fail(rc, "quick check");
  if (verdict != "ok") {
    why = "fails its quick check (" + verdict + ")";
    Close();
    return OpenResult::Damaged;
  }
  std::string ours, others, columns;
  rc = FirstValue(db_, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'scores'", ours);
  if (rc == SQLITE_OK) {
    rc = FirstValue(db_,
                    "SELECT count(*) FROM sqlite_schema"
                    " WHERE NOT (type IN ('table', 'index', 'trigger') AND tbl_name IN ('scores', 'outbox'))"
                    " AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                    others);
  }
  if (rc != SQLITE_OK) return fail(rc, "reading its tables");
  if (ours == "1") {
    rc = FirstValue(db_,
                    "SELECT group_concat(name, ',') FROM"
                    " (SELECT name FROM pragma_table_info('scores') ORDER BY cid)",
                    columns);
    if (rc != SQLITE_OK) return fail(rc, "reading its scores table");
    if (columns != "id,leaderboard,player,score") {
      why = "holds a scores table of the wrong shape (columns " + columns + ")";
      Close();
      return OpenResult::Damaged;
    }
  } else if (others != "0") {
    why = "holds other tables and no scores table";
    Close();
    return OpenResult::Damaged;
  }
  if (readOnly) return OpenResult::Ok;
  if (sqlite3_db_readonly(db_, "main") == 1) {
    why = "the file is read-only";
    Close();
    return OpenResult::Unusable;
  }
  // WAL with FULL sync: a commit is one synced append to the log, and a
  // write cut short by a kill is rolled back when the file is next opened.
  std::string mode;
  if ((rc = FirstValue(db_, "PRAGMA journal_mode = WAL", mode)) != SQLITE_OK) return fail(rc, "setting the journal mode");
  if ((rc = sqlite3_exec(db_, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr)) != SQLITE_OK) {
    return fail(rc, "setting synchronous writes");
  }
  if ((rc = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr)) != SQLITE_OK) {
    return fail(rc, "creating the scores table");
  }
  if ((rc = sqlite3_exec(db_, kCreateIndex, nullptr, nullptr, nullptr)) != SQLITE_OK) {
    return fail(rc, "indexing the scores table");
  }
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return OpenResult::Ok;
}

void ScoresStore::OpenMemory() {
  Close();
  persistent_ = false;
  if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
      sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_exec(db_, kCreateIndex, nullptr, nullptr, nullptr) != SQLITE_OK) {
    Report(std::string("scores: cannot open an in-memory table: ") +
           (db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory"));
    Close();
  }
}

// May be called repeatedly: db_ is null after the first call. OpenMemory, the failure paths and
// the destructor all rely on that.
void ScoresStore::Close() {
  if (db_ != nullptr) sqlite3_close_v2(db_);
  db_ = nullptr;
}

// Paths, names and SQLite's own texts may hold line breaks (a failed check
// lists its findings on several): one report is one line.
void ScoresStore::Report(const std::string& line) const { sink_(engine::Escaped(line)); }

bool ScoresStore::Add(const std::string& leaderboard, const std::string& player, int64_t score) {
  // A read-only store said why when it opened.
  if (db_ == nullptr || readOnly_) return false;
  // One statement in autocommit mode is its own transaction; IMMEDIATE
  // takes the write lock up front, so a busy store waits instead of failing
  // half way.
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    Statement insert(db_, "INSERT INTO scores (leaderboard, player, score) VALUES (?1, ?2, ?3)");
    insert.Bind(1, leaderboard);
    insert.Bind(2, player);
    insert.Bind(3, score);
    rc = insert.Step();
    rc = rc == SQLITE_DONE ? sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) : rc;
  }
  if (rc == SQLITE_OK) {
    engine::PersistStoredFiles();
    return true;
  }
  std::string message = sqlite3_errmsg(db_);
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  Report("scores: cannot add " + std::to_string(score) + " to " +
         (persistent_ ? path_ : std::string("the in-memory table")) + ": " + message);
  return false;
}

// One more than the number of strictly lower scores, so 50, 50 and 70 rank 1, 1 and 3. A failed
// query gives 0, which is no real rank.
int64_t ScoresStore::RankOf(const std::string& leaderboard, int64_t score) const {
  Statement s(db_, "SELECT count(*) FROM scores WHERE leaderboard = ?1 AND score < ?2");
  s.Bind(1, leaderboard);
  s.Bind(2, score);
  return s.Step() == SQLITE_ROW ? s.Int(0) + 1 : 0;
}

std::vector<ScoreRow> ScoresStore::Best(const std::string& leaderboard, int count) const {
  std::vector<ScoreRow> rows;
  // The inner count follows the same rule as RankOf. The id settles ties in the order of adding,
  // and SQLite reads a negative LIMIT as no limit.
  Statement s(db_,
              "SELECT player, score,"
              " (SELECT count(*) FROM scores b WHERE b.leaderboard = s.leaderboard AND b.score < s.score) + 1"
              " FROM scores s WHERE leaderboard = ?1 ORDER BY score, id LIMIT ?2");
  s.Bind(1, leaderboard);
  s.Bind(2, static_cast<int64_t>(count));
  while (s.Step() == SQLITE_ROW) rows.push_back({static_cast<int>(s.Int(2)), s.Text(0), s.Int(1)});
  return rows;
}

std::optional<ScoreRow> ScoresStore::BestOf(const std::string& leaderboard, const std::string& player) const {
  Statement s(db_,
              "SELECT score FROM scores WHERE leaderboard = ?1 AND player = ?2"
              " ORDER BY score, id LIMIT 1");
  s.Bind(1, leaderboard);
  s.Bind(2, player);
  if (s.Step() != SQLITE_ROW) return std::nullopt;
  ScoreRow row{0, player, s.Int(0)};
  // The rank is taken among all rows of the board, including this player's other ones.
  row.rank = static_cast<int>(RankOf(leaderboard, row.score));
  return row;
}

int64_t ScoresStore::Count(const std::string& leaderboard) const {
  Statement s(db_, "SELECT count(*) FROM scores WHERE leaderboard = ?1");
  s.Bind(1, leaderboard);
  return s.Step() == SQLITE_ROW ? s.Int(0) : 0;
}
