#include "engine/storage/SettingsStore.hpp"

#include "engine/storage/Persist.hpp"
#include "engine/storage/StoreFile.hpp"

#include <sqlite3.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

// Files the store may leave beside settings.db; they belong to it and move
// with it, or a fresh store would pick up a stale log.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

std::string Errno(int error) { return std::strerror(error); }

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

void DefaultSink(const std::string& line) { std::cerr << line << '\n'; }

// Creates every missing folder of dir with mode 0700; folders that exist
// keep their mode.
bool MakeFolders(const std::string& dir, std::string& why) {
  std::string prefix;
  std::size_t pos = 0;
  while (pos <= dir.size()) {
    std::size_t next = dir.find('/', pos);
    if (next == std::string::npos) next = dir.size();
    prefix = dir.substr(0, next);
    pos = next + 1;
    if (prefix.empty() || prefix == "." || prefix == "..") continue;
    if (::mkdir(prefix.c_str(), 0700) == 0) continue;
    int error = errno;
    struct stat st;
    if (error == EEXIST && ::stat(prefix.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    why = "cannot create data folder " + dir + ": " + (prefix == dir ? "" : prefix + ": ") +
          Errno(error == EEXIST ? ENOTDIR : error);
    return false;
  }
  return true;
}

// Permission bits alone do not tell (read-only mounts, ACLs), so try it,
// with an unnamed file: it vanishes with its descriptor, so not even a run
// killed right here leaves anything behind.
bool FolderWritable(const std::string& dir, std::string& why) {
  int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  int error = errno;
  if (error == EOPNOTSUPP || error == EISDIR || error == EINVAL) {
    // A file system without unnamed files: the kernel's own check.
    if (::access(dir.c_str(), W_OK | X_OK) == 0) return true;
    error = errno;
  }
  why = "cannot write in data folder " + dir + ": " + Errno(error);
  return false;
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

enum class FileAccess { Missing, Writable, ReadOnly };

// Opening for writing changes nothing in the file and answers for every
// reason at once (mode, owner, ACLs, a read-only mount).
FileAccess AccessOf(const std::string& path, std::string& why) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) return FileAccess::Missing;
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd >= 0) {
    ::close(fd);
    return FileAccess::Writable;
  }
  const int error = errno;
  if (error == EACCES || error == EPERM || error == EROFS || error == ETXTBSY) {
    why = "cannot be written: " + Errno(error);
    return FileAccess::ReadOnly;
  }
  return FileAccess::Writable;  // a folder or worse: the damage checks say what
}

// A path as the file name of an SQLite URI.
std::string UriPath(const std::string& path) {
  std::string out = "file:";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      char esc[4];
      std::snprintf(esc, sizeof esc, "%%%02X", c);
      out += esc;
    }
  }
  return out;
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

bool IsBusy(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// A pause of 1 to 16 ms, different in each process so that two waiting
// stores do not retry in step.
void PauseBeforeRetry() {
  static std::minstd_rand jitter(static_cast<unsigned>(::getpid()));
  std::this_thread::sleep_for(std::chrono::milliseconds(1 + jitter() % 16));
}

// Looks at the file before SQLite does: SQLite opening garbage may still
// recover or rewrite the companions, and the damaged set must stay as found.
// Gives false with the reason when the file exists and is not usable.
bool LooksLikeDatabase(const std::string& path, std::string& why) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return true;  // a new store
    why = "cannot be opened: " + Errno(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    why = "is not a regular file";
    return false;
  }
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    why = "cannot be opened: " + Errno(errno);
    return false;
  }
  static const char kMagic[16] = "SQLite format 3";  // with its NUL: 16 bytes
  char head[16];
  ssize_t got = 0;
  int readError = 0;
  while (got < 16) {
    ssize_t n = ::read(fd, head + got, sizeof head - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) readError = errno;
    if (n <= 0) break;
    got += n;
  }
  ::close(fd);
  if (readError != 0) {
    why = "cannot be read: " + Errno(readError);
    return false;
  }
  if (got == 0) return true;  // SQLite treats an empty file as an empty database
  if (got < 16 || std::memcmp(head, kMagic, 16) != 0) {
    why = "is not a database (unknown file header)";
    return false;
  }
  return true;
}

// rename() that refuses to replace: two damaged stores moved within the same
// second must both survive.
int RenameNoReplace(const std::string& from, const std::string& to) {
#ifndef __EMSCRIPTEN__
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
  // File systems without RENAME_NOREPLACE: check, then rename.
  if (Exists(to)) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Moves path and its companions to path.damaged-<local time>[-N]. Gives the
// new path, or empty with the reason.
std::string MoveAside(const std::string& path, std::string& why) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = path + ".damaged-" + stamp;

  std::string target;
  for (int n = 1;; ++n) {
    std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
    bool taken = Exists(candidate);
    for (const char* suffix : kCompanions) taken = taken || Exists(candidate + suffix);
    if (taken) continue;
    int error = RenameNoReplace(path, candidate);
    if (error == EEXIST) continue;
    if (error != 0) {
      why = "cannot rename it: " + Errno(error);
      return {};
    }
    target = candidate;
    break;
  }
  for (const char* suffix : kCompanions) {
    std::string companion = path + suffix;
    if (!Exists(companion)) continue;
    int error = RenameNoReplace(companion, target + suffix);
    if (error != 0) {
      why = "moved it to " + target + " but cannot move " + companion + ": " + Errno(error);
      return {};
    }
  }
  return target;
}

