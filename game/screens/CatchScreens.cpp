#include "game/screens/CatchScreens.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Time.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Outline.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/audio/EnableSFX.hpp"
#include "game/sounds/Sounds.hpp"
#include "game/screens/UiKit.hpp"
#include "game/flow/GameManager.hpp"
#include "game/ui/CanvasAlphaFade.hpp"
#include "game/ui/TitleFX.hpp"

using engine::Color;
using engine::Vec2;

namespace {

// ---- the face

float Hash(int x, int y) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

// Smooth noise in [0, 1] over cells of `cell` pixels.
float Noise(float x, float y, float cell) {
  const float gx = x / cell, gy = y / cell;
  const int ix = static_cast<int>(std::floor(gx)), iy = static_cast<int>(std::floor(gy));
  const float fx = gx - static_cast<float>(ix), fy = gy - static_cast<float>(iy);
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float a = Hash(ix, iy), b = Hash(ix + 1, iy), c = Hash(ix, iy + 1), d = Hash(ix + 1, iy + 1);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

struct Rgb {
  float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// One pixel of the face; (x, y) from the centre, y down, the height 1.
Rgb FacePixel(float x, float y, float px, float py) {
  const float mottle = Noise(px, py, 9) * 0.6f + Noise(px, py, 3) * 0.4f;
  Rgb c{0.045f, 0.008f, 0.008f};  // the dark behind the head
  // The head: an egg, wider at the brow, lit faintly from above.
  const float hx = x / (0.66f - 0.08f * y), hy = (y - 0.06f) / 0.78f;
  const float head = hx * hx + hy * hy;
  if (head < 1) {
    const float shade = (1 - head) * (0.75f - 0.35f * y);
    Rgb skin{0.05f + 0.1f * shade, 0.045f + 0.085f * shade, 0.05f + 0.09f * shade};
    skin = Mix(skin, Rgb{0.02f, 0.015f, 0.02f}, (mottle - 0.35f) * 1.4f);
    // Cracks: thin dark seams where the coarse noise crosses a level.
    const float seam = std::abs(Noise(px + 500, py, 14) - 0.5f);
    if (seam < 0.018f) skin = Mix(skin, Rgb{0.0f, 0.0f, 0.0f}, 1 - seam / 0.018f);
    c = Mix(skin, c, (head - 0.92f) / 0.08f);
    // The brow: a heavy dark band over the eyes.
    const float brow = std::abs(y + 0.2f + 0.3f * x * x) + std::max(0.0f, std::abs(x) - 0.4f);
    if (brow < 0.06f) c = Mix(c, Rgb{0.01f, 0.01f, 0.012f}, (1 - brow / 0.06f) * 0.8f);
  }
  // Sockets, eyes and their glow, slanted up at the outer corners.
  for (float side : {-1.0f, 1.0f}) {
    const float ex = (x - side * 0.25f), ey = (y + 0.08f - side * ex * 0.3f);
    const float socket = (ex / 0.17f) * (ex / 0.17f) + (ey / 0.1f) * (ey / 0.1f);
    if (socket < 1) c = Mix(c, Rgb{0.005f, 0.0f, 0.0f}, (1 - socket) * 2.5f);
    const float d = std::sqrt((ex / 1.6f) * (ex / 1.6f) + ey * ey);
    const float glow = std::exp(-d * 16.0f);
    c = {c.r + glow * 0.55f, c.g + glow * 0.03f, c.b + glow * 0.02f};
    const float eye = (ex / 0.07f) * (ex / 0.07f) + (ey / 0.045f) * (ey / 0.045f);
    if (eye < 1) {
      Rgb iris = Mix(Rgb{1.0f, 0.85f, 0.55f}, Rgb{0.9f, 0.06f, 0.02f}, eye * 1.3f);
      if (std::abs(ex) < 0.008f + 0.01f * (1 - eye)) iris = Mix(iris, Rgb{0.15f, 0.0f, 0.0f}, 0.85f);  // the slit
      c = Mix(c, iris, (1 - eye) * 4);
    }
  }
  // The grin: corners pulled far up, a black gap with pale teeth.
  const float half = 0.44f;
  if (std::abs(x) < half) {
    const float k = x / half;
    const float upper = 0.25f - 0.2f * k * k * k * k - 0.06f * k * k;
    const float lower = upper + 0.16f * (1 - k * k);
    if (y > upper && y < lower) {
      Rgb mouth{0.07f, 0.0f, 0.0f};
      const float tooth = 0.045f;
      const float t = std::fmod((x + half) / tooth, 1.0f);
      const float point = 1 - std::abs(2 * t - 1);
      const float gap = lower - upper;
      if (y - upper < gap * 0.55f * point) mouth = Mix(Rgb{0.78f, 0.72f, 0.58f}, Rgb{0.4f, 0.33f, 0.22f}, mottle);
      if (lower - y < gap * 0.4f * point) mouth = Mix(Rgb{0.7f, 0.64f, 0.5f}, Rgb{0.35f, 0.28f, 0.2f}, mottle);
      c = mouth;
    }
  }
  // A red darkening towards the edges of the screen.
  const float r = std::sqrt(x * x * 0.5f + y * y);
  return Mix(c, Rgb{0.12f, 0.0f, 0.0f}, (r - 0.45f) * 1.2f);
}

// ---- behaviour of the screens

// Shakes an element hard for a moment when it comes up, then lets it rest
// where it was. Real time; its own jitter, so the game's draws are not
// touched by a screen.
class ScareShake : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> rect;
  float amount = 40;
  float seconds = 0.6f;

  void Awake() override { home_ = rect->AnchoredPosition(); }
  void OnEnable() override { StartRoutine(Shake()); }
  void OnDisable() override { rect->SetAnchoredPosition(home_); }

 private:
  engine::Routine Shake() {
    float elapsed = 0;
    while (elapsed < seconds) {
      const float amp = amount * (1 - elapsed / seconds);
      // Drawn one after the other: the order of a call's arguments is the
      // compiler's, and the browser build's differs from the native one's.
      const float dx = Jitter() * amp;
      const float dy = Jitter() * amp;
      rect->SetAnchoredPosition(home_ + Vec2(dx, dy));
      co_await engine::NextFrame();
      elapsed += engine::Time::UnscaledDeltaTime();
    }
    rect->SetAnchoredPosition(home_);
  }
  float Jitter() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<float>(state_ >> 8) / 8388608.0f - 1.0f;
  }

  Vec2 home_{0, 0};
  uint32_t state_ = 12345;
};

// Fades the group in when enabled, holds, then fades it out. Hold and
// fade lengths in real seconds.
void FadeInHoldOut(CanvasAlphaFade& fade, float in, float hold, float out) {
  fade.autoRun = true;
  fade.resetOnDisable = true;
  fade.targetAlpha = 1;
  fade.transitionDuration = in;
  fade.invokeDelay = hold;
  engine::Ref<CanvasAlphaFade> self(fade);
  fade.OnFadeCompleteDelayed.AddListener([self, out] {
    // Only after the fade in; the fade out ends here too.
    if (self->group->alpha > 0.5f) self->FadeTo(0, 0, out);
  });
}

// A title whose outline glitches. The glitch starts with the title's first
// frame and ends with the screen, so each showing gets a fresh title.
class GlitchTitle : public engine::Component {
 public:
  std::string text;
  int fontSize = 150;
  Color color = uikit::kInk;
  Color glitch{0.8f, 0.02f, 0.02f, 0.85f};
  Vec2 pos{0, 0};
  // How far the copy behind jumps, on top of its resting offset.
  FloatRange shiftX{4, 16};
  FloatRange shiftY{6, 20};

