// The local leaderboard's table: order, ties, the player's best, a damaged
// file, and writes cut short by killing the writer.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "game/services/LeaderboardTable.hpp"
#include "game/services/ScoresStore.hpp"
#include "support/Child.hpp"
#include "support/TempDir.hpp"

namespace {

// The name is also written out in the INSERT statement of the read-only companions test, so the
// two must change together.
constexpr const char* kBoard = "escape_time";

// Puts a row into one string, such as "2 ann 59000", so that rank, name and score are compared
// together and a failure prints readable lists.
std::vector<std::string> Lines(const std::vector<ScoreRow>& rows) {
  std::vector<std::string> out;
  for (const ScoreRow& r : rows) out.push_back(std::to_string(r.rank) + " " + r.player + " " + std::to_string(r.score));
  return out;
}

std::vector<std::string> MovedAside(const TempDir& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
    std::string name = e.path().filename().string();
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    if (name.rfind("scores.db.damaged-", 0) == 0) out.push_back(name);
  }
  return out;
}

std::vector<std::string> Listing(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // A directory is walked in no particular order; without sorting, two listings of an unchanged
  // folder could differ. Names alone are compared, not contents.
  std::sort(names.begin(), names.end());
  return names;
}

// Opens the store in `data` and tells what it lists, whether it takes a new
// time, what it reported and whether the folder changed.
std::string WhatTheStoreDoes(const std::string& data) {
  // Taken before the store opens, and compared after the inner scope has closed it, so files left
  // by opening, adding or closing all count as a change.
  const std::vector<std::string> before = Listing(data);
  std::vector<std::string> reports;
  std::string seen;
  {
    ScoresStore store(data, [&](const std::string& l) { reports.push_back(l); });
    for (const std::string& line : Lines(store.Best(kBoard, 10))) seen += line + "; ";
    seen += "readOnly=" + std::to_string(store.IsReadOnly()) + " add=" + std::to_string(store.Add(kBoard, "cy", 1000)) +
            " reports=" + std::to_string(reports.size());
  }
  // This ends the first line, the fixed part that callers compare with kListedAndRefused. The
  // reports follow on lines of their own and are searched for their wording. One string holds
  // everything because the result has to come back from a child process.
  seen += Listing(data) == before ? " folder unchanged\n" : " folder changed\n";
  for (const std::string& r : reports) seen += r + "\n";
  return seen;
}

// The store closes on return, so callers can change modes or contents with no connection open. A
// failed ASSERT leaves this helper alone, not the test that called it.
void KeepTwoTimes(const std::string& data) {
  ScoresStore store(data);
  ASSERT_TRUE(store.IsPersistent());
  ASSERT_TRUE(store.Add(kBoard, "ann", 61000));
  ASSERT_TRUE(store.Add(kBoard, "bob", 75000));
}

// Writable again, a new time is kept with no report.
std::string WritesAgain(const std::string& data) {
  std::vector<std::string> reports;
  ScoresStore store(data, [&](const std::string& l) { reports.push_back(l); });
  const bool added = store.Add(kBoard, "dee", 2000);
  // Three rows are ann, bob and the new dee. The count therefore also shows that cy's time,
  // refused earlier by WhatTheStoreDoes, did not slip in.
  return added && reports.empty() && store.Count(kBoard) == 3 ? "written" : "refused: " + Lines(store.Best(kBoard, 1))[0];
}

// Shared by the read-only and the full-disk tests: both times listed, the new one refused, one
// report in all, and nothing added to the folder.
constexpr const char* kListedAndRefused = "1 ann 61000; 2 bob 75000; readOnly=1 add=0 reports=1 folder unchanged\n";

}  // namespace

