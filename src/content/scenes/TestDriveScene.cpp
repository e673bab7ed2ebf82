#include "content/Scenes.h"

namespace kw::content {

void BuildTestDriveScene() { BuildPlaceholderScene("testdrive"); }

}  // namespace kw::content
