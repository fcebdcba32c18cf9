/*
 * Reads go to the settings store on every call and are checked there, since the class itself keeps
 * only the change counter. Each setter writes its key first and bumps the counter afterwards, so a
 * reader that sees a new count finds the new value already stored. ApplyAudio goes the other way:
 * it copies the three volumes into a world's mixer and leaves the counter alone.
 */
#include "game/flow/PlayerSettings.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/World.hpp"
#include "engine/storage/Settings.hpp"

namespace {

using Kind = engine::SettingsStore::ValueKind;

// A flag stored as the integer 1 or 0; anything else is the default.
bool GetFlag(const char* key, bool fallback) {
  // The kind is checked before the read so that a text or a float under the key falls back instead
  // of being read as an integer.
  if (engine::Settings::Store().KindOf(key) != Kind::Int) return fallback;
  const int32_t v = engine::Settings::GetInt(key);
  return v == 0 || v == 1 ? v == 1 : fallback;
}

}  // namespace

const char* PlayerSettings::VolumeKey(Volume which) {
  switch (which) {
    case Volume::Master: return kMasterVolumeKey;
    case Volume::Music: return kMusicVolumeKey;
    case Volume::Effects: return kEffectsVolumeKey;
  }
  // Reached only by a value cast from outside the enumerators.
  return kMasterVolumeKey;
}

float PlayerSettings::GetVolume(Volume which) {
  const char* key = VolumeKey(which);
  float v = 1;
  // `--set-setting volume-music=0` stores a whole number.
  switch (engine::Settings::Store().KindOf(key)) {
    case Kind::Float: v = engine::Settings::GetFloat(key, 1); break;
    case Kind::Int: v = static_cast<float>(engine::Settings::GetInt(key, 1)); break;
    default: break;
  }
  // Tested before the clamp, whose comparisons are false for NaN and would let it through. An
  // infinity of either sign also reads as 1.
  if (!std::isfinite(v)) return 1;
  return std::clamp(v, 0.0f, 1.0f);
}

void PlayerSettings::SetVolume(Volume which, float value) {
  if (!std::isfinite(value)) value = 1;
  // Kept to a hundredth, so that key steps of a tenth add up exactly.
  value = std::round(std::clamp(value, 0.0f, 1.0f) * 100.0f) / 100.0f;
  // A drag goes over the same value many times; each write is a synced one.
  const bool stored = engine::Settings::Store().KindOf(VolumeKey(which)) != engine::SettingsStore::ValueKind::None;
  // A missing key reads as 1, so without the stored test choosing 1 on an empty store would write
  // nothing. Exact comparison works because of the rounding: 0.756 and 0.758 both become 0.76.
  if (stored && GetVolume(which) == value) return;
  engine::Settings::SetFloat(VolumeKey(which), value);
  ++generation_;
}

bool PlayerSettings::Hints() { return GetFlag(kHintsKey, true); }

// Unlike SetVolume, this writes and bumps the counter even when the value is unchanged.
void PlayerSettings::SetHints(bool on) {
  engine::Settings::SetInt(kHintsKey, on ? 1 : 0);
  ++generation_;
}

PlayerSettings::PictureQuality PlayerSettings::GetPictureQuality() {
  return engine::Settings::GetString(kPictureQualityKey) == "light" ? PictureQuality::Light : PictureQuality::Full;
}

void PlayerSettings::SetPictureQuality(PictureQuality quality) {
  engine::Settings::SetString(kPictureQualityKey, PictureQualityName(quality));
  ++generation_;
}

const char* PlayerSettings::PictureQualityName(PictureQuality quality) {
  return quality == PictureQuality::Light ? "light" : "full";
}

bool PlayerSettings::FrameRateShown() { return GetFlag(kFrameRateKey, false); }

void PlayerSettings::SetFrameRateShown(bool shown) {
  engine::Settings::SetInt(kFrameRateKey, shown ? 1 : 0);
  ++generation_;
}

void PlayerSettings::ApplyAudio(engine::World& world) {
  engine::AudioSystem& audio = world.GetSystem<engine::AudioSystem>();
  audio.volume = GetVolume(Volume::Master);
  audio.SetGroupVolume(engine::AudioGroup::Music, GetVolume(Volume::Music));
  audio.SetGroupVolume(engine::AudioGroup::Effects, GetVolume(Volume::Effects));
}

