// maze-escape: the game. See README.md for the flags.
#include <cstdio>
#include <string>
#include <vector>

#include "app/Options.hpp"
#include "app/Program.hpp"
#include "game/services/AppVersion.hpp"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#ifdef MAZE_BROWSER_MAIN_LOOP
#include <emscripten.h>

#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/RenderSystem.hpp"
#include "game/maze/MazeCell.hpp"
#include "game/player/MovePad.hpp"
#include "game/player/PlayerMovement.hpp"
#include "game/services/LeaderboardPanel.hpp"

// What the page's tests read of a running game, as JSON: the player's cell
// (null before there is one), whether the game is paused, the pointer ids
// down, whether the joystick is held, and the leaderboard panel while it
// shows (where its times come from, the first place's player) or null.
extern "C" EMSCRIPTEN_KEEPALIVE const char* maze_probe() {
  static std::string text;
  text = "{\"cell\":";
  MazeCell* cell = PlayerMovement::instance ? PlayerMovement::instance->GetPlayerCell() : nullptr;
  text += cell ? "[" + std::to_string(cell->coordinates.x) + "," + std::to_string(cell->coordinates.z) + "]" : "null";
  text += ",\"paused\":";
  text += engine::Time::TimeScale() < 0.001f ? "true" : "false";
  text += ",\"pointers\":[";
  engine::World* world = engine::World::CurrentOrNull();
  engine::InputSystem* input = world ? world->FindSystem<engine::InputSystem>() : nullptr;
  bool first = true;
  for (int id = 0; input && id < engine::kPointerCount; ++id) {
    if (!input->PointerHeld(id)) continue;
    text += (first ? "" : ",") + std::to_string(id);
    first = false;
  }
  text += "],\"joystick\":";
  const MovePad* pad = PlayerMovement::instance ? PlayerMovement::instance->movePad.Get() : nullptr;
  text += pad && pad->isPressed() ? "true" : "false";
  auto quoted = [](const std::string& v) {
    std::string q = "\"";
    for (char c : v) {
      if (c == '"' || c == '\\') q += '\\';
      q += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    }
    return q + "\"";
  };
  text += ",\"board\":";
  const LeaderboardPanel* panel = world ? world->FindObjectOfType<LeaderboardPanel>() : nullptr;
  if (panel) {
    text += "{\"source\":" + quoted(panel->source ? panel->source->text : "");
    text += ",\"first\":" + quoted(!panel->rows.empty() && panel->rows[0].player ? panel->rows[0].player->text : "");
    text += "}";
  } else {
    text += "null";
  }
  text += "}";
  return text.c_str();
}

// Builds every program the renderer may ask for on the page's WebGL and
// answers how many fail, with the first failure's name (the page's tests).
extern "C" EMSCRIPTEN_KEEPALIVE const char* maze_compile_every_program() {
  static std::string text;
  if (!PlayerMovement::instance) return "{\"failed\":-1}";
  auto failed = PlayerMovement::instance->world().GetSystem<engine::RenderSystem>().CompileEveryProgram();
  text = "{\"failed\":" + std::to_string(failed.size()) + ",\"first\":\"" + (failed.empty() ? "" : failed[0]) + "\"}";
  return text.c_str();
}

namespace {

// A page must hand control back to the browser between frames: each
// animation frame runs one of ours, and the last one ends the program.
void BrowserFrame(void* session) {
  auto* s = static_cast<app::Session*>(session);
  if (s->Frame()) return;
  int code = s->Finish();
  emscripten_cancel_main_loop();
  delete s;
  emscripten_force_exit(code);
}

}  // namespace
#endif

int main(int argc, char** argv) {
#ifdef __GLIBC__
  // Each thread that allocates (the driver's drawing threads, the sound
  // device's, those that make long sounds) would get a heap of its own, whose
  // freed memory stays with it: two heaps shared by all hold 1 to 3 MB less
  // at a level's peak in a window. Before any thread starts.
  mallopt(M_ARENA_MAX, 2);
#endif
  std::vector<std::string> args(argv + 1, argv + argc);
  app::Options options;
  std::string error;
  if (!app::ParseOptions(args, options, error)) {
    std::fprintf(stderr, "maze-escape: %s\n%s", error.c_str(), app::Usage());
    return 2;
  }
  if (options.version) {
    std::printf("maze-escape %s\n", kAppVersion);
    return 0;
  }
  if (options.help) {
    std::fputs(app::Usage(), stdout);
    return 0;
  }
#ifdef MAZE_BROWSER_MAIN_LOOP
  auto* session = new app::Session(options);
  if (auto early = session->Start()) {
    delete session;
    return *early;
  }
  emscripten_set_main_loop_arg(BrowserFrame, session, 0, true);
  return 0;
#else
  return app::Run(options);
#endif
}
