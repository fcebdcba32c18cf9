// The scores server against a real redis-server, its real verifiers and
// the game's own program replaying the runs. Every test needs Redis: where
// redis-server cannot start, each says so and is skipped.
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "support/ServerProcesses.hpp"
#include "support/TempDir.hpp"
#include "server/Redis.hpp"
#include "server/RunStore.hpp"
#include "server/Verifier.hpp"

namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// The bot's escape of the house, recorded once: the first start-up seed of
// a few with which it escapes, and the game's own verdict on it.
struct HouseEscape {
  // The whole text of the recorded file, or empty when none of the seeds gave an escape, which
  // SetUp turns into a failure.
  std::string recording;
  int64_t escapeMs = 0;
};

// The static is filled on the first call and shared by every later one in the process, so only one
// test pays for the bot's runs. A failed search is kept as well: later calls return the same empty
// result and do not try again.
const HouseEscape& House() {
  static HouseEscape house = [] {
    HouseEscape h;
    for (int seed : {3, 10, 5, 12}) {
      TempDir dir("maze-house");
      const std::string file = dir / "house.txt";
      const std::string command = std::string(MAZE_GAME_PROGRAM) + " --headless --scene 2 --bot --seed " +
                                  std::to_string(seed) + " --frames 40000 --data-dir " + dir.Path() + " --record " +
                                  file + " 2>/dev/null";
      if (std::system(command.c_str()) != 0) continue;
      // The recording is replayed by a second run of the program, and only the first line it
      // prints is read. A line such as "verify: escaped 123456" sets ms to 123456. Any other line
      // leaves it at 0, and the next seed is tried.
      FILE* out = ::popen((std::string(MAZE_GAME_PROGRAM) + " --verify-run " + file + " 2>/dev/null").c_str(), "r");
      char line[256] = {};
      long ms = 0;
      if (out && std::fgets(line, sizeof line, out)) std::sscanf(line, "verify: escaped %ld", &ms);
      if (out) ::pclose(out);
      if (ms <= 0) continue;
      std::ifstream in(file);
      std::stringstream text;
      text << in.rdbuf();
      h.recording = text.str();
      h.escapeMs = ms;
      break;
    }
    return h;
  }();
  return house;
}

// A well-formed submission, which the tests then bend in one place. The default version has to be
// the one StartVerifier waits for, or a verifier would reject the run for its version and not for
// what the test changed.
json RunBody(const std::string& player, const std::string& input, int64_t escapeMs,
             const std::string& version = "0.9.0") {
  return {{"player", player}, {"level", "house"},     {"difficulty", "normal"},
          {"version", version}, {"escape_ms", escapeMs}, {"input", input}};
}

