/*
 * Runs SettingsStore against real SQLite files in throwaway folders and checks three things:
 * values survive a close and reopen, an unusable or damaged file never stops the store from
 * working, and processes sharing a folder keep each other's writes. A typical test makes a
 * temporary folder, puts it into some state with plain file writes, direct SQL or mode bits, then
 * opens a store whose complaints go to a Reports collector. It then looks at the values, the
 * number of reported lines and the files left in the folder. A second store on the same folder
 * shows what really reached the disk, so the first one is usually closed by a block ending before
 * it. Cases that need a dying process, a race or an unprivileged account run in child processes
 * and hand back an exit status or a string.
 */
#include "engine/storage/SettingsStore.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/Child.hpp"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using engine::SettingsStore;

namespace {

using namespace std::string_literals;

// A fresh folder under /tmp per test, removed afterwards whatever the test
// did to its permissions.
class TempDir {
 public:
  // A constructor cannot use ASSERT, which returns from the function, so a failed mkdtemp is only
  // recorded and m_path is left empty. The name has to be a writable array because mkdtemp fills
  // in the X's in place.
  TempDir() {
    char name[] = "/tmp/maze-settings-XXXXXX";
    const char* made = ::mkdtemp(name);
    EXPECT_NE(made, nullptr);
    m_path = made != nullptr ? made : "";
  }
  ~TempDir() {
    std::error_code ec;
    // The walk gives each entry its owner bits before stepping into it, so a folder a test made
    // read-only can be listed and emptied by remove_all. The error_code overloads keep file errors
    // from throwing out of the destructor.
    for (auto it = fs::recursive_directory_iterator(m_path, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(m_path, ec);
  }
  // A copy would remove the same folder a second time, possibly while the other owner still uses
  // it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return m_path; }
  // Plain text joining, with no path normalising, so the result can be compared directly with the
  // strings the store gives or prints.
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

// Collects what the store reports instead of printing it.
struct Reports {
  std::vector<std::string> lines;
  // The sink holds a pointer to this Reports, so the Reports must be declared before the store
  // that uses it and must not be moved while that store lives.
  SettingsStore::ErrorSink Sink() {
    return [this](const std::string& line) { lines.push_back(line); };
  }
};

// A file that cannot be opened reads as an empty string, so a test that cares whether a file is
// there asks fs::exists as well.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole content. The stream closes on return, so the bytes are in the file before a
// store opens it.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The same seed gives the same bytes on every run, so a failing damage case can be repeated
// exactly.
std::string RandomBytes(std::size_t count, unsigned seed) {
  std::mt19937 rng(seed);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(rng() & 0xff);
  return bytes;
}

// Main files moved aside (companions excluded), sorted by name.
std::vector<std::string> DamagedFiles(const TempDir& dir) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(dir.Path())) {
    std::string name = entry.path().filename().string();
    // Searching backwards from position 0 can only match at the start, which makes this a prefix
    // test.
    if (name.rfind("settings.db.damaged-", 0) != 0) continue;
    bool companion = false;
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
      std::string s = suffix;
      // The length check comes first because the subtraction is unsigned and would wrap for a name
      // shorter than the suffix.
      companion = companion || (name.size() > s.size() &&
                                name.compare(name.size() - s.size(), s.size(), s) == 0);
    }
    if (!companion) found.push_back(entry.path().string());
  }
  std::sort(found.begin(), found.end());
  return found;
}

// Runs SQL on a database file with SQLite directly, as another program would.
void RunSql(const std::string& path, const std::string& sql, bool keepLog = false) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // When the last connection closes, SQLite normally copies the log into the main file and deletes
  // it. Turning that off leaves the new rows only in the -wal file, as a run that died would.
  if (keepLog) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
      << (error != nullptr ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// Comparing bits tells 0.0f from -0.0f, which == treats as equal: the first is all zero bits, the
// second has the sign bit set.
uint32_t Bits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

// ------------------------------------------------------------ values

TEST(SettingsStore, ValuesRoundTripInTheSameRunAndTheNext) {
  TempDir dir;
  const int32_t ints[] = {0, 1, -1, 42, std::numeric_limits<int32_t>::min(),
                          std::numeric_limits<int32_t>::max()};
  const float floats[] = {0.0f,
                          -0.0f,
                          0.1f,
                          -3.5f,
                          3.0f,
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::lowest(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()};
  // The s suffix on the text with a NUL inside keeps its full length; a plain literal would be cut
  // at the NUL and the case would test nothing.
  const std::string strings[] = {"",
                                 "hello",
                                 "  padded  ",
                                 "line\nbreak\ttab",
                                 "nul\0inside"s,
                                 "Ünïcødé ключ 鍵 🎮",
                                 std::string(100000, 'x')};

  auto write = [&](SettingsStore& store) {
    for (std::size_t i = 0; i < std::size(ints); ++i) store.SetInt("i" + std::to_string(i), ints[i]);
    for (std::size_t i = 0; i < std::size(floats); ++i)
      store.SetFloat("f" + std::to_string(i), floats[i]);
    // NaN is kept out of the table because it can come back with a different payload; the check
    // asks only that it is still NaN.
    store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    for (std::size_t i = 0; i < std::size(strings); ++i)
      store.SetString("s" + std::to_string(i), strings[i]);
  };
  // The fallbacks 7, 7.0f and "fallback" appear in none of the tables, so a value that was not
  // stored cannot pass by matching its fallback.
  auto check = [&](const SettingsStore& store) {
    for (std::size_t i = 0; i < std::size(ints); ++i)
      EXPECT_EQ(store.GetInt("i" + std::to_string(i), 7), ints[i]) << i;
    for (std::size_t i = 0; i < std::size(floats); ++i)
      EXPECT_EQ(Bits(store.GetFloat("f" + std::to_string(i), 7.0f)), Bits(floats[i])) << i;
    EXPECT_TRUE(std::isnan(store.GetFloat("nan", 7.0f)));
    for (std::size_t i = 0; i < std::size(strings); ++i)
      EXPECT_EQ(store.GetString("s" + std::to_string(i), "fallback"), strings[i]) << i;
  };

  Reports reports;
  {
    SettingsStore store(dir.Path(), reports.Sink());
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_EQ(store.Path(), dir / "settings.db");
    write(store);
    check(store);
  }
  // The first store was closed at the end of the block, so everything this one gives was read from
  // the disk.
  SettingsStore next(dir.Path(), reports.Sink());
  check(next);
  // The streamed part runs only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(reports.lines.empty()) << reports.lines.front();
  EXPECT_TRUE(DamagedFiles(dir).empty());
}

TEST(SettingsStore, AKeyHoldsOneKindAndNumbersReadAsTheOtherKindWhenNothingIsLost) {
  TempDir dir;
  Reports reports;
  SettingsStore store(dir.Path(), reports.Sink());

  // Missing keys: the given fallback, or the documented defaults.
  EXPECT_EQ(store.GetInt("missing", -5), -5);
  EXPECT_EQ(store.GetFloat("missing", 2.5f), 2.5f);
  EXPECT_EQ(store.GetString("missing", "dflt"), "dflt");
  EXPECT_EQ(store.GetInt("missing"), 0);
  EXPECT_EQ(store.GetFloat("missing"), 0.0f);
  EXPECT_EQ(store.GetString("missing"), "");

  // Values that another kind could mistake for its own: a whole float, an
  // int, a numeric text.
  struct Case {
    const char* name;
    std::function<void()> set;
    // An empty optional means that reading the key as this kind must give the caller's fallback
    // rather than a converted value.
    std::optional<int32_t> asInt;
    std::optional<float> asFloat;
    std::optional<std::string> asString;
  };
  // Numbers cross over only when exact: 3.0f reads as the int 3, but 2.5f would lose its half and
  // 3e9f is above the largest int32, 2147483647, so both give the int fallback. Text never reads
  // as a number, even "3", and numbers never read as text.
  const Case cases[] = {
      {"int", [&] { store.SetInt("k", 3); }, 3, 3.0f, std::nullopt},
      {"whole float", [&] { store.SetFloat("k", 3.0f); }, 3, 3.0f, std::nullopt},
      {"float with a part", [&] { store.SetFloat("k", 2.5f); }, std::nullopt, 2.5f, std::nullopt},
      {"float beyond an int", [&] { store.SetFloat("k", 3e9f); }, std::nullopt, 3e9f, std::nullopt},
      {"infinite float", [&] { store.SetFloat("k", INFINITY); }, std::nullopt, INFINITY, std::nullopt},
      {"numeric text", [&] { store.SetString("k", "3"); }, std::nullopt, std::nullopt, "3"},
      {"negative int", [&] { store.SetInt("k", -4); }, -4, -4.0f, std::nullopt},
  };
  // Each set replaces the previous kind on the same key.
  for (const Case& c : cases) {
    c.set();
    EXPECT_TRUE(store.HasKey("k")) << c.name;
    // None of the cases stores -1 or "none", so getting one of them back proves that the fallback
    // was used.
    EXPECT_EQ(store.GetInt("k", -1), c.asInt.value_or(-1)) << c.name;
    EXPECT_EQ(store.GetFloat("k", -1.0f), c.asFloat.value_or(-1.0f)) << c.name;
    EXPECT_EQ(store.GetString("k", "none"), c.asString.value_or("none")) << c.name;
  }
  EXPECT_TRUE(reports.lines.empty());
}

TEST(SettingsStore, DeletingKeysIsExactAndKept) {
  TempDir dir;
  Reports reports;
  {
    SettingsStore store(dir.Path(), reports.Sink());
    EXPECT_FALSE(store.HasKey("a"));
    store.SetInt("a", 1);
    store.SetFloat("b", 2.0f);
    store.SetString("c", "three");
    // The empty string is an ordinary key: it is stored, found and left alone when other keys are
    // deleted.
    store.SetString("", "empty key");
    EXPECT_TRUE(store.HasKey("a"));
    EXPECT_TRUE(store.HasKey(""));

    store.DeleteKey("b");
    store.DeleteKey("never set");  // not an error
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_EQ(store.GetFloat("b", 9.0f), 9.0f);
    EXPECT_TRUE(store.HasKey("a"));
    EXPECT_TRUE(store.HasKey("c"));
    EXPECT_TRUE(store.HasKey(""));
  }
  {
    SettingsStore store(dir.Path(), reports.Sink());
    // The deletion has to have reached the file, not only the memory of the store that made it.
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_EQ(store.GetInt("a"), 1);
    store.DeleteAll();
    for (const char* key : {"a", "b", "c", ""}) EXPECT_FALSE(store.HasKey(key)) << key;
    store.SetInt("after", 5);  // the store still works after clearing
  }
  // A third opening shows that the clearing was kept, and that it did not take the value set after
  // it.
  SettingsStore store(dir.Path(), reports.Sink());
  EXPECT_FALSE(store.HasKey("a"));
  EXPECT_EQ(store.GetInt("after"), 5);
  EXPECT_TRUE(reports.lines.empty()) << reports.lines.front();
}

// Both stores stay open throughout, so a store that answered from values cached when it opened
// would fail here. Deletions have to be seen across stores as well as changes.
TEST(SettingsStore, TwoStoresOnOneFolderSeeEachOthersWrites) {
  TempDir dir;
  Reports reports;
  SettingsStore first(dir.Path(), reports.Sink());
  SettingsStore second(dir.Path(), reports.Sink());
  first.SetFloat("catches", 2.0f);
  EXPECT_EQ(second.GetFloat("catches"), 2.0f);
  second.SetFloat("catches", 3.0f);
  EXPECT_EQ(first.GetFloat("catches"), 3.0f);
  second.DeleteKey("catches");
  EXPECT_FALSE(first.HasKey("catches"));
  EXPECT_TRUE(reports.lines.empty());
}

// A run that dies without any cleanup keeps every value it finished setting.
TEST(SettingsStore, AWriteIsKeptWhenTheProgramDiesRightAfter) {
  TempDir dir;
  pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // Any report ends the child with status 3, so a store that could not use the folder is told
    // apart from one that lost its values. The store is never deleted, and _exit runs no
    // destructors.
    SettingsStore* store = new SettingsStore(dir.Path(), [](const std::string&) { ::_exit(3); });
    store->SetFloat("catches", 4.0f);
    store->SetString("name", "kept");
    ::_exit(0);  // no destructor, no close, no checkpoint
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The exit code means something only if the child exited by itself, so that is established
  // before it is read.
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  Reports reports;
  SettingsStore store(dir.Path(), reports.Sink());
  EXPECT_EQ(store.GetFloat("catches"), 4.0f);
  EXPECT_EQ(store.GetString("name"), "kept");
  EXPECT_TRUE(reports.lines.empty()) << reports.lines.front();
}

TEST(SettingsStore, AwkwardKeysAreDistinctAndRoundTrip) {
  TempDir dir;
  // Several keys differ by very little: "key", "key " and "Key" catch trimming or case folding,
  // while "nul" against "nul\0inside" and "" against "\0" catch keys cut at the first NUL. Others
  // hold quotes, SQL and parameter marks that would break a statement built by pasting text
  // together.
  const std::vector<std::string> keys = {
      "",
      " ",
      "key",
      "key ",
      "Key",
      "with space",
      "quote's \"double\" `back`",
      "'); DROP TABLE settings; --",
      "?1 :key @key $key",
      "%s %n %d",
      "back\\slash",
      "line\nbreak",
      "nul",
      "nul\0inside"s,
      "\0"s,
      "ключ",
      "鍵",
      "emoji 🎮👻",
      "e\u0301 vs \u00e9",
      std::string(10000, 'k'),
  };
  Reports reports;
  {
    SettingsStore store(dir.Path(), reports.Sink());
    // Each key stores its own position, so if two keys were taken for one, the earlier would read
    // back the later one's number.
    for (std::size_t i = 0; i < keys.size(); ++i) store.SetInt(keys[i], static_cast<int32_t>(i));
    // Index 7 is the key that looks like SQL. It is overwritten with text, and the integer loop
    // below skips it, so the position must be updated here and there if keys are inserted before
    // it.
    store.SetString(keys[7], "value of the injection key");
  }
  SettingsStore store(dir.Path(), reports.Sink());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i == 7) continue;
    EXPECT_EQ(store.GetInt(keys[i], -1), static_cast<int32_t>(i)) << "key #" << i;
  }
  EXPECT_EQ(store.GetString(keys[7]), "value of the injection key");
  EXPECT_TRUE(reports.lines.empty()) << reports.lines.front();
}

// ------------------------------------------------------------ folders

TEST(SettingsStore, MissingFoldersAreCreatedPrivate) {
  TempDir dir;
  // None of the three folders exists yet, so the store has to create the parents as well as the
  // last one.
  const std::string data = dir / "a/b/maze-escape";
  Reports reports;
  SettingsStore store(data, reports.Sink());
  EXPECT_TRUE(store.IsPersistent());
  EXPECT_EQ(store.Path(), data + "/settings.db");
  EXPECT_TRUE(fs::is_regular_file(data + "/settings.db"));
  for (const std::string& folder : {dir / "a", dir / "a/b", data}) {
    struct stat st;
    ASSERT_EQ(::stat(folder.c_str(), &st), 0) << folder;
    // The mask drops the file type and keeps the permission and special bits; 0700 lets only the
    // owner in, and the created parents are held to that too.
    EXPECT_EQ(st.st_mode & 07777, 0700u) << folder;
  }
  EXPECT_TRUE(reports.lines.empty());
}

TEST(SettingsStore, DefaultDataDirFollowsTheEnvironment) {
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  };
  // The values are copied because setenv may invalidate what getenv returned. An empty optional
  // records a variable that was unset, which is restored differently from one set to an empty
  // string.
  std::vector<Saved> saved;
  for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
    const char* v = std::getenv(name);
    saved.push_back({name, v != nullptr ? std::optional<std::string>(v) : std::nullopt});
  }

  struct Case {
    const char* xdg;  // nullptr: unset
    const char* home;
    std::string expected;
  };
  // XDG_DATA_HOME counts only when it is an absolute path, and a trailing slash is not doubled.
  // Unset, empty and relative values all give way to .local/share under HOME.
  const Case cases[] = {
      {"/xdg/data", "/home/p", "/xdg/data/maze-escape"},
      {"/xdg/data/", "/home/p", "/xdg/data/maze-escape"},
      {nullptr, "/home/p", "/home/p/.local/share/maze-escape"},
      {"", "/home/p", "/home/p/.local/share/maze-escape"},
      {"relative/data", "/home/p", "/home/p/.local/share/maze-escape"},
  };
  for (const Case& c : cases) {
    if (c.xdg != nullptr) ::setenv("XDG_DATA_HOME", c.xdg, 1); else ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", c.home, 1);
    EXPECT_EQ(SettingsStore::DefaultDataDir(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }

  // The environment belongs to the whole process, so it is put back for the tests that run after
  // this one.
  for (const Saved& s : saved) {
    if (s.value) ::setenv(s.name, s.value->c_str(), 1); else ::unsetenv(s.name);
  }
}

TEST(SettingsStore, AnUnusableDataFolderFallsBackToMemoryWithOneReport) {
  struct Case {
    const char* name;
    std::function<std::string(const TempDir&)> prepare;  // gives the data folder
    bool needsUnprivileged;
  };
  const Case cases[] = {
      {"folder path runs through a file",
       [](const TempDir& dir) {
         WriteFile(dir / "plain-file", "not a folder");
         // No folder can be created below a regular file, whatever the account, so this case also
         // holds for root.
         return dir / "plain-file/maze-escape";
       },
       false},
      {"folder path is a file",
       [](const TempDir& dir) {
         WriteFile(dir / "plain-file", "not a folder");
         return dir / "plain-file";
       },
       false},
      {"read-only folder",
       [](const TempDir& dir) {
         ::mkdir((dir / "locked").c_str(), 0500);
         return dir / "locked";
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsUnprivileged && ::geteuid() == 0) continue;  // root writes anywhere
    TempDir dir;
    const std::string data = c.prepare(dir);
    Reports reports;
    SettingsStore store(data, reports.Sink());
    EXPECT_FALSE(store.IsPersistent());
    ASSERT_EQ(reports.lines.size(), 1u);
    // The one line has to name the folder that could not be used, and has to stay a single line.
    EXPECT_NE(reports.lines[0].find(data), std::string::npos) << reports.lines[0];
    EXPECT_EQ(reports.lines[0].find('\n'), std::string::npos);

    // The game plays on: the store works, in memory.
    store.SetInt("k", 9);
    store.SetString("s", "v");
    EXPECT_EQ(store.GetInt("k"), 9);
    EXPECT_EQ(store.GetString("s"), "v");
    // The changes made in memory add no further reports: the player is told once, when the store
    // opens.
    EXPECT_EQ(reports.lines.size(), 1u);
    EXPECT_FALSE(fs::exists(data + "/settings.db"));
  }
}

TEST(SettingsStore, AnEmptyDataFolderAsksForAQuietMemoryStore) {
  Reports reports;
  // An empty path is a request for a memory store and not a failure, which is why nothing is
  // reported here, unlike with an unusable folder.
  SettingsStore store("", reports.Sink());
  EXPECT_FALSE(store.IsPersistent());
  EXPECT_TRUE(reports.lines.empty());
  store.SetFloat("x", 1.5f);
  EXPECT_EQ(store.GetFloat("x"), 1.5f);
}

TEST(SettingsStore, ReportsGoToStderrWithoutASink) {
  TempDir dir;
  WriteFile(dir / "plain-file", "");
  // Capturing starts before the store is built, and the store is destroyed before capturing ends,
  // so anything printed on closing would count too.
  testing::internal::CaptureStderr();
  { SettingsStore store(dir / "plain-file/sub"); }
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(dir / "plain-file"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

// ------------------------------------------------------------ damage

// What a damaged settings.db looked like, to compare with what was moved.
std::string Snapshot(const std::string& path) {
  // A folder is described by the names inside it, for example "folder:inside;", so the case with a
  // folder in the file's place goes through the same comparison as the files.
  if (fs::is_directory(path)) {
    std::string listing = "folder:";
    for (const auto& e : fs::directory_iterator(path)) listing += e.path().filename().string() + ";";
    return listing;
  }
  return ReadFile(path);
}

TEST(SettingsStore, ADamagedFileIsMovedAsideUnchangedAndAFreshStoreStarts) {
  struct Case {
    const char* name;
    std::function<void(const std::string& db)> damage;
  };
  const Case cases[] = {
      {"random bytes", [](const std::string& db) { WriteFile(db, RandomBytes(8192, 1)); }},
      {"a few bytes", [](const std::string& db) { WriteFile(db, "SQLite"); }},
      {"text file", [](const std::string& db) { WriteFile(db, "volume=3\ncatches=2\n"); }},
      {"settings table of the wrong shape",
       [](const std::string& db) {
         RunSql(db, "CREATE TABLE settings (name TEXT, number INTEGER);"
                    "INSERT INTO settings VALUES ('catches', 3);");
       }},
      {"settings table with a missing column",
       [](const std::string& db) {
         RunSql(db, "CREATE TABLE settings (key TEXT PRIMARY KEY, value);"
                    "INSERT INTO settings VALUES ('catches', 3);");
       }},
      {"another program's database",
       [](const std::string& db) {
         // This is a sound SQLite file, only not a settings store. It has to be moved aside whole
         // rather than have a settings table added to it.
         RunSql(db, "CREATE TABLE scores (player TEXT, points INTEGER);"
                    "INSERT INTO scores VALUES ('ann', 10);");
       }},
      {"settings is a view",
       [](const std::string& db) { RunSql(db, "CREATE VIEW settings AS SELECT 1 AS key;"); }},
      {"good header, pages overwritten",
       [](const std::string& db) {
         {
           SettingsStore store(fs::path(db).parent_path().string(), [](const std::string&) {});
           // Enough rows to spread over several pages. The store closes at the end of the block,
           // so the rows are in the main file when it is read next.
           for (int i = 0; i < 500; ++i) store.SetString("key" + std::to_string(i), std::string(50, 'v'));
         }
         std::string bytes = ReadFile(db);
         ASSERT_GT(bytes.size(), 3u * 4096);
         // The first 4096 bytes stay as they were, so the file still starts like a good database
         // and the damage lies in what follows. The check above makes sure that more than two
         // further pages' worth of bytes gets overwritten.
         std::string noise = RandomBytes(bytes.size() - 4096, 2);
         std::copy(noise.begin(), noise.end(), bytes.begin() + 4096);
         WriteFile(db, bytes);
       }},
      {"a folder in its place",
       [](const std::string& db) {
         fs::create_directory(db);
         WriteFile(db + "/inside", "kept");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string db = dir / "settings.db";
    c.damage(db);
    // Taken before any store opens the folder, so it shows the damaged state itself and not what
    // opening made of it.
    const std::string before = Snapshot(db);

    Reports reports;
    {
      SettingsStore store(dir.Path(), reports.Sink());
      ASSERT_EQ(reports.lines.size(), 1u);
      const std::vector<std::string> moved = DamagedFiles(dir);
      ASSERT_EQ(moved.size(), 1u);
      EXPECT_NE(reports.lines[0].find(db), std::string::npos) << reports.lines[0];
      EXPECT_NE(reports.lines[0].find(moved[0]), std::string::npos) << reports.lines[0];
      EXPECT_EQ(Snapshot(moved[0]), before);

      EXPECT_TRUE(store.IsPersistent());
      // Some of the damaged tables hold a row for "catches"; the fresh store must start empty and
      // not salvage it.
      EXPECT_FALSE(store.HasKey("catches"));
      store.SetFloat("catches", 1.0f);
    }
    // The fresh store is a good one: kept, and not reported again.
    SettingsStore again(dir.Path(), reports.Sink());
    EXPECT_EQ(again.GetFloat("catches"), 1.0f);
    EXPECT_EQ(reports.lines.size(), 1u);
    EXPECT_EQ(DamagedFiles(dir).size(), 1u);
  }
}

TEST(SettingsStore, CompanionFilesMoveWithTheDamagedFile) {
  struct Case {
    const char* name;
    std::function<void(const std::string& db)> damage;
    bool shmMayChange;  // SQLite rebuilds the index of a log it reads
  };
  const Case cases[] = {
      {"garbage with garbage companions",
       [](const std::string& db) {
         WriteFile(db, RandomBytes(4096, 3));
         WriteFile(db + "-wal", RandomBytes(5000, 4));
         WriteFile(db + "-shm", RandomBytes(32768, 5));
       },
       false},
      // The foreign rows live only in the log: the moved pair must still
      // hold them, so closing must neither checkpoint nor drop the log.
      {"foreign database with rows only in its log",
       [](const std::string& db) {
         // The first call closes normally, which puts the empty table into the main file. The
         // second keeps its log, so the row exists only in the -wal file.
         RunSql(db, "PRAGMA journal_mode = WAL; CREATE TABLE scores (p TEXT);");
         RunSql(db, "INSERT INTO scores VALUES ('only in the log');", /*keepLog=*/true);
         ASSERT_TRUE(fs::exists(db + "-wal"));
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string db = dir / "settings.db";
    c.damage(db);
    // All three files are read before the store opens, because opening a database with a log may
    // itself change the companions.
    const std::string main = ReadFile(db);
    const std::string wal = ReadFile(db + "-wal");
    const std::string shm = ReadFile(db + "-shm");

    Reports reports;
    SettingsStore store(dir.Path(), reports.Sink());
    EXPECT_EQ(reports.lines.size(), 1u);
    const std::vector<std::string> moved = DamagedFiles(dir);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(ReadFile(moved[0]), main);
    EXPECT_EQ(ReadFile(moved[0] + "-wal"), wal);
    // The index file has to move along in both cases, but its bytes are compared only where SQLite
    // had no reason to rebuild it.
    EXPECT_TRUE(fs::exists(moved[0] + "-shm"));
    if (!c.shmMayChange) {
      EXPECT_EQ(ReadFile(moved[0] + "-shm"), shm);
    }

    store.SetInt("fresh", 1);
    EXPECT_EQ(store.GetInt("fresh"), 1);
  }

  // The moved pair still opens as the database it was.
  TempDir dir;
  const std::string db = dir / "settings.db";
  RunSql(db, "PRAGMA journal_mode = WAL; CREATE TABLE scores (p TEXT);");
  RunSql(db, "INSERT INTO scores VALUES ('only in the log');", /*keepLog=*/true);
  { SettingsStore store(dir.Path(), [](const std::string&) {}); }
  const std::vector<std::string> moved = DamagedFiles(dir);
  ASSERT_EQ(moved.size(), 1u);
  // SQLite looks for a log under the database's own name plus "-wal". The row is found only if the
  // companion was moved under a name that matches the moved main file.
  sqlite3* check = nullptr;
  ASSERT_EQ(sqlite3_open(moved[0].c_str(), &check), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(check, "SELECT p FROM scores", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  // The text belongs to the statement and is gone once that is finalized, so it is compared first.
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "only in the log");
  sqlite3_finalize(stmt);
  sqlite3_close(check);
}

// Damaged stores found in quick succession share a timestamp; none may be
// overwritten by the next.
TEST(SettingsStore, RepeatedDamageKeepsEveryDamagedFile) {
  TempDir dir;
  std::vector<std::string> originals;
  for (unsigned i = 0; i < 3; ++i) {
    // Sizes 1000, 1001 and 1002 with seeds 10, 11 and 12 make three different contents, so an
    // overwritten file would show up as a missing one.
    originals.push_back(RandomBytes(1000 + i, 10 + i));
    WriteFile(dir / "settings.db", originals.back());
    Reports reports;
    SettingsStore store(dir.Path(), reports.Sink());
    EXPECT_EQ(reports.lines.size(), 1u);
  }
  std::vector<std::string> found;
  for (const std::string& path : DamagedFiles(dir)) found.push_back(ReadFile(path));
  // Both lists are sorted by content because the names of the moved files need not follow the
  // order in which they were made.
  std::sort(found.begin(), found.end());
  std::sort(originals.begin(), originals.end());
  EXPECT_EQ(found, originals);
}

// ------------------------------------------------------------ sharing

// Runs fn in a child process, as the unprivileged account when the tests run
// as root (root writes through any mode bits), and gives what it printed.
using testsupport::InChild;

// A folder is listed in no particular order, so the names are sorted to make two listings
// comparable.
std::vector<std::string> FolderListing(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Games started together on a fresh folder race to create the store and
// switch it to its log; every one must keep what it sets.
TEST(SettingsStore, EightStoresOpeningOneFreshFolderAtOnceAllKeepTheirValues) {
  constexpr int kStores = 8;
  // The processes interleave differently on each run, so the race is repeated on a new folder to
  // meet more of the possible orders.
  for (int attempt = 0; attempt < 10; ++attempt) {
    TempDir dir;
    const std::string data = dir / "fresh";  // not there yet: each may create it
    // The pipe is a starting gate. Nothing is ever written to it; the children block in read until
    // the last write end is closed.
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kStores; ++i) {
      pid_t child = ::fork();
      ASSERT_NE(child, -1);
      if (child == 0) {
        ::close(start[1]);
        char go;
        // End of file comes only when no process holds the write end, which is why each child
        // first closes its own copy and the parent closes its copy after all eight are forked.
        // Status 6 marks a gate that failed, 3 a store that did.
        if (::read(start[0], &go, 1) != 0) ::_exit(6);  // all start when the pipe closes
        bool reported = false;
        SettingsStore store(data, [&](const std::string&) { reported = true; });
        // A store that fell back to memory could still accept the value, so being persistent is
        // required as well.
        const bool kept = store.SetInt("store" + std::to_string(i), i) && store.IsPersistent();
        ::_exit(kept && !reported ? 0 : 3);
      }
      children.push_back(child);
    }
    ::close(start[0]);
    ::close(start[1]);
    // All children are waited for before the folder is opened again, so the check below sees every
    // finished write.
    for (pid_t child : children) {
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "attempt " << attempt << ": " << status;
    }
    Reports reports;
    SettingsStore store(data, reports.Sink());
    for (int i = 0; i < kStores; ++i) EXPECT_EQ(store.GetInt("store" + std::to_string(i), -1), i) << attempt;
    EXPECT_TRUE(reports.lines.empty());
  }
}

// A store the player may read but not write (a read-only file or folder, a
// shared account's data) still gives its values; changes are refused with
// one line, and nothing is left beside the file that would refuse writes
// once it is writable again.
TEST(SettingsStore, AReadOnlyStoreIsReadAndRefusesChanges) {
  struct Case {
    const char* name;
    mode_t fileMode, folderMode;
    bool logLeft;  // the last run died with values only in the log
    const char* reason;
  } cases[] = {
      {"read-only file", 0444, 0755, false, "settings.db cannot be written: it is read-only for this account; its values are read"},
      {"read-only folder", 0644, 0555, false, "cannot write in data folder"},
      {"read-only file with a log", 0444, 0755, true, "settings.db cannot be written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string data = dir / "data";
    {
      SettingsStore store(data);
      store.SetFloat("catches", 2.5f);
      store.SetString("name", "kept");
    }
    // Adds a row that stays in the log, so "late" can read as 7 only if the read-only store takes
    // the log into account.
    if (c.logLeft) RunSql(data + "/settings.db", "INSERT INTO settings VALUES ('late', 'int', 7)", true);
    // Listed after the late row is added, so a log left behind is part of the expected state. The
    // outer folder is then opened to 0755 because mkdtemp made it 0700, which would keep another
    // account from reaching the data.
    const std::vector<std::string> before = FolderListing(data);
    ::chmod(dir.Path().c_str(), 0755);
    // Owner and modes change only now, since the setup store and the extra row both needed to
    // write. The folder comes after its files.
    for (const std::string& name : before) {
      ::chown((data + "/" + name).c_str(), 65534, 65534);
      ::chmod((data + "/" + name).c_str(), c.fileMode);
    }
    ::chown(data.c_str(), 65534, 65534);
    ::chmod(data.c_str(), c.folderMode);

    const std::string seen = InChild(
        [&] {
          std::vector<std::string> lines;
          SettingsStore store(data, [&](const std::string& line) { lines.push_back(line); });
          std::ostringstream out;
          // Chained << operands are evaluated from left to right, so "after" is read once the
          // change has been refused, and the line count includes anything the refused calls
          // reported.
          out << "catches=" << store.GetFloat("catches") << " name=" << store.GetString("name")
              << " late=" << store.GetInt("late", -1) << " readOnly=" << store.IsReadOnly()
              << " persistent=" << store.IsPersistent() << " set=" << store.SetFloat("catches", 9)
              << " delete=" << store.DeleteKey("name") << " after=" << store.GetFloat("catches")
              << " lines=" << lines.size() << "\n";
          for (const std::string& line : lines) out << line << "\n";
          return out.str();
        },
        true);
    EXPECT_NE(seen.find(std::string("catches=2.5 name=kept late=") + (c.logLeft ? "7" : "-1") +
                        " readOnly=1 persistent=0 set=0 delete=0 after=2.5 lines=1\n"),
              std::string::npos)
        << seen;
    EXPECT_NE(seen.find(c.reason), std::string::npos) << seen;
    // The same listing as before means that the attempt to open for writing left no probe, log or
    // index file behind.
    EXPECT_EQ(FolderListing(data), before);

    // Writable again, the next run writes as if nothing had happened.
    ::chmod(data.c_str(), 0755);
    for (const std::string& name : before) ::chmod((data + "/" + name).c_str(), 0644);
    const std::string later = InChild(
        [&] {
          bool reported = false;
          SettingsStore store(data, [&](const std::string&) { reported = true; });
          const bool set = store.SetFloat("catches", 4);
          return std::string(set && !reported && store.IsPersistent() ? "written" : "refused");
        },
        true);
    EXPECT_EQ(later, "written");
    SettingsStore store(data);
    EXPECT_EQ(store.GetFloat("catches"), 4.0f);
  }
}

// A full disk is no reason to forget the player's settings: they are read,
// changes are refused with one line that says the disk is full, and nothing
// the failed attempt made is left beside the file.
TEST(SettingsStore, AStoreOnAFullDiskIsReadAndLeavesNothingBeside) {
  TempDir dir;
  // The body runs on the small disk and gives its findings back as a string, which is checked
  // afterwards; the early return for a disk that would not fill fails the first comparison and
  // shows its text.
  const std::string seen = testsupport::OnASmallDisk(dir.Path(), 1024, [&] {
    const std::string data = dir / "data";
    {
      SettingsStore store(data);
      store.SetString("playerName", "Mira");
      store.SetFloat("catches", 2);
    }
    if (!testsupport::FillDisk(dir.Path(), "filler")) return std::string("the disk would not fill");
    const std::vector<std::string> before = FolderListing(data);
    std::ostringstream out;
    {
      Reports reports;
      SettingsStore store(data, reports.Sink());
      // The folder is listed after the refused SetInt and while the store is still open, so files
      // left by the opening or by the failed write would both be noticed.
      out << "name=" << store.GetString("playerName") << " catches=" << store.GetFloat("catches")
          << " readOnly=" << store.IsReadOnly() << " set=" << store.SetInt("k", 1) << " lines=" << reports.lines.size()
          << (FolderListing(data) == before ? " unchanged\n" : " changed\n");
      for (const std::string& line : reports.lines) out << line << "\n";
    }
    ::unlink((dir / "filler").c_str());
    // With the filler gone, the same file must take writes again, with no trace of the earlier
    // refusal.
    SettingsStore again(data);
    out << "again: " << (again.SetInt("k", 1) && again.IsPersistent() ? "written" : "refused");
    return out.str();
  });
  // Where no small disk can be had, the string starts with the marker and the test is skipped
  // instead of failing.
  if (seen.rfind(testsupport::kNoSmallDisk, 0) == 0) GTEST_SKIP() << seen;
  // Compares only the first line, newline included. If there is no newline, npos + 1 wraps to 0
  // and the piece is empty, so the check fails and prints the whole text.
  EXPECT_EQ(seen.substr(0, seen.find('\n') + 1), "name=Mira catches=2 readOnly=1 set=0 lines=1 unchanged\n") << seen;
  EXPECT_NE(seen.find("settings: cannot write in data folder " + dir / "data" + ": the disk is full; the values in"),
            std::string::npos)
      << seen;
  EXPECT_NE(seen.find("again: written"), std::string::npos) << seen;
}

// Nothing of the store's own but settings.db and its SQLite companions is
// left in the folder; probes an older version left are cleared.
TEST(SettingsStore, NoProbeFilesAreLeftInTheFolder) {
  TempDir dir;
  // The two names share a prefix, but only the first is a probe. The second must survive, so
  // clearing by prefix alone would fail.
  WriteFile(dir / ".settings-probe-Ab12Cd", "");
  WriteFile(dir / ".settings-probe-note.txt", "not a probe");
  { SettingsStore store(dir.Path()); store.SetInt("k", 1); }
  // The exact list also shows that the -wal and -shm files are gone after a normal close.
  EXPECT_EQ(FolderListing(dir.Path()), (std::vector<std::string>{".settings-probe-note.txt", "settings.db"}));
}

}  // namespace
