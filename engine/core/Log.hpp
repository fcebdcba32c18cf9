#pragma once
// The log: leveled lines written to stderr (at or above the output level) and
// kept in memory so tests can read what the game reported.
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, None = 4 };

// Parses "debug", "info", "warning", "error" or "none"; false otherwise.
bool ParseLogLevel(std::string_view text, LogLevel& out);
const char* LogLevelName(LogLevel level);

struct LogEntry {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  // Lines kept in memory; the oldest go first.
  static constexpr std::size_t kKeptEntries = 4096;

  static void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Write(LogLevel level, std::string_view text);

  // Lines below this level are kept but not printed. Default: Info.
  static void SetOutputLevel(LogLevel level);
  static LogLevel OutputLevel();
  // Replaces the printer (default: stderr). An empty function restores it.
  static void SetSink(std::function<void(LogLevel, const std::string&)> sink);

  static const std::deque<LogEntry>& Entries();
  static void Clear();
  // True when a kept line at or above `level` contains `fragment`.
  static bool Contains(std::string_view fragment, LogLevel level = LogLevel::Debug);
  static std::size_t Count(LogLevel level);
};

}  // namespace engine
