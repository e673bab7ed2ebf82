#pragma once
// The four kinds of vehicle modification. Values are stored, and the names are part of
// the store keys and of the garage's pending list, so neither may change.
#include <string>

namespace kw::game {

enum class ModificationType : int { Paint = 0, Rims = 1, Camber = 2, Suspension = 3 };

// "Paint", "Rims", "Camber", "Suspension"; a value outside the four kinds reads as its
// decimal number, so such a key is still stored and read back like any other.
std::string ModificationTypeName(ModificationType type);

}  // namespace kw::game
