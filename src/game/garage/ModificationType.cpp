/*
 * Maps a modification kind to its fixed text.
 */
#include "game/garage/ModificationType.h"

namespace kw::game {

std::string ModificationTypeName(ModificationType type) {
  switch (type) {
    case ModificationType::Paint: return "Paint";
    case ModificationType::Rims: return "Rims";
    case ModificationType::Camber: return "Camber";
    case ModificationType::Suspension: return "Suspension";
  }
  // A cast value such as 7 matches no case and gives "7".
  return std::to_string(static_cast<int>(type));
}

}  // namespace kw::game
