/*
 * Sends argument vectors to Redis through hiredis and copies each answer into a RedisReply, so
 * callers never hold hiredis memory. Connecting is lazy: the constructor opens nothing, Command
 * connects when context_ is null, and Drop makes it null again after a failure. Connection
 * failures surface as RedisError, and Must turns Error replies into the same exception.
 */
#include "server/Redis.hpp"

#include <hiredis/hiredis.h>

#include <cstdlib>

namespace scores {
namespace {

// Recurses into arrays, so nested replies are copied whole. Text is taken by length because a
// Redis string may contain zero bytes. Types not listed become Nil.
RedisReply Convert(const redisReply* r) {
  RedisReply out;
  switch (r->type) {
    case REDIS_REPLY_STATUS: out.type = RedisReply::Type::Status; out.text.assign(r->str, r->len); break;
    case REDIS_REPLY_ERROR: out.type = RedisReply::Type::Error; out.text.assign(r->str, r->len); break;
    case REDIS_REPLY_INTEGER: out.type = RedisReply::Type::Integer; out.integer = r->integer; break;
    case REDIS_REPLY_STRING:
      out.type = RedisReply::Type::String;
      out.text.assign(r->str, r->len);
      break;
    case REDIS_REPLY_ARRAY:
      out.type = RedisReply::Type::Array;
      for (size_t i = 0; i < r->elements; ++i) out.elements.push_back(Convert(r->element[i]));
      break;
    default: out.type = RedisReply::Type::Nil; break;
  }
  return out;
}

// Splits into seconds and microseconds: 1500 ms gives {1, 500000}.
timeval ToTimeval(int ms) { return timeval{ms / 1000, (ms % 1000) * 1000}; }

}  // namespace

// `out` is written only on success, so a caller's earlier value survives a bad text.
bool RedisEndpoint::Parse(const std::string& text, RedisEndpoint& out, std::string& error) {
  RedisEndpoint e;
  if (text.rfind("unix:", 0) == 0) {
    e.socket = text.substr(5);
    if (e.socket.empty()) {
      error = "'" + text + "' names no socket after unix:";
      return false;
    }
    out = e;
    return true;
  }
  // The last colon divides host from port, so a host may itself contain colons: "::1:6379" gives
  // "::1" and 6379.
  auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) {
    error = "'" + text + "' is neither HOST:PORT nor unix:PATH";
    return false;
  }
  e.host = text.substr(0, colon);
  char* end = nullptr;
  long port = std::strtol(text.c_str() + colon + 1, &end, 10);
  if (*end != '\0' || port < 1 || port > 65535 || colon + 1 == text.size()) {
    error = "'" + text + "' has no port from 1 to 65535";
    return false;
  }
  e.port = static_cast<int>(port);
  out = e;
  return true;
}

std::string RedisEndpoint::ToString() const {
  return socket.empty() ? host + ":" + std::to_string(port) : "unix:" + socket;
}

// "42" gives 42, while "42a" and an empty string give the fallback.
long long RedisReply::AsInteger(long long fallback) const {
  if (type == Type::Integer) return integer;
  if (type == Type::String && !text.empty()) {
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (*end == '\0') return v;
  }
  return fallback;
}

Redis::Redis(RedisEndpoint endpoint, int timeoutMs) : endpoint_(std::move(endpoint)), timeoutMs_(timeoutMs) {}

Redis::~Redis() { Drop(); }

void Redis::Drop() {
  if (context_ != nullptr) redisFree(context_);
  context_ = nullptr;
}

void Redis::Connect() {
  Drop();
  const timeval tv = ToTimeval(timeoutMs_);
  context_ = endpoint_.socket.empty() ? redisConnectWithTimeout(endpoint_.host.c_str(), endpoint_.port, tv)
                                      : redisConnectUnixWithTimeout(endpoint_.socket.c_str(), tv);
  // hiredis returns null only when it cannot allocate; other failures come as a context with `err`
  // set.
  if (context_ == nullptr) throw RedisError("redis " + endpoint_.ToString() + ": out of memory");
  if (context_->err != 0) {
    // The message lives inside the context, so it is copied before Drop frees it.
    std::string why = context_->errstr;
    Drop();
    throw RedisError("redis " + endpoint_.ToString() + ": " + why);
  }
  // The time-out given above covers connecting only; this one covers the commands that follow.
  redisSetTimeout(context_, tv);
}

void Redis::SetTimeout(int timeoutMs) {
  // Remembered as well as applied, so a later reconnect keeps it.
  timeoutMs_ = timeoutMs;
  if (context_ != nullptr) redisSetTimeout(context_, ToTimeval(timeoutMs));
}

RedisReply Redis::Command(const std::vector<std::string>& args) {
  // These point into `args` without copying, so `args` must stay unchanged until the call returns.
  std::vector<const char*> argv;
  std::vector<size_t> lengths;
  for (const std::string& a : args) {
    argv.push_back(a.data());
    lengths.push_back(a.size());
  }
  std::string why;
  // A null reply means the connection failed, and hiredis cannot reuse such a context: it is
  // dropped and the second round connects anew. If Connect itself throws, that ends the command
  // without another round.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (context_ == nullptr) Connect();
    auto* reply = static_cast<redisReply*>(
        redisCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), lengths.data()));
    if (reply != nullptr) {
      RedisReply out = Convert(reply);
      freeReplyObject(reply);
      return out;
    }
    why = context_->errstr;
    Drop();
  }
  throw RedisError("redis " + endpoint_.ToString() + ": " + (args.empty() ? "" : args[0] + ": ") + why);
}

RedisReply Redis::Must(const std::vector<std::string>& args) {
  RedisReply r = Command(args);
  if (r.IsError()) throw RedisError("redis " + (args.empty() ? "" : args[0]) + ": " + r.text);
  return r;
}

}  // namespace scores
