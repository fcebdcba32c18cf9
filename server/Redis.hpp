#pragma once
// A connection to Redis through hiredis. Every command goes as an argument
// vector (redisCommandArgv): values are never spliced into command text,
// so a player name or a recording cannot become a command.
//
// One connection belongs to one thread. A command that finds the connection
// broken reconnects once and tries again; a second failure throws.
#include <stdexcept>
#include <string>
#include <vector>

struct redisContext;

namespace scores {

// Where Redis listens: "unix:/path/to/socket" or "HOST:PORT".
struct RedisEndpoint {
  std::string host = "127.0.0.1";
  int port = 6379;
  std::string socket;  // when set, the host and port are not used

  // False with the reason in `error` when `text` is neither form.
  static bool Parse(const std::string& text, RedisEndpoint& out, std::string& error);
  std::string ToString() const;
};

struct RedisError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct RedisReply {
  enum class Type { Nil, Status, Error, Integer, String, Array };
  Type type = Type::Nil;
  std::string text;  // Status, Error and String
  long long integer = 0;
  std::vector<RedisReply> elements;

  bool IsNil() const { return type == Type::Nil; }
  bool IsError() const { return type == Type::Error; }
  // The reply as a number: an Integer, or a String holding one; else `fallback`.
  long long AsInteger(long long fallback = 0) const;
};

class Redis {
 public:
  explicit Redis(RedisEndpoint endpoint, int timeoutMs = 5000);
  ~Redis();
  Redis(const Redis&) = delete;
  Redis& operator=(const Redis&) = delete;

  // Runs one command. A Redis error comes back as a reply of type Error;
  // a connection that cannot be made or kept throws RedisError.
  RedisReply Command(const std::vector<std::string>& args);
  // As Command, but an Error reply throws too (with the command's name).
  RedisReply Must(const std::vector<std::string>& args);

  // The read time-out of the connection (a blocking read waits longer).
  void SetTimeout(int timeoutMs);
  const RedisEndpoint& Endpoint() const { return endpoint_; }

 private:
  void Connect();
  void Drop();

  RedisEndpoint endpoint_;
  int timeoutMs_;
  redisContext* context_ = nullptr;
};

}  // namespace scores
