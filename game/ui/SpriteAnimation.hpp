#pragma once
// A flip-book: an interface image shows `frames` in turn, `fps` a second
// of real time, so it runs on the pause screen too. It goes on from the
// next picture after being disabled and enabled again.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/routines/Routine.hpp"

namespace engine {
class Image;
struct Sprite;
}  // namespace engine

class SpriteAnimation : public engine::Component {
 public:
  engine::Ref<engine::Image> image;
  std::vector<std::shared_ptr<engine::Sprite>> frames;
  float fps = 0;

  void OnEnable() override;

 private:
  engine::Routine Flip();

  float delay = 0;
  int32_t index = 0;
};
