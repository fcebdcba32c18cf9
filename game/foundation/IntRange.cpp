/*
 * Draws from the shared generator: bounds 0 and 3 give 0, 1 or 2.
 */
#include "game/foundation/IntRange.hpp"

#include "engine/core/Random.hpp"

int32_t IntRange::Value() const { return engine::Random::Shared().Range(min, max); }
