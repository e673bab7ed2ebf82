/*
 * Pushes the car it finds in the scene upwards, whatever touched it; without one nothing happens.
 */
#include "game/level/triggers/forceBlast.h"

#include "api/carkit.h"

namespace kw::game {

void forceBlast::OnCollisionEnter(const Collision&) {
  auto* car = FindObjectOfType<kit::CarController>();
  if (Rigidbody* body = car ? car->rigidbody() : nullptr) body->AddForce(Vector3::Up() * power, ForceMode::Force);
}

}  // namespace kw::game
