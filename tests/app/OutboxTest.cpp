// The game's outbox of escape times for the online board: kept while the
// server is away, delivered once when it is back. Needs Redis (skipped with
// a line where redis-server cannot start).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <thread>

#include "app/OnlineScores.hpp"
#include "game/services/ScoresOutbox.hpp"
#include "support/ServerProcesses.hpp"
#include "support/TempDir.hpp"

namespace {

using nlohmann::json;

std::string RunOf(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  char buffer[512];
  while (p && std::fgets(buffer, sizeof buffer, p)) out += buffer;
  if (p) ::pclose(p);
  return out;
}

TEST(Outbox, KeepsAnEscapeWhileTheServerIsAwayAndDeliversItOnceWhenItIsBack) {
  TempDir dir("maze-outbox");
  const int port = FreeLoopbackPort();
  const std::string url = "http://127.0.0.1:" + std::to_string(port);
  // The bot escapes the house with no server listening: the first start-up
  // seed of a few with which it does.
  std::string db;
  std::vector<OutboxRow> rows;
  for (int seed : {3, 10, 5, 12}) {
    const std::string data = dir / ("data" + std::to_string(seed));
    RunOf(std::string(MAZE_GAME_PROGRAM) + " --headless --scene 2 --bot --seed " + std::to_string(seed) +
          " --frames 40000 --data-dir " + data + " --leaderboard-url " + url +
          " --set-setting playerName=Ada 2>/dev/null");
    db = data + "/scores.db";
    rows = ScoresOutbox(db).All();
    if (!rows.empty()) break;
  }
  ASSERT_EQ(rows.size(), 1u) << "the bot escaped with none of the seeds";
  EXPECT_EQ(rows[0].state, "pending");
  EXPECT_EQ(rows[0].server, url);
  json body = json::parse(rows[0].body);
  EXPECT_EQ(body["player"], "Ada");
  EXPECT_EQ(body["level"], "house");
  EXPECT_GT(body["escape_ms"].get<int64_t>(), 0);
  EXPECT_NE(body["input"].get<std::string>().find("# run random-state"), std::string::npos);

  // Still away: the row waits, one attempt more, due later.
  int64_t now = app::UnixMs() + 3600 * 1000;
  app::OutboxSender sender(db, [&now] { return now; });
  EXPECT_EQ(sender.SendDue(), 0);
  OutboxRow waiting = *ScoresOutbox(db).Get(rows[0].id);
  EXPECT_EQ(waiting.state, "pending");
  EXPECT_GT(waiting.nextTryMs, now);
  EXPECT_NE(waiting.reason.find("did not answer"), std::string::npos) << waiting.reason;
  // Not due yet: nothing is tried.
  EXPECT_EQ(sender.SendDue(), 0);
  EXPECT_EQ(ScoresOutbox(db).Get(rows[0].id)->attempts, waiting.attempts);

  RedisProcess redis;
  std::string why;
  if (!redis.Start(dir.Path(), why)) GTEST_SKIP() << "needs Redis: " << why;
  ChildProcess server;
  ASSERT_TRUE(server.Start({MAZE_SERVER_PROGRAM, "serve", "--listen", "127.0.0.1:" + std::to_string(port), "--redis",
                            redis.Endpoint()}));
  ASSERT_NE(server.ReadLine().find("listening"), std::string::npos);

  now += 10 * 60 * 1000;
  EXPECT_EQ(sender.SendDue(), 1);
  OutboxRow sent = *ScoresOutbox(db).Get(rows[0].id);
  EXPECT_EQ(sent.state, "sent");
  EXPECT_EQ(sent.runId.size(), 32u);
  now += 10 * 60 * 1000;
  EXPECT_EQ(sender.SendDue(), 0);

  // A post whose answer was lost comes again with the row's key: the
  // server gives back the first run and queues nothing more.
  json again = json::parse(sent.body);
  again["client_key"] = sent.key;
  app::PostResult repeat = app::PostRun(url, again.dump());
  EXPECT_EQ(repeat.outcome, app::PostOutcome::Sent) << repeat.reason;
  EXPECT_EQ(repeat.runId, sent.runId);
  EXPECT_EQ(RunOf("redis-cli -s " + redis.Socket() + " XLEN me:runs"), "1\n");

  // A run the server refuses is kept with the reason and not tried again.
  ScoresOutbox outbox(db);
  json bad = json::parse(sent.body);
  bad["player"] = "<script>";
  int64_t refusedId = outbox.Put(url, bad.dump(), now);
  EXPECT_EQ(sender.SendDue(), 0);
  OutboxRow refused = *outbox.Get(refusedId);
  EXPECT_EQ(refused.state, "refused");
  EXPECT_NE(refused.reason.find("player name"), std::string::npos) << refused.reason;
}

TEST(Outbox, WaitsLongerAfterEachFailureUpToFiveMinutes) {
  struct Case {
    int attempts;
    int64_t waitMs;
  } cases[] = {{0, 1000}, {1, 2000}, {3, 8000}, {8, 256000}, {9, 300000}, {40, 300000}};
  for (const Case& c : cases) EXPECT_EQ(ScoresOutbox::BackoffMs(c.attempts), c.waitMs) << c.attempts;
}

}  // namespace
