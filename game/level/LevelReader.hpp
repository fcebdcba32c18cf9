#pragma once
// LevelReader: reads one object of a level file strictly. Every key must be
// known, every value of its kind and within what the game can use; anything
// else raises LevelFileError with the file, the place as written in the file
// (components.Maze.size, layout.doors[2]) and the reason. A key left out
// keeps the value it had, the code's default.
//
//   LevelReader r(components.Get("Clock"), "components.Clock", file);
//   r.OnlyKeys({"tickVolume", "hands", "delay"});
//   r.Float("tickVolume", values.tickVolume, 0, 1);  // finite, in [0, 1]
//   r.Int("hands", values.hands, 1, 3);               // whole, no wrapping
//   r.Range("delay", values.delay, 0, 600);           // [min, max]
//
// Ranges are inclusive. Pick them for the field's sense: a probability in
// [0, 1], a duration or distance from 0 (or just above it when the game
// divides by it) to a bound no level needs to pass, a count within what the
// game can build. Every number the reader hands out is finite.
#include <cstdint>
#include <initializer_list>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/Math.hpp"
#include "game/level/LevelFile.hpp"
#include "game/foundation/IntVector2.hpp"

class LevelReader {
 public:
  // Raises LevelFileError unless j is an object.
  LevelReader(const nlohmann::json& j, std::string place, const std::string& file);

  [[noreturn]] void Fail(const std::string& place, const std::string& reason) const;
  const std::string& File() const { return file_; }
  const std::string& Place() const { return place_; }
  // The place of a key of this object.
  std::string At(const std::string& key) const;
  bool Has(const std::string& key) const;
  const nlohmann::json& Get(const std::string& key) const;
  // The reader of the object under key, which must be there.
  LevelReader Object(const std::string& key) const;

  // Keys not in `known` are refused.
  void OnlyKeys(std::initializer_list<const char*> known) const;

  void Bool(const std::string& key, bool& out) const;
  void Int(const std::string& key, int32_t& out, int64_t lo = INT32_MIN, int64_t hi = INT32_MAX) const;
  void Float(const std::string& key, float& out, double lo, double hi) const;
  void String(const std::string& key, std::string& out) const;
  // [min, max] with lo <= min <= max <= hi.
  void Range(const std::string& key, engine::Vec2& out, double lo, double hi) const;
  // [x, y, z], each within [lo, hi].
  void Vector(const std::string& key, engine::Vec3& out, double lo, double hi) const;
  // [x, z], each within [lo, hi]; `what` names it in the message.
  void Pair(const std::string& key, IntVector2& out, int64_t lo, int64_t hi, const char* what = "a pair") const;

 private:
  const nlohmann::json& j_;
  std::string place_;
  const std::string& file_;
};

// The same checks for a value that has no key of its own (a list's item).
int32_t ReadLevelInt(const nlohmann::json& v, const std::string& place, const std::string& file, int64_t lo,
                     int64_t hi);
float ReadLevelFloat(const nlohmann::json& v, const std::string& place, const std::string& file, double lo,
                     double hi);
// [x, z] with each whole number within [lo, hi]; `what` names it in the
// message ("expected the start cell as [x, z]").
IntVector2 ReadLevelPair(const nlohmann::json& v, const std::string& place, const std::string& file,
                         const char* what, int64_t lo = INT32_MIN, int64_t hi = INT32_MAX);

// "place[i]".
std::string LevelIndex(const std::string& place, std::size_t i);
