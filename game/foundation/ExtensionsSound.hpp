#pragma once
// Playing clips and sound-effect records on an audio source. Every variant
// applies its settings and then starts playback. A record's clip is drawn
// from the shared generator, one integer draw per playback, even when the
// record has a single clip, so the sequence of draws does not depend on
// how many clips a designer gave.
//
// Play(source, sfx) and PlaySound(source, sfx, position) do nothing at all
// for a record without clips. The other record variants raise
// engine::IndexOutOfRange for it, as for an index outside the record, and
// then leave the source as it was; the PlaySound variants move the
// transform first.
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/math/Math.hpp"
#include "game/foundation/SFX.hpp"

namespace Extensions {

void Play(engine::AudioSource& source, const engine::ClipRef& clip);
void Play(engine::AudioSource& source, const engine::ClipRef& clip, float volume, float pitch = 1);
void Play(engine::AudioSource& source, const SFX& sfx);
void Play(engine::AudioSource& source, const SFX& sfx, float volume_multiplier);
void Play(engine::AudioSource& source, const SFX& sfx, float volume_multiplier, float pitch);
void Play(engine::AudioSource& source, const SFX& sfx, int index);

// The same, on a DynamicAudioSource moved to `position` first. An empty
// reference in the record raises engine::MissingReference.
void PlaySound(const DynamicAudioSource& source, const engine::ClipRef& clip, engine::Vec3 position);
void PlaySound(const DynamicAudioSource& source, const engine::ClipRef& clip, engine::Vec3 position,
               float volume, float pitch = 1);
void PlaySound(const DynamicAudioSource& source, const SFX& sfx, engine::Vec3 position);
void PlaySound(const DynamicAudioSource& source, const SFX& sfx, engine::Vec3 position,
               float volume_multiplier);
void PlaySound(const DynamicAudioSource& source, const SFX& sfx, engine::Vec3 position,
               float volume_multiplier, float pitch);
void PlaySound(const DynamicAudioSource& source, const SFX& sfx, engine::Vec3 position, int index);

}  // namespace Extensions
