#pragma once
// The game's small static helpers, one header per family, gathered here.
#include "game/foundation/ExtensionsColor.hpp"
#include "game/foundation/ExtensionsNumeric.hpp"
#include "game/foundation/ExtensionsPhysics2D.hpp"
#include "game/foundation/ExtensionsSettings.hpp"
#include "game/foundation/ExtensionsSound.hpp"
