#pragma once
// The scores server's HTTP side (cpp-httplib), JSON in and out:
//   POST /v1/runs                 a run to verify: 202 {"id": ...}
//   GET  /v1/runs/ID              {"status": queued|verified|rejected, ...}
//   GET  /v1/runs/ID/input        the recording of a verified run (text)
//   GET  /v1/boards/BOARD?limit=N&player=NAME
// Every refusal is a 4xx with {"error": reason}; Redis away is a 503.
// The server keeps no state of its own beyond its rate limits: any number
// of them can stand behind one load balancer, on one Redis.
#include <memory>
#include <set>
#include <string>

#include "server/Redis.hpp"
#include "server/Runs.hpp"

namespace httplib {
class Server;
}

namespace scores {

struct ApiOptions {
  std::string host = "127.0.0.1";  // loopback unless told otherwise
  int port = 8081;                 // 0: any free port
  RedisEndpoint redis;
  Limits limits;
  int threads = 256;  // one per keep-alive client served at once
  double postsPerMinute = 12;  // per client address; 0 = no limit
  double postBurst = 6;
  double readsPerMinute = 600;
  double readBurst = 120;
  std::set<std::string> allowedOrigins;  // pages allowed to call us (the browser build)
};

class Api {
 public:
  explicit Api(ApiOptions options);
  ~Api();
  Api(const Api&) = delete;
  Api& operator=(const Api&) = delete;

  // Binds the address; false with the reason.
  bool Bind(std::string& error);
  int Port() const { return port_; }
  // Serves until Stop (from another thread or a signal handler's thread).
  void Serve();
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
};

}  // namespace scores
