#pragma once
// The look of the items, built from meshes and materials in code: the five
// candies (each its own colour and its own shape, so a player who cannot
// tell the colours apart tells the shapes), their pictures for the
// interface, and the shape marks beside the clocks' hint arrows.
#include <array>
#include <memory>
#include <string>

#include "engine/core/World.hpp"
#include "engine/math/Color.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Sprite.hpp"

enum class CandyShape { Ball, Diamond, Stick, Ring, Cross };

struct CandyLook {
  const char* name;
  engine::Color colour;
  CandyShape shape;
  const char* description;
};

inline constexpr int kCandyCount = 5;
const std::array<CandyLook, kCandyCount>& CandyLooks();

// Shared per candy: the same material paints the candy and its clock's arrow.
const std::shared_ptr<engine::Material>& CandyMaterial(int index);
// The candy's picture: its shape in its colour on a clear ground.
const std::shared_ptr<engine::Sprite>& CandyIcon(int index);

// The candy's visible shape under `parent`, about `size` across, facing -z
// (towards whoever looks at the candy lock's face).
void BuildCandyShape(engine::World& w, engine::Transform& parent, CandyShape shape,
                     std::shared_ptr<engine::Material> material, float size, int layer);
