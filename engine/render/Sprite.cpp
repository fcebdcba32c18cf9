/*
 * Works out a sprite's world size and builds sprites around shared textures.
 */
#include "engine/render/Sprite.hpp"

namespace engine {

Vec2 Sprite::Size() const {
  if (pixelsPerUnit <= 0 || !texture) return {1, 1};
  // A 128-pixel-wide texture with uvRect.z 0.5 and 32 pixels per unit is 128 * 0.5 / 32 = 2 units
  // wide.
  return {static_cast<float>(texture->width()) * uvRect.z / pixelsPerUnit,
          static_cast<float>(texture->height()) * uvRect.w / pixelsPerUnit};
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, std::string name) {
  auto s = std::make_shared<Sprite>();
  s->texture = std::move(texture);
  s->name = name.empty() && s->texture ? s->texture->name : std::move(name);
  return s;
}

std::shared_ptr<Sprite> Sprite::Named(std::string_view name) {
  return Create(Texture::Procedural(name), std::string(name));
}

}  // namespace engine
