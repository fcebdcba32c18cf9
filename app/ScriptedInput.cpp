/*
 * Loads a whole script of input events up front, hands them to the platform as the world's frame
 * count reaches their stamps, and writes events out as text. Playback keeps its place in one
 * forward-moving index. Recording reports no error per write: the stream remembers a failure until
 * Close returns it.
 */
#include "app/ScriptedInput.hpp"

#include <filesystem>

#include "engine/core/MessageText.hpp"
#include "engine/core/WholeFile.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Platform.hpp"

namespace app {

bool LoadInputFile(const std::string& path, std::vector<engine::WindowEvent>& events, std::string& error) {
  std::error_code ec;
  std::string text;
  // A bound far past any recording.
  const engine::WholeFileRead read =
      std::filesystem::is_directory(path, ec) ? engine::WholeFileRead::Failed : engine::ReadWholeFile(path, 256u << 20, text);
  const std::string file = engine::PathExcerpt(path);
  if (read == engine::WholeFileRead::TooLarge) {
    error = file + ": is larger than 256 MB, far more than any input file";
    return false;
  }
  if (read == engine::WholeFileRead::Failed) {
    error = file + ": cannot be read";
    return false;
  }
  engine::InputScriptError e;
  if (!engine::ParseInputScript(text, events, e)) {
    error = file + ":" + std::to_string(e.line) + ": " + e.reason;
    return false;
  }
  return true;
}

void InputPlayback::DeliverDue(engine::Platform& platform, engine::World& world) {
  // With frameCount at 4 the coming frame is 5, so events stamped 5 or lower go out. This must run
  // before the world steps, and the events must be in frame order, since the loop stops at the
  // first later stamp.
  const int64_t frame = world.clock().frameCount + 1;
  // Stamps before the coming frame cannot be met any more (a world stepped
  // before the loop): they are played now rather than dropped.
  while (next_ < events_.size() && events_[next_].frame <= frame) platform.Deliver(events_[next_++], world);
}

bool InputRecording::Open(const std::string& path) {
  out_.open(path, std::ios::binary | std::ios::trunc);
  if (!out_) return false;
  out_ << "# maze-escape input: FRAME key down|up NAME, FRAME pointer down|move|up X Y [ID], "
          "FRAME pad button down|up NAME, FRAME pad axis NAME VALUE\n";
  return static_cast<bool>(out_);
}

void InputRecording::Write(const engine::WindowEvent& event) {
  // Does nothing without an open file, so callers need not check whether a recording is on.
  if (out_.is_open()) out_ << engine::FormatWindowEvent(event) << '\n';
}

void InputRecording::WriteText(const std::string& lines) {
  if (out_.is_open()) out_ << lines;
}

bool InputRecording::Close() {
  // A recording that is not open has nothing to lose, so it counts as success.
  if (!out_.is_open()) return true;
  // Buffered text may fail only here or in close, so both results are checked.
  out_.flush();
  bool ok = static_cast<bool>(out_);
  out_.close();
  return ok && !out_.fail();
}

}  // namespace app
