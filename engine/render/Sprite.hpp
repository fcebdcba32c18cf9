#pragma once
// A picture to draw: a texture (or a part of it) with its size in world
// units. Shared through std::shared_ptr by sprite renderers and interface
// images.
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/Math.hpp"
#include "engine/render/Texture.hpp"

namespace engine {

struct Sprite {
  std::string name;
  std::shared_ptr<Texture> texture;
  // Part of the texture, in texture coordinates: x, y of the bottom-left
  // corner, then width and height.
  Vec4 uvRect{0, 0, 1, 1};
  // Texture pixels per world unit; 0 means the sprite is 1 x 1 unit.
  float pixelsPerUnit = 0;

  // Size in world units at scale 1.
  Vec2 Size() const;

  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, std::string name = {});
  // A sprite of the procedural texture of that name (see Texture), 1 x 1 unit.
  static std::shared_ptr<Sprite> Named(std::string_view name);
};

}  // namespace engine
