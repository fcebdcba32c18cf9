// Instances drawn as copies of their mesh (the browser build's way) must
// give the picture of instanced drawing to the pixel: a wrong copy number,
// a texel read from the wrong row, a batch cut short where it is split into
// several draws, or a mesh whose copies are not remade when it changes all
// show as a difference here.
#include <gtest/gtest.h>

#include "SceneFixture.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/render/SpriteRenderer.hpp"

namespace engine::testing {
namespace {

class InstanceCopiesTest : public SceneTest {
 protected:
  // Many more small boxes than one draw of copies holds, each of its own
  // colour, with round posts, a mirrored box, see-through panes, a sprite
  // and a line, under a point and a spot light.
  void Crowd() {
    Box("Floor", {0, -0.05f, 0}, {30, 0.1f, 30}, Color{0.3f, 0.3f, 0.3f});
    for (int x = 0; x < 64; ++x) {
      for (int z = 0; z < 64; ++z) {
        const Color c{0.2f + 0.8f * static_cast<float>(x) / 64, 0.2f + 0.8f * static_cast<float>(z) / 64,
                      static_cast<float>((x + z) % 3) / 2};
        Box("Stud", {-8 + 0.25f * static_cast<float>(x), 0.1f, -8 + 0.25f * static_cast<float>(z)},
            {0.15f, 0.2f + 0.01f * static_cast<float>((x * 7 + z) % 13), 0.15f}, c);
      }
    }
    for (int i = 0; i < 6; ++i) {
      auto& o = world().CreateObject("Post");
      o.transform().SetPosition({-5 + 2.0f * static_cast<float>(i), 0.6f, 4});
      o.transform().SetLocalScale({0.4f, 0.6f, 0.4f});
      o.AddComponent<MeshRenderer>(Mesh::Primitive(PrimitiveType::Cylinder), Material::Create(Color{0.8f, 0.7f, 0.5f}));
    }
    Box("Mirrored", {4, 0.5f, -4}, {-1.5f, 1, 1}, Color{0.2f, 0.4f, 0.9f});
    for (int i = 0; i < 3; ++i) {
      Box("Pane", {-3 + 3.0f * static_cast<float>(i), 1.2f, -2}, {2, 0.05f, 2}, Color{1, 1, 1, 0.3f + 0.2f * i});
    }
    auto& s = world().CreateObject("Sprite");
    s.transform().SetPosition({2, 0.3f, 2});
    auto& sprite = s.AddComponent<SpriteRenderer>(Sprite::Named("circle"));
    sprite.color = Color::Green();
    auto& l = world().CreateObject("Line");
    line_ = &l.AddComponent<LineRenderer>();
    line_->SetPosition(0, {-6, 0.5f, -6});
    line_->SetPosition(1, {6, 0.5f, -5});
    line_->width = 0.3f;
    line_->color = Color{1, 0.5f, 0, 0.8f};

    auto& p = world().CreateObject("Lamp");
    p.transform().SetPosition({1, 2, 1});
    auto& point = p.AddComponent<Light>();
    point.range = 6;
    point.intensity = 1.5f;
    auto& sp = world().CreateObject("Torch");
    sp.transform().SetPosition({-4, 3, -4});
    sp.transform().SetRotation(math::LookRotation(math::Normalized(Vec3{1, -1, 1}), {0, 1, 0}));
    auto& spot = sp.AddComponent<Light>();
    spot.type = LightType::Spot;
    spot.range = 12;
    spot.spotAngle = 50;
    spot.color = Color{1, 0.8f, 0.6f};
  }

  std::vector<uint8_t> Picture(bool copies) {
    render().drawInstancesAsCopies = copies;
    Frame();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(render().ReadPixels(rgba, w, h));
    return rgba;
  }

  static int Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (std::size_t i = 0; i < a.size(); i += 4) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ++n;
    }
    return n;
  }

  LineRenderer* line_ = nullptr;
};

TEST_F(InstanceCopiesTest, CopiesDrawThePictureOfInstances) {
  Crowd();
  Camera& cam = TopCamera(14);
  cam.backgroundColor = Color{0.1f, 0, 0.1f};

  const std::vector<uint8_t> instanced = Picture(false);
  const int instancedDraws = render().LastStats().drawCalls;
  const std::vector<uint8_t> copied = Picture(true);
  EXPECT_EQ(Differing(instanced, copied), 0);
  // The studs' 4096 boxes do not fit one draw of copies, so some batch was
  // split; the picture above shows none is lost where it was.
  EXPECT_GT(render().LastStats().drawCalls, instancedDraws);

  // Not a picture of nothing: the studs show their own colours.
  int coloured = 0;
  for (std::size_t i = 0; i < copied.size(); i += 4) {
    if (copied[i] != copied[i + 1] || copied[i + 1] != copied[i + 2]) ++coloured;
  }
  EXPECT_GT(coloured, SceneTest::kWidth * SceneTest::kHeight / 3);

  // Moved things and a line of another shape: the copies follow.
  line_->SetPositionCount(3);
  line_->SetPosition(2, {0, 0.5f, 6});
  redBox_ = &Box("Late", {1.5f, 0.5f, 1.5f}, {1, 1, 1}, Color::Red());
  EXPECT_EQ(Differing(Picture(false), Picture(true)), 0);
  EXPECT_TRUE(IsRed(AtWorld(cam, {1.5f, 1, 1.5f}))) << AtWorld(cam, {1.5f, 1, 1.5f});
}

}  // namespace
}  // namespace engine::testing
