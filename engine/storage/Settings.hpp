#pragma once
// The program's stored settings as game code reaches them. The program opens
// one SettingsStore at start-up and installs it here; until then (and in
// tests that install none) an in-memory store serves, so nothing persists.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/storage/SettingsStore.hpp"

namespace engine {

class Settings {
 public:
  // Makes `store` the program's store (it stays owned by the caller).
  // nullptr goes back to the in-memory store.
  static void Install(SettingsStore* store);
  static SettingsStore& Store();

  static bool SetInt(const std::string& key, int32_t v) { return Store().SetInt(key, v); }
  static int32_t GetInt(const std::string& key, int32_t fallback = 0) { return Store().GetInt(key, fallback); }
  static bool SetFloat(const std::string& key, float v) { return Store().SetFloat(key, v); }
  static float GetFloat(const std::string& key, float fallback = 0) { return Store().GetFloat(key, fallback); }
  static bool SetString(const std::string& key, const std::string& v) { return Store().SetString(key, v); }
  static std::string GetString(const std::string& key, std::string fallback = "") {
    return Store().GetString(key, std::move(fallback));
  }
  static bool HasKey(const std::string& key) { return Store().HasKey(key); }
  static bool DeleteKey(const std::string& key) { return Store().DeleteKey(key); }
  static bool DeleteAll() { return Store().DeleteAll(); }
};

}  // namespace engine