// Each test gets its own directory, Redis and ports. SetUp starts Redis alone; a test starts the
// server and the verifiers it needs, in that order, since Post and GetJson use the port that
// StartServer finds out.
class ScoresServer : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    // A Redis that cannot start skips the test, while a house run that could not be recorded fails
    // it below.
    if (!redis.Start(dir.Path(), why)) GTEST_SKIP() << "needs Redis: " << why;
    ASSERT_TRUE(scores::RedisEndpoint::Parse(redis.Endpoint(), endpoint, why)) << why;
    ASSERT_FALSE(House().recording.empty()) << "the bot's escape of the house could not be recorded";
    ASSERT_GT(House().escapeMs, 0);
  }

  // Port 0 lets the system pick a free port, which is then read from the first line the server
  // prints. Passing `extra` replaces the default limits as a whole. The function returns void
  // because the ASSERT macros need that.
  void StartServer(int port = 0, std::vector<std::string> extra = {"--posts-per-minute", "0", "--reads-per-minute", "0"}) {
    std::vector<std::string> argv = {MAZE_SERVER_PROGRAM, "serve", "--listen", "127.0.0.1:" + std::to_string(port),
                                     "--redis", redis.Endpoint()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    ASSERT_TRUE(server.Start(argv));
    std::string line = server.ReadLine();
    auto at = line.find("http://127.0.0.1:");
    ASSERT_NE(at, std::string::npos) << line;
    this->port = std::stoi(line.substr(at + 17));
  }

  // A verifier process; `game` replays (the real game unless told otherwise).
  void StartVerifier(ChildProcess& v, const std::string& name, const std::string& game = MAZE_GAME_PROGRAM) {
    ASSERT_TRUE(v.Start({MAZE_SERVER_PROGRAM, "verify", "--game", game, "--redis", redis.Endpoint(), "--name", name,
                         "--claim-after", "1500", "--replay-seconds", "30", "--work-dir", dir.Path()}));
    // Waiting for this line means the verifier is up, and that its game is of the version RunBody
    // claims, before the test goes on.
    ASSERT_NE(v.ReadLine().find("verifying runs of version 0.9.0"), std::string::npos);
  }

  httplib::Client Client() {
    httplib::Client c("127.0.0.1", port);
    c.set_read_timeout(30, 0);
    return c;
  }

  // Posts a run and gives back its id, or an empty string when there is no answer or no id in it.
  // The parse has exceptions switched off, so a body that is not JSON fails the is_object test and
  // does not throw.
  std::string Post(const json& body, int expectStatus = 202) {
    auto c = Client();
    auto r = c.Post("/v1/runs", body.dump(), "application/json");
    EXPECT_TRUE(r);
    if (!r) return "";
    EXPECT_EQ(r->status, expectStatus) << r->body;
    json answer = json::parse(r->body, nullptr, false);
    return answer.is_object() ? answer.value("id", "") : "";
  }

  // The HTTP status is put into the parsed object, so that a caller can check it beside the body's
  // own fields. Without an answer the result is a null value, and a body that is not an object
  // comes back without the status.
  json GetJson(const std::string& path) {
    auto c = Client();
    auto r = c.Get(path.c_str());
    if (!r) return json();
    json j = json::parse(r->body, nullptr, false);
    if (j.is_object()) j["http_status"] = r->status;
    return j;
  }

  // The run once a verifier has finished it (or as it is after 60 s).
  json Finished(const std::string& id) {
    json run;
    for (int i = 0; i < 600; ++i) {
      run = GetJson("/v1/runs/" + id);
      // Any status but "queued" ends the wait, and so does an answer without one, such as an
      // error. Callers therefore compare the status themselves.
      if (run.value("status", "") != "queued") break;
      std::this_thread::sleep_for(100ms);
    }
    return run;
  }

  // Members are destroyed in reverse order: the server first, then Redis, and last the directory
  // that holds its data.
  TempDir dir{"maze-scores"};
  RedisProcess redis;
  scores::RedisEndpoint endpoint;
  ChildProcess server;
  int port = 0;
};

TEST_F(ScoresServer, HouseEscapeIsVerifiedRankedFirstAndCanBeWatched) {
  StartServer();
  ChildProcess verifier;
  StartVerifier(verifier, "v1");
  const std::string id = Post(RunBody("Ada", House().recording, House().escapeMs));
  ASSERT_EQ(id.size(), 32u);

  // The board is read only after this wait, because a run gets its rank once it is verified.
  json run = Finished(id);
  EXPECT_EQ(run.value("status", ""), "verified") << run.dump();
  EXPECT_EQ(run.value("rank", 0), 1);
  EXPECT_EQ(run.value("board", ""), "house.normal");

  json board = GetJson("/v1/boards/house.normal?limit=5&player=Ada");
  ASSERT_EQ(board["entries"].size(), 1u) << board.dump();
  EXPECT_EQ(board["entries"][0]["player"], "Ada");
  EXPECT_EQ(board["entries"][0]["escape_ms"], House().escapeMs);
  EXPECT_EQ(board["entries"][0]["rank"], 1);
  EXPECT_EQ(board["entries"][0]["run"], id);
  EXPECT_EQ(board["player"]["rank"], 1);

  auto c = Client();
  auto input = c.Get(("/v1/runs/" + id + "/input").c_str());
  ASSERT_TRUE(input);
  EXPECT_EQ(input->status, 200);
  // The recording must come back byte for byte, or a replay of it could end differently.
  EXPECT_EQ(input->body, House().recording);
}

