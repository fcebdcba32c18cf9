/*
 * Fetches online boards one at a time and keeps the last answer for each, for the frame's thread
 * to read without waiting. A request goes either to a polled `begin`, answered through Deliver, or
 * to a worker thread that runs `fetch`. Both ways store the answer under the mutex, then raise the
 * generation, then clear `running`. Configuring either way shuts the other down first.
 */
#include "game/services/OnlineBoards.hpp"

#include "game/flow/DifficultyChoice.hpp"

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

namespace {

struct State {
  std::mutex mutex;
  OnlineBoards::Fetch fetch;
  OnlineBoards::Begin begin;
  // No entry means the board was never answered, an empty one that its last fetch failed; Latest
  // gives none for both.
  std::map<std::string, std::optional<OnlineBoard>> latest;
  std::string shown = "house.normal";
  std::thread worker;
  std::atomic<bool> running{false};
  std::atomic<uint64_t> generation{0};
  OnlineBoards::Watcher watcher;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

void OnlineBoards::Configure(Fetch fetch) {
  // Comes before the lock, since Shutdown takes the same mutex, which cannot be locked twice by
  // one thread.
  Shutdown();
  std::lock_guard<std::mutex> lock(state().mutex);
  state().fetch = std::move(fetch);
}

void OnlineBoards::ConfigurePolled(Begin begin) {
  Shutdown();
  std::lock_guard<std::mutex> lock(state().mutex);
  state().begin = std::move(begin);
}

void OnlineBoards::Deliver(const std::string& board, std::optional<OnlineBoard> answer) {
  State& s = state();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.begin) return;  // configured away meanwhile
    s.latest[board] = std::move(answer);
  }
  // Raised only after the answer is stored, so whoever sees the new number finds the answer too.
  ++s.generation;
  s.running = false;
}

bool OnlineBoards::Enabled() {
  std::lock_guard<std::mutex> lock(state().mutex);
  return state().fetch || state().begin;
}

void OnlineBoards::Request(const std::string& board, const std::string& player) {
  State& s = state();
  Begin begin;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    // While a request runs, another is dropped and not queued, even for a different board.
    if (s.begin && !s.running) {
      s.running = true;
      begin = s.begin;
    }
  }
  // Outside the lock: a begin that fails at once may Deliver straight away.
  if (begin) {
    begin(board, player);
    return;
  }
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.fetch || s.running) return;
  // A finished worker is still joinable, and assigning over a joinable thread ends the program.
  // The join is short and cannot deadlock under the lock: `running` is cleared as the worker's
  // last step, after it has released the mutex.
  if (s.worker.joinable()) s.worker.join();
  s.running = true;
  Fetch fetch = s.fetch;
  s.worker = std::thread([fetch, board, player] {
    // Runs without the lock, so a slow server does not hold up Latest or Enabled.
    std::optional<OnlineBoard> answer = fetch(board, player);
    State& st = state();
    {
      std::lock_guard<std::mutex> l(st.mutex);
      st.latest[board] = std::move(answer);
    }
    ++st.generation;
    st.running = false;
  });
}

std::optional<OnlineBoard> OnlineBoards::Latest(const std::string& board) {
  std::lock_guard<std::mutex> lock(state().mutex);
  auto it = state().latest.find(board);
  return it == state().latest.end() ? std::nullopt : it->second;
}

uint64_t OnlineBoards::Generation() { return state().generation; }

void OnlineBoards::Shutdown() {
  State& s = state();
  std::thread worker;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    // Moved out so that the join happens unlocked: the worker needs the mutex to store its answer.
    // Clearing follows the join, so that last answer goes too. The generation, the shown board and
    // the watcher stay.
    worker = std::move(s.worker);
  }
  if (worker.joinable()) worker.join();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.fetch = nullptr;
  s.begin = nullptr;
  s.latest.clear();
  s.running = false;
}

void OnlineBoards::SetWatcher(Watcher watcher) {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().watcher = std::move(watcher);
}

bool OnlineBoards::CanWatch() {
  std::lock_guard<std::mutex> lock(state().mutex);
  return static_cast<bool>(state().watcher);
}

void OnlineBoards::Watch(const std::string& runId) {
  Watcher watcher;
  {
    std::lock_guard<std::mutex> lock(state().mutex);
    // Copied and called outside the lock, so the watcher may itself call OnlineBoards.
    watcher = state().watcher;
  }
  if (watcher) watcher(runId);
}

std::string OnlineBoards::ShownBoard() {
  std::lock_guard<std::mutex> lock(state().mutex);
  return state().shown;
}

void OnlineBoards::SetShownBoard(const std::string& board) {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().shown = board;
}

std::string OnlineBoards::HouseBoard(const std::string& difficulty) { return "house." + difficulty; }

std::string OnlineBoards::MazeBoard(int32_t seed, const std::string& difficulty) {
  // Seed -42 with "hard" gives "maze.-42.hard".
  return "maze." + std::to_string(seed) + "." + difficulty;
}

std::string OnlineBoards::DailyBoard(const std::string& date, const std::string& difficulty) {
  return "daily." + date + "." + difficulty;
}

std::string OnlineBoards::Difficulty() { return DifficultyName(CurrentDifficulty()); }
