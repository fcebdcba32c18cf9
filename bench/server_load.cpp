// A bounded load on a scores server on this machine: CLIENTS threads, each
// with its own keep-alive connection, for SECONDS, then the counts and the
// latencies. Nine requests in ten read a board (with a player's own rank),
// one in ten posts a small run. Only loopback addresses are accepted.
//
//   build/bench/server_load PORT [CLIENTS=200] [SECONDS=30]
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// One finished request; the status is -1 when no response came back at all.
struct Sample {
  bool post;
  int status;
  double ms;
};

// Sorts the caller's list in place and picks by rank without interpolating: for 200 values and p =
// 0.99 it takes index 198. The index is capped at the last value, and an empty list gives 0.
double Percentile(std::vector<double>& v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: server_load PORT [CLIENTS] [SECONDS]\n");
    return 2;
  }
  const int port = std::atoi(argv[1]);
  const int clients = argc > 2 ? std::atoi(argv[2]) : 200;
  const int seconds = argc > 3 ? std::atoi(argv[3]) : 30;
  // atoi gives 0 for text that is not a number, so these lower bounds turn that away too.
  if (port < 1 || port > 65535 || clients < 1 || clients > 1000 || seconds < 1 || seconds > 300) {
    std::fprintf(stderr, "server_load: a port, 1 to 1000 clients, 1 to 300 seconds\n");
    return 2;
  }
  std::string recording = "# run version 0.0.1\n# run scene 2\n";
  for (int f = 1; f <= 60; ++f) recording += std::to_string(f) + " pointer move 300 400\n";
  std::atomic<bool> stop{false};
  // One list per client, sized before the threads start and never resized, so each thread appends
  // to its own list without a lock.
  std::vector<std::vector<Sample>> samples(static_cast<size_t>(clients));
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c) {
    // The client number is captured by value because the loop goes on changing it; the rest is
    // shared by reference and outlives the threads, which are joined below.
    threads.emplace_back([&, c] {
      httplib::Client client("127.0.0.1", port);
      client.set_keep_alive(true);
      client.set_read_timeout(30, 0);
      client.set_write_timeout(30, 0);
      const std::string player = "load" + std::to_string(c);
      const std::string body = std::string("{\"player\":\"") + player +
                               "\",\"level\":\"house\",\"version\":\"0.0.1\",\"escape_ms\":60000,\"input\":\"" +
                               [&] {
                                 std::string e;
                                 // A raw line break is not allowed inside a JSON string, so each
                                 // becomes a backslash and an n. The recording holds no quotes or
                                 // backslashes, so nothing else needs escaping.
                                 for (char ch : recording) e += ch == '\n' ? std::string("\\n") : std::string(1, ch);
                                 return e;
                               }() +
                               "\"}";
      const std::string get = "/v1/boards/house.normal?limit=10&player=" + player;
      // The flag is read only between requests, so a join can wait for the one in flight.
      for (int i = 0; !stop; ++i) {
        // Requests 10, 20, 30 and so on of each client are posts.
        const bool post = i % 10 == 9;
        auto t0 = std::chrono::steady_clock::now();
        auto r = post ? client.Post("/v1/runs", body, "application/json") : client.Get(get.c_str());
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        samples[static_cast<size_t>(c)].push_back({post, r ? r->status : -1, ms});
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  stop = true;
  for (auto& t : threads) t.join();
  std::vector<double> gets, posts;
  long failed = 0;
  for (const auto& list : samples) {
    for (const Sample& s : list) {
      // A post must be answered with 202 and a read with 200. Anything else counts as failed and
      // stays out of the latencies and the request rate.
      if (s.status != (s.post ? 202 : 200)) {
        ++failed;
        continue;
      }
      (s.post ? posts : gets).push_back(s.ms);
    }
  }
  const double total = static_cast<double>(gets.size() + posts.size());
  std::printf("clients %d, %d s: %.0f requests/s (%zu board reads, %zu posts, %ld failed)\n", clients, seconds,
              total / seconds, gets.size(), posts.size(), failed);
  std::printf("board read p50 %.2f ms, p99 %.2f ms; post p50 %.2f ms, p99 %.2f ms\n", Percentile(gets, 0.5),
              Percentile(gets, 0.99), Percentile(posts, 0.5), Percentile(posts, 0.99));
  // A single failed request makes the exit code 1, so a script can tell; bad arguments give 2.
  return failed == 0 ? 0 : 1;
}
