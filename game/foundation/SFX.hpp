#pragma once
// Sound-effect records as designers edit them. An SFX is a set of
// interchangeable clips played with one volume, pitch and loop setting; a
// DynamicAudioSource is a source together with the transform that carries
// it, so a sound can be moved before it plays. Playback is in
// ExtensionsSound.hpp.
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Transform.hpp"

struct SFX {
  std::vector<engine::ClipRef> clip;
  float volume = 1;  // 0..1 in the level editor
  float pitch = 1;   // -3..3 in the level editor
  bool loop = false;
};

struct DynamicAudioSource {
  engine::Ref<engine::AudioSource> source;
  engine::Ref<engine::Transform> sourceTransform;
};
