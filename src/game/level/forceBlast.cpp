/*
 * Any collision pushes the car the search finds upwards, whatever was hit; without a car or body
 * nothing happens.
 */
#include "game/level/forceBlast.h"

#include "platform/carkit.h"

namespace kw::game {

void forceBlast::OnCollisionEnter(const Collision&) {
  auto* car = FindObjectOfType<kit::CarController>();
  if (Rigidbody* body = car ? car->rigidbody() : nullptr) body->AddForce(Vector3::Up() * power, ForceMode::Force);
}

}  // namespace kw::game