  void OnEnable() override {
    if (title_) world().Destroy(title_->sceneObject());
    engine::RectTransform& r = uikit::Rect(world(), "Title", transform(), {0.5f, 0.5f}, pos, {1700, 220});
    uikit::Label(r, text, fontSize, color, true);
    engine::Outline& outline = r.sceneObject().AddComponent<engine::Outline>();
    outline.effectColor = glitch;
    outline.effectDistance = {4, -4};
    TitleFX& fx = r.sceneObject().AddComponent<TitleFX>();
    fx.outline = outline;
    fx.shiftX = shiftX;
    fx.shiftY = shiftY;
    fx.shiftDuration = {0.04f, 0.12f};
    fx.shiftDelay = {0.08f, 0.3f};
    title_ = r;
  }

 private:
  engine::Ref<engine::RectTransform> title_;
};

// The line under the scare: the hearts still left, read a frame after the
// catch has taken one.
class LivesLeftLine : public engine::Component {
 public:
  engine::Ref<GameManager> manager;
  engine::Ref<engine::Text> line;

  void OnEnable() override {
    line->text = "";
    StartRoutine(Fill());
  }

 private:
  engine::Routine Fill() {
    co_await engine::NextFrame();
    const int left = manager->PlayerLifes() + 1;
    line->text = std::to_string(left) + (left == 1 ? " life left" : " lives left");
  }
};

std::string Clock(double seconds) {
  const int total = static_cast<int>(seconds);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d:%02d", total / 60, total % 60);
  return buf;
}

// How the run ended, written when the final screen comes up.
class RunSummary : public engine::Component {
 public:
  engine::Ref<GameManager> manager;
  engine::Ref<engine::Text> line;
  int catches = 1;

