#pragma once
// The game's application icon, composed from the icon atlas: the steering wheel in dark
// slate on an amber rounded tile, the game's primary colours. Rendered at any size for
// the desktop's icon theme (smaller sizes are averaged down, larger ones filtered up).
#include <cstdint>
#include <vector>

namespace kw::engine {

class AppIcon {
 public:
  // The sizes a desktop's icon theme looks for.
  static const std::vector<int>& Sizes();
  // RGBA rows from the top, `size` x `size`, straight (not premultiplied) alpha.
  static std::vector<uint8_t> Render(int size);
};

}  // namespace kw::engine
