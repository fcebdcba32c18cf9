// What the interface draws: order, group alpha, outlines and filled images,
// checked on the mesh built for the renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "UiFixture.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/CanvasMesh.hpp"
#include "engine/ui/Outline.hpp"

using namespace engine;
using namespace uitest;

namespace {

// Each test puts a few elements in its own UiWorld, turns them into triangles in memory and
// compares the numbers, so no graphics context is needed. CollectGraphics first lists the graphics
// with their group alpha, then BuildCanvasMesh turns that list into vertices, indices and batches.
// The helpers reduce a mesh to its area, its extent or one graphic's alpha, which the tests
// compare with values worked out by hand. The mesh is a snapshot, so a test that changes a
// component has to build again to see the effect.
CanvasMesh Build(UiWorld& ui) {
  std::vector<GraphicItem> items;
  ui.ui().CollectGraphics(items);
  CanvasMesh mesh;
  BuildCanvasMesh(items, mesh);
  return mesh;
}

// Sums the absolute area of the triangles, so winding does not matter, but parts that overlap
// count once for each layer. The test i + 2 < size also copes with an empty index list, where size
// - 2 would wrap round.
float Area(const CanvasMesh& mesh) {
  float area = 0;
  const auto& v = mesh.vertices();
  const auto& idx = mesh.indices();
  for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
    Vec2 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
    area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
  }
  return area;
}

// Starts inside out so that the first vertex replaces both corners. A mesh without vertices keeps
// these values, which no expected extent can match.
struct Extent {
  Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
};
Extent Bounds(const CanvasMesh& mesh) {
  Extent e;
  for (const CanvasVertex& v : mesh.vertices()) {
    e.lo = glm::min(e.lo, v.position);
    e.hi = glm::max(e.hi, v.position);
  }
  return e;
}

// Gives the alpha inherited from groups, without the graphic's own colour alpha. The -1 for a
// graphic that was not collected lies outside the alpha range, so it cannot pass for a faded one.
float AlphaOf(UiWorld& ui, const Graphic& g) {
  std::vector<GraphicItem> items;
  ui.ui().CollectGraphics(items);
  for (const GraphicItem& i : items) {
    if (i.graphic == &g) return i.alpha;
  }
  return -1;
}

TEST(CanvasDrawing, GraphicsInHierarchyOrderWithOutlinesBehind) {
  UiWorld ui;
  Image& back = ui.ImageAt("back", {0, 0}, {100, 100});
  Image& child = ui.ImageAt("child", {0, 0}, {10, 10}, &back.transform());
  Image& front = ui.ImageAt("front", {300, 0}, {20, 20});
  Outline& outline = front.sceneObject().AddComponent<Outline>();
  outline.effectDistance = {3, -2};
  outline.effectColor = Color(0, 0, 1, 0.5f);
  front.color = Color(1, 0, 0, 0.8f);

  // The list holds three items although four quads are drawn: an outline is no item of its own but
  // adds vertices when the mesh is built.
  std::vector<GraphicItem> items;
  ui.ui().CollectGraphics(items);
  ASSERT_EQ(3u, items.size());
  EXPECT_EQ(&back, items[0].graphic);
  EXPECT_EQ(&child, items[1].graphic);
  EXPECT_EQ(&front, items[2].graphic);

  CanvasMesh mesh = Build(ui);
  // Four corners each: back, child, then the outline copy, then front.
  ASSERT_EQ(16u, mesh.vertices().size());
  // Vertices 0 to 3 belong to back, 4 to 7 to child, 8 to 11 to the outline copy and 12 to 15 to
  // front. Later vertices are drawn over earlier ones, so the copy has to come before its face.
  const CanvasVertex& copy = mesh.vertices()[8];
  const CanvasVertex& face = mesh.vertices()[12];
  EXPECT_EQ(face.position + Vec2(3, -2), copy.position);
  // The outline's alpha is multiplied by that of its graphic: 0.5 * 0.8 = 0.4.
  EXPECT_EQ(Color(0, 0, 1, 0.5f * 0.8f), copy.color);
  EXPECT_EQ(Color(1, 0, 0, 0.8f), face.color);
}

