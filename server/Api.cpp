/*
 * Turns HTTP requests into RunStore calls and their results into JSON. The constructor registers
 * the handlers, Bind takes the address, and Serve then blocks until Stop, so they are called in
 * that order. A request meets the pre-routing handler (origin headers, OPTIONS, rate limit) before
 * its route, and a route checks its input before it asks for a Redis connection. What a route
 * throws ends in the exception handler as a 503 or a 500. The options and both limiters are shared
 * by the server's threads, while each thread keeps its own Redis connection.
 */
#include "server/Api.hpp"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <sys/socket.h>

#include <chrono>

#include "server/RateLimiter.hpp"
#include "server/RunStore.hpp"

namespace scores {
namespace {

using nlohmann::json;

void Reply(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

void Refuse(httplib::Response& res, int status, const std::string& reason) { Reply(res, status, {{"error", reason}}); }

// Wall clock rather than steady clock: the number is handed to the store, so it has to mean the
// same outside this process.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Shapes both the listed rows and the asked player's own row, so a client can read them with the
// same code.
json EntryJson(const BoardEntry& e) {
  return {{"rank", e.rank}, {"player", e.player}, {"escape_ms", e.escapeMs}, {"run", e.run}};
}

}  // namespace

struct Api::Impl {
  explicit Impl(ApiOptions o)
      : options(std::move(o)),
        posts(options.postsPerMinute, options.postBurst),
        reads(options.readsPerMinute, options.readBurst) {}

  // One Redis connection per server thread.
  Redis& Connection() {
    // Thread-local variables belong to the thread, not to this Impl. The endpoint is compared so
    // that a second Api used on the same thread with another Redis gets a new connection instead
    // of the first one's.
    thread_local std::unique_ptr<Redis> redis;
    thread_local std::string endpoint;
    if (!redis || endpoint != options.redis.ToString()) {
      redis = std::make_unique<Redis>(options.redis);
      endpoint = options.redis.ToString();
    }
    return *redis;
  }

  void Routes();

  // Must stay declared above the limiters: members are built in declaration order, and the
  // limiters' initializers read these values.
  ApiOptions options;
  httplib::Server server;
  // Set by the socket callback during Bind and used by Serve; -1 until then. The library owns the
  // descriptor, so it is not closed here.
  int listenFd = -1;
  RateLimiter posts, reads;
};

void Api::Impl::Routes() {
  server.set_payload_max_length(options.limits.maxBody);
  // The library listens with a backlog of 5: a burst of clients overflows
  // it and their connections break. Keep the socket, to listen again
  // with a deep backlog once bound.
  server.set_socket_options([this](int fd) {
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    listenFd = fd;
  });
  server.set_read_timeout(10, 0);
  server.set_write_timeout(10, 0);
  // In seconds. An idle keep-alive client occupies a pool thread, and this is how long it may do
  // so between requests.
  server.set_keep_alive_timeout(5);
  const int threads = options.threads;
  // The library takes ownership of the queue and deletes it.
  server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };

