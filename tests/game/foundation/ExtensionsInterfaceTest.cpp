// Recolouring and switching groups of interface elements.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/foundation/ExtensionsInterface.hpp"

using engine::Color;
using engine::Ref;

namespace {

// Gives each test its own world and one colour to apply, red, which differs from the white an
// image starts with.
class ExtensionsInterfaceTest : public ::testing::Test {
 protected:
  template <class T>
  T& Make(const char* name) {
    // Each element gets an object of its own, so a change to one cannot show up on another.
    return world.CreateObject(name).AddComponent<T>();
  }
  engine::World world{engine::WorldOptions{1.0 / 60}};
  const Color red{1, 0, 0, 1};
};

TEST_F(ExtensionsInterfaceTest, GroupsAreRecolouredInOrderUntilAMissingElement) {
  engine::Text& a = Make<engine::Text>("a");
  engine::Text& b = Make<engine::Text>("b");
  Extensions::UpdateTextColor({a, b}, red);
  EXPECT_EQ(red, a.color);
  EXPECT_EQ(red, b.color);

  engine::Image& first = Make<engine::Image>("first");
  engine::Image& last = Make<engine::Image>("last");
  // The group is worked through in order with no check beforehand. The first image is already red
  // when the null entry raises, and it stays red; the last is not reached and keeps its white.
  EXPECT_THROW(Extensions::UpdateImageColor({first, nullptr, last}, red), engine::MissingReference);
  EXPECT_EQ(red, first.color);
  EXPECT_EQ(Color::White(), last.color);

  engine::SpriteRenderer& s1 = Make<engine::SpriteRenderer>("s1");
  engine::SpriteRenderer& s2 = Make<engine::SpriteRenderer>("s2");
  Extensions::UpdateSpriteColor({s1, s2}, red);
  EXPECT_EQ(red, s1.color);
  EXPECT_EQ(red, s2.color);
}

TEST_F(ExtensionsInterfaceTest, PictureAndColourAreSetTogether) {
  auto sprite = std::make_shared<engine::Sprite>();
  engine::Image& image = Make<engine::Image>("image");
  Extensions::UpdateImage(image, sprite, red);
  EXPECT_EQ(sprite, image.sprite);
  EXPECT_EQ(red, image.color);

  engine::SpriteRenderer& renderer = Make<engine::SpriteRenderer>("renderer");
  // A null picture is accepted and stored as it is, and the colour is still applied. Only a
  // missing element raises, not a missing picture.
  Extensions::UpdateSprite(renderer, nullptr, red);
  EXPECT_EQ(nullptr, renderer.sprite);
  EXPECT_EQ(red, renderer.color);
}

TEST_F(ExtensionsInterfaceTest, SetActiveSwitchesEveryObject) {
  engine::SceneObject& a = world.CreateObject("a");
  // The second object is a child of the first, so both must be switched back on before the child
  // is active in the hierarchy. Switching on the parent alone would not be enough, as the child's
  // own flag was cleared too.
  engine::SceneObject& b = world.CreateObject("b", &a.transform());
  std::vector<Ref<engine::Transform>> both{a.transform(), b.transform()};
  Extensions::SetActive(both, false);
  EXPECT_FALSE(a.ActiveSelf());
  EXPECT_FALSE(b.ActiveSelf());
  Extensions::SetActive(both, true);
  EXPECT_TRUE(b.ActiveInHierarchy());
}

}  // namespace