TEST(CanvasDrawing, GroupAlphaMultipliesDownTheHierarchy) {
  UiWorld ui;
  RectTransform& outer = ui.Element("outer", {0, 0}, {100, 100});
  RectTransform& inner = ui.Element("inner", {0, 0}, {100, 100}, &outer.transform());
  Image& img = ui.ImageAt("img", {0, 0}, {10, 10}, &inner.transform());
  img.color.a = 0.8f;
  CanvasGroup& g1 = outer.sceneObject().AddComponent<CanvasGroup>();
  CanvasGroup& g2 = inner.sceneObject().AddComponent<CanvasGroup>();
  g1.alpha = 0.5f;
  g2.alpha = 0.4f;
  // 0.5 * 0.4 = 0.2 from the two groups. The image's own 0.8 enters only in the vertex colour,
  // checked next as 0.16.
  EXPECT_FLOAT_EQ(0.2f, AlphaOf(ui, img));
  EXPECT_FLOAT_EQ(0.8f * 0.2f, Build(ui).vertices()[0].color.a);

  // Cuts off the outer 0.5, leaving the inner group's 0.4.
  g2.ignoreParentGroups = true;
  EXPECT_FLOAT_EQ(0.4f, AlphaOf(ui, img));
  g2.ignoreParentGroups = false;
  // A disabled group counts as absent: its 0.4 drops out and the outer 0.5 applies again.
  g2.SetEnabled(false);
  EXPECT_FLOAT_EQ(0.5f, AlphaOf(ui, img));
  g1.alpha = 1.5f;  // taken as 1
  EXPECT_FLOAT_EQ(1.0f, AlphaOf(ui, img));
  // A group faded out entirely draws nothing.
  g1.alpha = 0;
  EXPECT_TRUE(Build(ui).indices().empty());
}

// One filled image and the part of it that should remain. For straight fills, origin 0 is left or
// bottom and 1 is right or top; for radial ones 0 to 3 are bottom, right, top and left, the sweep
// starting at the middle of that edge.
struct FillCase {
  const char* name;
  Image::FillMethod method;
  int origin;
  bool clockwise;
  float amount;
  float areaFraction;
  Vec2 lo, hi;  // extent of the filled part, as fractions of the rectangle
};

TEST(CanvasDrawing, FilledImagesShowTheirFraction) {
  const FillCase cases[] = {
      {"horizontal from left", Image::FillMethod::Horizontal, 0, true, 0.25f, 0.25f, {0, 0}, {0.25f, 1}},
      {"horizontal from right", Image::FillMethod::Horizontal, 1, true, 0.25f, 0.25f, {0.75f, 0}, {1, 1}},
      {"vertical from bottom", Image::FillMethod::Vertical, 0, true, 0.5f, 0.5f, {0, 0}, {1, 0.5f}},
      {"vertical from top", Image::FillMethod::Vertical, 1, true, 0.1f, 0.1f, {0, 0.9f}, {1, 1}},
      {"over full is full", Image::FillMethod::Horizontal, 0, true, 1.5f, 1, {0, 0}, {1, 1}},
      {"radial quarter from top", Image::FillMethod::Radial360, 2, true, 0.25f, 0.25f, {0.5f, 0.5f}, {1, 1}},
      {"radial quarter from top, anticlockwise", Image::FillMethod::Radial360, 2, false, 0.25f, 0.25f, {0, 0.5f},
       {0.5f, 1}},
      {"radial half from bottom", Image::FillMethod::Radial360, 0, true, 0.5f, 0.5f, {0, 0}, {0.5f, 1}},
      {"radial eighth from right", Image::FillMethod::Radial360, 1, true, 0.125f, 0.125f, {0.5f, 0}, {1, 0.5f}},
      {"radial three quarters from left", Image::FillMethod::Radial360, 3, true, 0.75f, 0.75f, {0, 0}, {1, 1}},
  };
  // A fresh world for each case keeps the bar the only graphic, so area and extent describe
  // nothing else.
  for (const FillCase& c : cases) {
    UiWorld ui;
    Image& img = ui.ImageAt("bar", {0, 0}, {200, 100});
    img.type = Image::Type::Filled;
    img.fillMethod = c.method;
    img.fillOrigin = c.origin;
    img.fillClockwise = c.clockwise;
    img.SetFillAmount(c.amount);
    EXPECT_LE(img.FillAmount(), 1.0f);
    CanvasMesh mesh = Build(ui);
    // Area and extent complement each other: the three-quarter radial reaches all four sides like
    // a full image, and only its area of 15000 tells them apart. The eighth must cover 2500, the
    // triangle from the centre to the right edge's middle and the bottom right corner, so on this
    // 2:1 rectangle its sweep ends at the corner, not at a true 45 degrees.
    EXPECT_NEAR(c.areaFraction * 200 * 100, Area(mesh), 1.0f) << c.name;
    Extent e = Bounds(mesh);
    // Bottom-left corner of the bar: the screen centre (960, 540) less half of 200 x 100. A fill
    // of 0.1 from the top therefore spans y from 580 to 590.
    Vec2 origin{860, 490};
    EXPECT_NEAR(origin.x + c.lo.x * 200, e.lo.x, 1e-2f) << c.name;
    EXPECT_NEAR(origin.y + c.lo.y * 100, e.lo.y, 1e-2f) << c.name;
    EXPECT_NEAR(origin.x + c.hi.x * 200, e.hi.x, 1e-2f) << c.name;
    EXPECT_NEAR(origin.y + c.hi.y * 100, e.hi.y, 1e-2f) << c.name;
  }
}

