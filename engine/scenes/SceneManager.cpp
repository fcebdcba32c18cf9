/*
 * Keeps a process-wide table of scene builders and swaps the world's scene through Switch.
 * LoadScene and LoadSceneAsync only record a request, which FrameEnd carries out, while
 * LoadSceneNow switches inside the call. An index must be registered before any of the three
 * accepts it.
 */
#include "engine/scenes/SceneManager.hpp"

#include "engine/core/World.hpp"

namespace engine {

// Built on first call, so registration from another file's static initialisers works too.
std::map<int, SceneManager::Entry>& SceneManager::Registry() {
  static std::map<int, Entry> registry;
  return registry;
}

void SceneManager::Register(int buildIndex, std::string name, SceneBuilder builder) {
  Registry()[buildIndex] = Entry{std::move(name), std::move(builder)};
}

bool SceneManager::IsRegistered(int buildIndex) { return Registry().count(buildIndex) > 0; }
void SceneManager::ClearRegistry() { Registry().clear(); }

bool SceneManager::LoadScene(int buildIndex) {
  if (!IsRegistered(buildIndex)) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded: it is not in the scene list.");
    return false;
  }
  // A later call in the same frame overwrites this, so the last index wins.
  requested_ = buildIndex;
  return true;
}

std::shared_ptr<SceneLoad> SceneManager::LoadSceneAsync(int buildIndex) {
  if (!IsRegistered(buildIndex)) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded: it is not in the scene list.");
    return nullptr;
  }
  // Replaces any load in progress; the handle returned for that one stops advancing and never
  // becomes done.
  background_ = std::make_shared<SceneLoad>();
  background_->buildIndex = buildIndex;
  background_->framesLeft = kBackgroundFrames;
  return background_;
}

bool SceneManager::LoadSceneNow(int buildIndex) {
  if (!IsRegistered(buildIndex)) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded: it is not in the scene list.");
    return false;
  }
  Switch(buildIndex);
  return true;
}

const std::string& SceneManager::ActiveSceneName() const {
  static const std::string none;
  auto it = Registry().find(active_);
  return it == Registry().end() ? none : it->second.name;
}

void SceneManager::FrameEnd() {
  if (requested_ >= 0) {
    int index = requested_;
    // Cleared before Switch so that a LoadScene made by the builder survives to the next FrameEnd.
    requested_ = -1;
    background_.reset();  // a direct load wins over one in progress
    Switch(index);
    return;
  }
  if (background_) {
    auto load = background_;
    --load->framesLeft;
    // With 3 frames this gives 0.3, 0.6, 0.9; 1.0 is set only once the builder has returned.
    load->progress = 0.9f * static_cast<float>(kBackgroundFrames - load->framesLeft) / kBackgroundFrames;
    if (load->framesLeft <= 0) {
      background_.reset();
      Switch(load->buildIndex);
      load->progress = 1.0f;
      load->isDone = true;
    }
  }
}

void SceneManager::Switch(int buildIndex) {
  // Copy: a builder may register scenes.
  SceneBuilder builder = Registry().at(buildIndex).builder;
  world().UnloadScene();
  // Set after the unload, so teardown still sees the old index while the hook and builder see the
  // new one.
  active_ = buildIndex;
  ++loads_;
  if (onBeforeBuild) onBeforeBuild(buildIndex);
  World::BuildScope build(world());
  builder(world());
}

void Application::Quit() { World::Current().RequestQuit(); }

}  // namespace engine