TEST(ScoresStoreTest, ListsTheBestFirstWithTiesSharingARankInReportOrder) {
  TempDir dir;
  std::vector<std::string> reports;
  {
    ScoresStore store(dir.Path(), [&](const std::string& l) { reports.push_back(l); });
    ASSERT_TRUE(store.IsPersistent());
    // Holds two ties (83000 for ann and cy, 61000 twice for bob) and more than ten rows, so that
    // the limit of the list matters.
    const std::pair<const char*, int64_t> scores[] = {
        {"ann", 83000}, {"bob", 61000}, {"cy", 83000}, {"ann", 59000}, {"dee", 120000},
        {"bob", 61000}, {"eve", 7000},  {"fay", 300000}, {"gus", 90000}, {"hal", 95000},
        {"ivy", 99000}, {"jon", 100000}, {"kim", 250000}};
    for (auto [who, score] : scores) ASSERT_TRUE(store.Add(kBoard, who, score));
    // A score of 1 would lead the list and raise the count to 14 if boards were mixed.
    ASSERT_TRUE(store.Add("another board", "zed", 1));
  }
  // Read back through a new store: it was all on disk.
  ScoresStore store(dir.Path());
  // A rank is one more than the number of better rows: the two 61000s share 3, so the next rank is
  // 5, shared by the two 83000s, and gus comes 7th. ann stands before cy because her 83000 was
  // added first.
  EXPECT_EQ(Lines(store.Best(kBoard, 10)),
            (std::vector<std::string>{"1 eve 7000", "2 ann 59000", "3 bob 61000", "3 bob 61000", "5 ann 83000",
                                      "5 cy 83000", "7 gus 90000", "8 hal 95000", "9 ivy 99000", "10 jon 100000"}));
  // The limit of ten belongs to Best alone. Count takes in the whole board, and BestOf ranks
  // against it too, which is how fay gets 13.
  EXPECT_EQ(store.Count(kBoard), 13);
  EXPECT_TRUE(reports.empty());

  struct Case {
    const char* player;
    std::optional<std::pair<int, int64_t>> best;  // rank, score
  } cases[] = {{"ann", {{2, 59000}}}, {"cy", {{5, 83000}}}, {"fay", {{13, 300000}}}, {"nobody", std::nullopt}};
  for (const Case& c : cases) {
    std::optional<ScoreRow> best = store.BestOf(kBoard, c.player);
    ASSERT_EQ(best.has_value(), c.best.has_value()) << c.player;
    // A player without a row has no value to look into, and the check above has already confirmed
    // that none was expected.
    if (!best) continue;
    EXPECT_EQ(best->rank, c.best->first) << c.player;
    EXPECT_EQ(best->score, c.best->second) << c.player;
  }
}

TEST(ScoresStoreTest, NamesAreDataNotSql) {
  TempDir dir;
  ScoresStore store(dir.Path());
  // Pasted into a statement, this name would close the quoted value and drop the table. Reading
  // back one row with the identical name shows it was stored as plain text.
  const std::string odd = "x'); DROP TABLE scores; --";
  ASSERT_TRUE(store.Add(kBoard, odd, 5000));
  ASSERT_EQ(store.Best(kBoard, 10).size(), 1u);
  EXPECT_EQ(store.Best(kBoard, 10)[0].player, odd);
}

