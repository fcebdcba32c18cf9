/*
 * Keeps one program-wide record of log lines and passes those at or above the output level to a
 * sink or to stderr. Write stores a line before it tests the level, so Contains and Count also
 * find lines that were not printed. The level names convert both ways through ParseLogLevel and
 * LogLevelName.
 */
#include "engine/core/Log.hpp"

#include <cstdio>

namespace engine {
namespace {

struct LogState {
  LogLevel outputLevel = LogLevel::Info;
  std::function<void(LogLevel, const std::string&)> sink;
  std::deque<LogEntry> entries;
};

// Built on the first call, so logging also works while other globals are still being constructed.
LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

bool ParseLogLevel(std::string_view text, LogLevel& out) {
  static constexpr struct {
    const char* name;
    LogLevel level;
  } kNames[] = {{"debug", LogLevel::Debug},
                {"info", LogLevel::Info},
                {"warning", LogLevel::Warning},
                {"error", LogLevel::Error},
                {"none", LogLevel::None}};
  for (const auto& n : kNames) {
    if (text == n.name) {
      out = n.level;
      return true;
    }
  }
  // `out` keeps its old value here. Matching is exact, so "Info" is refused.
  return false;
}

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::None: return "none";
  }
  return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  s.entries.push_back({level, std::string(text)});
  // The 4097th line pushes out the oldest one.
  if (s.entries.size() > kKeptEntries) s.entries.pop_front();
  // With the output level at None (4), even an Error (3) stops here.
  if (level < s.outputLevel) return;
  if (s.sink) {
    // The sink gets a reference to the stored line, so it must copy any text it wants to keep.
    s.sink(level, s.entries.back().text);
  } else if (level == LogLevel::Info) {
    // A string_view need not end in a zero byte, hence the explicit length.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
  } else {
    std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()), text.data());
  }
}

void Log::SetOutputLevel(LogLevel level) { State().outputLevel = level; }
LogLevel Log::OutputLevel() { return State().outputLevel; }
void Log::SetSink(std::function<void(LogLevel, const std::string&)> sink) { State().sink = std::move(sink); }
const std::deque<LogEntry>& Log::Entries() { return State().entries; }
void Log::Clear() { State().entries.clear(); }

bool Log::Contains(std::string_view fragment, LogLevel level) {
  for (const LogEntry& e : State().entries) {
    // An empty fragment is found in any text, so it asks only whether a line of that level or
    // above is kept.
    if (e.level >= level && e.text.find(fragment) != std::string::npos) return true;
  }
  return false;
}

std::size_t Log::Count(LogLevel level) {
  std::size_t n = 0;
  for (const LogEntry& e : State().entries) n += e.level == level ? 1 : 0;
  return n;
}

}  // namespace engine
