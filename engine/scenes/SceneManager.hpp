#pragma once
// Scenes by build index (0 is the main menu). A builder creates a scene's
// objects inside a build, so they are wired before they wake. Loading takes
// effect at the end of the frame: every object not kept across loads is
// destroyed, then the builder runs. A background load completes over the
// next frames and reports its progress.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/WorldSystem.hpp"

namespace engine {

using SceneBuilder = std::function<void(World&)>;

// Progress of a background load.
struct SceneLoad {
  int buildIndex = -1;
  float progress = 0;   // 0 .. 1
  bool isDone = false;
  int framesLeft = 0;
};

class SceneManager : public WorldSystem {
 public:
  // Frames a background load takes before the scene is switched.
  static constexpr int kBackgroundFrames = 3;

  explicit SceneManager(World& world) : WorldSystem(world) {}
  int Order() const override { return 1000; }

  // The program's scene list (build settings). Registering an index again
  // replaces its builder.
  static void Register(int buildIndex, std::string name, SceneBuilder builder);
  static bool IsRegistered(int buildIndex);
  static void ClearRegistry();

  // Loads at the end of this frame. An unknown index is logged and ignored
  // (false).
  bool LoadScene(int buildIndex);
  // Completes over the next kBackgroundFrames frames; nullptr when unknown.
  std::shared_ptr<SceneLoad> LoadSceneAsync(int buildIndex);
  // Unloads and builds at once (program start-up, tests).
  bool LoadSceneNow(int buildIndex);

  // -1 before any scene was loaded.
  int ActiveSceneIndex() const { return active_; }
  const std::string& ActiveSceneName() const;
  int LoadCount() const { return loads_; }
  // Hears each build index just before its builder runs, after the old
  // scene is gone (a program that records each level run from its start).
  std::function<void(int buildIndex)> onBeforeBuild;

  void FrameEnd() override;

 private:
  struct Entry {
    std::string name;
    SceneBuilder builder;
  };
  static std::map<int, Entry>& Registry();
  void Switch(int buildIndex);

  int active_ = -1;
  int requested_ = -1;
  int loads_ = 0;
  std::shared_ptr<SceneLoad> background_;
};

// Leaving the program: the main loop ends after the current frame.
class Application {
 public:
  static void Quit();
};

}  // namespace engine
