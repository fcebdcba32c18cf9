#include "engine/storage/SettingsStore.hpp"

#include "engine/core/MessageText.hpp"
#include "engine/storage/Persist.hpp"
#include "engine/storage/StoreFile.hpp"

#include <sqlite3.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <ctime>
#include <iostream>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

// The file care the stores share.
using namespace storefile;

namespace {

constexpr const char* kFileName = "settings.db";
constexpr const char* kKindInt = "int";
constexpr const char* kKindFloat = "float";
constexpr const char* kKindString = "string";

// `value` has no declared type, so SQLite keeps each value exactly as bound
// (no affinity turning 1.0 into 1 or "7" into 7); `kind` says how to read it.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind TEXT NOT NULL CHECK (kind IN ('int', 'float', 'string')),"
    " value)";

void DefaultSink(const std::string& line) { std::cerr << line << '\n'; }

std::string Folder(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Earlier versions probed the folder with named files, which a killed run
// left behind. Only names of exactly that form are taken.
void RemoveOldProbes(const std::string& dir) {
  static const std::string prefix = ".settings-probe-";
  DIR* folder = ::opendir(dir.c_str());
  if (folder == nullptr) return;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string name = entry->d_name;
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string path = dir + "/" + name;
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
  }
  ::closedir(folder);
}

// Busy handlers are not called where waiting could deadlock: two fresh
// stores that both read the file and then both switch it to WAL. Such a
// statement is run again after a short pause, up to this long.
constexpr auto kBusyPatience = std::chrono::seconds(5);
// A write during play waits no longer than SQLite's own busy timeout: a
// frame held longer would be worse than the value lost. Its retries are for
// a lock refused at once, not for a store held busy.
constexpr auto kWritePatience = std::chrono::seconds(2);
constexpr int kBusyTimeoutMs = 2000;

// A pause of 1 to 16 ms, different in each process so that two waiting
// stores do not retry in step.
void PauseBeforeRetry() {
  static std::minstd_rand jitter(static_cast<unsigned>(::getpid()));
  std::this_thread::sleep_for(std::chrono::milliseconds(1 + jitter() % 16));
}

// Resets a statement and clears its bindings when the scope ends, so no
// call leaves a read open or a text bound to a caller's buffer.
class ResetOnExit {
 public:
  explicit ResetOnExit(sqlite3_stmt* stmt) : m_stmt(stmt) {}
  ~ResetOnExit() {
    if (m_stmt == nullptr) return;
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
  }
  ResetOnExit(const ResetOnExit&) = delete;
  ResetOnExit& operator=(const ResetOnExit&) = delete;

 private:
  sqlite3_stmt* m_stmt;
};

}  // namespace

std::string SettingsStore::DefaultDataDir() {
  auto under = [](std::string root, const char* rest) {
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return root + rest;
  };
  // Relative values are invalid for XDG variables and are ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') return under(xdg, "/maze-escape");
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return under(home, "/.local/share/maze-escape");
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  struct passwd entry;
  struct passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] != '\0') {
    return under(found->pw_dir, "/.local/share/maze-escape");
  }
  return {};
}

SettingsStore::SettingsStore(std::string dataDir, ErrorSink sink)
    : m_sink(sink ? std::move(sink) : ErrorSink(DefaultSink)) {
  if (dataDir.empty()) {  // asked for a store that keeps nothing: no report
    m_notKept = "settings: no data folder; settings will not be kept this run";
    OpenMemory();
    return;
  }
  m_path = dataDir + "/" + kFileName;
  if (!OpenAsAllowed(dataDir)) OpenMemory();
}

