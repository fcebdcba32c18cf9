#pragma once
// The local games service's leaderboards: every reported score, one row
// each, in the `scores` table of `<dataDir>/scores.db` (SQLite).
//
// Promises:
// - Add() is one transaction, committed and synced before it returns: a
//   crash or a kill leaves either the whole row or none of it, and never a
//   file that cannot be opened.
// - Lower scores are better (they are escape times). Equal scores share a
//   rank and are listed in the order they were reported.
// - A damaged file (not a database, failing its quick check, holding
//   tables that are not ours) is reported on the error sink and moved aside
//   untouched as `scores.db.damaged-YYYYMMDD-HHMMSS`, as the settings store
//   does; a fresh table takes its place, and the report is one line.
// - A file that exists but cannot be written (a read-only file, folder or
//   disk, a full disk) is read as it is: its times are listed, Add() is
//   refused, one line says why, and nothing is made beside the file.
// - A folder that cannot be used and holds no file is reported and the
//   store runs in memory (IsPersistent() false).
// - Names and leaderboard ids are bound, never part of SQL text.
//
// Not thread-safe: one store from one thread.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

struct ScoreRow {
  int rank = 0;  // 1 for the best; equal scores share one
  std::string player;
  int64_t score = 0;
};

class ScoresStore {
 public:
  using ErrorSink = std::function<void(const std::string&)>;

  // An empty dataDir gives a store in memory, without a report. An empty
  // sink writes to stderr.
  explicit ScoresStore(std::string dataDir, ErrorSink sink = {});
  ~ScoresStore();
  ScoresStore(const ScoresStore&) = delete;
  ScoresStore& operator=(const ScoresStore&) = delete;

  const std::string& Path() const { return path_; }
  bool IsPersistent() const { return persistent_; }
  // True when the file's times are listed but new ones are refused.
  bool IsReadOnly() const { return readOnly_; }

  // False, with a report, when the row could not be written.
  bool Add(const std::string& leaderboard, const std::string& player, int64_t score);
  // The best `count` rows of a leaderboard, best first.
  std::vector<ScoreRow> Best(const std::string& leaderboard, int count) const;
  // The player's own best row with its rank; none before their first score.
  std::optional<ScoreRow> BestOf(const std::string& leaderboard, const std::string& player) const;
  int64_t Count(const std::string& leaderboard) const;

 private:
  // Busy: another run holds the file for a moment; worth trying again.
  enum class OpenResult { Ok, Damaged, Unusable, Busy };
  // Read-write, or read-only without locks or companion files.
  OpenResult OpenFile(bool readOnly, std::string& why);
  void OpenMemory();
  void Close();
  void Report(const std::string& line) const;
  int64_t RankOf(const std::string& leaderboard, int64_t score) const;

  std::string path_;
  ErrorSink sink_;
  bool persistent_ = false;
  bool readOnly_ = false;
  sqlite3* db_ = nullptr;
};

// An escape time in milliseconds as the game shows it: minutes with at
// least two digits, a colon, two digits of seconds ("01:23").
std::string FormatEscapeTime(int64_t milliseconds);