TEST_F(ScoresServer, ForgedRunsAreRejectedWithTheirReasonAndNeverReachTheBoard) {
  StartServer();
  ChildProcess verifier;
  StartVerifier(verifier, "v1");
  std::string tampered = House().recording;
  // The first press of the joystick lands elsewhere: the walk is another.
  auto at = tampered.find(" pointer down ");
  ASSERT_NE(at, std::string::npos);
  auto end = tampered.find('\n', at);
  // Only the rest of this line is replaced. The frame number before it and the line break after it
  // stay, so the recording still reads as a valid one.
  tampered.replace(at, end - at, " pointer down 281.6 400");
  json hardClaim = RunBody("Hard", House().recording, House().escapeMs);
  hardClaim["difficulty"] = "hard";
  std::string saysTestKeys = House().recording;
  // 19 is the length of "# run test-keys off". Were that header absent, find would give npos and
  // replace would throw, so the case cannot pass unnoticed with an unchanged recording.
  saysTestKeys.replace(saysTestKeys.find("# run test-keys off"), 19, "# run test-keys on");

  struct Case {
    const char* what;
    json body;
    // A part of the reason the verifier has to give, so that a run rejected on other grounds does
    // not pass.
    const char* reason;
  } cases[] = {
      {"a claim faster than the replay", RunBody("Fast", House().recording, House().escapeMs - 60000),
       "not in the claimed"},
      {"a tampered recording", RunBody("Tamper", tampered, House().escapeMs), "did not escape"},
      {"a run played with test keys on", RunBody("Keys", saysTestKeys, House().escapeMs), "test keys on"},
      {"an unknown version", RunBody("Old", House().recording, House().escapeMs, "0.8.0"),
       "unknown program version 0.8.0"},
      {"a normal run claimed on the hard board", hardClaim, "the replay"},
  };
  std::vector<std::string> ids;
  // All runs are posted before the first is waited for. The ids keep the order of the cases, which
  // is how the loop below pairs them.
  for (const Case& c : cases) ids.push_back(Post(c.body));
  for (size_t i = 0; i < ids.size(); ++i) {
    json run = Finished(ids[i]);
    EXPECT_EQ(run.value("status", ""), "rejected") << cases[i].what << ": " << run.dump();
    EXPECT_NE(run.value("reason", "").find(cases[i].reason), std::string::npos)
        << cases[i].what << ": " << run.value("reason", "");
    // A rejected run's recording is not given out, nor kept.
    EXPECT_EQ(GetJson("/v1/runs/" + ids[i] + "/input").value("http_status", 0), 404);
  }
  // The default of -1 keeps an answer without a player count from passing as an empty board.
  EXPECT_EQ(GetJson("/v1/boards/house.normal").value("players", -1), 0);
  EXPECT_EQ(GetJson("/v1/boards/house.hard").value("players", -1), 0);
}

// No verifier is started: these refusals have to come from the server itself, at the time of the
// request. Each body is an ordinary run with one thing wrong, and the reason must name that thing.
// The long name has 25 letters where 24 are allowed, and the largest input is 7 MiB.
TEST_F(ScoresServer, BadRequestsAreRefusedWithAReason) {
  StartServer();
  const std::string in = House().recording;
  json noInput = RunBody("Ada", in, 1000);
  noInput.erase("input");
  json mazeNoSeed = RunBody("Ada", in, 1000);
  mazeNoSeed["level"] = "maze";
  json badDaily = RunBody("Ada", in, 1000);
  badDaily["level"] = "daily";
  badDaily["seed"] = 5;
  badDaily["date"] = "2020-01-01";
  json control = RunBody("Ada", std::string("1 key down P\x01\n"), 1000);
  struct Case {
    const char* what;
    std::string body;
    int status;
    const char* reason;
  } posts[] = {
      {"not JSON", "{player", 400, "not a JSON object"},
      {"a name with markup", RunBody("<b>x</b>", in, 1000).dump(), 400, "player name"},
      {"a name too long", RunBody(std::string(25, 'a'), in, 1000).dump(), 400, "1 to 24"},
      {"no input", noInput.dump(), 400, "'input' is missing"},
      {"a negative time", RunBody("Ada", in, -5).dump(), 400, "'escape_ms'"},
      {"a time as text", json({{"player", "Ada"}, {"level", "house"}, {"version", "0.9.0"}, {"escape_ms", "5"},
                               {"input", in}}).dump(), 400, "whole number"},
      {"a maze without its seed", mazeNoSeed.dump(), 400, "'seed' is missing"},
      {"an old daily maze", badDaily.dump(), 400, "no longer"},
      {"control characters", control.dump(), 400, "control characters"},
      {"a body past the limit", RunBody("Ada", std::string(7u << 20, 'x'), 1000).dump(), 413, "too large"},
  };
  for (const Case& c : posts) {
    auto client = Client();
    auto r = client.Post("/v1/runs", c.body, "application/json");
    ASSERT_TRUE(r) << c.what;
    EXPECT_EQ(r->status, c.status) << c.what << ": " << r->body;
    EXPECT_NE(r->body.find(c.reason), std::string::npos) << c.what << ": " << r->body;
  }
  // An id of the wrong form gives 400, while one of the right form that belongs to no run gives
  // 404. Each refusal must carry an "error" field.
  struct Get {
    std::string path;
    int status;
  } gets[] = {
      {"/v1/boards/house.normal?limit=0", 400},   {"/v1/boards/house.normal?limit=x", 400},
      {"/v1/boards/house.cheat", 400},            {"/v1/boards/house.normal?player=%3Cb%3E", 400},
      {"/v1/runs/not-an-id", 400},                {"/v1/runs/0123456789abcdef0123456789abcdef", 404},
      {"/v1/runs/0123456789abcdef0123456789abcdef/input", 404}, {"/v1/elsewhere", 404},
  };
  for (const Get& g : gets) {
    json r = GetJson(g.path);
    EXPECT_EQ(r.value("http_status", 0), g.status) << g.path << ": " << r.dump();
    EXPECT_TRUE(r.contains("error")) << g.path;
  }
}

