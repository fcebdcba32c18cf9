#include "app/Program.hpp"

#include <cstdio>
#include <iostream>
#include <memory>

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/storage/Settings.hpp"

namespace app {
namespace {

// KEY=VALUE: a whole number is stored as an integer, a number with a point
// as a float, anything else as text.
void StoreSetting(engine::SettingsStore& store, const std::string& assignment) {
  auto eq = assignment.find('=');
  std::string key = assignment.substr(0, eq), value = assignment.substr(eq + 1);
  char* end = nullptr;
  long long i = std::strtoll(value.c_str(), &end, 10);
  if (!value.empty() && *end == '\0' && i >= INT32_MIN && i <= INT32_MAX) {
    store.SetInt(key, static_cast<int32_t>(i));
    return;
  }
  double f = std::strtod(value.c_str(), &end);
  if (!value.empty() && *end == '\0') {
    store.SetFloat(key, static_cast<float>(f));
    return;
  }
  store.SetString(key, value);
}

void PrintSetting(engine::SettingsStore& store, const std::string& key) {
  using Kind = engine::SettingsStore::ValueKind;
  switch (store.KindOf(key)) {
    case Kind::None: std::cout << key << " is not set\n"; break;
    case Kind::Int: std::cout << key << "=" << store.GetInt(key) << "\n"; break;
    case Kind::Float: std::cout << key << "=" << store.GetFloat(key) << "\n"; break;
    case Kind::Text: std::cout << key << "=" << store.GetString(key) << "\n"; break;
  }
}

}  // namespace

int Run(const Options& options) {
  engine::Log::SetOutputLevel(options.logLevel);

  std::string dataDir = options.dataDir.empty() ? engine::SettingsStore::DefaultDataDir() : options.dataDir;
  if (dataDir.empty()) std::fprintf(stderr, "maze-escape: no home folder found; settings will not be kept\n");
  engine::SettingsStore store(dataDir);
  engine::Settings::Install(&store);
  struct Uninstall {
    ~Uninstall() { engine::Settings::Install(nullptr); }
  } uninstall;

  for (const std::string& s : options.setSettings) StoreSetting(store, s);
  if (!options.getSettings.empty()) {
    for (const std::string& k : options.getSettings) PrintSetting(store, k);
    return 0;
  }

  if (options.seed) engine::Random::Shared().Seed(*options.seed);

  // Headless runs use a fixed frame time so that a run can be repeated.
  double frameTime = options.frameTime.value_or(1.0 / 60.0);
  engine::World world(engine::WorldOptions{frameTime});
  auto& scenes = world.GetSystem<engine::SceneManager>();

  int first = options.scene.value_or(engine::SceneManager::IsRegistered(0) ? 0 : 1);
  if (engine::SceneManager::IsRegistered(first)) {
    scenes.LoadSceneNow(first);
  } else if (options.scene) {
    std::fprintf(stderr, "maze-escape: there is no scene with build index %d\n%s", first, Usage());
    return 2;
  }

  int64_t frames = options.frames.value_or(-1);
  for (int64_t i = 0; frames < 0 || i < frames; ++i) {
    world.Step();
    if (world.QuitRequested()) break;
  }
  return 0;
}

}  // namespace app
