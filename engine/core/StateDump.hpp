#pragma once
// A text picture of a world's state: one line per scene object, in creation
// order, with its path in the hierarchy, its active flags and its local and
// world placement (floats written exactly). Two runs that should behave the
// same can be compared with diff.
#include <string>

namespace engine {

class World;

std::string DumpWorldState(const World& world);

}  // namespace engine
