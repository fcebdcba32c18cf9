/*
 * Only Value draws from the shared generator; Average is plain arithmetic, 3.5 for bounds 2 and 5.
 */
#include "game/foundation/FloatRange.hpp"

#include "engine/core/Random.hpp"

float FloatRange::Value() const { return engine::Random::Shared().Range(min, max); }

float FloatRange::ClampedValue() const { return max < min ? min : max; }

float FloatRange::Average() const { return (min + max) * 0.5f; }
