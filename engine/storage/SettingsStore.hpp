#pragma once
// SettingsStore: the player's stored settings, integer, float and text values
// by key, kept in one SQLite file `<dataDir>/settings.db`.
//
// Owns: the SQLite connection and its prepared statements. Nothing is cached
// in memory; every read asks the file, so two stores on one folder agree.
//
// Promises:
// - One value per key, with its kind. Setting a key with another kind
//   replaces the old value. A number reads as the other kind of number where
//   that loses nothing a caller could want: an integer always reads as a
//   float, a float as an integer only when it is a whole number within
//   range. Otherwise (texts included) reading a key as a kind it does not
//   hold gives the fallback, exactly as reading a missing key does.
// - Every Set/Delete is its own transaction, committed and synced before the
//   call returns, so a crash keeps either the old value or the new one.
// - Keys and texts are byte strings (UTF-8 by convention) and round-trip
//   unchanged, embedded NULs included. Keys never become part of SQL text.
// - Floats round-trip bit for bit, infinities and NaN included.
// - A store that cannot be used is never overwritten or deleted. If the file
//   cannot be opened, is not a database, fails its quick check or holds
//   tables that are not ours, one line goes to the error sink and the file
//   (with its -wal, -shm and -journal companions) is renamed to
//   `settings.db.damaged-YYYYMMDD-HHMMSS[-N]`; a fresh store takes its place.
// - Several programs may open one folder at once, a fresh one included: a
//   store that is busy is waited for (a few seconds at most), never given up
//   at the first lock.
// - If the file exists but it or its folder cannot be written, one line goes
//   to the error sink and the store is read-only: its values are read, every
//   change is refused (Set/Delete give false) and nothing is created beside
//   the file.
// - If the data folder cannot be created or written and holds no store, or
//   the file stays busy, one line goes to the error sink and the store runs
//   in memory: the game plays on, nothing is kept (IsPersistent() is false).
// - Nothing but settings.db and its SQLite companions is left in the folder,
//   even by a run that is killed.
// - Failed writes and reads are reported to the sink and never throw; a read
//   that fails gives the fallback.
//
// Not thread-safe: use one store from one thread (or guard it).
#include <cstdint>
#include <functional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SettingsStore {
 public:
  // Receives one line per problem, without a trailing newline.
  using ErrorSink = std::function<void(const std::string&)>;

  // $XDG_DATA_HOME/maze-escape when that variable holds an absolute path,
  // else $HOME/.local/share/maze-escape, else the same under the account's
  // home folder. Empty when no home folder can be found.
  static std::string DefaultDataDir();

  // Opens, or creates, `<dataDir>/settings.db`, creating missing folders
  // with mode 0700. An empty dataDir asks for an in-memory store and is not
  // reported (so a caller whose DefaultDataDir() is empty reports that
  // itself). An empty sink writes to stderr. Problems while opening are
  // reported before this returns.
  explicit SettingsStore(std::string dataDir, ErrorSink sink = {});
  ~SettingsStore();

  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // `<dataDir>/settings.db`, whether or not the store could use it; empty
  // for an in-memory store asked for by an empty dataDir.
  const std::string& Path() const { return m_path; }
  // True when values go to the file and will be there next run.
  bool IsPersistent() const { return m_persistent; }
  // True when the file's values are read but changes are refused.
  bool IsReadOnly() const { return m_readOnly; }
  // Why changes are not kept (the line reported while opening); empty for a
  // persistent store.
  const std::string& NotKeptReason() const { return m_notKept; }

  // Each Set/Delete gives true when the change was made (kept, for a
  // persistent store); false when it was refused or failed.
  bool SetInt(const std::string& key, int32_t value);
  int32_t GetInt(const std::string& key, int32_t fallback = 0) const;

  bool SetFloat(const std::string& key, float value);
  float GetFloat(const std::string& key, float fallback = 0.0f) const;

  bool SetString(const std::string& key, const std::string& value);
  std::string GetString(const std::string& key, std::string fallback = "") const;

  // True when the key holds a value of any kind.
  bool HasKey(const std::string& key) const;
  enum class ValueKind { None, Int, Float, Text };
  ValueKind KindOf(const std::string& key) const;
  // Missing keys are not an error.
  bool DeleteKey(const std::string& key);
  bool DeleteAll();

 private:
  enum class OpenResult { Ok, Damaged, Unusable };

  // Read-write, or read-only without locks or companion files.
  OpenResult OpenFile(bool readOnly, std::string& why);
  void OpenMemory();
  bool Prepare(std::string& why);
  void Close();
  void Report(const std::string& line) const;
  void ReportSqlFailure(const char* action, const std::string& key) const;
  void ReportSqlFailure(const std::string& what) const;

  // Binds the key as parameter 1 of stmt; reports and gives false on failure.
  bool BindKey(sqlite3_stmt* stmt, const std::string& key) const;
  // Runs the lookup of key; on true m_select holds the row (kind, value).
  // The caller resets m_select either way.
  bool Lookup(const std::string& key) const;
  // Steps a write statement whose parameters are bound, waiting out a busy
  // file; `what` names the change in a report (store "key").
  bool RunWrite(sqlite3_stmt* stmt, const std::string& what);
  // Opens as what the folder and file allow; gives false after reporting
  // when only memory is left.
  bool OpenAsAllowed(const std::string& dataDir);

  std::string m_path;
  ErrorSink m_sink;
  bool m_persistent = false;
  bool m_readOnly = false;
  std::string m_notKept;
  sqlite3* m_db = nullptr;
  sqlite3_stmt* m_select = nullptr;
  sqlite3_stmt* m_upsert = nullptr;
  sqlite3_stmt* m_delete = nullptr;
  sqlite3_stmt* m_deleteAll = nullptr;
};

}  // namespace engine
