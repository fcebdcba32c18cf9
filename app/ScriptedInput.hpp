#pragma once
// The program's scripted input: an input file played into the game frame by
// frame (--input), and a run's input written down (--record), both in the
// form of engine/platform/InputScript.hpp. Played events go through the
// platform's Deliver like the window's own, so a recording replays exactly
// (with the same seed and frame time).
#include <cstddef>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/InputScript.hpp"

namespace engine {
class Platform;
class World;
}  // namespace engine

namespace app {

// Reads and checks a whole input file. False with "FILE:LINE: reason" (or
// "FILE: cannot be read") in `error`.
bool LoadInputFile(const std::string& path, std::vector<engine::WindowEvent>& events, std::string& error);

// Hands each event to the platform in the frame it is stamped with.
class InputPlayback {
 public:
  explicit InputPlayback(std::vector<engine::WindowEvent> events) : events_(std::move(events)) {}
  // Delivers the events of the frame the world steps next.
  void DeliverDue(engine::Platform& platform, engine::World& world);
  bool Finished() const { return next_ >= events_.size(); }
  // The frame of the next event not yet played (0 when all were).
  int64_t NextFrame() const { return Finished() ? 0 : events_[next_].frame; }

 private:
  std::vector<engine::WindowEvent> events_;
  std::size_t next_ = 0;
};

// Writes events as they come, one a line.
class InputRecording {
 public:
  // False when the file cannot be opened for writing.
  bool Open(const std::string& path);
  void Write(const engine::WindowEvent& event);
  // Lines as they stand (comments: "# ...").
  void WriteText(const std::string& lines);
  // Flushes and closes; false when anything failed to be written.
  bool Close();

 private:
  std::ofstream out_;
};

}  // namespace app
