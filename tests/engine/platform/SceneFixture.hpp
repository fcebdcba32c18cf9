#pragma once
// A world drawn for real through an offscreen GL context, small enough to
// read back quickly. Tests skip when no context can be made.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/World.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/RenderSystem.hpp"

namespace engine::testing {

struct Pixel {
  int r = 0, g = 0, b = 0;
  bool IsGrey(int tolerance = 3) const {
    return std::abs(r - g) <= tolerance && std::abs(g - b) <= tolerance && std::abs(r - b) <= tolerance;
  }
  int Brightness() const { return r + g + b; }
};

inline std::ostream& operator<<(std::ostream& os, const Pixel& p) {
  return os << "(" << p.r << ", " << p.g << ", " << p.b << ")";
}

class SceneTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 160;
  static constexpr int kHeight = 120;

  void SetUp() override {
    PlatformOptions options;
    options.offscreen = true;
    options.width = kWidth;
    options.height = kHeight;
    platform_ = std::make_unique<Platform>(options);
    if (!platform_->CanDraw()) GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
    world_ = std::make_unique<World>(WorldOptions{1.0 / 60});
  }

  void TearDown() override {
    world_.reset();  // GPU objects go while the context lives
    platform_.reset();
  }

  World& world() { return *world_; }
  RenderSystem& render() { return world_->GetSystem<RenderSystem>(); }

  // A camera 10 above the origin looking straight down, north up the picture.
  Camera& TopCamera(float height = 10) {
    auto& o = world_->CreateObject("Camera");
    o.transform().SetPosition({0, height, 0});
    o.transform().SetRotation(math::LookRotation({0, -1, 0}, {0, 0, 1}));
    auto& cam = o.AddComponent<Camera>();
    cam.backgroundColor = Color::Black();
    return cam;
  }

  MeshRenderer& Box(const char* name, Vec3 position, Vec3 scale, Color color) {
    auto& o = world_->CreateObject(name);
    o.transform().SetPosition(position);
    o.transform().SetLocalScale(scale);
    return o.AddComponent<MeshRenderer>(Mesh::Primitive(PrimitiveType::Box), Material::Create(color, name));
  }

  // The usual scene: a dark floor, a red box 3 east of the middle, a light.
  void DarkFloorAndRedBox() {
    Box("Floor", {0, -0.05f, 0}, {30, 0.1f, 30}, Color{0.3f, 0.3f, 0.3f});
    redBox_ = &Box("RedBox", {3, 0.5f, 0}, {1.5f, 1, 1.5f}, Color::Red());
    auto& lo = world_->CreateObject("Light");
    lo.transform().SetPosition({0, 5, 0});
    auto& light = lo.AddComponent<Light>();
    light.range = 25;
    light.intensity = 1.5f;
    light_ = &light;
    render().settings.fog = false;
  }

  // Shows the previous frame and draws the next; its pixels stay readable
  // until the next call.
  void Frame() {
    if (drawn_) platform_->Present();
    platform_->PumpEvents(*world_);
    world_->Step();
    drawn_ = true;
    read_ = false;
  }

  // The pixel at a screen point (origin bottom-left, y up) of the last frame.
  Pixel At(int x, int y) {
    if (!read_) {
      int w = 0, h = 0;
      pixels_.clear();
      EXPECT_TRUE(render().ReadPixels(pixels_, w, h));
      EXPECT_EQ(w, kWidth);
      EXPECT_EQ(h, kHeight);
      read_ = true;
    }
    int row = kHeight - 1 - y;
    auto i = static_cast<std::size_t>((row * kWidth + x) * 4);
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
  }
  Pixel At(Vec3 screen) { return At(static_cast<int>(screen.x), static_cast<int>(screen.y)); }
  Pixel AtWorld(Camera& cam, Vec3 world) { return At(cam.WorldToScreenPoint(world)); }

  std::unique_ptr<Platform> platform_;
  std::unique_ptr<World> world_;
  MeshRenderer* redBox_ = nullptr;
  Light* light_ = nullptr;

 private:
  std::vector<uint8_t> pixels_;
  bool read_ = false;
  bool drawn_ = false;
};

inline bool IsRed(const Pixel& p) { return p.r > 80 && p.g < p.r / 4 && p.b < p.r / 4; }

}  // namespace engine::testing