bool SettingsStore::OpenAsAllowed(const std::string& dataDir) {
  const std::string keptNothing = "; settings will not be kept this run";
  auto notKept = [this](const std::string& line) {
    m_notKept = line;
    Report(line);
    return false;
  };
  // What cannot be written is still the player's: read it, change nothing,
  // create nothing beside it, and say why once.
  auto readOnly = [&](const std::string& cannotWrite, const std::string& values) {
    std::string why;
    if (OpenFile(true, why) != OpenResult::Ok) {
      return notKept("settings: cannot use " + m_path + ": it " + why + "; left it in place (" + cannotWrite + ")" +
                     keptNothing);
    }
    m_readOnly = true;
    m_notKept = "settings: " + cannotWrite + "; " + values + " are read, but changes will not be kept this run";
    Report(m_notKept);
    return true;
  };

  std::string why;
  if (!MakeFolders(dataDir, why)) return notKept("settings: " + why + keptNothing);
  std::string folderWhy, fileWhy;
  const bool folderWritable = FolderWritable(dataDir, folderWhy);
  if (folderWritable) RemoveOldProbes(dataDir);
  const FileAccess file = AccessOf(m_path, fileWhy);

  if (!folderWritable || file == FileAccess::ReadOnly) {
    if (file == FileAccess::Missing) return notKept("settings: " + folderWhy + keptNothing);
    if (file == FileAccess::ReadOnly) return readOnly(m_path + " " + fileWhy, "its values");
    return readOnly(folderWhy, "the values in " + m_path);
  }

  MatchCompanionModes(m_path);
  // A damaged file is moved once; if the fresh file fails too, something
  // else is wrong and moving more files would not help.
  for (int attempt = 0;; ++attempt) {
    const Leftovers before(m_path);
    OpenResult result = OpenFile(false, why);
    if (result == OpenResult::Ok) {
      m_persistent = true;
      return true;
    }
    if (result == OpenResult::Damaged && attempt == 0) {
      std::string moveWhy;
      std::string moved = MoveAside(m_path, moveWhy);
      if (!moved.empty()) {
        Report("settings: " + m_path + " " + why + "; moved it to " + moved + " and started a fresh store");
        continue;
      }
      return notKept("settings: " + m_path + " " + why + "; left it in place (" + moveWhy + ")" + keptNothing);
    }
    if (result == OpenResult::Damaged) return notKept("settings: cannot use " + m_path + ": " + why + keptNothing);
    // A good store that cannot be written now (a full disk): what the
    // attempt made beside it goes, and its values are still read.
    before.RemoveNew();
    if (AccessOf(m_path, fileWhy) == FileAccess::Missing) {
      return notKept("settings: cannot use " + m_path + ": " + why + keptNothing);
    }
    return readOnly("cannot write in data folder " + dataDir + ": " + why, "the values in " + m_path);
  }
}

SettingsStore::~SettingsStore() { Close(); }

