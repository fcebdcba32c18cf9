// Any bytes as an input file: the parser never crashes, a refusal names a
// line of the text with a reason, and whatever it accepts writes back to
// lines that read as the same events.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/platform/InputScript.hpp"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<engine::WindowEvent> events;
  engine::InputScriptError error;
  if (!engine::ParseInputScript(text, events, error)) {
    std::size_t lines = 1;
    for (char c : text) lines += c == '\n';
    Check(error.line >= 1 && static_cast<std::size_t>(error.line) <= lines);
    Check(!error.reason.empty());
    return 0;
  }
  std::string written;
  for (const engine::WindowEvent& e : events) written += engine::FormatWindowEvent(e) + "\n";
  std::vector<engine::WindowEvent> again;
  Check(engine::ParseInputScript(written, again, error));
  Check(again.size() == events.size());
  for (std::size_t i = 0; i < events.size(); ++i) {
    Check(again[i].frame == events[i].frame && again[i].kind == events[i].kind);
    if (events[i].IsKey()) Check(again[i].key == events[i].key);
    else Check(again[i].position == events[i].position && again[i].pointerId == events[i].pointerId);
  }
  return 0;
}