TEST(ScoresStoreTest, ADamagedFileIsMovedAsideUntouchedAndAFreshTableServes) {
  const char* kGarbage = "these are not the scores you are looking for";
  struct Case {
    const char* name;
    // Puts the unusable file in place before the store first opens the folder. An ASSERT inside
    // returns from the lambda, not from the test.
    std::function<void(const std::string&)> spoil;
  } cases[] = {
      {"not a database", [&](const std::string& p) { std::ofstream(p) << kGarbage; }},
      {"someone else's database",
       [&](const std::string& p) {
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
         // This is a sound SQLite file that lacks the scores table, so opening it succeeds and the
         // store has to look at the contents to turn it down.
         EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE notes (t TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
         sqlite3_close(db);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.spoil(dir / "scores.db");
    // Compared with the size of the moved file below, to show that it was put aside as found and
    // not emptied or rewritten.
    const auto before = std::filesystem::file_size(dir / "scores.db");
    std::vector<std::string> reports;
    ScoresStore store(dir.Path(), [&](const std::string& l) { reports.push_back(l); });
    EXPECT_TRUE(store.IsPersistent());
    ASSERT_EQ(reports.size(), 1u);
    // The report has to name the file and say that it was moved, so the player can find the old
    // one.
    EXPECT_NE(reports[0].find(dir / "scores.db"), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find("moved it to"), std::string::npos) << reports[0];
    auto moved = MovedAside(dir);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(std::filesystem::file_size(dir / moved[0]), before);
    EXPECT_TRUE(store.Add(kBoard, "ann", 1000));
    EXPECT_EQ(store.Count(kBoard), 1);
  }
}

TEST(ScoresStoreTest, AnUnusableFolderRunsInMemoryAndSaysSo) {
  TempDir dir;
  // A plain file stands where a folder would be needed, so "file/sub" cannot be created by any
  // account. Taking away permissions would not stop root.
  std::ofstream(dir / "file") << "x";
  std::vector<std::string> reports;
  ScoresStore store(dir / "file/sub", [&](const std::string& l) { reports.push_back(l); });
  EXPECT_FALSE(store.IsPersistent());
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("will not be kept"), std::string::npos) << reports[0];
  // Add succeeds in memory too, so its result does not tell whether a time will outlast the run;
  // IsPersistent does.
  EXPECT_TRUE(store.Add(kBoard, "ann", 1000));
  EXPECT_EQ(store.Best(kBoard, 10).size(), 1u);
}

// A store that cannot be written still lists its times, refuses new ones,
// says why once and makes nothing beside the file (companions made now
// would take the file's read-only mode and refuse writes for good).
TEST(ScoresStoreTest, AStoreThatCannotBeWrittenListsItsTimesAndLeavesNothingBeside) {
  struct Case {
    const char* name;
    // The file mode goes to each file in the folder, the folder mode to the folder itself. In the
    // second case the database file is writable, but nothing can be created next to it.
    mode_t fileMode, folderMode;
    const char* reason;
  } cases[] = {
      {"read-only file", 0444, 0755, "scores.db cannot be written: it is read-only for this account; its escape times"},
      {"read-only folder", 0644, 0555, "cannot write in data folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Opened to other accounts so that the unprivileged one can pass through it to the data folder
    // inside.
    TempDir dir;
    ::chmod(dir.Path().c_str(), 0755);
    const std::string data = dir / "data";
    KeepTwoTimes(data);
    // Listed after the store has closed, and kept so that the same files get their modes back
    // later.
    const std::vector<std::string> names = Listing(data);
    for (const std::string& name : names) {
      ::chown((data + "/" + name).c_str(), 65534, 65534);
      ::chmod((data + "/" + name).c_str(), c.fileMode);
    }
    ::chown(data.c_str(), 65534, 65534);
    ::chmod(data.c_str(), c.folderMode);
    // Modes do not hold root back, so the store runs in a child under the unprivileged account,
    // while the parent keeps the rights it needs to restore the modes below.
    const std::string seen = testsupport::InChild([&] { return WhatTheStoreDoes(data); }, true);
    // Cuts after the first newline. With no newline in the text, find gives npos, adding 1 wraps
    // to 0, and the empty result fails the comparison.
    EXPECT_EQ(seen.substr(0, seen.find('\n') + 1), kListedAndRefused) << seen;
    EXPECT_NE(seen.find(c.reason), std::string::npos) << seen;
    EXPECT_NE(seen.find("are listed, but new ones will not be kept"), std::string::npos) << seen;

    ::chmod(data.c_str(), 0755);
    // With the modes back, a new store must take a time again: the refusal may not leave anything
    // lasting behind. A writable folder also lets the temporary directory be cleared.
    for (const std::string& name : names) ::chmod((data + "/" + name).c_str(), 0644);
    EXPECT_EQ(testsupport::InChild([&] { return WritesAgain(data); }, true), "written");
  }
}

// Companions an earlier version left read-only beside a read-only file no
// longer refuse writes once the file is writable again; the time in their
// log is kept.
TEST(ScoresStoreTest, ReadOnlyCompanionsLeftByAnEarlierRunDoNotRefuseWrites) {
  TempDir dir;
  KeepTwoTimes(dir.Path());
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "scores.db").c_str(), &db), SQLITE_OK);
    // The last connection to close normally copies the log into the database and deletes it.
    // Turned off here, so cy's row stays in the -wal file alone and the companions remain on disk.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO scores (leaderboard, player, score) VALUES ('escape_time', 'cy', 90000)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  // Without the companions the rest would pass without testing anything, so their presence is made
  // certain first.
  ASSERT_TRUE(std::filesystem::exists(dir / "scores.db-wal"));
  ASSERT_TRUE(std::filesystem::exists(dir / "scores.db-shm"));
  ::chmod((dir / "scores.db-wal").c_str(), 0444);
  ::chmod((dir / "scores.db-shm").c_str(), 0444);
  // Owned by the account the store runs as (the unprivileged one for root,
  // who writes through any mode).
  ::chmod(dir.Path().c_str(), 0755);
  // The empty suffix stands for the folder itself, which has to change owner along with the files.
  for (const char* f : {"", "/scores.db", "/scores.db-wal", "/scores.db-shm"}) {
    ::chown((dir.Path() + f).c_str(), 65534, 65534);
  }
  const std::string seen = testsupport::InChild(
      [&] {
        std::vector<std::string> reports;
        ScoresStore store(dir.Path(), [&](const std::string& l) { reports.push_back(l); });
        // Added before counting, so the count includes it.
        const bool added = store.Add(kBoard, "dee", 2000);
        return "added=" + std::to_string(added) + " count=" + std::to_string(store.Count(kBoard)) +
               " reports=" + std::to_string(reports.size()) + (reports.empty() ? "" : " " + reports[0]);
      },
      true);
  // The four are ann, bob, cy from the log and the new dee. A count of 3 would mean the log had
  // been thrown away to get rid of its read-only mode.
  EXPECT_EQ(seen, "added=1 count=4 reports=0");
}

