#pragma once
// The care the stores take of their SQLite files in the data folder, shared
// by the settings store and the other stores the game keeps there: making
// the folder, telling whether it and the file can be written, opening a
// store that cannot be written for reading only without making anything
// beside it, telling a damaged file from a merely busy or full one, moving a
// damaged file (with its -wal, -shm and -journal companions) aside untouched
// instead of overwriting it, and saying in a few words why a write failed.
#include <string>

struct sqlite3;

namespace engine::storefile {

// The files SQLite may keep beside a store; they belong to it and move with it.
inline constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// Creates every missing folder of `dir` with mode 0700 (folders that exist
// keep their mode). On false, `why` says what failed.
bool MakeFolders(const std::string& dir, std::string& why);

// Whether a file can be made in `dir`, tried without leaving one (mode bits
// alone do not tell: read-only mounts, ACLs). On false, `why` is
// "cannot write in data folder DIR: REASON", the reason in a few words.
bool FolderWritable(const std::string& dir, std::string& why);

// MakeFolders, then FolderWritable.
bool PrepareFolder(const std::string& dir, std::string& why);

enum class FileAccess { Missing, Writable, ReadOnly };
// Whether the file exists and can be written, tried without changing it. For
// ReadOnly, `why` is "cannot be written: REASON".
FileAccess AccessOf(const std::string& path, std::string& why);

// Gives companions the write permission the file has, when this account
// owns them: an earlier run that could not write the file left them
// read-only, and SQLite would then refuse every write to a writable store.
// Their contents are not touched.
void MatchCompanionModes(const std::string& path);

// Opens `path` for reading only, creating nothing beside it: -wal and -shm
// made now would take the file's read-only mode and refuse every write once
// the file is writable again. With both already there their log is read
// through them; else the file is read as it is, with no locks. Gives the
// SQLite result code; `db` is set either way (close it).
int OpenReadOnly(const std::string& path, sqlite3** db);

// Looks at the file's header before SQLite touches it. True for a missing
// or empty file (a new store) and for an SQLite header; false with the
// reason otherwise.
bool LooksLikeDatabase(const std::string& path, std::string& why);

// Renames `path` and its companions to `path.damaged-YYYYMMDD-HHMMSS[-N]`,
// never replacing a file. Gives the new path, or empty with the reason.
std::string MoveAside(const std::string& path, std::string& why);

// True for the SQLite result codes that say the file itself is bad (not a
// database, corrupt); busy, full, I/O and permission errors are not.
bool IsDamage(int sqliteResultCode);
// True for the codes of a file another program holds for a moment.
bool IsBusy(int sqliteResultCode);

// Why a write to a store in `dir` failed, when the reason is one a player
// can act on: "the disk is full" or "the folder is read-only"; else empty
// (SQLite's own message says it). `db` may be null; ask before closing it.
std::string WhyNotWritten(const std::string& dir, sqlite3* db, int sqliteResultCode);

// Remembers which of a store's file and companions exist, so that what a
// failed attempt made beside a file it could not write is taken away again.
class Leftovers {
 public:
  explicit Leftovers(std::string path);
  // Removes the files of the set that were not there when it was made.
  void RemoveNew() const;

 private:
  std::string path_;
  bool had_[4] = {};  // the file, then each companion
};

}  // namespace engine::storefile
