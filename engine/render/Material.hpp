#pragma once
// How a surface looks: a colour (alpha below 1 draws it see-through), a
// glow that ignores the lights, and an optional texture multiplied in.
// Materials are shared by renderers through std::shared_ptr; changing a
// shared material changes every renderer that uses it.
#include <memory>
#include <string>

#include "engine/math/Color.hpp"
#include "engine/render/Texture.hpp"

namespace engine {

struct Material {
  std::string name;
  Color color = Color::White();
  // Added after lighting, so it shows in the dark.
  Color emission = Color::Black();
  std::shared_ptr<Texture> texture;
  // Ignores lights and fog: drawn at its colour (signs, glows, screens).
  bool unlit = false;

  bool IsTransparent() const { return color.a < 1.0f; }

  static std::shared_ptr<Material> Create(Color color, std::string name = {}) {
    auto m = std::make_shared<Material>();
    m->color = color;
    m->name = std::move(name);
    return m;
  }
  std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }
};

}  // namespace engine
