#include "content/Scenes.h"

namespace kw::content {

void BuildVehiclesScene() { BuildPlaceholderScene("vehicles"); }

}  // namespace kw::content