SettingsStore::OpenResult SettingsStore::OpenFile(bool readOnly, std::string& why) {
  if (!LooksLikeDatabase(m_path, why)) return OpenResult::Damaged;
  const auto giveUpAt = std::chrono::steady_clock::now() + kBusyPatience;

  // Classifies a failed SQLite call and closes the connection, so a damaged
  // file is released before it is moved.
  auto fail = [&](int rc, const std::string& what) {
    const bool damaged = IsDamage(rc);
    const std::string plain = readOnly || damaged ? std::string() : WhyNotWritten(Folder(m_path), m_db, rc);
    why = !plain.empty() ? plain : what + ": " + (m_db != nullptr ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
    if (damaged) why = "is damaged (" + why + ")";
    Close();
    return damaged ? OpenResult::Damaged : OpenResult::Unusable;
  };

  int rc = readOnly ? OpenReadOnly(m_path, &m_db)
                    : sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return fail(rc, "open");
  sqlite3_extended_result_codes(m_db, 1);
  // Another run of the game may be writing; wait for it rather than fail.
  sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
  // Until the file is known good, closing must not checkpoint a log into it
  // or delete the log: a damaged set is moved exactly as found.
  sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  // Runs one statement to the end; the first column of the first row, if
  // any, goes to firstValue. A statement that finds the file busy is run
  // again after a pause, until the patience runs out: a busy store is someone
  // else's game starting, not a reason to keep nothing. Each statement is
  // id; every statement here can run again whole.
  auto run = [&](const char* sql, std::string* firstValue) {
    for (;;) {
      sqlite3_stmt* stmt = nullptr;
      int code = sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr);
      bool first = true;
      while (code == SQLITE_OK || code == SQLITE_ROW) {
        code = sqlite3_step(stmt);
        if (code == SQLITE_ROW && first && firstValue != nullptr) {
          const unsigned char* text = sqlite3_column_text(stmt, 0);
          *firstValue = text != nullptr ? reinterpret_cast<const char*>(text) : "";
        }
        if (code == SQLITE_ROW) first = false;
      }
      sqlite3_finalize(stmt);
      if (IsBusy(code) && std::chrono::steady_clock::now() < giveUpAt) {
        PauseBeforeRetry();
        continue;
      }
      return code == SQLITE_DONE ? SQLITE_OK : code;
    }
  };

  std::string verdict;
  rc = run("PRAGMA quick_check(1)", &verdict);
  if (rc != SQLITE_OK) return fail(rc, "quick check");
  if (verdict != "ok") {
    why = "fails its quick check (" + verdict + ")";
    Close();
    return OpenResult::Damaged;
  }

  // The file must hold our table, or nothing at all (a new store). A file
  // with other tables is somebody else's and is not written into.
  std::string settingsTables;
  std::string otherObjects;
  rc = run("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'settings'",
           &settingsTables);
  if (rc != SQLITE_OK) return fail(rc, "reading its tables");
  rc = run("SELECT count(*) FROM sqlite_schema"
           " WHERE NOT (type IN ('table', 'index', 'trigger') AND tbl_name = 'settings')"
           " AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
           &otherObjects);
  if (rc != SQLITE_OK) return fail(rc, "reading its tables");
  if (settingsTables == "1") {
    std::string columns;
    rc = run("SELECT group_concat(name || ':' || pk, ',') FROM"
             " (SELECT name, pk FROM pragma_table_info('settings') ORDER BY cid)",
             &columns);
    if (rc != SQLITE_OK) return fail(rc, "reading its settings table");
    if (columns != "key:1,kind:0,value:0") {
      why = "holds a settings table of the wrong shape (columns " + columns + ")";
      Close();
      return OpenResult::Damaged;
    }
  } else if (otherObjects != "0") {
    why = "holds other tables and no settings table";
    Close();
    return OpenResult::Damaged;
  }

  if (readOnly) {
    if (settingsTables != "1") {
      why = "holds no settings yet";
      Close();
      return OpenResult::Unusable;
    }
    if (!Prepare(why)) {
      Close();
      return OpenResult::Unusable;
    }
    return OpenResult::Ok;
  }

  if (sqlite3_db_readonly(m_db, "main") == 1) {
    why = "the file is read-only";
    Close();
    return OpenResult::Unusable;
  }

  // The log makes each write one synced append; FULL syncs it on every
  // commit, so a value set is a value kept even on power loss.
  std::string mode;
  rc = run("PRAGMA journal_mode = WAL", &mode);
  if (rc != SQLITE_OK) return fail(rc, "setting the journal mode");
  rc = run("PRAGMA synchronous = FULL", nullptr);
  if (rc != SQLITE_OK) return fail(rc, "setting synchronous writes");
  rc = run(kCreateTable, nullptr);
  if (rc != SQLITE_OK) return fail(rc, "creating the settings table");
  sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

  if (!Prepare(why)) {
    Close();
    return OpenResult::Unusable;
  }
  return OpenResult::Ok;
}

