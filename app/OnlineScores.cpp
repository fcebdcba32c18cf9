#include "app/OnlineScores.hpp"

#include <chrono>

#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "game/services/ScoresOutbox.hpp"

#ifndef __EMSCRIPTEN__
#include <httplib.h>
#endif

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
  std::string authority = rest.substr(0, rest.find('/'));
  ServerUrl u;
  u.prefix = authority.size() < rest.size() ? rest.substr(authority.size()) : "";
  while (!u.prefix.empty() && u.prefix.back() == '/') u.prefix.pop_back();
  auto colon = authority.rfind(':');
  u.host = authority.substr(0, colon);
  if (colon != std::string::npos) {
    char* end = nullptr;
    long port = std::strtol(authority.c_str() + colon + 1, &end, 10);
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

#ifndef __EMSCRIPTEN__
namespace {

std::unique_ptr<httplib::Client> ClientFor(const ServerUrl& u) {
  auto client = std::make_unique<httplib::Client>(u.host, u.port);
  client->set_connection_timeout(3, 0);
  client->set_read_timeout(10, 0);
  client->set_write_timeout(10, 0);
  return client;
}

std::string ErrorOf(const httplib::Result& r) {
  std::string why = httplib::to_string(r.error());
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
    result.outcome = PostOutcome::Refused;
    return result;
  }
  auto client = ClientFor(u);
  httplib::Result r = client->Post((u.prefix + "/v1/runs").c_str(), body, "application/json");
  if (!r) {
    result.reason = "the server did not answer (" + httplib::to_string(r.error()) + ")";
    return result;
  }
  if (r->status == 202) {
    nlohmann::json answer = nlohmann::json::parse(r->body, nullptr, false);
    if (answer.is_object() && answer.contains("id") && answer["id"].is_string()) {
      result.outcome = PostOutcome::Sent;
      result.runId = answer["id"].get<std::string>();
      return result;
    }
    result.reason = "the server's answer had no run id";
    return result;
  }
  // A refusal of the run itself will not change by trying again; a busy or
  // failing server may.
  if (r->status >= 400 && r->status < 500 && r->status != 408 && r->status != 429) {
    result.outcome = PostOutcome::Refused;
  }
  result.reason = ErrorOf(r);
  return result;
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
  if (!r || r->status != 200) {
    error = ErrorOf(r);
    return std::nullopt;
  }
  nlohmann::json answer = nlohmann::json::parse(r->body, nullptr, false);
  if (!answer.is_object() || !answer.contains("entries") || !answer["entries"].is_array()) {
    error = "the server's board is not one";
    return std::nullopt;
  }
  OnlineBoard online;
  online.source = "Online: " + serverUrl + " (" + board + ")";
  auto line = [](const nlohmann::json& e, bool own) {
    LeaderboardLine l;
    l.rank = e.value("rank", 0);
    l.time = FormatEscapeTime(e.value("escape_ms", int64_t{0}));
    for (unsigned char c : e.value("player", std::string())) l.player += (c < 0x20 || c == 0x7f) ? '?' : c;
    l.own = own;
    return l;
  };
  bool marked = false;
  const nlohmann::json& mine = answer.contains("player") ? answer["player"] : nlohmann::json();
  for (const nlohmann::json& e : answer["entries"]) {
    if (!e.is_object()) continue;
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

bool FetchRun(const std::string& runUrl, std::string& recording, std::string& error) {
  ServerUrl u;
  if (!ServerUrl::Parse(runUrl, u, error)) return false;
  std::string path = u.prefix;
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
// The browser build posts through the page (not yet): its outbox keeps
// every escape, and the sender finds no network to use.
PostResult PostRun(const std::string&, const std::string&) {
  return {PostOutcome::TryLater, "", "this build has no network client"};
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

OutboxSender::OutboxSender(std::string dbPath, Clock clock)
    : dbPath_(std::move(dbPath)), clock_(clock ? std::move(clock) : Clock(UnixMs)) {}

OutboxSender::~OutboxSender() { Stop(); }

int OutboxSender::SendDue() {
  if (dbPath_.empty()) return 0;
  ScoresOutbox outbox(dbPath_);
  if (!outbox.Ok()) return 0;
  int sent = 0;
  for (const OutboxRow& row : outbox.Due(clock_())) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stop_) break;
    }
    nlohmann::json body = nlohmann::json::parse(row.body, nullptr, false);
    if (!body.is_object()) {
      outbox.MarkRefused(row.id, "the kept escape is not JSON");
      continue;
    }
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
        outbox.Postpone(row.id, clock_() + ScoresOutbox::BackoffMs(row.attempts), r.reason);
        break;
    }
  }
  return sent;
}

void OutboxSender::Start() {
  if (thread_.joinable() || dbPath_.empty()) return;
  thread_ = std::thread([this] {
    for (;;) {
      SendDue();
      int64_t waitMs = 30000;
      {
        ScoresOutbox outbox(dbPath_);
        for (const OutboxRow& row : outbox.All()) {
          if (row.state == "pending") waitMs = std::min<int64_t>(waitMs, std::max<int64_t>(50, row.nextTryMs - clock_()));
        }
      }
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return stop_ || woken_; });
      woken_ = false;
      if (stop_) return;
    }
  });
}

void OutboxSender::Wake() {
  {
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
  if (thread_.joinable()) thread_.join();
}

}  // namespace app
