#pragma once
// Draws the world in step 9 of the frame, when a graphics device is attached:
//   1. the highest-depth enabled camera draws the scene: solid things
//      batched by mesh (one instanced draw per mesh and texture) near to
//      far, then see-through things far to near; lit per pixel by a few
//      lights, darkened by fog with distance; no camera draws black;
//   2. debug lines, when switched on;
//   3. post-processing of the active volume (saturation, lens distortion,
//      chromatic aberration) and the edge smoothing of the settings, in one
//      pass, then the camera's image effects in order; a volume that holds
//      the scene skips step 1 and reuses the last scene image;
//   4. the overlays (the interface canvas) over the finished picture;
//   5. the picture ends in the window's back buffer, shown by the platform.
// Without post-processing or image effects the scene is drawn straight into
// the window; otherwise into an image of its own first.
//
// Renderers and lights register themselves while enabled and active; the
// system never owns them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/WorldSystem.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Math.hpp"

namespace engine {

class Camera;
class Light;
class Renderer;
class RenderTexture;
struct RenderBackend;

// The look of the scene: a dark night by default.
struct RenderSettings {
  Color ambientLight{0.045f, 0.045f, 0.06f, 1};
  bool fog = true;
  Color fogColor = Color::Black();
  // Linear fog by distance from the camera: none before start, all at end.
  float fogStart = 7.0f;
  float fogEnd = 18.0f;
  // Smooths jagged edges in one pass over the finished image (the scene is
  // then drawn into an image first).
  bool antialiasing = false;
  // A shade over the top of the picture: `topShade` of every colour taken
  // away at the top edge, less and less (smoothly) down to nothing at
  // `topShadeReach`, a fraction of the height from the top. The scene's
  // shader darkens as it draws, which costs a software rasteriser far less
  // than blending a shade over half the screen afterwards.
  float topShade = 0;
  float topShadeReach = 0.5f;
};

struct RenderStats {
  int renderersDrawn = 0;
  int renderersCulled = 0;
  int drawCalls = 0;
  int lights = 0;
  // 1 when the frame showed a held scene image instead of drawing the scene.
  int heldFrames = 0;
};

class RenderSystem : public WorldSystem {
 public:
  static constexpr int kMaxLights = 8;

  explicit RenderSystem(World& world);
  ~RenderSystem() override;
  int Order() const override { return 100; }

  RenderSettings settings;
  // Draw the debug lines of the frame (engine/core/DebugDraw.hpp).
  bool debugDraw = false;
  // Draws a batch as copies of its mesh laid end to end in one plain draw,
  // each copy's placement and colours read from a texture, instead of as
  // one instanced draw. The picture is the same. SwiftShader, the software
  // device browsers fall back on, runs an instanced draw as one draw per
  // instance, which cost the browser build most of a maze frame; on the
  // desktop an instanced draw is the cheaper, so only the browser build
  // starts with it on.
#ifdef __EMSCRIPTEN__
  bool drawInstancesAsCopies = true;
#else
  bool drawInstancesAsCopies = false;
#endif

  // The drawable size in pixels: the window's, or the headless size. Cameras
  // report it as their pixel size.
  void SetScreenSize(int width, int height);
  int ScreenWidth() const { return width_; }
  int ScreenHeight() const { return height_; }

  // True while a graphics device is attached.
  bool CanDraw() const;
  // Builds every program the renderer can ask for (each combination of the
  // scene shader's switches, with every kind of light, and each finishing
  // pass), so a device that refuses one is found before a level needs it.
  // The names of those that fail; empty when all compile, or with no device.
  std::vector<std::string> CompileEveryProgram();
  // The camera that draws this frame, or null.
  Camera* DrawingCamera() const;

  // Called after the scene and post effects, in the order added, with the
  // context current, the window's framebuffer bound, viewport (0, 0, width,
  // height), depth test and face culling off and alpha blending on. An
  // exception ends only that overlay's call, logged. Lives as long as the
  // system.
  void AddOverlay(std::function<void(int width, int height)> overlay);

  // The last drawn frame as RGBA8, top row first. The frame is read from
  // the window until it is presented (Platform::Present), and from then on
  // only when `keepFrameImage` is set. False, with the reason in the log,
  // when there is no frame to read.
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;
  // Writes the last drawn frame as PNG (same rules as ReadPixels). False,
  // with the reason in the log, when there is none or the file cannot be
  // written.
  bool SaveScreenshot(const std::string& path) const;
  // Keep a copy of every drawn frame, readable after it was presented. Costs
  // one copy of the picture per frame.
  bool keepFrameImage = false;
  // Called by the platform once the frame was shown: the window's picture is
  // no longer readable.
  void FramePresented();

  const RenderStats& LastStats() const { return stats_; }

  void Draw() override;

  // ---- used by renderers
  void Register(Renderer& r);
  void Unregister(Renderer& r);
  void Register(Light& l);
  void Unregister(Light& l);
  void Register(Camera& c);
  void Unregister(Camera& c);
  const std::vector<Renderer*>& Renderers() const { return renderers_; }
  const std::vector<Light*>& Lights() const { return lights_; }
  const std::vector<Camera*>& Cameras() const { return cameras_; }

 private:
  // Into `target`, or into the window when null.
  void DrawScene(Camera& camera, RenderTexture* target);
  void BindTarget(RenderTexture* target);
  void CopyToScreen(RenderTexture& image);

  int width_ = 1280;
  int height_ = 720;
  std::vector<Renderer*> renderers_;
  std::vector<Light*> lights_;
  std::vector<Camera*> cameras_;  // in order of enabling
  std::vector<std::function<void(int, int)>> overlays_;
  std::unique_ptr<RenderBackend> backend_;
  RenderStats stats_;
  bool drewFrame_ = false;
  bool frameInImage_ = false;         // the backend's frame image holds it
  bool backBufferHoldsFrame_ = false; // not yet presented
  int frameWidth_ = 0, frameHeight_ = 0;
};

}  // namespace engine