void SettingsStore::OpenMemory() {
  Close();
  m_persistent = false;
  std::string why;
  if (sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
          SQLITE_OK ||
      sqlite3_exec(m_db, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK || !Prepare(why)) {
    // Out of memory at start: every call becomes a no-op giving fallbacks.
    Report(std::string("settings: cannot open an in-memory store: ") +
           (m_db != nullptr ? sqlite3_errmsg(m_db) : "out of memory"));
    Close();
  }
}

bool SettingsStore::Prepare(std::string& why) {
  struct {
    sqlite3_stmt** stmt;
    const char* sql;
  } const statements[] = {
      {&m_select, "SELECT kind, value FROM settings WHERE key = ?1"},
      {&m_upsert,
       "INSERT INTO settings (key, kind, value) VALUES (?1, ?2, ?3)"
       " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
      {&m_delete, "DELETE FROM settings WHERE key = ?1"},
      {&m_deleteAll, "DELETE FROM settings"},
  };
  for (const auto& s : statements) {
    if (sqlite3_prepare_v3(m_db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr) != SQLITE_OK) {
      why = std::string("preparing statements: ") + sqlite3_errmsg(m_db);
      return false;
    }
  }
  return true;
}

void SettingsStore::Close() {
  for (sqlite3_stmt** stmt : {&m_select, &m_upsert, &m_delete, &m_deleteAll}) {
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
  }
  if (m_db != nullptr) sqlite3_close_v2(m_db);
  m_db = nullptr;
}

void SettingsStore::Report(const std::string& line) const { m_sink(Escaped(line)); }

void SettingsStore::ReportSqlFailure(const char* action, const std::string& key) const {
  ReportSqlFailure(action + (" \"" + Excerpt(key) + "\""));
}

void SettingsStore::ReportSqlFailure(const std::string& what) const {
  Report("settings: cannot " + what + " in " +
         (m_persistent ? m_path : std::string("the in-memory store")) + ": " +
         sqlite3_errmsg(m_db));
}

bool SettingsStore::BindKey(sqlite3_stmt* stmt, const std::string& key) const {
  // Explicit length: keys may hold NUL bytes.
  if (sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8) ==
      SQLITE_OK) {
    return true;
  }
  ReportSqlFailure("use key", key);
  return false;
}

bool SettingsStore::Lookup(const std::string& key) const {
  if (m_select == nullptr || !BindKey(m_select, key)) return false;
  int rc = sqlite3_step(m_select);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) ReportSqlFailure("read", key);
  return false;
}

bool SettingsStore::RunWrite(sqlite3_stmt* stmt, const std::string& what) {
  const auto giveUpAt = std::chrono::steady_clock::now() + kWritePatience;
  for (;;) {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) {
      PersistStoredFiles();
      return true;
    }
    // Nothing was written: the statement can run again whole.
    if (IsBusy(rc) && std::chrono::steady_clock::now() < giveUpAt) {
      sqlite3_reset(stmt);
      PauseBeforeRetry();
      continue;
    }
    ReportSqlFailure(what);
    return false;
  }
}

bool SettingsStore::SetInt(const std::string& key, int32_t value) {
  if (m_upsert == nullptr || m_readOnly) return false;
  ResetOnExit reset(m_upsert);
  if (!BindKey(m_upsert, key)) return false;
  sqlite3_bind_text(m_upsert, 2, kKindInt, -1, SQLITE_STATIC);
  sqlite3_bind_int64(m_upsert, 3, value);
  return RunWrite(m_upsert, "store \"" + Excerpt(key) + "\"");
}

int32_t SettingsStore::GetInt(const std::string& key, int32_t fallback) const {
  ResetOnExit reset(m_select);
  if (!Lookup(key)) return fallback;
  const unsigned char* kind = sqlite3_column_text(m_select, 0);
  if (kind == nullptr) return fallback;
  const char* k = reinterpret_cast<const char*>(kind);
  if (std::strcmp(k, kKindFloat) == 0 && sqlite3_column_type(m_select, 1) == SQLITE_FLOAT) {
    // A whole float reads as that number; any other would lose its part.
    const double value = sqlite3_column_double(m_select, 1);
    if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max() &&
        value == std::trunc(value)) {
      return static_cast<int32_t>(value);
    }
    return fallback;
  }
  if (std::strcmp(k, kKindInt) != 0 || sqlite3_column_type(m_select, 1) != SQLITE_INTEGER) return fallback;
  sqlite3_int64 value = sqlite3_column_int64(m_select, 1);
  // Only this class writes the file, but a hand-edited value must not wrap.
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
    return fallback;
  }
  return static_cast<int32_t>(value);
}

