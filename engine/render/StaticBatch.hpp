#pragma once
// Merges the meshes of renderers that will never move into a few large
// meshes, one per material and kind of shading, each drawn by one new
// renderer. A browser's software rasteriser pays a fixed price for every
// instance of an instanced draw, as if each were a draw of its own, so a
// maze of thousands of small pieces costs it more in draws than in pixels;
// merged, the same triangles go in a handful of draws.
//
// The picture stays the same: corners are carried into place with each
// piece's own matrix, normals as the scene shader would carry them, and a
// mirrored piece's triangles are turned so that culling keeps the same
// faces. What is given up is the pieces' independence: the originals are
// switched off (SetEnabled(false)), and moving, recolouring (other than
// through their shared material) or switching one of them on again later
// is not followed. Only solid mesh renderers that are enabled and active
// are merged; see-through ones stay as they are, since they are drawn one
// by one far to near.
#include <string>
#include <vector>

namespace engine {

class MeshRenderer;
class Transform;
class World;

struct StaticBatch {
  // Merges `renderers` into new objects under `parent` (or at the root),
  // named after `name` and their material, each placed at the middle of
  // what it draws so that the near-to-far order of the drawing still
  // works. Returns the new renderers; the merged ones are switched off.
  static std::vector<MeshRenderer*> Combine(World& world, const std::vector<MeshRenderer*>& renderers,
                                            Transform* parent, const std::string& name);
};

}  // namespace engine