TEST(ScoresStoreTest, AStoreOnAFullDiskListsItsTimesAndLeavesNothingBeside) {
  TempDir dir;
  // The steps depend on their order: the two times are stored while there is room, the disk is
  // filled, the store is tried, and the filler is then deleted to show that writing works again.
  const std::string seen = testsupport::OnASmallDisk(dir.Path(), 1024, [&] {
    const std::string data = dir / "data";
    KeepTwoTimes(data);
    // Given as a std::string because both returns of the lambda must have the same type. This text
    // does not begin with kNoSmallDisk, so it fails the test below and does not skip it.
    if (!testsupport::FillDisk(dir.Path(), "filler")) return std::string("the disk would not fill");
    std::string text = WhatTheStoreDoes(data);
    ::unlink((dir / "filler").c_str());
    return text + "again: " + WritesAgain(data);
  });
  // A machine that cannot provide the small disk skips the test, with the reason as the message.
  if (seen.rfind(testsupport::kNoSmallDisk, 0) == 0) GTEST_SKIP() << seen;
  EXPECT_EQ(seen.substr(0, seen.find('\n') + 1), kListedAndRefused) << seen;
  EXPECT_NE(seen.find("scores: cannot write in data folder " + dir / "data" + ": the disk is full; the escape times in"),
            std::string::npos)
      << seen;
  EXPECT_NE(seen.find("again: written"), std::string::npos) << seen;
}

TEST(ScoresStoreTest, AFailedCheckIsReportedOnOneLine) {
  TempDir dir;
  KeepTwoTimes(dir.Path());
  // The header of the table's page overwritten: the check lists what it
  // found on several lines.
  {
    // Opening for input and output together keeps the existing contents; output alone would empty
    // the file.
    std::fstream f(dir / "scores.db", std::ios::in | std::ios::out | std::ios::binary);
    // Skips the first page, which holds the database header and the schema. The file still opens
    // as a database, and the damage comes to light when the pages are checked.
    f.seekp(4096);
    f << std::string(12, 'x');
  }
  std::vector<std::string> reports;
  ScoresStore store(dir.Path(), [&](const std::string& l) { reports.push_back(l); });
  ASSERT_EQ(reports.size(), 1u);
  // One report is one line, so the line breaks in the check's findings must have been taken out.
  EXPECT_EQ(reports[0].find('\n'), std::string::npos) << reports[0];
  EXPECT_NE(reports[0].find("moved it to"), std::string::npos) << reports[0];
}

