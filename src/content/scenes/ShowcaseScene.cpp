#include "content/Scenes.h"

namespace kw::content {

void BuildShowcaseScene() { BuildPlaceholderScene("showcase"); }

}  // namespace kw::content