TEST(CanvasDrawing, EmptyFillDrawsNothingAndTheAmountStaysInRange) {
  UiWorld ui;
  Image& img = ui.ImageAt("bar", {0, 0}, {200, 100});
  img.type = Image::Type::Filled;
  // Out-of-range amounts are clamped when set, so the getter returns 0 here and 1 for the 1.5
  // below.
  img.SetFillAmount(-0.5f);
  EXPECT_EQ(0.0f, img.FillAmount());
  EXPECT_TRUE(Build(ui).indices().empty());
  img.SetFillAmount(1.5f);
  EXPECT_EQ(1.0f, img.FillAmount());
  // A simple image ignores the amount.
  img.type = Image::Type::Simple;
  img.SetFillAmount(0.1f);
  EXPECT_NEAR(200 * 100, Area(Build(ui)), 1e-2f);
}

TEST(CanvasDrawing, SpritesSampleTheirPartOfTheTexture) {
  UiWorld ui;
  Image& img = ui.ImageAt("icon", {0, 0}, {64, 64});
  // 4 x 4 pixels of four bytes each make the 64 bytes.
  auto texture = std::make_shared<Texture>(4, 4, std::vector<uint8_t>(64, 255));
  img.sprite = std::make_shared<Sprite>();
  img.sprite->texture = texture;
  // Given as x, y, width, height: the corners are (0.5, 0) and (1, 0.5), as the uv checks below
  // expect.
  img.sprite->uvRect = {0.5f, 0, 0.5f, 0.5f};
  Image& plain = ui.ImageAt("plain", {100, 0}, {64, 64});
  (void)plain;
  CanvasMesh mesh = Build(ui);
  // The textured icon and the plain image cannot share a batch, and the batches keep the hierarchy
  // order.
  ASSERT_EQ(2u, mesh.batches().size());
  EXPECT_EQ(CanvasBatch::Source::Texture, mesh.batches()[0].source);
  EXPECT_EQ(texture.get(), mesh.batches()[0].texture);
  EXPECT_EQ(CanvasBatch::Source::Plain, mesh.batches()[1].source);
  EXPECT_EQ(Vec2(0.5f, 0), mesh.vertices()[0].uv);  // bottom-left corner
  EXPECT_EQ(Vec2(1, 0.5f), mesh.vertices()[2].uv);  // top-right corner
}

}  // namespace

TEST(CanvasDrawing, AClearHitAreaDrawsNothingButStillTakesThePress) {
  UiWorld ui;
  Image& area = ui.ImageAt("area", {0, 0}, {400, 400});
  // With zero alpha the image adds no quad, yet it stays a raycast target. Drawing and hit testing
  // are decided separately.
  area.color = Color(0, 0, 0, 0);
  Outline& shadow = area.sceneObject().AddComponent<Outline>();
  // Without this the outline's alpha would be multiplied by the image's 0 and vanish as well. One
  // quad of 400 x 400 is expected; a second one for the image would double the area.
  shadow.useGraphicAlpha = false;
  ui.world.Step();
  // Only its outline, which has an alpha of its own, is drawn.
  EXPECT_FLOAT_EQ(Area(Build(ui)), 400 * 400);
  EXPECT_EQ(ui.ui().Raycast({960, 540}).graphic, &area);
  shadow.SetEnabled(false);
  EXPECT_TRUE(Build(ui).vertices().empty());
}
