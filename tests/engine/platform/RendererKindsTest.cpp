/*
 * Checks renderers by the colour of single pixels. A table pairs a name with a function that
 * builds one renderer in the world it is given; the parameterised test adds it to the usual floor
 * and box, reads the spot where it stands, switches it off and reads again. The later tests change
 * materials, light or fog in that same scene and read the next frame, since a change is seen only
 * once Frame() has run.
 */
#include <gtest/gtest.h>

#include <functional>

#include "SceneFixture.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"
#include "engine/render/SpriteRenderer.hpp"

namespace engine::testing {
namespace {

// Each kind of renderer, put 3 west of the middle of the usual scene, shows
// green where it stands and nothing once switched off.
struct KindCase {
  const char* name;
  std::function<Renderer&(World&)> make;
};

// Inside a test body the fixture's own At hides this one; the makers in the table stand outside
// any class, so they reach it.
SceneObject& At(World& w, const char* name, Vec3 p) {
  auto& o = w.CreateObject(name);
  o.transform().SetPosition(p);
  return o;
}

const KindCase kKinds[] = {
    {"FlatSprite",
     [](World& w) -> Renderer& {
       auto& r = At(w, "Sprite", {-3, 0.0f, 0}).AddComponent<SpriteRenderer>(Sprite::Named("circle"));
       r.color = Color::Green();
       return r;
     }},
    {"Billboard",
     [](World& w) -> Renderer& {
       auto& o = At(w, "Billboard", {-3, 1, 0});
       o.transform().SetLocalScale({1.5f, 1.5f, 1.5f});
       auto& r = o.AddComponent<SpriteRenderer>(Sprite::Named("white"));
       r.billboard = true;
       r.color = Color::Green();
       return r;
     }},
    {"Line",
     [](World& w) -> Renderer& {
       // With the object unturned at the origin, the points mean the same place in local or world
       // space. They run from z -1 to 1, through the probed z 0.
       auto& r = At(w, "Line", {0, 0, 0}).AddComponent<LineRenderer>();
       r.SetPosition(0, {-3, 0.5f, -1});
       r.SetPosition(1, {-3, 0.5f, 1});
       r.width = 0.4f;
       r.color = Color::Green();
       return r;
     }},
    {"SkinnedBones",
     [](World& w) -> Renderer& {
       auto& root = At(w, "Hips", {-3, 0.5f, -1});
       auto& tip = At(w, "Head", {-3, 0.5f, 1});
       tip.transform().SetParent(&root.transform());
       auto& r = root.AddComponent<SkinnedMeshRenderer>();
       r.boneRadius = 0.3f;
       r.SetMaterial(Material::Create(Color::Green()));
       return r;
     }},
    {"SeeThroughBox",
     [](World& w) -> Renderer& {
       auto& o = At(w, "Glass", {-3, 0.5f, 0});
       return o.AddComponent<MeshRenderer>(Mesh::Primitive(PrimitiveType::Box),
                                            Material::Create(Color{0, 1, 0, 0.6f}));
     }},
};

class RendererKindTest : public SceneTest, public ::testing::WithParamInterface<KindCase> {};

// Grey can't pass, since g must exceed twice each of the others: (40, 100, 40) passes, (50, 100,
// 40) does not.
bool IsGreen(const Pixel& p) { return p.g > 60 && p.g > 2 * p.r && p.g > 2 * p.b; }

TEST_P(RendererKindTest, DrawsWhereItStandsUntilSwitchedOff) {
  DarkFloorAndRedBox();
  Camera& cam = TopCamera();
  Renderer& r = GetParam().make(world());
  Frame();
  Pixel p = AtWorld(cam, {-3, 0.5f, 0});
  EXPECT_TRUE(IsGreen(p)) << p;
  EXPECT_TRUE(IsRed(AtWorld(cam, {3, 1, 0}))) << "the rest of the scene is still drawn";

  r.SetEnabled(false);
  Frame();
  p = AtWorld(cam, {-3, 0.5f, 0});
  EXPECT_TRUE(p.IsGrey()) << p;
}

// GoogleTest builds the test names from this, so each name in the table must be unique and hold no
// spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Kinds, RendererKindTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneTest, SeeThroughMaterialMixesWithWhatIsBehind) {
  DarkFloorAndRedBox();
  Camera& cam = TopCamera();
  // Run on the spot, so the opaque frame is drawn and read before the colour changes below.
  const Pixel solid = [&] {
    Frame();
    return AtWorld(cam, {3, 1, 0});
  }();
  redBox_->material()->color = Color{1, 0, 0, 0.5f};
  Frame();
  Pixel half = AtWorld(cam, {3, 1, 0});
  EXPECT_LT(half.r, solid.r);
  EXPECT_GT(half.g, 5) << "the grey floor shows through: " << half;
}

TEST_F(SceneTest, OwnMaterialChangesOnlyThatRenderer) {
  DarkFloorAndRedBox();
  Camera& cam = TopCamera();
  auto& twin = Box("Twin", {-3, 0.5f, 0}, {1.5f, 1, 1.5f}, Color::Red());
  // Must come before OwnMaterial(): after it, the twin would be handed the box's own blue
  // material.
  twin.SetMaterial(redBox_->material());  // shared
  redBox_->OwnMaterial().color = Color::Blue();
  Frame();
  EXPECT_GT(AtWorld(cam, {3, 1, 0}).b, 80);
  EXPECT_TRUE(IsRed(AtWorld(cam, {-3, 1, 0}))) << "the twin keeps the shared red";
}

TEST_F(SceneTest, EmissionShowsInTheDark) {
  DarkFloorAndRedBox();
  Camera& cam = TopCamera();
  light_->SetEnabled(false);
  redBox_->material()->emission = Color{0.8f, 0, 0};
  Frame();
  EXPECT_TRUE(IsRed(AtWorld(cam, {3, 1, 0})));
  EXPECT_LT(AtWorld(cam, {-3, 0, 0}).Brightness(), 45);
}

TEST_F(SceneTest, FogDarkensWithDistance) {
  DarkFloorAndRedBox();
  Camera& cam = TopCamera(10);
  render().settings.fog = true;
  render().settings.fogColor = Color::Black();
  render().settings.fogStart = 2;
  // The end must fall between the two distances: sqrt(3² + 9²) = 9.49 to the box top, sqrt(3² +
  // 10²) = 10.44 to the floor.
  render().settings.fogEnd = 10.2f;  // the box top is 9.5 away, the floor beside it 10.4
  Frame();
  EXPECT_GT(AtWorld(cam, {3, 1, 0}).r, 5);
  EXPECT_LT(AtWorld(cam, {3, 1, 0}).r, 60) << "mostly fogged";
  EXPECT_EQ(AtWorld(cam, {-3, 0, 0}).Brightness(), 0) << "all fog beyond its end";
}

}  // namespace
}  // namespace engine::testing
