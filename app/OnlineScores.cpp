/*
 * Sends finished escapes to a scores server and reads boards and recorded runs back, over httplib
 * natively and over the page's fetch under Emscripten. Both builds turn a raw status and text into
 * results through the same ClassifyPost and ReadBoard, where status 0 stands for no answer.
 * Escapes wait in the ScoresOutbox database until OutboxSender marks them sent, refused or
 * postponed. Natively a thread started by Start loops over SendDue and sleeps until a row falls
 * due, Wake or Stop. In the browser nothing blocks: Pump must be called repeatedly, starting a
 * request in one call and collecting its answer in a later one.
 */
#include "app/OnlineScores.hpp"

#include <chrono>

#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "game/services/ScoresOutbox.hpp"

#ifndef __EMSCRIPTEN__
#include <httplib.h>
#else
#include <emscripten.h>
#endif
#include <cstdlib>

namespace app {

int64_t UnixMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

bool ServerUrl::Parse(const std::string& url, ServerUrl& out, std::string& error) {
  const std::string scheme = "http://";
  if (url.rfind(scheme, 0) != 0) {
    error = "'" + url + "' is not an http:// address";
    return false;
  }
  std::string rest = url.substr(scheme.size());
  // With no slash, find gives npos and the whole rest is the authority, so the prefix below stays
  // empty. Trailing slashes are dropped from the prefix because callers append paths that begin
  // with one.
  std::string authority = rest.substr(0, rest.find('/'));
  ServerUrl u;
  u.prefix = authority.size() < rest.size() ? rest.substr(authority.size()) : "";
  while (!u.prefix.empty() && u.prefix.back() == '/') u.prefix.pop_back();
  auto colon = authority.rfind(':');
  u.host = authority.substr(0, colon);
  if (colon != std::string::npos) {
    char* end = nullptr;
    long port = std::strtol(authority.c_str() + colon + 1, &end, 10);
    // strtol stops at the first character that is not a digit, so "80x" fails on `*end`. An empty
    // port, as in "host:", reads as 0 and fails the range test.
    if (*end != '\0' || port < 1 || port > 65535) {
      error = "'" + url + "' has a bad port";
      return false;
    }
    u.port = static_cast<int>(port);
  }
  if (u.host.empty() || u.host.find_first_of("@ ") != std::string::npos) {
    error = "'" + url + "' names no host";
    return false;
  }
  out = u;
  return true;
}

namespace {

std::string ReasonOf(int status, const std::string& answer) {
  // The `false` turns exceptions off: text that is not JSON gives a discarded value, which
  // is_object() rejects, so a plain HTML error page falls through to "HTTP 502" or the like.
  nlohmann::json body = nlohmann::json::parse(answer, nullptr, false);
  if (body.is_object() && body.contains("error") && body["error"].is_string()) return body["error"].get<std::string>();
  return "HTTP " + std::to_string(status);
}

}  // namespace

// Decides whether a post is finished with. Only a 202 carrying a string id counts as Sent; every
// path that sets no outcome leaves the one PostResult starts with.
PostResult ClassifyPost(int status, const std::string& answer) {
  PostResult result;
  if (status == 0) {
    result.reason = "the server did not answer" + (answer.empty() ? std::string() : " (" + answer + ")");
    return result;
  }
  if (status == 202) {
    nlohmann::json body = nlohmann::json::parse(answer, nullptr, false);
    if (body.is_object() && body.contains("id") && body["id"].is_string()) {
      result.outcome = PostOutcome::Sent;
      result.runId = body["id"].get<std::string>();
      return result;
    }
    result.reason = "the server's answer had no run id";
    return result;
  }
  // A 4xx answer means the same body would be turned down again, so the row is given up. 408
  // (request timeout) and 429 (too many requests) are passing conditions and are left out, as are
  // 5xx answers.
  if (status >= 400 && status < 500 && status != 408 && status != 429) result.outcome = PostOutcome::Refused;
  result.reason = ReasonOf(status, answer);
  return result;
}

std::optional<OnlineBoard> ReadBoard(const std::string& serverUrl, const std::string& board, const std::string& player,
                                     int status, const std::string& body, std::string& error) {
  if (status != 200) {
    error = status == 0 ? "the server did not answer" + (body.empty() ? std::string() : " (" + body + ")")
                        : ReasonOf(status, body);
    return std::nullopt;
  }
  nlohmann::json answer = nlohmann::json::parse(body, nullptr, false);
  if (!answer.is_object() || !answer.contains("entries") || !answer["entries"].is_array()) {
    error = "the server's board is not one";
    return std::nullopt;
  }
  OnlineBoard online;
  online.source = "Online: " + serverUrl + " (" + board + ")";
  // Builds one panel line. Control characters in a name become '?', byte by byte; bytes from 0x80
  // up are kept, so UTF-8 names come through whole.
  auto line = [](const nlohmann::json& e, bool own) {
    LeaderboardLine l;
    l.rank = e.value("rank", 0);
    l.time = FormatEscapeTime(e.value("escape_ms", int64_t{0}));
    for (unsigned char c : e.value("player", std::string())) l.player += (c < 0x20 || c == 0x7f) ? '?' : c;
    l.own = own;
    return l;
  };
  bool marked = false;
  // The conditional yields a temporary json in either case, and binding it to a const reference
  // keeps it alive to the end of the function.
  const nlohmann::json& mine = answer.contains("player") ? answer["player"] : nlohmann::json();
  for (const nlohmann::json& e : answer["entries"]) {
    if (!e.is_object()) continue;
    // Only the first entry with the player's name is marked as own, and only if the server also
    // sent a "player" object. If no entry matches, that object becomes the line below the table: a
    // player ranked 42nd is shown there under a shorter list.
    bool own = !marked && mine.is_object() && e.value("player", std::string()) == player;
    marked = marked || own;
    online.table.best.push_back(line(e, own));
  }
  if (mine.is_object() && !marked) online.table.ownBelow = line(mine, true);
  if (!answer["entries"].empty() && answer["entries"][0].is_object()) {
    online.bestRun = answer["entries"][0].value("run", std::string());
  }
  return online;
}

#ifndef __EMSCRIPTEN__
namespace {

// Time-outs are in seconds: 3 to connect, 10 to read and 10 to write. They bound how long a caller
// of PostRun, FetchBoard or FetchRun can be held up by a silent server.
std::unique_ptr<httplib::Client> ClientFor(const ServerUrl& u) {
  auto client = std::make_unique<httplib::Client>(u.host, u.port);
  client->set_connection_timeout(3, 0);
  client->set_read_timeout(10, 0);
  client->set_write_timeout(10, 0);
  return client;
}

std::string ErrorOf(const httplib::Result& r) {
  std::string why = httplib::to_string(r.error());
  // A false result means that no response arrived, so `r->` must not be used before this test.
  if (!r) return why;
  nlohmann::json body = nlohmann::json::parse(r->body, nullptr, false);
  if (body.is_object() && body.contains("error") && body["error"].is_string()) return body["error"].get<std::string>();
  return "HTTP " + std::to_string(r->status);
}

}  // namespace

PostResult PostRun(const std::string& serverUrl, const std::string& body) {
  PostResult result;
  ServerUrl u;
  if (!ServerUrl::Parse(serverUrl, u, result.reason)) {
    // An address that does not parse would fail the same way on every retry, so it is Refused, not
    // left for later.
    result.outcome = PostOutcome::Refused;
    return result;
  }
  auto client = ClientFor(u);
  httplib::Result r = client->Post((u.prefix + "/v1/runs").c_str(), body, "application/json");
  if (!r) return ClassifyPost(0, httplib::to_string(r.error()));
  return ClassifyPost(r->status, r->body);
}

std::optional<OnlineBoard> FetchBoard(const std::string& serverUrl, const std::string& board,
                                      const std::string& player, std::string& error) {
  ServerUrl u;
  if (!ServerUrl::Parse(serverUrl, u, error)) return std::nullopt;
  auto client = ClientFor(u);
  httplib::Params params{{"limit", std::to_string(LeaderboardTable::kShown)}};
  if (!player.empty()) params.emplace("player", player);
  const std::string path = u.prefix + "/v1/boards/" + board + "?" + httplib::detail::params_to_query_str(params);
  httplib::Result r = client->Get(path.c_str());
  // Failures end here, so natively ReadBoard is only reached with status 200; its own status
  // branch serves the browser's answers.
  if (!r || r->status != 200) {
    error = ErrorOf(r);
    return std::nullopt;
  }
  return ReadBoard(serverUrl, board, player, r->status, r->body, error);
}

bool FetchRun(const std::string& runUrl, std::string& recording, std::string& error) {
  ServerUrl u;
  if (!ServerUrl::Parse(runUrl, u, error)) return false;
  std::string path = u.prefix;
  // The prefix holds the whole path of the run's address. "/v1/runs/7" becomes "/v1/runs/7/input",
  // while one already ending in "/input" is left alone. The size test comes first because size() -
  // 6 is unsigned and would wrap on a shorter path.
  if (path.size() < 6 || path.compare(path.size() - 6, 6, "/input") != 0) path += "/input";
  auto client = ClientFor(u);
  httplib::Result r = client->Get(path.c_str());
  if (!r || r->status != 200) {
    error = runUrl + ": " + ErrorOf(r);
    return false;
  }
  recording = r->body;
  return true;
}

#else
// The page's fetch: a post is started, and its answer read back by id in
// a later frame (status -1 while it runs, 0 when it failed to reach the
// server or did not answer within the native client's time-outs). Node has no fetch unless asked: then nothing answers.
EM_JS(int, maze_post_start, (const char* url, const char* body), {
  const posts = Module.mazePosts || (Module.mazePosts = {next: 1, done: {}});
  const id = posts.next++;
  if (typeof fetch !== 'function') {
    // The answer is stored at once, so the next poll finds status 0 and handles it like a server
    // that could not be reached.
    posts.done[id] = {status: 0, text: 'no fetch here'};
    return id;
  }
  // A post that hangs is given up like the native client's (status 0: the
  // outbox keeps the run and tries again later).
  const abort = typeof AbortController === 'function' ? new AbortController() : null;
  const timer = setTimeout(() => { if (abort) abort.abort(); }, 13000);
  const request = {method: 'POST', headers: {'Content-Type': 'application/json'}, body: UTF8ToString(body)};
  if (abort) request.signal = abort.signal;
  fetch(UTF8ToString(url), request)
      .then(r => r.text().then(t => { posts.done[id] = {status: r.status, text: t}; }))
      .catch(e => { posts.done[id] = {status: 0, text: String(e)}; })
      .finally(() => clearTimeout(timer));
  return id;
});

// An id has no entry until its request settles, and none again after maze_post_take, so -1 also
// comes back for an answer already taken. Take each id once.
EM_JS(int, maze_post_status, (int id), {
  const d = Module.mazePosts && Module.mazePosts.done[id];
  return d ? d.status : -1;
});

// A board's read through the same table: the query is built here, where
// the page can escape it. A read that takes longer than the native
// client's time-outs is given up (status 0), so the next one may start.
EM_JS(int, maze_board_start, (const char* server, const char* board, int limit, const char* player), {
  const posts = Module.mazePosts || (Module.mazePosts = {next: 1, done: {}});
  const id = posts.next++;
  if (typeof fetch !== 'function') {
    posts.done[id] = {status: 0, text: 'no fetch here'};
    return id;
  }
  const query = new URLSearchParams({limit: String(limit)});
  const who = UTF8ToString(player);
  if (who) query.set('player', who);
  const url = UTF8ToString(server) + '/v1/boards/' + encodeURIComponent(UTF8ToString(board)) + '?' + query;
  const abort = typeof AbortController === 'function' ? new AbortController() : null;
  const timer = setTimeout(() => { if (abort) abort.abort(); }, 10000);
  fetch(url, abort ? {signal: abort.signal} : {})
      .then(r => r.text().then(t => { posts.done[id] = {status: r.status, text: t}; }))
      .catch(e => { posts.done[id] = {status: 0, text: String(e)}; })
      .finally(() => clearTimeout(timer));
  return id;
});

// The answer's text, once; the caller frees it.
EM_JS(char*, maze_post_take, (int id), {
  const d = Module.mazePosts.done[id];
  delete Module.mazePosts.done[id];
  return stringToNewUTF8(d ? d.text : '');
});

namespace {
// Once the request `inFlight` has its answer: its status and text, and
// `inFlight` is cleared. False while it still runs.
bool TakeAnswer(int& inFlight, int& status, std::string& answer) {
  // The status must be read before the text is taken, because taking deletes the entry. Ids start
  // at 1, which leaves 0 free to mean that nothing is in flight.
  status = maze_post_status(inFlight);
  if (status < 0) return false;
  char* text = maze_post_take(inFlight);
  answer = text ? text : "";
  std::free(text);
  inFlight = 0;
  return true;
}
}  // namespace

PostResult PostRun(const std::string&, const std::string&) {
  // TryLater keeps a row in the outbox should SendDue be run in this build.
  return {PostOutcome::TryLater, "", "the browser posts through the page (OutboxSender::Pump)"};
}
std::optional<OnlineBoard> FetchBoard(const std::string&, const std::string&, const std::string&, std::string& error) {
  error = "this build has no network client";
  return std::nullopt;
}
bool FetchRun(const std::string&, std::string&, std::string& error) {
  error = "this build has no network client";
  return false;
}
#endif

BoardReader::BoardReader(std::string serverUrl) : url_(std::move(serverUrl)) {}

void BoardReader::Install() {
  // The callback captures `this`, so the reader must outlive every call to it.
  OnlineBoards::ConfigurePolled([this](const std::string& board, const std::string& player) { Start(board, player); });
}

void BoardReader::Start(const std::string& board, const std::string& player) {
#ifdef __EMSCRIPTEN__
  // The answer arrives in a later Pump and does not say what was asked, so board and player are
  // kept for it. A newer Start replaces the id, and an older read still running is then never
  // delivered.
  board_ = board;
  player_ = player;
  inFlight_ = maze_board_start(url_.c_str(), board.c_str(), LeaderboardTable::kShown, player.c_str());
#else
  (void)player;
  OnlineBoards::Deliver(board, std::nullopt);  // natively the thread's fetch reads boards
#endif
}

void BoardReader::Pump() {
#ifdef __EMSCRIPTEN__
  int status = 0;
  std::string answer;
  if (inFlight_ == 0 || !TakeAnswer(inFlight_, status, answer)) return;
  std::string why;
  std::optional<OnlineBoard> online = ReadBoard(url_, board_, player_, status, answer, why);
  if (!online) engine::Log::Info("scores server: " + url_ + ": " + why + "; the panel shows this browser's times");
  // Delivered on failure too, as an empty optional, so whoever asked for the board gets an end to
  // the wait.
  OnlineBoards::Deliver(board_, std::move(online));
#endif
}

OutboxSender::OutboxSender(std::string dbPath, Clock clock)
    : dbPath_(std::move(dbPath)), clock_(clock ? std::move(clock) : Clock(UnixMs)) {}

// The thread uses this object's members, and destroying a std::thread that is still joinable
// terminates the program, so it is joined first.
OutboxSender::~OutboxSender() { Stop(); }

// Posts the due rows one after another on the calling thread and returns how many were newly
// marked as sent. A row that is refused or postponed does not stop the ones after it.
int OutboxSender::SendDue() {
  if (dbPath_.empty()) return 0;
  ScoresOutbox outbox(dbPath_);
  if (!outbox.Ok()) return 0;
  int sent = 0;
  for (const OutboxRow& row : outbox.Due(clock_())) {
    {
      // The lock covers only the flag and is released before the network call, so Wake and Stop
      // are not held up by a slow post. Checking per row lets Stop wait for one post at most, not
      // for the whole queue.
      std::lock_guard<std::mutex> lock(mutex_);
      if (stop_) break;
    }
    nlohmann::json body = nlohmann::json::parse(row.body, nullptr, false);
    if (!body.is_object()) {
      outbox.MarkRefused(row.id, "the kept escape is not JSON");
      continue;
    }
    // The key belongs to the row, so a post repeated after a lost answer carries the same
    // client_key as the first attempt.
    body["client_key"] = row.key;
    PostResult r = PostRun(row.server, body.dump());
    switch (r.outcome) {
      case PostOutcome::Sent:
        if (outbox.MarkSent(row.id, r.runId)) ++sent;
        engine::Log::Info("scores server: escape " + std::to_string(row.id) + " sent as run " + r.runId);
        break;
      case PostOutcome::Refused:
        outbox.MarkRefused(row.id, r.reason);
        engine::Log::Warning("scores server: refused the escape " + std::to_string(row.id) + ": " + r.reason);
        break;
      case PostOutcome::TryLater:
        // The clock is read again here because the post itself may have taken seconds; the wait
        // counts from its end.
        outbox.Postpone(row.id, clock_() + ScoresOutbox::BackoffMs(row.attempts), r.reason);
        break;
    }
  }
  return sent;
}

// The browser's counterpart of SendDue, spread over frames with one request in flight at a time. A
// call either collects an answer or looks for the next row, not both.
void OutboxSender::Pump() {
#ifdef __EMSCRIPTEN__
  if (dbPath_.empty()) return;
  const int64_t now = clock_();
  if (inFlight_ != 0) {
    int status = 0;
    std::string answer;
    if (!TakeAnswer(inFlight_, status, answer)) return;
    ScoresOutbox outbox(dbPath_);
    PostResult r = ClassifyPost(status, answer);
    if (r.outcome == PostOutcome::Sent) {
      outbox.MarkSent(inFlightRow_, r.runId);
      engine::Log::Info("scores server: escape " + std::to_string(inFlightRow_) + " sent as run " + r.runId);
    } else if (r.outcome == PostOutcome::Refused) {
      outbox.MarkRefused(inFlightRow_, r.reason);
      engine::Log::Warning("scores server: refused the escape " + std::to_string(inFlightRow_) + ": " + r.reason);
    } else {
      outbox.Postpone(inFlightRow_, now + ScoresOutbox::BackoffMs(inFlightAttempts_), r.reason);
    }
    return;
  }
  // The outbox is looked at once a second, or at once when woken.
  if (!woken_ && now - lastLookMs_ < 1000) return;
  woken_ = false;
  lastLookMs_ = now;
  ScoresOutbox outbox(dbPath_);
  std::vector<OutboxRow> due = outbox.Due(now, 1);
  if (due.empty()) return;
  nlohmann::json body = nlohmann::json::parse(due[0].body, nullptr, false);
  if (!body.is_object()) {
    outbox.MarkRefused(due[0].id, "the kept escape is not JSON");
    return;
  }
  body["client_key"] = due[0].key;
  ServerUrl u;
  std::string why;
  if (!ServerUrl::Parse(due[0].server, u, why)) {
    // PostRun makes this check natively; here it has to come before the request starts, so that a
    // malformed address is refused and not tried again.
    outbox.MarkRefused(due[0].id, why);
    return;
  }
  // The row itself is gone when the answer comes, so its id and attempt count are kept for marking
  // or postponing it then.
  inFlightRow_ = due[0].id;
  inFlightAttempts_ = due[0].attempts;
  inFlight_ = maze_post_start((due[0].server + "/v1/runs").c_str(), body.dump().c_str());
#endif
}

void OutboxSender::Start() {
#ifdef __EMSCRIPTEN__
  return;  // no threads: Pump does the work
#endif
  // A second Start while the thread exists does nothing. Nothing here clears stop_, so a sender
  // once stopped does not resume sending.
  if (thread_.joinable() || dbPath_.empty()) return;
  thread_ = std::thread([this] {
    for (;;) {
      SendDue();
      // Sleeps until the earliest pending row is due, within 50 ms to 30 s: a row due in 4 s gives
      // 4000, an overdue one 50, and one due in two minutes leaves 30000. The floor keeps the loop
      // from spinning. The block closes the outbox before the sleep begins.
      int64_t waitMs = 30000;
      {
        ScoresOutbox outbox(dbPath_);
        for (const OutboxRow& row : outbox.All()) {
          if (row.state == "pending") waitMs = std::min<int64_t>(waitMs, std::max<int64_t>(50, row.nextTryMs - clock_()));
        }
      }
      std::unique_lock<std::mutex> lock(mutex_);
      // The predicate is tested before sleeping as well, so a Wake that came during SendDue is not
      // lost. The mutex is released while waiting.
      wake_.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return stop_ || woken_; });
      woken_ = false;
      if (stop_) return;
    }
  });
}

void OutboxSender::Wake() {
  {
    // The flag is set under the mutex so that the change cannot slip between the thread's test of
    // it and its sleep. In the browser no thread listens, and Pump reads the flag instead.
    std::lock_guard<std::mutex> lock(mutex_);
    woken_ = true;
  }
  wake_.notify_all();
}

void OutboxSender::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  // Blocks until the post under way has finished or timed out. After the join the thread is no
  // longer joinable, so a second Stop, such as the destructor's, passes straight through.
  if (thread_.joinable()) thread_.join();
}

}  // namespace app
