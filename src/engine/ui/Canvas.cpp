/*
 * Keeps the list behind Live(): OnEnable adds a canvas once however often it runs, and OnDisable
 * and the destructor remove it, so the list holds no pointer to a destroyed canvas.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

namespace kw::engine {

namespace {
std::vector<Canvas*>& LiveCanvases() {
  static std::vector<Canvas*> list;
  return list;
}
uint64_t gNextSerial = 0;
}  // namespace

Canvas::Canvas() : Component(Kind::Canvas), serial_(gNextSerial++) {}
Canvas::~Canvas() { std::erase(LiveCanvases(), this); }

void Canvas::OnEnable() {
  auto& l = LiveCanvases();
  if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
}
void Canvas::OnDisable() { std::erase(LiveCanvases(), this); }

const std::vector<Canvas*>& Canvas::Live() { return LiveCanvases(); }

}  // namespace kw::engine
