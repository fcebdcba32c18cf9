/*
 * Describes five candies in one table and derives everything visible from it. Materials and icons
 * are built from the table for all candies on the first request, kept in function-level statics
 * and then handed out by index. Icons are rasterised in memory by testing sample points against a
 * flat formula for each shape, while the solid shapes are assembled from primitive meshes under a
 * parent. Formula and meshes are separate descriptions of one shape, so a change to either needs
 * matching in the other.
 */
#include "game/art/ItemArt.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/Texture.hpp"
#include "game/art/MeshPart.hpp"

using engine::PrimitiveType;
using engine::Vec3;

// A candy's index is its position here, and CandyMaterial and CandyIcon use the same order, so
// reordering entries changes what every index means. With fewer entries than kCandyCount the rest
// would have null names, which the string building in CandyMaterial cannot take.
const std::array<CandyLook, kCandyCount>& CandyLooks() {
  static const std::array<CandyLook, kCandyCount> looks = {{
      {"Cherry Drop", {0.86f, 0.1f, 0.14f}, CandyShape::Ball, "A cherry drop, round and red."},
      {"Lemon Diamond", {0.96f, 0.8f, 0.12f}, CandyShape::Diamond, "A lemon diamond, sharp and yellow."},
      {"Mint Stick", {0.18f, 0.78f, 0.4f}, CandyShape::Stick, "A mint stick, long and green."},
      {"Blueberry Ring", {0.2f, 0.42f, 0.98f}, CandyShape::Ring, "A blueberry ring, hollow and blue."},
      {"Grape Cross", {0.68f, 0.26f, 0.9f}, CandyShape::Cross, "A grape cross, four-armed and purple."},
  }};
  return looks;
}

const std::shared_ptr<engine::Material>& CandyMaterial(int index) {
  static const std::array<std::shared_ptr<engine::Material>, kCandyCount> materials = [] {
    std::array<std::shared_ptr<engine::Material>, kCandyCount> m;
    for (int i = 0; i < kCandyCount; ++i) {
      const CandyLook& look = CandyLooks()[static_cast<std::size_t>(i)];
      m[static_cast<std::size_t>(i)] = engine::Material::Create(look.colour, std::string("candy ") + look.name);
      // A glow of their own, so candies and hint arrows read in the dark.
      m[static_cast<std::size_t>(i)]->emission = look.colour * 0.35f;
    }
    return m;
  }();
  // at() throws std::out_of_range for an index outside 0 to 4; a negative one becomes a huge
  // size_t and throws too.
  return materials.at(static_cast<std::size_t>(index));
}

namespace {

// Inside the shape, in a picture from -1 to 1 on each axis.
bool Inside(CandyShape shape, float x, float y) {
  switch (shape) {
    case CandyShape::Ball:
      return x * x + y * y < 0.8f * 0.8f;
    case CandyShape::Diamond:
      return std::fabs(x) + std::fabs(y) < 0.88f;
    case CandyShape::Stick: {
      // The nearest point on the stick's middle line, so the distance test rounds both ends. At
      // (0.8, 0) cx is 0.55 and 0.25 squared is 0.0625, below 0.1024: inside. The tips lie at x =
      // ±0.87.
      const float cx = std::clamp(x, -0.55f, 0.55f);
      return (x - cx) * (x - cx) + y * y < 0.32f * 0.32f;
    }
    case CandyShape::Ring: {
      const float r = std::sqrt(x * x + y * y);
      return r < 0.82f && r > 0.42f;
    }
    case CandyShape::Cross:
      return (std::fabs(x) < 0.28f && std::fabs(y) < 0.85f) || (std::fabs(y) < 0.28f && std::fabs(x) < 0.85f);
  }
  return false;
}

std::shared_ptr<engine::Texture> DrawIcon(CandyShape shape, engine::Color colour) {
  constexpr int kSize = 64;
  constexpr int kSamples = 4;
  std::vector<uint8_t> rgba(static_cast<std::size_t>(kSize * kSize * 4), 0);
  for (int py = 0; py < kSize; ++py) {
    for (int px = 0; px < kSize; ++px) {
      int inside = 0, core = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const float x = ((px + (sx + 0.5f) / kSamples) / kSize) * 2 - 1;
          // Flipped because rows count downwards while the shapes have y upwards: row 0 samples
          // near y = 1.
          const float y = 1 - ((py + (sy + 0.5f) / kSamples) / kSize) * 2;
          if (Inside(shape, x, y)) ++inside;
          // Shrunk a little: what lies outside it is the light rim.
          if (Inside(shape, x * 1.14f, y * 1.14f)) ++core;
        }
      }
      // Coverage of the pixel's 16 samples becomes alpha, which smooths the outline: 8 inside give
      // 0.5, stored as 127.
      const float a = static_cast<float>(inside) / (kSamples * kSamples);
      // Pixels with no sample inside would divide by zero; taking 0 gives them the pale rim tint
      // at alpha 0, so filtering at the edge doesn't blend in black.
      const float c = inside ? static_cast<float>(core) / inside : 0.0f;
      // A highlight towards the top left, as if lit from there.
      const float shine = std::max(0.0f, 0.35f - 0.25f * (static_cast<float>(px + py) / kSize));
      auto channel = [&](float v) {
        const float lit = std::min(1.0f, v + shine);
        const float mixed = lit * c + 0.95f * (1 - c);
        return static_cast<uint8_t>(std::clamp(mixed, 0.0f, 1.0f) * 255);
      };
      uint8_t* p = &rgba[static_cast<std::size_t>((py * kSize + px) * 4)];
      p[0] = channel(colour.r);
      p[1] = channel(colour.g);
      p[2] = channel(colour.b);
      p[3] = static_cast<uint8_t>(a * 255);
    }
  }
  auto texture = std::make_shared<engine::Texture>(kSize, kSize, std::move(rgba));
  texture->name = "candy icon";
  return texture;
}

}  // namespace