// A child process adds scores as fast as it can and tells the parent each
// one it has committed; the parent kills it at a random moment. The table
// must then open cleanly and hold every score the child had committed,
// and nothing half-written.
TEST(ScoresStoreTest, KillingTheWriterKeepsEveryCommittedScoreAndAReadableFile) {
  TempDir dir;
  // A fixed seed repeats the same waits on each run of the test, though where the kill lands still
  // depends on timing.
  std::mt19937 random(7);
  std::set<int64_t> committed;
  // All eight runs share one folder, so each new writer has to open what the killed one before it
  // left behind.
  for (int run = 0; run < 8; ++run) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves this block only by _exit or by the kill. Neither runs destructors, so its
    // copy of the temporary directory does not delete the folder the parent is using.
    if (child == 0) {
      ::close(pipeFds[0]);
      ScoresStore store(dir.Path(), [](const std::string&) {});
      for (int64_t i = 0;; ++i) {
        // Each run has its own range, so scores do not repeat and a set can count them: the fifth
        // score of run 3 is 3000004.
        int64_t score = run * 1000000 + i;
        if (!store.Add(kBoard, "runner", score)) ::_exit(3);
        // Sent only after Add has succeeded, so a score the parent reads is a committed one. A
        // score this small goes through a pipe whole or not at all.
        if (::write(pipeFds[1], &score, sizeof score) != sizeof score) ::_exit(4);
      }
    }
    ::close(pipeFds[1]);
    // Wait for a few commits, then kill somewhere in the middle of a write.
    int wanted = 1 + static_cast<int>(random() % 20);
    int64_t score = 0;
    // Ends early if the writer dies. Scores sent beyond the wanted number stay in the pipe, and
    // the loop after the kill collects them, as they were committed as well.
    for (int got = 0; got < wanted && ::read(pipeFds[0], &score, sizeof score) == sizeof score; ++got) {
      committed.insert(score);
    }
    ::usleep(static_cast<useconds_t>(random() % 3000));
    ::kill(child, SIGKILL);
    while (::read(pipeFds[0], &score, sizeof score) == sizeof score) committed.insert(score);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The writer must have died by the signal. An exit status of 3 means that Add failed, 4 that
    // the pipe did. Waiting for it also makes sure it is gone before the next run opens the file.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
  }
  std::vector<std::string> reports;
  ScoresStore store(dir.Path(), [&](const std::string& l) { reports.push_back(l); });
  // The streamed part is evaluated only when the check fails, so reports[0] exists whenever it is
  // read.
  EXPECT_TRUE(reports.empty()) << reports[0];
  ASSERT_TRUE(store.IsPersistent());
  auto rows = store.Best(kBoard, 1000000);
  std::set<int64_t> kept;
  for (const ScoreRow& r : rows) kept.insert(r.score);
  for (int64_t s : committed) EXPECT_TRUE(kept.count(s)) << "lost the committed score " << s;
  // At most one more per run: committed, but killed before it could say so.
  EXPECT_LE(kept.size(), committed.size() + 8);
  EXPECT_TRUE(MovedAside(dir).empty());
}

TEST(ScoresStoreTest, EscapeTimesReadAsMinutesAndSeconds) {
  struct Case {
    int64_t ms;
    // Seconds are cut, not rounded, so 59999 gives 00:59. Minutes run on past the hour, so 6000000
    // gives 100:00.
    const char* text;
  } cases[] = {{0, "00:00"}, {59999, "00:59"}, {60000, "01:00"}, {83000, "01:23"}, {6000000, "100:00"}};
  for (const Case& c : cases) EXPECT_EQ(FormatEscapeTime(c.ms), c.text) << c.ms;
}

TEST(LeaderboardTableTest, MarksThePlayersBestInTheListOrBelowIt) {
  ScoresStore store("");
  // The rivals take 1000 to 11000, so ten of them fill the list. With all eleven ahead, the
  // player's 20000 ranks 12th, and the 30000 must not be the one shown.
  for (int i = 1; i <= 11; ++i) store.Add(kBoard, "rival" + std::to_string(i), i * 1000);
  store.Add(kBoard, "me", 20000);
  store.Add(kBoard, "me", 30000);
  LeaderboardTable table = LeaderboardTable::Read(store, kBoard, "me");
  ASSERT_EQ(table.best.size(), 10u);
  for (const LeaderboardLine& l : table.best) EXPECT_FALSE(l.own);
  ASSERT_TRUE(table.ownBelow);
  EXPECT_EQ(table.ownBelow->rank, 12);
  EXPECT_EQ(table.ownBelow->time, "00:20");
  EXPECT_NE(table.ToText().find("  ...\n 12.  00:20  me  <- your best\n"), std::string::npos) << table.ToText();

  // Once in the ten, only the best of the player's rows is marked, and a
  // name cannot carry terminal controls.
  store.Add(kBoard, "me", 500);
  // Two equal bests share the first rank, yet only the first of the two rows may carry the mark.
  store.Add(kBoard, "me", 500);
  store.Add(kBoard, "\x1b[2Jme", 600);
  // Read again because the table holds the rows as they stood at the earlier call. The escape
  // character in the third name comes out as a question mark, with the rest of the name kept.
  table = LeaderboardTable::Read(store, kBoard, "me");
  EXPECT_FALSE(table.ownBelow);
  EXPECT_TRUE(table.best[0].own);
  EXPECT_FALSE(table.best[1].own);
  EXPECT_EQ(table.best[2].player, "?[2Jme");
}
