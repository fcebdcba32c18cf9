#pragma once
// The player's own choices, kept as stored settings so that they hold across
// runs (and a browser's reloads, whose storage keeps the same store):
//
//   volume-master, volume-music, volume-effects   floats 0..1, default 1
//   hints             integer 1 (first-run hints shown, the default) or 0
//   picture-quality   text "full" (the default) or "light"
//   frame-rate        integer 1 (the readout in a corner) or 0 (the default)
// (The difficulty, beside them, is game/flow/DifficultyChoice.hpp's.)
//
// A value that is missing, of the wrong kind or out of range reads as its
// default (a volume out of range is clamped), so a hand-edited store cannot
// break the game. Every change bumps Generation(), which the scene's
// SettingsApplier watches to apply it in the same frame.
#include <cstdint>
#include <string>

namespace engine {
class World;
}

class PlayerSettings {
 public:
  static constexpr const char* kMasterVolumeKey = "volume-master";
  static constexpr const char* kMusicVolumeKey = "volume-music";
  static constexpr const char* kEffectsVolumeKey = "volume-effects";
  static constexpr const char* kHintsKey = "hints";
  static constexpr const char* kPictureQualityKey = "picture-quality";
  static constexpr const char* kFrameRateKey = "frame-rate";

  enum class Volume { Master, Music, Effects };
  enum class PictureQuality { Full, Light };

  static float GetVolume(Volume which);
  static void SetVolume(Volume which, float value);
  static const char* VolumeKey(Volume which);

  static bool Hints();
  static void SetHints(bool on);

  static PictureQuality GetPictureQuality();
  static void SetPictureQuality(PictureQuality quality);
  static const char* PictureQualityName(PictureQuality quality);

  static bool FrameRateShown();
  static void SetFrameRateShown(bool shown);

  // Counts the changes made through this class in this run.
  static uint64_t Generation() { return generation_; }

  // Sets the world's mixer volumes from the stored ones.
  static void ApplyAudio(engine::World& world);

 private:
  static inline uint64_t generation_ = 0;
};