// Icons take their colour from the table, so later changes to a candy's material don't show in
// them.
const std::shared_ptr<engine::Sprite>& CandyIcon(int index) {
  static const std::array<std::shared_ptr<engine::Sprite>, kCandyCount> icons = [] {
    std::array<std::shared_ptr<engine::Sprite>, kCandyCount> s;
    for (int i = 0; i < kCandyCount; ++i) {
      const CandyLook& look = CandyLooks()[static_cast<std::size_t>(i)];
      s[static_cast<std::size_t>(i)] = engine::Sprite::Create(DrawIcon(look.shape, look.colour), look.name);
    }
    return s;
  }();
  return icons.at(static_cast<std::size_t>(index));
}

void BuildCandyShape(engine::World& w, engine::Transform& parent, CandyShape shape,
                     std::shared_ptr<engine::Material> material, float size, int layer) {
  const float s = size;
  switch (shape) {
    case CandyShape::Ball:
      MeshPart(w, "Ball", parent, PrimitiveType::Sphere, {0, 0, 0}, Vec3(s), material, layer);
      break;
    case CandyShape::Diamond: {
      auto& d = MeshPart(w, "Diamond", parent, PrimitiveType::Box, {0, 0, 0}, {s * 0.66f, s * 0.66f, s * 0.5f},
                         material, layer);
      // Turned about z, the square stands on a corner facing the viewer; its diagonal is 0.66 *
      // 1.414, about 0.93 of size.
      d.transform().SetLocalRotation(engine::math::Euler(0, 0, 45));
      break;
    }
    case CandyShape::Stick: {
      // The capsule mesh is 2 long and 0.5 round along y: laid along x.
      auto& c = MeshPart(w, "Stick", parent, PrimitiveType::Capsule, {0, 0, 0}, {s * 0.36f, s * 0.6f, s * 0.36f},
                         material, layer);
      c.transform().SetLocalRotation(engine::math::Euler(0, 0, 90));
      break;
    }
    case CandyShape::Ring: {
      // Four short bars around an open middle read as a ring at this size.
      for (int k = 0; k < 8; ++k) {
        // Angles run from +y towards +x: k = 0 sits at (0, r), k = 2 at (r, 0).
        const float a = static_cast<float>(k) * 45.0f;
        const float r = s * 0.36f;
        const float rad = a * 3.14159265f / 180.0f;
        auto& seg = MeshPart(w, "Ring Part", parent, PrimitiveType::Box, {r * std::sin(rad), r * std::cos(rad), 0},
                             {s * 0.3f, s * 0.22f, s * 0.22f}, material, layer);
        // Points each bar's longer side outwards from the centre: at k = 2 the turn is 0 and that
        // side already lies along x.
        seg.transform().SetLocalRotation(engine::math::Euler(0, 0, -a + 90));
      }
      break;
    }
    case CandyShape::Cross:
      MeshPart(w, "Cross Bar", parent, PrimitiveType::Box, {0, 0, 0}, {s, s * 0.3f, s * 0.3f}, material, layer);
      MeshPart(w, "Cross Post", parent, PrimitiveType::Box, {0, 0, 0}, {s * 0.3f, s, s * 0.3f}, material, layer);
      break;
  }
}
