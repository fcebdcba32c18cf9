/*
 * A record variant picks its clip, by random draw or by index, and hands it with the final volume
 * and pitch to Apply, which fills in the source and starts it. The PlaySound variants move the
 * transform through MovedSource and then delegate to the matching Play.
 */
#include "game/foundation/ExtensionsSound.hpp"

#include "engine/core/Error.hpp"
#include "engine/core/Random.hpp"

namespace Extensions {
namespace {

const engine::ClipRef& RandomClip(const SFX& sfx) {
  // The upper bound is excluded, so three clips give index 0, 1 or 2. For an empty record the draw
  // gives 0 and At raises.
  int32_t i = engine::Random::Shared().Range(0, static_cast<int32_t>(sfx.clip.size()));
  return engine::At(sfx.clip, i);
}

void Apply(engine::AudioSource& source, const SFX& sfx, const engine::ClipRef& clip, float volume,
           float pitch) {
  source.loop = sfx.loop;
  source.clip = clip;
  source.volume = volume;
  source.pitch = pitch;
  source.Play();
}

engine::AudioSource& MovedSource(const DynamicAudioSource& source, engine::Vec3 position) {
  source.sourceTransform->SetPosition(position);
  return source.source.Checked();
}

}  // namespace

void Play(engine::AudioSource& source, const engine::ClipRef& clip) {
  // Volume, pitch and loop keep whatever was last set on the source.
  source.clip = clip;
  source.Play();
}

void Play(engine::AudioSource& source, const engine::ClipRef& clip, float volume, float pitch) {
  source.clip = clip;
  source.volume = volume;
  source.pitch = pitch;
  source.Play();
}

void Play(engine::AudioSource& source, const SFX& sfx) {
  if (sfx.clip.empty()) return;
  Apply(source, sfx, RandomClip(sfx), sfx.volume, sfx.pitch);
}

void Play(engine::AudioSource& source, const SFX& sfx, float volume_multiplier) {
  // The clip is chosen before Apply is entered, which is why an error raised here leaves the
  // source untouched.
  Apply(source, sfx, RandomClip(sfx), sfx.volume * volume_multiplier, sfx.pitch);
}

void Play(engine::AudioSource& source, const SFX& sfx, float volume_multiplier, float pitch) {
  Apply(source, sfx, RandomClip(sfx), sfx.volume * volume_multiplier, pitch);
}

// The argument's type selects the overload: 1 is a clip index, 1.0f a volume multiplier.
void Play(engine::AudioSource& source, const SFX& sfx, int index) {
  Apply(source, sfx, engine::At(sfx.clip, index), sfx.volume, sfx.pitch);
}

void PlaySound(const DynamicAudioSource& source, const engine::ClipRef& clip, engine::Vec3 position) {
  Play(MovedSource(source, position), clip);
}

void PlaySound(const DynamicAudioSource& source, const engine::ClipRef& clip, engine::Vec3 position,
               float volume, float pitch) {
  Play(MovedSource(source, position), clip, volume, pitch);
}

void PlaySound(const DynamicAudioSource& source, const SFX& sfx, engine::Vec3 position) {
  // Tested here as well as in Play, since otherwise the transform would move for a record without
  // clips.
  if (sfx.clip.empty()) return;
  Play(MovedSource(source, position), sfx);
}

void PlaySound(const DynamicAudioSource& source, const SFX& sfx, engine::Vec3 position,
               float volume_multiplier) {
  Play(MovedSource(source, position), sfx, volume_multiplier);
}

void PlaySound(const DynamicAudioSource& source, const SFX& sfx, engine::Vec3 position,
               float volume_multiplier, float pitch) {
  Play(MovedSource(source, position), sfx, volume_multiplier, pitch);
}

void PlaySound(const DynamicAudioSource& source, const SFX& sfx, engine::Vec3 position, int index) {
  Play(MovedSource(source, position), sfx, index);
}

}  // namespace Extensions
