#pragma once
// Requests per client address: a bucket of `burst` tokens per address,
// refilled at `perMinute`; a request with no token left is refused. Kept in
// the server's memory, so each server behind a load balancer counts its own.
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace scores {

class RateLimiter {
 public:
  // perMinute 0: no limit.
  RateLimiter(double perMinute, double burst) : perSecond_(perMinute / 60.0), burst_(burst) {}
  bool Allow(const std::string& address);

 private:
  struct Bucket {
    double tokens = 0;
    std::chrono::steady_clock::time_point last;
  };
  double perSecond_;
  double burst_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace scores