  void OnEnable() override {
    line->text = "Caught " + std::to_string(catches) + (catches == 1 ? " time" : " times") +
                 ", with no lives left.\nYou lasted " + Clock(manager->GameTime()) +
                 " in the maze.\n\nThe maze starts over...";
  }
};

// The face filling the screen, shaking, with the sting and the title.
engine::RectTransform& BuildScare(engine::World& w, engine::Transform& parent, const char* name, float hold) {
  engine::RectTransform& root = uikit::Stretch(w, name, parent);
  engine::CanvasGroup& group = root.sceneObject().AddComponent<engine::CanvasGroup>();
  group.alpha = 0;
  CanvasAlphaFade& fade = root.sceneObject().AddComponent<CanvasAlphaFade>();
  fade.group = group;
  FadeInHoldOut(fade, 0.06f, hold, 0.4f);
  uikit::Picture(uikit::Stretch(w, "Dark", root.transform()), Color(0, 0, 0, 1), nullptr, true);
  // A little larger than the screen, so the shake never shows an edge.
  engine::RectTransform& face = uikit::Stretch(w, "Face", root.transform());
  face.SetSizeDelta({160, 90});
  uikit::Picture(face, Color::White(), engine::Sprite::Create(EnemyFaceTexture(), "enemy face"));
  ScareShake& shake = face.sceneObject().AddComponent<ScareShake>();
  shake.rect = face;
  EnableSFX& sting = root.sceneObject().AddComponent<EnableSFX>();
  sting.soundEffect.clip = {sounds::ScareSting()};
  return root;
}

}  // namespace

std::shared_ptr<engine::Texture> EnemyFaceTexture() {
  static const std::shared_ptr<engine::Texture> texture = [] {
    const int width = 480, height = 270;
    std::vector<uint8_t> rgba(static_cast<std::size_t>(width * height * 4));
    for (int j = 0; j < height; ++j) {
      for (int i = 0; i < width; ++i) {
        const float x = (static_cast<float>(i) + 0.5f - width * 0.5f) / height;
        const float y = (static_cast<float>(j) + 0.5f - height * 0.5f) / height;
        const Rgb c = FacePixel(x, y, static_cast<float>(i), static_cast<float>(j));
        uint8_t* p = &rgba[static_cast<std::size_t>((j * width + i) * 4)];
        p[0] = static_cast<uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255);
        p[1] = static_cast<uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255);
        p[2] = static_cast<uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255);
        p[3] = 255;
      }
    }
    auto t = std::make_shared<engine::Texture>(width, height, std::move(rgba));
    t->name = "enemy face";
    return t;
  }();
  return texture;
}

void BuildCatchScreens(engine::World& w, engine::Transform& canvas, GameManager& gm, const LevelData& level,
                       LevelScreens& screens) {
  // A catch with lives left: the face for most of the scare's two seconds.
  engine::RectTransform& scare = BuildScare(w, canvas, "Jump Scare", 1.35f);
  GlitchTitle& caught = scare.sceneObject().AddComponent<GlitchTitle>();
  caught.text = "CAUGHT";
  caught.pos = {0, 360};
  engine::RectTransform& left = uikit::Rect(w, "Lives Left", scare.transform(), {0.5f, 0.5f}, {0, -470}, {1200, 80});
  LivesLeftLine& line = scare.sceneObject().AddComponent<LivesLeftLine>();
  line.manager = gm;
  line.line = uikit::Label(left, "", 54, uikit::kInk, true);
  scare.sceneObject().SetActive(false);
  screens.jumpScare = &scare.sceneObject();

  // The last catch: the face, then a card with how the run ended.
  engine::RectTransform& final = uikit::Stretch(w, "Jump Scare Final", canvas);
  BuildScare(w, final.transform(), "Scare", 1.0f);
  engine::RectTransform& card = uikit::Stretch(w, "Card", final.transform());
  engine::CanvasGroup& cardGroup = card.sceneObject().AddComponent<engine::CanvasGroup>();
  cardGroup.alpha = 0;
  CanvasAlphaFade& cardFade = card.sceneObject().AddComponent<CanvasAlphaFade>();
  cardFade.group = cardGroup;
  cardFade.autoRun = true;
  cardFade.resetOnDisable = true;
  cardFade.startDelay = 1.2f;
  cardFade.transitionDuration = 0.6f;
  uikit::Picture(uikit::Stretch(w, "Dark", card.transform()), Color(0.02f, 0, 0, 1), nullptr, true);
  GlitchTitle& over = card.sceneObject().AddComponent<GlitchTitle>();
  over.text = "NO WAY OUT";
  over.color = uikit::kBlood;
  // A dark blood shadow under the red that twitches sideways: a pale copy
  // jumping up and right read as a grey ghost of the words.
  over.glitch = Color(0.3f, 0.0f, 0.0f, 1);
  over.shiftX = {3, 9};
  over.shiftY = {-2, 2};
  over.pos = {0, 200};
  engine::RectTransform& summary = uikit::Rect(w, "Summary", card.transform(), {0.5f, 0.5f}, {0, -120}, {1400, 300});
  RunSummary& run = card.sceneObject().AddComponent<RunSummary>();
  run.manager = gm;
  run.line = uikit::Label(summary, "", 52, uikit::kInk, false, engine::TextAnchor::UpperCenter);
  run.catches = level.gameManager.playerLifes + 1;
  final.sceneObject().SetActive(false);
  screens.jumpScareFinal = &final.sceneObject();
}
