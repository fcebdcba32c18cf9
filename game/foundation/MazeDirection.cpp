/*
 * Answers direction questions from tables indexed by the enum's value, so each table must keep the
 * order North, East, South, West. Lookups go through Entry, which checks the index, while turns
 * are plain arithmetic in Turn.
 */
#include "game/foundation/MazeDirection.hpp"

#include <array>

#include "engine/core/Error.hpp"
#include "engine/core/Random.hpp"

namespace {

constexpr std::array<IntVector2, MazeDirections::Count> vectors = {
    IntVector2{0, 1}, IntVector2{1, 0}, IntVector2{0, -1}, IntVector2{-1, 0}};

constexpr std::array<MazeDirection, MazeDirections::Count> opposites = {
    MazeDirection::South, MazeDirection::West, MazeDirection::North, MazeDirection::East};

// The table is built on the first call, so static initialisers elsewhere can use it whatever order
// they run in.
const std::array<engine::Quat, MazeDirections::Count>& Rotations() {
  static const std::array<engine::Quat, MazeDirections::Count> rotations = {
      engine::math::kIdentity, engine::math::AngleAxis(90, engine::math::kUp),
      engine::math::AngleAxis(180, engine::math::kUp), engine::math::AngleAxis(270, engine::math::kUp)};
  return rotations;
}

template <class Table>
const auto& Entry(const Table& table, MazeDirection direction) {
  return engine::At(table, static_cast<int32_t>(direction));
}

// The sum is taken in 64 bits so that it cannot overflow; West (3) turned by 1 gives 4 % 4 = 0,
// North.
MazeDirection Turn(MazeDirection direction, int32_t by) {
  // Truncating remainder, as integer arithmetic on the raw value gives.
  int64_t v = (static_cast<int64_t>(direction) + by) % MazeDirections::Count;
  return static_cast<MazeDirection>(v);
}

}  // namespace

MazeDirection MazeDirections::RandomValue() {
  return static_cast<MazeDirection>(engine::Random::Shared().Range(0, Count));
}

MazeDirection MazeDirections::GetOpposite(MazeDirection direction) { return Entry(opposites, direction); }

MazeDirection MazeDirections::GetNextClockwise(MazeDirection direction) { return Turn(direction, 1); }

MazeDirection MazeDirections::GetNextCounterclockwise(MazeDirection direction) {
  // Three steps forward equal one back; adding -1 to North would leave a remainder of -1 instead
  // of West's 3.
  return Turn(direction, Count - 1);
}

IntVector2 MazeDirections::ToIntVector2(MazeDirection direction) { return Entry(vectors, direction); }

engine::Quat MazeDirections::ToRotation(MazeDirection direction) { return Entry(Rotations(), direction); }
