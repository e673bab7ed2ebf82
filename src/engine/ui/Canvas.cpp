#include "engine/ui/Canvas.h"

#include <algorithm>

namespace kw::engine {

namespace {
std::vector<Canvas*>& LiveList() {
  static std::vector<Canvas*> list;
  return list;
}
uint64_t gNextSerial = 0;
}  // namespace

Canvas::Canvas() : Component(Kind::Canvas), serial_(gNextSerial++) {}
Canvas::~Canvas() { std::erase(LiveList(), this); }

void Canvas::OnEnable() {
  auto& l = LiveList();
  if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
}
void Canvas::OnDisable() { std::erase(LiveList(), this); }

const std::vector<Canvas*>& Canvas::Live() { return LiveList(); }

}  // namespace kw::engine
