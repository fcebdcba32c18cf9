#pragma once
// The online boards the leaderboard panel shows when the scores server
// answers. The program hands in how a board is fetched (an HTTP GET, off
// the frame's thread); the panel asks for a board and shows the last answer
// once it comes, the local table until then and whenever the server is away.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "game/services/LeaderboardTable.hpp"

struct OnlineBoard {
  std::string source;  // where it comes from, as the panel says it
  LeaderboardTable table;
  std::string bestRun;  // the run id of the best time, to watch it
};

class OnlineBoards {
 public:
  // Fetches `board` with `player`'s own best; none when the server did not
  // answer. Runs on a thread of its own.
  using Fetch = std::function<std::optional<OnlineBoard>(const std::string& board, const std::string& player)>;

  // Empty: no online boards (no leaderboard-url).
  static void Configure(Fetch fetch);
  // Where there are no threads (the browser): `begin` only starts the
  // request, and the frame loop hands its answer in through Deliver.
  using Begin = std::function<void(const std::string& board, const std::string& player)>;
  static void ConfigurePolled(Begin begin);
  // The answer to the request `begin` started (none: the server did not
  // answer); the next Request may start another.
  static void Deliver(const std::string& board, std::optional<OnlineBoard> answer);
  static bool Enabled();
  // Starts a fetch of `board` unless one is running.
  static void Request(const std::string& board, const std::string& player);
  // The last answer for `board`, if the last fetch of it was answered.
  static std::optional<OnlineBoard> Latest(const std::string& board);
  // Grows with every answer or failure, so a panel knows to look again.
  static uint64_t Generation();
  // Waits for a running fetch and forgets everything (the program's end).
  static void Shutdown();

  // How a verified run is watched (the program plays it back); empty: it
  // cannot be, and the panel offers no button.
  using Watcher = std::function<void(const std::string& runId)>;
  static void SetWatcher(Watcher watcher);
  static bool CanWatch();
  static void Watch(const std::string& runId);

  // The board the panel shows: the level last played or chosen.
  static std::string ShownBoard();
  static void SetShownBoard(const std::string& board);

  // A board's name on the scores server: "house.D", "maze.SEED.D" or
  // "daily.YYYY-MM-DD.D".
  static std::string HouseBoard(const std::string& difficulty);
  static std::string MazeBoard(int32_t seed, const std::string& difficulty);
  static std::string DailyBoard(const std::string& date, const std::string& difficulty);
  // The difficulty the next level is played at, by name.
  static std::string Difficulty();
};
