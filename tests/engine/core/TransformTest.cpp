/*
 * Checks how a world placement is worked out from local values and the parent's placement, under
 * turns, mirroring, zero scale and reparenting. The tests start from two unparented objects, and
 * most link them with SetParent, whose second argument picks what survives: true keeps the world
 * placement, false the local values. Results are read back through the child after the parent has
 * changed, so a stale placement would show.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/World.hpp"

using namespace engine;

namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public ::testing::Test {
 protected:
  World world;
  Transform& parent = world.CreateObject("parent").transform();
  Transform& child = world.CreateObject("child").transform();
};

}  // namespace

TEST_F(TransformTest, ChildFollowsParentPlacement) {
  parent.SetPosition({10, 0, 0});
  parent.SetRotation(math::Euler(0, 90, 0));
  parent.SetLocalScale({2, 2, 2});
  child.SetParent(&parent, false);
  child.SetLocalPosition({0, 0, 1});
  // One unit north in the parent is two units east in the world.
  ExpectNear(child.Position(), {12, 0, 0});
  // Directions stay at unit length although the parent scales by 2.
  ExpectNear(child.Forward(), {1, 0, 0});
  ExpectNear(child.Right(), {0, 0, -1});
  // The child was read just before, so this also checks that moving the parent renews a placement
  // already worked out.
  parent.SetPosition({0, 0, 0});
  ExpectNear(child.Position(), {2, 0, 0});
}

TEST_F(TransformTest, ReparentingKeepsOrDropsTheWorldPlacement) {
  parent.SetPosition({5, 0, 5});
  parent.SetRotation(math::Euler(0, 180, 0));
  child.SetPosition({1, 2, 3});
  child.SetParent(&parent, true);
  ExpectNear(child.Position(), {1, 2, 3});
  // The offset from the parent is (-4, 2, -2), and undoing the half turn about y flips x and z.
  ExpectNear(child.LocalPosition(), {4, 2, 2});

  Transform& other = world.CreateObject("other").transform();
  other.SetLocalPosition({1, 0, 0});
  other.SetParent(&parent, false);
  ExpectNear(other.LocalPosition(), {1, 0, 0});
  // The kept local (1, 0, 0) is turned to (-1, 0, 0) and added to (5, 0, 5).
  ExpectNear(other.Position(), {4, 0, 5});

  child.SetParent(nullptr, true);
  ExpectNear(child.Position(), {1, 2, 3});
}

TEST_F(TransformTest, NegativeScaleMirrorsChildren) {
  // The second half of a door mirrors its hinge this way.
  parent.SetLocalScale({-1, 1, 1});
  child.SetParent(&parent, false);
  child.SetLocalPosition({0.4f, 0, 0});
  ExpectNear(child.Position(), {-0.4f, 0, 0});
}

TEST_F(TransformTest, HierarchyQueriesAndGuards) {
  child.SetParent(&parent);
  EXPECT_EQ(parent.ChildCount(), 1);
  EXPECT_EQ(&parent.GetChild(0), &child);
  EXPECT_THROW(parent.GetChild(1), IndexOutOfRange);
  // The child is already below the parent, so this link would close a loop.
  EXPECT_THROW(parent.SetParent(&child), InvalidOperation);
  EXPECT_EQ(parent.Find("child"), &child);
  EXPECT_TRUE(child.IsChildOf(parent));
  child.Position();  // a reader takes the placement, then watches the version
  uint64_t before = child.Version();
  parent.SetLocalPosition({1, 0, 0});
  EXPECT_NE(child.Version(), before);
}

TEST_F(TransformTest, EulerAnglesRoundTrip) {
  child.SetEulerAngles({0, 270, 0});
  ExpectNear(child.Forward(), {-1, 0, 0});
  ExpectNear(child.EulerAngles(), {0, 270, 0}, 1e-3f);
}

TEST_F(TransformTest, ReparentingUnderAZeroScaleStaysFinite) {
  // An icon put back into a panel that is shrunk to nothing.
  parent.SetPosition({2, 0, 0});
  parent.SetLocalScale({0, 0, 0});
  child.SetPosition({5, 1, 0});
  // No local position under a zero scale can give (5, 1, 0), so the test asks only for finite
  // numbers; a division by the scale would leave infinities that outlast the shrinking.
  child.SetParent(&parent, true);
  Vec3 p = child.LocalPosition();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  parent.SetLocalScale({1, 1, 1});
  EXPECT_TRUE(std::isfinite(child.Position().x));
}
