/*
 * Checks the parts of drawing that can be judged without looking at a screen: which renderers are
 * listed, who owns a material, bounds, line points, bones, debug lines, pooled targets, pictures
 * and sprite sizes. The renderer tests share a fixture with a new world for each test; they change
 * a component or its object and read the result from the render system or the component. The other
 * tests need no fixture and call the classes directly.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/DebugDraw.hpp"
#include "engine/core/Error.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/RenderTexture.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"
#include "engine/render/Sprite.hpp"

namespace engine {
namespace {

class RendererTest : public ::testing::Test {
 protected:
  MeshRenderer& Box(const char* name) {
    return world.CreateObject(name).AddComponent<MeshRenderer>(Mesh::Primitive(PrimitiveType::Box));
  }
  // Looks for the address, so this very component has to be in the system's list and a similar one
  // doesn't count.
  bool Registered(const Renderer& r) {
    const auto& all = world.GetSystem<RenderSystem>().Renderers();
    return std::find(all.begin(), all.end(), &r) != all.end();
  }
  World world{WorldOptions{1.0 / 60}};
};

TEST_F(RendererTest, OnlyEnabledRenderersOnActiveObjectsAreDrawn) {
  MeshRenderer& a = Box("A");
  MeshRenderer& b = Box("B");
  EXPECT_TRUE(Registered(a));
  a.SetEnabled(false);
  EXPECT_FALSE(Registered(a));
  EXPECT_TRUE(Registered(b)) << "removing one keeps the others";
  b.sceneObject().SetActive(false);
  EXPECT_FALSE(Registered(b));
  a.SetEnabled(true);
  b.sceneObject().SetActive(true);
  EXPECT_TRUE(Registered(a));
  EXPECT_TRUE(Registered(b));

  // A child switched off with its parent.
  MeshRenderer& child = Box("Child");
  // The child's own switch stays on, so it can drop out of the list only by following its parent.
  child.transform().SetParent(&a.transform());
  a.sceneObject().SetActive(false);
  EXPECT_FALSE(Registered(child));

  world.Destroy(b.sceneObject());
  world.Step();
  // Nothing is left to draw: A is off, the child follows A and B is gone.
  EXPECT_EQ(world.GetSystem<RenderSystem>().Renderers().size(), 0u);
}

TEST_F(RendererTest, OwnMaterialIsCopiedOnceAndSetMaterialShares) {
  auto shared = Material::Create(Color::Red(), "Brick");
  MeshRenderer& a = Box("A");
  MeshRenderer& b = Box("B");
  a.SetMaterial(shared);
  b.SetMaterial(shared);
  // The reference leads to a copy that belongs to this renderer, so fading it to 0.3 must leave
  // the shared material, and with it b, at 1.
  Material& own = a.OwnMaterial();
  own.color.a = 0.3f;
  EXPECT_EQ(&a.OwnMaterial(), &own) << "one copy, kept";
  EXPECT_EQ(shared->color.a, 1.0f);
  EXPECT_EQ(b.material(), shared);
  EXPECT_EQ(own.name, "Brick");
  a.SetMaterial(shared);
  EXPECT_NE(&a.OwnMaterial(), shared.get()) << "sharing again means the next own copy is new";
}

TEST_F(RendererTest, WorldBoundsFollowTheTransform) {
  MeshRenderer& wall = Box("Wall");
  wall.transform().SetPosition({2, 0.5f, 3});
  wall.transform().SetLocalScale({1, 1, 0.1f});
  // The box mesh is one unit wide and extents are half sizes, so x is 1 / 2 = 0.5 and z is 0.1 / 2
  // = 0.05.
  Bounds b = wall.WorldBounds();
  EXPECT_NEAR(b.extents.x, 0.5f, 1e-5);
  EXPECT_NEAR(b.extents.z, 0.05f, 1e-5);
  wall.transform().SetRotation(math::Euler(0, 90, 0));
  // b is a copy and doesn't follow the turn, so the bounds have to be read again. The centre stays
  // at the position because the mesh is centred on its origin.
  b = wall.WorldBounds();
  EXPECT_NEAR(b.extents.x, 0.05f, 1e-5) << "a quarter turn swaps the long side";
  EXPECT_NEAR(b.extents.z, 0.5f, 1e-5);
  EXPECT_NEAR(glm::length(b.center - Vec3{2, 0.5f, 3}), 0, 1e-5);
}

TEST_F(RendererTest, LinePointsAreCheckedAndFollowTheirSpace) {
  auto& o = world.CreateObject("Balloon");
  o.transform().SetPosition({1, 0, 0});
  auto& line = o.AddComponent<LineRenderer>();
  EXPECT_EQ(line.positionCount(), 2);
  // With two points the valid indices are 0 and 1; 2 is the first one past the end, and -1 checks
  // the other side.
  EXPECT_THROW(line.SetPosition(2, {0, 0, 0}), IndexOutOfRange);
  EXPECT_THROW(line.GetPosition(-1), IndexOutOfRange);
  line.SetPosition(1, {0, 2, 0});
  EXPECT_EQ(line.WorldPositions()[1], Vec3(0, 2, 0));
  // Until here the points were taken as world points and ignored the object's position. Now the
  // same (0, 2, 0) is moved by the object's (1, 0, 0) and reads (1, 2, 0).
  line.useWorldSpace = false;
  EXPECT_EQ(line.WorldPositions()[1], Vec3(1, 2, 0));
  line.SetPositionCount(3);
  // A point added by growing the line starts at zero and not as a copy of the last one.
  EXPECT_EQ(line.GetPosition(2), Vec3(0, 0, 0));
}

TEST_F(RendererTest, SkinnedBodyReadsItsActiveBones) {
  auto& hips = world.CreateObject("Hips");
  auto& spine = world.CreateObject("Spine", &hips.transform());
  auto& head = world.CreateObject("Head", &spine.transform());
  auto& arm = world.CreateObject("Arm", &spine.transform());
  auto& body = world.CreateObject("Body").AddComponent<SkinnedMeshRenderer>();
  body.rootBone = hips.transform();
  spine.transform().SetLocalPosition({0, 1, 0});
  head.transform().SetLocalPosition({0, 0.5f, 0});
  arm.SetActive(false);
  // The walk from the root gives hips, spine and head, parents before children, and leaves out the
  // arm because its object is inactive.
  std::vector<Transform*> bones = body.Bones();
  ASSERT_EQ(bones.size(), 3u);
  EXPECT_EQ(bones[2], &head.transform());
  Bounds b = body.WorldBounds();
  // The heights add up along the chain, 0 + 1 + 0.5 = 1.5, and the tip radius is added around the
  // last bone.
  EXPECT_NEAR(b.Max().y, 1.5f + body.tipRadius, 1e-5);

  world.Destroy(hips);
  world.Step();
  EXPECT_EQ(&body.RootBone(), &body.transform()) << "a lost root bone falls back to the body itself";
}

TEST(DebugDrawTest, LinesLastUntilTheEndOfTheirFrame) {
  World world(WorldOptions{1.0 / 60});
  struct Drawer : Component {
    void Update() override { DebugDraw::Line({0, 0, 0}, {1, 0, 0}, Color::Red()); }
  };
  auto& drawer = world.CreateObject("Drawer").AddComponent<Drawer>();
  world.Step();
  // Two steps draw two lines, so a count of one shows that the first was dropped.
  world.Step();
  EXPECT_EQ(DebugDraw::Lines().size(), 1u) << "only this frame's line";
  drawer.SetEnabled(false);
  // Nothing new is drawn in this step, yet the line of the step before has to go as well.
  world.Step();
  EXPECT_TRUE(DebugDraw::Lines().empty());
}

TEST(RenderTextureTest, TemporariesAreReusedOnlyOnceReleased) {
  RenderTexture* a = RenderTexture::GetTemporary(64, 32);
  RenderTexture* b = RenderTexture::GetTemporary(64, 32);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->width(), 64);
  RenderTexture::ReleaseTemporary(a);
  EXPECT_EQ(RenderTexture::GetTemporary(64, 32), a);
  EXPECT_NE(RenderTexture::GetTemporary(32, 64), a) << "another size is another target";
  // The reuse above took a a second time, so it is given back a second time.
  RenderTexture::ReleaseTemporary(a);
  RenderTexture::ReleaseTemporary(b);
}

// Alpha of a procedural picture at a point given in [0, 1] across it.
int AlphaAt(const Texture& t, float u, float v) {
  // The cap is for u = 1: with a width of 64 it would give x = 64, one past the last column, and
  // becomes 63. Values below 0 are not caught.
  int x = std::min(t.width() - 1, static_cast<int>(u * static_cast<float>(t.width())));
  int y = std::min(t.height() - 1, static_cast<int>(v * static_cast<float>(t.height())));
  return static_cast<int>(t.GetPixel(x, y) & 0xff);
}

TEST(TextureTest, ProceduralPicturesHaveTheirShapes) {
  struct Case {
    const char* name;
    float u, v;
    bool opaque;
  };
  // Circle and ring are both asked about their middle with opposite answers, which tells a filled
  // disc from a hollow one.
  const Case cases[] = {
      {"circle", 0.5f, 0.5f, true},   {"circle", 0.02f, 0.02f, false}, {"ring", 0.5f, 0.5f, false},
      {"ring", 0.5f, 0.035f, true},   {"glow", 0.5f, 0.5f, true},      {"glow", 0.02f, 0.5f, false},
      {"arrow", 0.5f, 0.2f, true},    {"arrow", 0.1f, 0.9f, false},    {"white", 0.9f, 0.1f, true},
  };
  for (const Case& c : cases) {
    auto t = Texture::Procedural(c.name);
    ASSERT_TRUE(t);
    int alpha = AlphaAt(*t, c.u, c.v);
    // Alpha from 30 to 200 fails both ways, so the points have to lie clear of soft edges.
    if (c.opaque) {
      EXPECT_GT(alpha, 200) << c.name << " at " << c.u << "," << c.v;
    } else {
      EXPECT_LT(alpha, 30) << c.name << " at " << c.u << "," << c.v;
    }
  }
  EXPECT_EQ(Texture::Procedural("circle"), Texture::Procedural("circle")) << "made once";
}

TEST(TextureTest, UnknownNamesAndMissingFilesAreReported) {
  // Cleared first, so that lines logged by earlier tests can't satisfy the checks below.
  Log::Clear();
  // An unknown name still gives a usable picture and a warning, while a file that can't be loaded
  // gives null and an error, which callers have to check for.
  EXPECT_EQ(Texture::Procedural("no-such-picture"), Texture::Procedural("white"));
  EXPECT_TRUE(Log::Contains("no-such-picture", LogLevel::Warning));
  EXPECT_EQ(Texture::Load("/nonexistent/picture.png"), nullptr);
  EXPECT_TRUE(Log::Contains("/nonexistent/picture.png", LogLevel::Error));
}

TEST(SpriteTest, SizeComesFromPixelsPerUnit) {
  auto texture = std::make_shared<Texture>(200, 100, std::vector<uint8_t>{});
  auto sprite = Sprite::Create(texture, "Banner");
  EXPECT_EQ(sprite->Size(), Vec2(1, 1)) << "no pixel density: one unit square";
  sprite->pixelsPerUnit = 100;
  // 200 / 100 = 2 wide and 100 / 100 = 1 high. Half the texture's width in uvRect then gives 200 *
  // 0.5 / 100 = 1.
  EXPECT_EQ(sprite->Size(), Vec2(2, 1));
  sprite->uvRect = {0, 0, 0.5f, 1};
  EXPECT_EQ(sprite->Size(), Vec2(1, 1));
}

}  // namespace
}  // namespace engine
