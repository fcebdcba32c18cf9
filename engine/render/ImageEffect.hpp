#pragma once
// A component on a camera's object that is handed the camera's finished
// image (after post-processing) and a destination to write its result to.
// Effects on the drawing camera run in component order, each reading what
// the previous one wrote. An effect that writes nothing to the destination
// leaves it black.
#include "engine/core/Component.hpp"
#include "engine/render/RenderTexture.hpp"

namespace engine {

class ImageEffect : public Component {
 public:
  virtual void OnRenderImage(RenderTexture& source, RenderTexture& destination) = 0;
};

}  // namespace engine
