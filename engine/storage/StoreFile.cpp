#include "engine/storage/StoreFile.hpp"

#include <sqlite3.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace engine::storefile {
namespace {

std::string Errno(int error) { return std::strerror(error); }

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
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

bool IsFull(int error) { return error == ENOSPC || error == EDQUOT; }
bool IsReadOnly(int error) { return error == EROFS || error == EACCES || error == EPERM; }

std::string WhyReadOnly(int error) {
  if (error == EROFS) return "it is on a read-only disk";
  if (error == EACCES || error == EPERM) return "it is read-only for this account";
  return Errno(error);
}

}  // namespace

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
          (IsFull(error) ? std::string("the disk is full") : Errno(error == EEXIST ? ENOTDIR : error));
    return false;
  }
  return true;
}

// Tried with an unnamed file: it vanishes with its descriptor, so not even a
// run killed right here leaves anything behind.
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
  why = "cannot write in data folder " + dir + ": " +
        (IsFull(error) ? std::string("the disk is full") : WhyReadOnly(error));
  return false;
}

bool PrepareFolder(const std::string& dir, std::string& why) { return MakeFolders(dir, why) && FolderWritable(dir, why); }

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
  if (IsReadOnly(error) || error == ETXTBSY) {
    why = "cannot be written: " + WhyReadOnly(error);
    return FileAccess::ReadOnly;
  }
  return FileAccess::Writable;  // a folder or worse: the damage checks say what
}

void MatchCompanionModes(const std::string& path) {
  struct stat file;
  if (::stat(path.c_str(), &file) != 0 || (file.st_mode & S_IWUSR) == 0) return;
  for (const char* suffix : kCompanions) {
    const std::string companion = path + suffix;
    struct stat st;
    if (::lstat(companion.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    if ((st.st_mode & S_IWUSR) == 0) ::chmod(companion.c_str(), (st.st_mode | (file.st_mode & 0222)) & 07777);
  }
}

int OpenReadOnly(const std::string& path, sqlite3** db) {
  struct stat log;
  const bool logThere =
      ::stat((path + "-wal").c_str(), &log) == 0 && log.st_size > 0 && Exists(path + "-shm");
  const std::string uri = UriPath(path) + (logThere ? "?mode=ro" : "?mode=ro&immutable=1");
  return sqlite3_open_v2(uri.c_str(), db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
}

// Looks at the file before SQLite does: SQLite opening garbage may still
// recover or rewrite the companions, and the damaged set must stay as found.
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

bool IsBusy(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

std::string WhyNotWritten(const std::string& dir, sqlite3* db, int rc) {
  const int error = db != nullptr ? sqlite3_system_errno(db) : 0;
  // SQLite reports a full disk as a full one only for some writes; for the
  // others (its shared-memory index, a sync) it says "disk I/O error", and
  // the folder's free space tells.
  struct statvfs fs;
  const bool nearlyFull = ::statvfs(dir.c_str(), &fs) == 0 &&
                          static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize < (256u << 10);
  if ((rc & 0xff) == SQLITE_FULL || IsFull(error) || ((rc & 0xff) == SQLITE_IOERR && nearlyFull)) {
    return "the disk is full";
  }
  if ((rc & 0xff) == SQLITE_READONLY || error == EROFS) return "the folder is read-only";
  return {};
}

Leftovers::Leftovers(std::string path) : path_(std::move(path)) {
  had_[0] = Exists(path_);
  for (int i = 0; i < 3; ++i) had_[i + 1] = Exists(path_ + kCompanions[i]);
}

void Leftovers::RemoveNew() const {
  if (!had_[0]) ::unlink(path_.c_str());
  for (int i = 0; i < 3; ++i) {
    if (!had_[i + 1]) ::unlink((path_ + kCompanions[i]).c_str());
  }
}

}  // namespace engine::storefile
