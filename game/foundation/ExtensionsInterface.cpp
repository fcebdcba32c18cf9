/*
 * The group functions walk their list and write straight through the references, so the list
 * itself stays constant while the elements it points at change. UpdateSprite and UpdateImage
 * instead set both the picture and the colour of a single element.
 */
#include "game/foundation/ExtensionsInterface.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

namespace Extensions {

void UpdateTextColor(const std::vector<engine::Ref<engine::Text>>& t, const engine::Color& color) {
  for (const auto& text : t) text->color = color;
}

void UpdateImageColor(const std::vector<engine::Ref<engine::Image>>& img, const engine::Color& color) {
  for (const auto& image : img) image->color = color;
}

void UpdateSpriteColor(const std::vector<engine::Ref<engine::SpriteRenderer>>& r, const engine::Color& color) {
  for (const auto& renderer : r) renderer->color = color;
}

void UpdateSprite(engine::SpriteRenderer& render, std::shared_ptr<engine::Sprite> sprite, const engine::Color& color) {
  // Moving the by-value pointer hands over its share of the sprite without another reference-count
  // change.
  render.sprite = std::move(sprite);
  render.color = color;
}

void UpdateImage(engine::Image& image, std::shared_ptr<engine::Sprite> sprite, const engine::Color& color) {
  image.sprite = std::move(sprite);
  image.color = color;
}

void SetActive(const std::vector<engine::Ref<engine::Transform>>& ts, bool value) {
  for (const auto& t : ts) t->sceneObject().SetActive(value);
}

}  // namespace Extensions