  // Browsers may call from the allowed pages only; the answer names the
  // page, never "*".
  server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    const std::string origin = req.get_header_value("Origin");
    if (!origin.empty() && options.allowedOrigins.count(origin) != 0) {
      res.set_header("Access-Control-Allow-Origin", origin);
      // The answer differs by page, so a shared cache must not hand one page's copy to another.
      res.set_header("Vary", "Origin");
      res.set_header("Access-Control-Allow-Methods", "GET, POST, OPTIONS");
      res.set_header("Access-Control-Allow-Headers", "Content-Type");
    }
    if (req.method == "OPTIONS") {
      // 204 with no Origin or a listed one, else 403. It is settled ahead of the limiter, so a
      // browser's preflight costs the client no token.
      res.status = origin.empty() || options.allowedOrigins.count(origin) != 0 ? 204 : 403;
      return httplib::Server::HandlerResponse::Handled;
    }
    // POST has its own, by default much smaller, allowance; other methods draw on the read one.
    // With the defaults a client may post 6 runs at once and then one every 5 seconds (12 a
    // minute).
    RateLimiter& limiter = req.method == "POST" ? posts : reads;
    if (!limiter.Allow(req.remote_addr)) {
      res.set_header("Retry-After", "10");
      Refuse(res, 429, "too many requests from " + req.remote_addr + "; try again later");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  // RedisError is a std::exception too, so its handler has to come first or an absent Redis would
  // be reported as a 500. The details go to stderr; the client gets a general sentence.
  server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
    try {
      std::rethrow_exception(ep);
    } catch (const RedisError& e) {
      std::fprintf(stderr, "maze-escape-server: %s\n", e.what());
      Refuse(res, 503, "the scores store is not answering; try again later");
    } catch (const std::exception& e) {
      std::fprintf(stderr, "maze-escape-server: %s\n", e.what());
      Refuse(res, 500, "the server failed");
    } catch (...) {
      Refuse(res, 500, "the server failed");
    }
  });
  server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // Refusals made by Refuse already carry their JSON and are left alone. What remains are bare
    // statuses, such as the library's own 404 and 413 or the 403 given to OPTIONS.
    if (!res.body.empty()) return;
    if (res.status == 413) Refuse(res, 413, "the request body is too large");
    else if (res.status == 404) Refuse(res, 404, "no such endpoint");
    else Refuse(res, res.status, "the request was refused");
  });

  server.Post("/v1/runs", [this](const httplib::Request& req, httplib::Response& res) {
    // A prefix test, so "application/json; charset=utf-8" passes as well.
    if (req.get_header_value("Content-Type").rfind("application/json", 0) != 0) {
      Refuse(res, 415, "the body must be application/json");
      return;
    }
    RunSubmission run;
    std::string error;
    if (!ParseSubmission(req.body, options.limits, std::time(nullptr), run, error)) {
      Refuse(res, 400, error);
      return;
    }
    RunStore store(Connection());
    std::string id = store.Submit(run, NowMs());
    // 202 and not 200: the run is only queued here, and its verdict is to be asked for later by
    // this id.
    Reply(res, 202, {{"id", id}, {"status", "queued"}, {"board", BoardOf(run)}});
  });

  // The pattern must match the whole path and its group takes no slash, so ".../ID/input" falls to
  // the route below.
  server.Get(R"(/v1/runs/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string id = req.matches[1];
    if (!ValidRunId(id)) {
      Refuse(res, 400, "a run id is 32 hexadecimal digits");
      return;
    }
    RunStore store(Connection());
    std::optional<RunView> run = store.Get(id);
    if (!run) {
      Refuse(res, 404, "no run " + id);
      return;
    }
    json body = {{"id", run->id},         {"status", run->status},     {"player", run->player},
                 {"board", run->board},   {"escape_ms", run->escapeMs}, {"version", run->version},
                 {"level", run->level}};
    // The rank is worked out at each request from the escape time, so it follows the board as
    // other runs arrive. A queued or rejected run has no "rank" key at all.
    if (run->status == "verified") body["rank"] = store.RankOf(run->board, run->escapeMs);
    if (run->status == "rejected") body["reason"] = run->reason;
    Reply(res, 200, body);
  });

  server.Get(R"(/v1/runs/([^/]+)/input)", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string id = req.matches[1];
    if (!ValidRunId(id)) {
      Refuse(res, 400, "a run id is 32 hexadecimal digits");
      return;
    }
    RunStore store(Connection());
    std::optional<RunView> run = store.Get(id);
    // Only what a replay has shown is an escape is given out.
    if (!run || run->status != "verified") {
      Refuse(res, 404, "no verified run " + id);
      return;
    }
    std::optional<std::string> input = store.Input(id);
    if (!input) {
      Refuse(res, 404, "the recording of " + id + " is not kept");
      return;
    }
    // The body is the bare recording, so what goes with it (level, seed, time) travels in headers.
    res.set_header("X-Maze-Level", run->level);
    res.set_header("X-Maze-Seed", std::to_string(run->seed));
    res.set_header("X-Maze-Escape-Ms", std::to_string(run->escapeMs));
    res.set_content(*input, "text/plain; charset=utf-8");
  });

  server.Get(R"(/v1/boards/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string board = req.matches[1];
    if (!ValidBoardName(board)) {
      Refuse(res, 400, "a board is house.D, maze.SEED.D or daily.YYYY-MM-DD.D, D a difficulty");
      return;
    }
    int limit = 10;
    if (req.has_param("limit")) {
      const std::string text = req.get_param_value("limit");
      char* end = nullptr;
      long v = std::strtol(text.c_str(), &end, 10);
      // The whole text must be a number: "10x" stops at the x and is refused. An overflowing value
      // comes back from strtol as the largest or smallest long and fails the range test, so the
      // cast below cannot lose anything.
      if (text.empty() || *end != '\0' || v < 1 || v > 100) {
        Refuse(res, 400, "'limit' is from 1 to 100");
        return;
      }
      limit = static_cast<int>(v);
    }
    // Stays empty when no player is asked for; a name that is given must pass the check first.
    std::string player;
    if (req.has_param("player")) {
      player = req.get_param_value("player");
      std::string why;
      if (!ValidPlayerName(player, why)) {
        Refuse(res, 400, why);
        return;
      }
    }
    RunStore store(Connection());
    BoardView view = store.Board(board, limit, player);
    json entries = json::array();
    for (const BoardEntry& e : view.entries) entries.push_back(EntryJson(e));
    // "player" is present in every answer, null when the view holds no row for one.
    Reply(res, 200,
          {{"board", view.board},
           {"players", view.players},
           {"entries", entries},
           {"player", view.player ? EntryJson(*view.player) : json(nullptr)}});
  });
}

// The handlers capture the Impl's address, which holds because the Impl lives on the heap and is
// not moved.
Api::Api(ApiOptions options) : impl_(std::make_unique<Impl>(std::move(options))) { impl_->Routes(); }

// Defined here because the header knows Impl only by name, and unique_ptr needs the full type to
// delete it.
Api::~Api() = default;

bool Api::Bind(std::string& error) {
  const ApiOptions& o = impl_->options;
  // With port 0 the system picks the port, and Port() tells which one after success.
  if (o.port == 0) {
    port_ = impl_->server.bind_to_any_port(o.host);
    if (port_ <= 0) {
      error = "cannot listen on " + o.host;
      return false;
    }
    return true;
  }
  if (!impl_->server.bind_to_port(o.host, o.port)) {
    error = "cannot listen on " + o.host + ":" + std::to_string(o.port);
    return false;
  }
  port_ = o.port;
  return true;
}

// Needs a successful Bind. The kernel caps the backlog at its own somaxconn setting, so 4096 is an
// upper bound.
void Api::Serve() {
  // Listening again on a listening socket changes its backlog (Linux).
  if (impl_->listenFd >= 0) ::listen(impl_->listenFd, 4096);
  impl_->server.listen_after_bind();
}

void Api::Stop() { impl_->server.stop(); }

}  // namespace scores
