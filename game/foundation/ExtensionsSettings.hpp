#pragma once
// Booleans and 3-D vectors in the stored settings, laid out over the store's
// integers, floats and texts so that any key-value store can hold them:
// - a boolean under K is the integer 1 or 0 under K;
// - a vector under K is the text K under K (a marker that it was written)
//   and its floats under K + "X", K + "Y" and K + "Z".
#include <string>

#include "engine/math/Math.hpp"

namespace Extensions {

void SetBool(const std::string& key, bool value);
// True only for the integer 1; a missing key, or any other value, is false.
bool GetBool(const std::string& key);

void SetVector3(const std::string& key, engine::Vec3 value);
// Missing components read as 0; the marker is not consulted.
engine::Vec3 GetVector3(const std::string& key);

}  // namespace Extensions
