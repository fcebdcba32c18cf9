/*
 * Maps booleans and vectors onto plain entries of the settings store, with the getters reading
 * back the keys the setters wrote.
 */
#include "game/foundation/ExtensionsSettings.hpp"

#include "engine/storage/Settings.hpp"

namespace Extensions {

void SetBool(const std::string& key, bool value) { engine::Settings::SetInt(key, value ? 1 : 0); }

bool GetBool(const std::string& key) { return engine::Settings::GetInt(key, 0) == 1; }

// A vector under "pos" also takes "posX", "posY" and "posZ", so no other setting may use those
// keys.
void SetVector3(const std::string& key, engine::Vec3 value) {
  engine::Settings::SetString(key, key);
  engine::Settings::SetFloat(key + "X", value.x);
  engine::Settings::SetFloat(key + "Y", value.y);
  engine::Settings::SetFloat(key + "Z", value.z);
}

engine::Vec3 GetVector3(const std::string& key) {
  return {engine::Settings::GetFloat(key + "X", 0), engine::Settings::GetFloat(key + "Y", 0),
          engine::Settings::GetFloat(key + "Z", 0)};
}

}  // namespace Extensions
