#include "content/scenes/DisplayStand.h"

#include <cmath>

#include "api/carkit.h"

namespace kw::content {

void DisplayStand::LateUpdate() {
  for (Transform* child : transform().children()) {
    Object& vehicle = child->gameObject();
    if (!vehicle.activeSelf()) continue;
    auto* car = vehicle.GetComponent<kit::CarController>();
    if (!car) continue;
    Vector3 p = child->localPosition();
    float lift = car->standingLift();
    // Only a change moves the body: a kinematic body moved by code is pushed to physics.
    if (std::fabs(p.y - lift) > 1e-5f) child->SetLocalPosition({p.x, lift, p.z});
  }
}

}  // namespace kw::content