bool SettingsStore::SetFloat(const std::string& key, float value) {
  if (m_upsert == nullptr || m_readOnly) return false;
  ResetOnExit reset(m_upsert);
  if (!BindKey(m_upsert, key)) return false;
  sqlite3_bind_text(m_upsert, 2, kKindFloat, -1, SQLITE_STATIC);
  // SQLite stores NaN as NULL; GetFloat reads a NULL float back as NaN.
  sqlite3_bind_double(m_upsert, 3, static_cast<double>(value));
  return RunWrite(m_upsert, "store \"" + Excerpt(key) + "\"");
}

float SettingsStore::GetFloat(const std::string& key, float fallback) const {
  ResetOnExit reset(m_select);
  if (!Lookup(key)) return fallback;
  const unsigned char* kind = sqlite3_column_text(m_select, 0);
  if (kind == nullptr) return fallback;
  // A whole number asked for as a float is that number (--set-setting
  // catches=3 stores one); a float is what every other caller wrote.
  if (std::strcmp(reinterpret_cast<const char*>(kind), kKindInt) == 0) {
    if (sqlite3_column_type(m_select, 1) != SQLITE_INTEGER) return fallback;
    return static_cast<float>(sqlite3_column_int64(m_select, 1));
  }
  if (std::strcmp(reinterpret_cast<const char*>(kind), kKindFloat) != 0) return fallback;
  switch (sqlite3_column_type(m_select, 1)) {
    case SQLITE_NULL:
      return std::numeric_limits<float>::quiet_NaN();
    case SQLITE_FLOAT:
    case SQLITE_INTEGER:
      return static_cast<float>(sqlite3_column_double(m_select, 1));
    default:
      return fallback;
  }
}

bool SettingsStore::SetString(const std::string& key, const std::string& value) {
  if (m_upsert == nullptr || m_readOnly) return false;
  ResetOnExit reset(m_upsert);
  if (!BindKey(m_upsert, key)) return false;
  sqlite3_bind_text(m_upsert, 2, kKindString, -1, SQLITE_STATIC);
  if (sqlite3_bind_text64(m_upsert, 3, value.data(), value.size(), SQLITE_STATIC,
                          SQLITE_UTF8) != SQLITE_OK) {
    ReportSqlFailure("store", key);
    return false;
  }
  return RunWrite(m_upsert, "store \"" + Excerpt(key) + "\"");
}

std::string SettingsStore::GetString(const std::string& key, std::string fallback) const {
  ResetOnExit reset(m_select);
  if (!Lookup(key)) return fallback;
  const unsigned char* kind = sqlite3_column_text(m_select, 0);
  if (kind == nullptr || std::strcmp(reinterpret_cast<const char*>(kind), kKindString) != 0 ||
      sqlite3_column_type(m_select, 1) != SQLITE_TEXT) {
    return fallback;
  }
  const unsigned char* text = sqlite3_column_text(m_select, 1);
  int bytes = sqlite3_column_bytes(m_select, 1);
  if (text == nullptr) return std::string();
  return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes));
}

bool SettingsStore::HasKey(const std::string& key) const {
  ResetOnExit reset(m_select);
  return Lookup(key);
}

SettingsStore::ValueKind SettingsStore::KindOf(const std::string& key) const {
  ResetOnExit reset(m_select);
  if (!Lookup(key)) return ValueKind::None;
  const char* kind = reinterpret_cast<const char*>(sqlite3_column_text(m_select, 0));
  if (kind == nullptr) return ValueKind::None;
  if (std::strcmp(kind, kKindInt) == 0) return ValueKind::Int;
  if (std::strcmp(kind, kKindFloat) == 0) return ValueKind::Float;
  return ValueKind::Text;
}

bool SettingsStore::DeleteKey(const std::string& key) {
  if (m_delete == nullptr || m_readOnly) return false;
  ResetOnExit reset(m_delete);
  if (!BindKey(m_delete, key)) return false;
  return RunWrite(m_delete, "delete \"" + Excerpt(key) + "\"");
}

bool SettingsStore::DeleteAll() {
  if (m_deleteAll == nullptr || m_readOnly) return false;
  ResetOnExit reset(m_deleteAll);
  return RunWrite(m_deleteAll, "delete all settings");
}

}  // namespace engine
