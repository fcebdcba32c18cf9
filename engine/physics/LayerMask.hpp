#pragma once
// Layer masks: one bit per scene-object layer (0..31). A query given a mask
// sees only colliders whose object's layer bit is set in it.
#include <cstdint>

namespace engine {

using LayerMask = uint32_t;

// Rays that take the default mask pass through objects on this layer; the
// content puts trigger volumes there when a ray must not stop at them.
inline constexpr int kIgnoreRaycastLayer = 2;

inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
inline constexpr LayerMask kNoLayers = 0u;
inline constexpr LayerMask kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

// The mask holding one layer; empty for a layer outside 0..31.
constexpr LayerMask LayerToMask(int layer) {
  return (layer >= 0 && layer < 32) ? (1u << layer) : 0u;
}
constexpr bool MaskContains(LayerMask mask, int layer) { return (mask & LayerToMask(layer)) != 0; }

}  // namespace engine
