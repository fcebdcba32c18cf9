#pragma once
// The game's side of the online scores server: the sender that empties the
// outbox, and the reads of a board and of a verified run's recording.
// Every request has a short time-out, and the sender waits longer and
// longer between tries (1 s doubling to 5 min) while the server is away:
// loops that end by themselves and never hammer a server.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "game/services/OnlineBoards.hpp"

namespace app {

// "http://HOST:PORT[/PREFIX]"; false with the reason.
struct ServerUrl {
  std::string host;
  int port = 80;
  std::string prefix;  // no trailing slash
  static bool Parse(const std::string& url, ServerUrl& out, std::string& error);
};

// What a post came to.
enum class PostOutcome { Sent, Refused, TryLater };
struct PostResult {
  PostOutcome outcome = PostOutcome::TryLater;
  std::string runId;   // Sent
  std::string reason;  // Refused: the server's reason; TryLater: what failed
};
PostResult PostRun(const std::string& serverUrl, const std::string& body);
// What an answer to a post means: 202 with an id is sent; a 4xx other than
// 408 and 429 refuses the run itself (trying again will not change it);
// anything else is worth another try. `status` 0: no answer at all.
PostResult ClassifyPost(int status, const std::string& answer);

// The board from the server; none (with the reason) when it does not answer.
std::optional<OnlineBoard> FetchBoard(const std::string& serverUrl, const std::string& board,
                                      const std::string& player, std::string& error);

// The board in a server's answer to its GET (`status` 0: no answer at
// all); none, with the reason, when it is not one.
std::optional<OnlineBoard> ReadBoard(const std::string& serverUrl, const std::string& board, const std::string& player,
                                     int status, const std::string& body, std::string& error);

// A verified run's recording by its address (…/v1/runs/ID or …/v1/runs/ID/input).
bool FetchRun(const std::string& runUrl, std::string& recording, std::string& error);

// Reads the panel's boards through the page's fetch where there are no
// threads (the browser): one read at a time, its answer picked up by Pump
// in a later frame. Until one answers, and when it fails, the panel keeps
// the local board.
class BoardReader {
 public:
  explicit BoardReader(std::string serverUrl);
  BoardReader(const BoardReader&) = delete;
  BoardReader& operator=(const BoardReader&) = delete;
  // Makes OnlineBoards' requests come here (until it is configured again).
  void Install();
  // Call it every frame.
  void Pump();

 private:
  void Start(const std::string& board, const std::string& player);
  std::string url_;
  int inFlight_ = 0;  // the page-side id of the read in flight
  std::string board_;
  std::string player_;
};

// Posts the outbox's due rows on a thread of its own until stopped.
class OutboxSender {
 public:
  using Clock = std::function<int64_t()>;  // unix ms
  // `dbPath` is scores.db (empty: nothing is sent).
  OutboxSender(std::string dbPath, Clock clock = {});
  ~OutboxSender();
  OutboxSender(const OutboxSender&) = delete;
  OutboxSender& operator=(const OutboxSender&) = delete;

  void Start();
  // Where there are no threads (the browser) the frame loop drives the
  // posts, one at a time through the page's fetch: call it every frame.
  // Natively it does nothing.
  void Pump();
  // A row was put in: look now rather than at the next planned try.
  void Wake();
  // Ends the thread after the request it is in (bounded by its time-outs).
  void Stop();
  // One pass over the due rows; how many were sent. (The thread's body;
  // tests call it directly.)
  int SendDue();

 private:
  std::string dbPath_;
  Clock clock_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  bool woken_ = false;
  std::thread thread_;
  // The browser's post in flight (its page-side id, the row) and when the
  // outbox was last looked at.
  int inFlight_ = 0;
  int64_t inFlightRow_ = 0;
  int inFlightAttempts_ = 0;
  int64_t lastLookMs_ = 0;
};

int64_t UnixMs();

}  // namespace app