TEST_F(ScoresServer, AVerifierKilledMidRunLeavesItToAnotherAndItIsCountedOnce) {
  StartServer();
  // A "game" that answers its version and then never finishes a replay.
  const std::string slow = dir / "slow-game";
  {
    // The inner block closes the file before it is run, as a script still open for writing may not
    // be executable. `exec` turns the shell into the sleep itself, so no further child is left
    // behind when the process is ended.
    std::ofstream script(slow);
    script << "#!/bin/sh\n[ \"$1\" = --version ] && { echo 'maze-escape 0.9.0'; exit 0; }\nexec sleep 60\n";
  }
  ::chmod(slow.c_str(), 0755);
  ChildProcess stuck;
  StartVerifier(stuck, "stuck", slow);
  const std::string id = Post(RunBody("Ada", House().recording, House().escapeMs));

  scores::Redis redis(endpoint);
  // Wait until the stuck verifier holds the run, then kill it mid-replay.
  bool held = false;
  for (int i = 0; i < 100 && !held; ++i) {
    scores::RedisReply p = redis.Must({"XPENDING", scores::kRunStream, scores::kVerifierGroup});
    // The short form of XPENDING answers with the count, the lowest and highest entry ids, and a
    // list of consumers with their counts: here 1, id, id, [[stuck, 1]]. With nothing pending the
    // list is null, so its size is checked before it is indexed.
    held = p.elements.size() >= 4 && p.elements[0].integer == 1 && !p.elements[3].elements.empty() &&
           p.elements[3].elements[0].elements[0].text == "stuck";
    if (!held) std::this_thread::sleep_for(50ms);
  }
  ASSERT_TRUE(held);
  // A pending entry shows only that the run was handed out. The pause gives the replay time to
  // begin, so that the kill falls in the middle of it.
  std::this_thread::sleep_for(300ms);
  stuck.Kill();

  ChildProcess other;
  // Started only after the kill, so the run cannot have reached this verifier first. It has to
  // claim the entry left pending under "stuck", within the time Finished waits.
  StartVerifier(other, "other");
  json run = Finished(id);
  EXPECT_EQ(run.value("status", ""), "verified") << run.dump();
  EXPECT_EQ(scores::RunStore(redis).Get(id)->verifier, "other");

  // Seen again (a second stream entry, a second finish): nothing changes.
  redis.Must({"XADD", scores::kRunStream, "*", "run", id});
  // Up to 5 s for the stream to become empty, which shows that the extra entry was taken and
  // removed and not just left lying.
  for (int i = 0; i < 100; ++i) {
    if (redis.Must({"XLEN", scores::kRunStream}).integer == 0) break;
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_EQ(redis.Must({"XLEN", scores::kRunStream}).integer, 0);
  scores::RunStore store(redis);
  // Accept returns false for a run that is already finished, and the verifier's name stays as it
  // was.
  EXPECT_FALSE(store.Accept(*store.Get(id), "again"));
  EXPECT_EQ(store.Get(id)->verifier, "other");
  json board = GetJson("/v1/boards/house.normal");
  EXPECT_EQ(board.value("players", 0), 1);
  EXPECT_EQ(board["entries"][0]["run"], id);
}

TEST_F(ScoresServer, RedisRestartedFromItsAppendOnlyFileKeepsEveryBoard) {
  // Writes the three boards as text, one line an entry, so that one comparison covers order,
  // ranks, players, times and run ids. It connects anew at each call, since a connection from
  // before the kill would be dead after it.
  auto boardsNow = [&] {
    scores::Redis redis(endpoint);
    scores::RunStore store(redis);
    std::string text;
    for (const char* b : {"house.normal", "maze.42.hard", "daily.2027-01-02.easy"}) {
      for (const scores::BoardEntry& e : store.Board(b, 100, "").entries) {
        text += std::string(b) + " " + std::to_string(e.rank) + " " + e.player + " " + std::to_string(e.escapeMs) +
                " " + e.run + "\n";
      }
    }
    return text;
  };
  {
    scores::Redis redis(endpoint);
    scores::RunStore store(redis);
    int n = 0;
    for (const char* level : {"house", "maze", "daily"}) {
      for (int p = 0; p < 5; ++p) {
        scores::RunSubmission s;
        s.player = "P" + std::to_string(p);
        s.level = level;
        // Seed and date are set for every level, but the board names show where they count:
        // maze.42.hard has the seed, daily.2027-01-02.easy the date, and house.normal neither.
        s.seed = 42;
        s.date = "2027-01-02";
        s.difficulty = std::string(level) == "house" ? "normal" : std::string(level) == "maze" ? "hard" : "easy";
        s.version = "0.9.0";
        s.input = "1 key down Up\n";
        // Gives five different times out of order, so that the boards have to sort them. As n runs
        // along with p, players P0 to P4 get 60, 63, 61, 64 and 62 s, and the same again on each
        // level because n has grown by five.
        s.escapeMs = 60000 + 1000 * ((p * 7 + n++) % 5);
        scores::RunView v = *store.Get(store.Submit(s, 0));
        // Accepting straight through the store needs neither server nor verifier, so the input
        // need not be a real escape.
        ASSERT_TRUE(store.Accept(v, "test"));
      }
    }
  }
  const std::string before = boardsNow();
  // Three boards of five players. Without this check two empty texts would compare as equal below.
  ASSERT_EQ(std::count(before.begin(), before.end(), '\n'), 15);
  // Killed, not shut down: only what the append-only file holds comes back.
  redis.Kill();
  std::string why;
  // The endpoint was parsed in SetUp and is not parsed again, so Redis has to come back at the
  // same address and with the same directory.
  ASSERT_TRUE(redis.Start(dir.Path(), why)) << why;
  EXPECT_EQ(boardsNow(), before);
}

TEST_F(ScoresServer, TwoHundredConcurrentSubmissionsAreAllAccountedFor) {
  StartServer();
  // Ten real escapes among them; the rest claim a version no verifier has,
  // so that the test spends its time on the server, not on replays.
  constexpr int kRuns = 200, kReal = 10;
  // Sized before the threads start, and each thread writes only to its own index, so no lock is
  // needed. They are read after the joins.
  std::vector<std::string> ids(kRuns);
  std::vector<int> statuses(kRuns, 0);
  std::vector<std::thread> clients;
  std::atomic<int> ready{0};
  for (int i = 0; i < kRuns; ++i) {
    clients.emplace_back([&, i] {
      httplib::Client c("127.0.0.1", port);
      // Two hundred recordings at once queue behind the server's threads.
      c.set_read_timeout(60, 0);
      c.set_write_timeout(60, 0);
      json body = RunBody("P" + std::to_string(i), House().recording, House().escapeMs, i < kReal ? "0.9.0" : "0.1.0");
      // Each thread counts itself in and then waits for the other 199, so that the posts go out
      // together and not as the threads happen to start.
      ++ready;
      while (ready < kRuns) std::this_thread::yield();
      auto r = c.Post("/v1/runs", body.dump(), "application/json");
      if (!r) {
        // Connection errors are stored as negative numbers, which keeps them apart from HTTP
        // statuses in the message printed on failure.
        statuses[i] = -static_cast<int>(r.error());
        return;
      }
      statuses[i] = r->status;
      json answer = json::parse(r->body, nullptr, false);
      if (answer.is_object()) ids[i] = answer.value("id", "");
    });
  }
  for (auto& t : clients) t.join();
  std::set<std::string> distinct(ids.begin(), ids.end());
  std::map<int, int> byStatus;
  for (int s : statuses) ++byStatus[s];
  std::string seen;
  for (auto [s, n] : byStatus) seen += std::to_string(s) + " x" + std::to_string(n) + "; ";
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 202), kRuns) << seen;
  EXPECT_EQ(distinct.size(), static_cast<size_t>(kRuns));
  scores::Redis redis(endpoint);
  // No verifier runs yet, so every accepted run must still be in the stream. Starting them any
  // earlier would make this count depend on timing.
  EXPECT_EQ(redis.Must({"XLEN", scores::kRunStream}).integer, kRuns);

  // Two verifiers share one stream. A run lost between them would stay queued, and the two totals
  // would fall short.
  ChildProcess a, b;
  StartVerifier(a, "a");
  StartVerifier(b, "b");
  int verified = 0, rejected = 0;
  for (int i = 0; i < kRuns; ++i) {
    std::string status = Finished(ids[i]).value("status", "");
    verified += status == "verified";
    rejected += status == "rejected";
  }
  EXPECT_EQ(verified, kReal);
  EXPECT_EQ(rejected, kRuns - kReal);
  // The ten real runs come from P0 to P9, ten different players, so each has a place of its own on
  // the board.
  EXPECT_EQ(GetJson("/v1/boards/house.normal").value("players", 0), kReal);
}

