#pragma once
// The first level whose course runs under a roof (a tunnel's: a box lifted well off the
// ground that nothing collides with), found in the committed layouts so a new set of
// layouts keeps the tests on a roof.
#include <cmath>

#include "content/levels/LayoutBuilder.h"
#include "content/levels/LevelLayout.h"

namespace kw::test {

struct RoofedLevel {
  int index = -1;               // the layout's index (the HUD shows index + 1)
  engine::Vector3 roofCentre;   // in metres, as the level scene builds it
  float metresToFinish = 0;     // from the roof's middle to the finish, straight
};

inline RoofedLevel FirstRoofedLevel() {
  namespace levels = content::levels;
  for (int i = 0; i <= 500; ++i) {
    const levels::LevelLayout* l = levels::SceneLayout(i);
    if (!l) continue;
    for (const levels::Prop& p : l->props) {
      // Its underside above the tallest vehicle's roof (layout units), over a lane.
      if (p.solid || p.kind != levels::PropKind::Box || p.pose.pos.y < 8 || p.size.x < 8 || p.size.z < 20) continue;
      engine::Vector3 centre = (p.pose.pos + engine::Vector3{0, p.size.y * 0.5f, 0}) * levels::kLayoutScale;
      engine::Vector3 finish = l->finish.pose.pos * levels::kLayoutScale;
      float dx = finish.x - centre.x, dz = finish.z - centre.z;
      return {i, centre, std::sqrt(dx * dx + dz * dz)};
    }
  }
  return {};
}

}  // namespace kw::test
