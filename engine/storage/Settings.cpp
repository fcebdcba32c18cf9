/*
 * Hands out the installed settings store, or an in-memory one created on first need.
 */
#include "engine/storage/Settings.hpp"

namespace engine {
namespace {
SettingsStore* installed = nullptr;
}

void Settings::Install(SettingsStore* store) { installed = store; }

SettingsStore& Settings::Store() {
  if (installed) return *installed;
  static SettingsStore memory{std::string()};
  return memory;
}

}  // namespace engine