// Only these say the file itself is bad. Busy, full, I/O and permission
// errors are passing troubles of a good store, which must not be moved.
bool IsDamage(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string Printable(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\x%02x", c);
      out += esc;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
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

  std::string why;
  if (!MakeFolders(dataDir, why)) return notKept("settings: " + why + keptNothing);
  std::string folderWhy, fileWhy;
  const bool folderWritable = FolderWritable(dataDir, folderWhy);
  if (folderWritable) RemoveOldProbes(dataDir);
  const FileAccess file = AccessOf(m_path, fileWhy);

  // A store that cannot be written is still the player's: read it, change
  // nothing, create nothing beside it.
  if (!folderWritable || file == FileAccess::ReadOnly) {
    if (file == FileAccess::Missing) return notKept("settings: " + folderWhy + keptNothing);
    const std::string readOnly = file == FileAccess::ReadOnly ? m_path + " " + fileWhy : folderWhy;
    OpenResult result = OpenFile(true, why);
    if (result == OpenResult::Ok) {
      m_readOnly = true;
      m_notKept = "settings: " + readOnly + "; " +
                  (file == FileAccess::ReadOnly ? "its values" : "the values in " + m_path) +
                  " are read, but changes will not be kept this run";
      Report(m_notKept);
      return true;
    }
    return notKept("settings: cannot use " + m_path + ": it " + why + "; left it in place (" + readOnly + ")" +
                   keptNothing);
  }

  // A damaged file is moved once; if the fresh file fails too, something
  // else is wrong and moving more files would not help.
  for (int attempt = 0;; ++attempt) {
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
    return notKept("settings: cannot use " + m_path + ": " + why + keptNothing);
  }
}

SettingsStore::~SettingsStore() { Close(); }

SettingsStore::OpenResult SettingsStore::OpenFile(bool readOnly, std::string& why) {
  if (!LooksLikeDatabase(m_path, why)) return OpenResult::Damaged;
  const auto giveUpAt = std::chrono::steady_clock::now() + kBusyPatience;

  // Classifies a failed SQLite call and closes the connection, so a damaged
  // file is released before it is moved.
  auto fail = [&](int rc, const std::string& what) {
    why = what + ": " + (m_db != nullptr ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
    bool damaged = IsDamage(rc);
    if (damaged) why = "is damaged (" + why + ")";
    Close();
    return damaged ? OpenResult::Damaged : OpenResult::Unusable;
  };

  // Read-only, nothing may be made beside the file: -shm and -wal files made
  // now would take the file's read-only mode and refuse every write once
  // the file is writable again. With both already there, their log is read
  // through them; else the file is taken as it is, with no locks at all.
  struct stat log;
  const bool logThere = ::stat((m_path + "-wal").c_str(), &log) == 0 && log.st_size > 0 &&
                        Exists(m_path + "-shm");
  int rc = readOnly ? sqlite3_open_v2((UriPath(m_path) + (logThere ? "?mode=ro" : "?mode=ro&immutable=1")).c_str(),
                                      &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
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

void SettingsStore::Report(const std::string& line) const { m_sink(Printable(line)); }

void SettingsStore::ReportSqlFailure(const char* action, const std::string& key) const {
  ReportSqlFailure(action + (" \"" + key + "\""));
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
  return RunWrite(m_upsert, "store \"" + key + "\"");
}

int32_t SettingsStore::GetInt(const std::string& key, int32_t fallback) const {
  ResetOnExit reset(m_select);
  if (!Lookup(key)) return fallback;
  const unsigned char* kind = sqlite3_column_text(m_select, 0);
  if (kind == nullptr || std::strcmp(reinterpret_cast<const char*>(kind), kKindInt) != 0 ||
      sqlite3_column_type(m_select, 1) != SQLITE_INTEGER) {
    return fallback;
  }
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
  return RunWrite(m_upsert, "store \"" + key + "\"");
}

float SettingsStore::GetFloat(const std::string& key, float fallback) const {
  ResetOnExit reset(m_select);
  if (!Lookup(key)) return fallback;
  const unsigned char* kind = sqlite3_column_text(m_select, 0);
  if (kind == nullptr || std::strcmp(reinterpret_cast<const char*>(kind), kKindFloat) != 0) {
    return fallback;
  }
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
  return RunWrite(m_upsert, "store \"" + key + "\"");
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
  return RunWrite(m_delete, "delete \"" + key + "\"");
}

bool SettingsStore::DeleteAll() {
  if (m_deleteAll == nullptr || m_readOnly) return false;
  ResetOnExit reset(m_deleteAll);
  return RunWrite(m_deleteAll, "delete all settings");
}

}  // namespace engine

namespace engine::storefile {

bool PrepareFolder(const std::string& dir, std::string& why) {
  return MakeFolders(dir, why) && FolderWritable(dir, why);
}

bool LooksLikeDatabase(const std::string& path, std::string& why) {
  return engine::LooksLikeDatabase(path, why);
}

std::string MoveAside(const std::string& path, std::string& why) { return engine::MoveAside(path, why); }

bool IsDamage(int sqliteResultCode) { return engine::IsDamage(sqliteResultCode); }

}  // namespace engine::storefile
