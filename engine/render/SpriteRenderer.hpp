#pragma once
// Draws a sprite tinted by a colour, either laid flat on the object's local
// xz plane (the top of the picture towards local +z, seen from above) or as
// a billboard turned to face the camera. Sprites are unlit by default: they
// show at their colour in the dark. Drawn see-through, after solid things.
#include <memory>

#include "engine/math/Color.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Sprite.hpp"

namespace engine {

class SpriteRenderer : public Renderer {
 public:
  SpriteRenderer() = default;
  explicit SpriteRenderer(std::shared_ptr<Sprite> sprite) : sprite(std::move(sprite)) {}

  std::shared_ptr<Sprite> sprite;  // null draws nothing
  Color color = Color::White();
  bool billboard = false;
  bool flipX = false;
  bool flipY = false;
  // Lit by the scene's lights and darkened by fog, like a surface.
  bool lit = false;

  Bounds WorldBounds() const override;
};

}  // namespace engine
