#pragma once
// The care the settings store takes of its SQLite file, shared with the
// other stores the game keeps in its data folder: making the folder, telling
// a damaged file from a merely busy one, and moving a damaged file (with its
// -wal, -shm and -journal companions) aside untouched instead of
// overwriting it.
#include <string>

namespace engine::storefile {

// Creates every missing folder of `dir` with mode 0700 and checks that a
// file can be made in it. On false, `why` says what failed.
bool PrepareFolder(const std::string& dir, std::string& why);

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

}  // namespace engine::storefile