TEST_F(ScoresServer, OnlyAllowedPagesAndAMeasuredPaceOfRequestsGetThrough) {
  StartServer(0, {"--allow-origin", "http://127.0.0.1:8080", "--posts-per-minute", "2", "--reads-per-minute", "600"});
  auto c = Client();
  struct Case {
    const char* origin;
    int preflight;
    // Whether the answer names the origin as allowed. For the foreign one the header must be
    // absent, which get_header_value gives as an empty string.
    bool named;
  } cases[] = {{"http://127.0.0.1:8080", 204, true}, {"http://elsewhere.example", 403, false}};
  for (const Case& k : cases) {
    auto pre = c.Options("/v1/runs", {{"Origin", k.origin}, {"Access-Control-Request-Method", "POST"}});
    ASSERT_TRUE(pre);
    EXPECT_EQ(pre->status, k.preflight) << k.origin;
    auto get = c.Get("/v1/boards/house.normal", {{"Origin", k.origin}});
    ASSERT_TRUE(get);
    EXPECT_EQ(get->get_header_value("Access-Control-Allow-Origin"), k.named ? k.origin : "") << k.origin;
  }
  // Two posts a minute come in bursts of one: the next at once is refused,
  // with the time to wait.
  std::vector<int> statuses;
  // The short input is enough here: with no verifier running, a post is only accepted or refused,
  // never replayed.
  for (int i = 0; i < 3; ++i) {
    auto r = c.Post("/v1/runs", RunBody("Ada", "1 key down Up\n", 1000).dump(), "application/json");
    ASSERT_TRUE(r);
    statuses.push_back(r->status);
    if (r->status == 429) {
      EXPECT_EQ(r->get_header_value("Retry-After"), "10");
    }
  }
  EXPECT_EQ(statuses, (std::vector<int>{202, 429, 429}));
}

// Calls the check directly, without the fixture, so it needs no Redis. A recording without the
// header counts as played without test keys, and a line ending in a carriage return is still
// understood.
TEST(TestKeyUse, IsWhatTheHeaderSays) {
  // Without --test-keys, P, S, F, O, D and Space are a player's keys like
  // any other (W, A, S and D walk): pressing them is no sign of a cheat.
  struct Case {
    const char* recording;
    const char* found;  // empty: none
  } cases[] = {
      {"# run test-keys off\n5 key down S\n6 key up S\n", ""},
      {"# run test-keys on\n5 key down Up\n", "test keys on"},
      {"# run test-keys on\r\n", "test keys on"},
      {"5 key down Space\n", ""},
      {"# run test-keys yes\n", "test keys on"},  // anything but off
  };
  for (const Case& c : cases) {
    std::string found = scores::TestKeyUse(c.recording);
    if (std::string(c.found).empty()) {
      // The empty case is compared exactly, because searching for an empty text succeeds in any
      // string and would prove nothing.
      EXPECT_EQ(found, "") << c.recording;
    } else {
      EXPECT_NE(found.find(c.found), std::string::npos) << c.recording << " -> " << found;
    }
  }
}

}  // namespace
