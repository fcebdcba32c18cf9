// Grid directions: the tables behind every loop over a cell's sides.
#include <gtest/gtest.h>

#include <cstdlib>

#include "RandomDraws.hpp"
#include "engine/core/Error.hpp"
#include "game/foundation/MazeDirection.hpp"

namespace {

using D = MazeDirection;
// The four sides, for tests that check a property of each direction rather than a table of
// expected values.
const D kAll[] = {D::North, D::East, D::South, D::West};

}  // namespace

TEST(MazeDirectionTest, OppositesAndTurnsCloseUp) {
  struct Case {
    D d, opposite, clockwise, counterclockwise;
  };
  const Case cases[] = {
      {D::North, D::South, D::East, D::West},
      {D::East, D::West, D::South, D::North},
      {D::South, D::North, D::West, D::East},
      {D::West, D::East, D::North, D::South},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.d));
    EXPECT_EQ(MazeDirections::GetOpposite(c.d), c.opposite);
    // Taking the opposite twice must lead back to the start.
    EXPECT_EQ(MazeDirections::GetOpposite(MazeDirections::GetOpposite(c.d)), c.d);
    EXPECT_EQ(MazeDirections::GetNextClockwise(c.d), c.clockwise);
    EXPECT_EQ(MazeDirections::GetNextCounterclockwise(c.d), c.counterclockwise);
  }
}

TEST(MazeDirectionTest, StepsToOppositeSidesCancelAndRotationsTurnForwardOntoTheStep) {
  for (D d : kAll) {
    SCOPED_TRACE(static_cast<int>(d));
    IntVector2 step = MazeDirections::ToIntVector2(d);
    EXPECT_EQ(step + MazeDirections::ToIntVector2(MazeDirections::GetOpposite(d)), IntVector2(0, 0));
    // A sum of 1 means one cell along one axis, which rules out both a zero step and a diagonal.
    EXPECT_EQ(std::abs(step.x) + std::abs(step.z), 1);

    // A step's x and z are compared with the world's x and z, so a wall or door turned by
    // ToRotation faces the neighbour that ToIntVector2 leads to. East steps (1, 0) and must turn
    // forward onto (1, 0, 0).
    engine::Vec3 turned = engine::math::Rotate(MazeDirections::ToRotation(d), engine::math::kForward);
    EXPECT_NEAR(turned.x, static_cast<float>(step.x), 1e-6);
    EXPECT_NEAR(turned.y, 0.0f, 1e-6);
    EXPECT_NEAR(turned.z, static_cast<float>(step.z), 1e-6);
  }
  // The loop would also pass if both tables were turned by the same quarter, so two directions are
  // pinned to fixed steps.
  EXPECT_EQ(MazeDirections::ToIntVector2(D::East), IntVector2(1, 0));
  EXPECT_EQ(MazeDirections::ToIntVector2(D::North), IntVector2(0, 1));
}

TEST(MazeDirectionTest, DirectionsOutsideTheTablesRaise) {
  // One value just past the last direction and one below the first, to cover both ends of the
  // table lookup.
  for (int raw : {4, -1}) {
    SCOPED_TRACE(raw);
    D bad = static_cast<D>(raw);
    EXPECT_THROW(MazeDirections::GetOpposite(bad), engine::IndexOutOfRange);
    EXPECT_THROW(MazeDirections::ToIntVector2(bad), engine::IndexOutOfRange);
    EXPECT_THROW(MazeDirections::ToRotation(bad), engine::IndexOutOfRange);
  }
}

TEST(MazeDirectionTest, RandomValueIsOneIntegerDrawBelowCount) {
  RandomDraws seen;
  D d = MazeDirections::RandomValue();
  ASSERT_EQ(seen.draws.size(), 1u);
  EXPECT_EQ(seen.draws[0].kind, engine::RandomDraw::Kind::Int);
  EXPECT_EQ(seen.draws[0].min, 0);
  EXPECT_EQ(seen.draws[0].max, MazeDirections::Count);
  // The drawn number is the direction's own value, with no offset or second lookup between them.
  EXPECT_EQ(static_cast<double>(d), seen.draws[0].result);
}
