#pragma once
// Recolouring and switching whole groups of interface elements at once, as
// the blink effects do. Lists are handled in order; an empty reference in a
// list raises MissingReference there, after the elements before it were
// changed and before those after it are.
#include <memory>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/math/Color.hpp"

namespace engine {
class Image;
struct Sprite;
class SpriteRenderer;
class Text;
class Transform;
}  // namespace engine

namespace Extensions {

void UpdateTextColor(const std::vector<engine::Ref<engine::Text>>& t, const engine::Color& color);
void UpdateImageColor(const std::vector<engine::Ref<engine::Image>>& img, const engine::Color& color);
void UpdateSpriteColor(const std::vector<engine::Ref<engine::SpriteRenderer>>& r, const engine::Color& color);
// The picture first, then the colour.
void UpdateSprite(engine::SpriteRenderer& render, std::shared_ptr<engine::Sprite> sprite, const engine::Color& color);
void UpdateImage(engine::Image& image, std::shared_ptr<engine::Sprite> sprite, const engine::Color& color);
// Activates or deactivates the scene object of every transform.
void SetActive(const std::vector<engine::Ref<engine::Transform>>& ts, bool value);

}  // namespace Extensions
