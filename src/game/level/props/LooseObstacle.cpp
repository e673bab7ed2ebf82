#include "game/level/props/LooseObstacle.h"

#include "api/carkit.h"

namespace kw::game {

void LooseObstacle::Loosen(Vector3 velocity) {
  if (loose_) return;
  loose_ = true;
  if (auto* box = GetComponent<BoxCollider>(); box && reachDown > 0) {
    box->size.y += reachDown;
    box->center.y -= reachDown * 0.5f;
  }
  auto* body = gameObject().AddComponent<Rigidbody>();
  body->SetMass(mass);
  body->canSleep = true;
  body->angularDrag = 0.5f;
  body->SetVelocity(velocity);
}

void LooseObstacle::OnCollisionEnter(const Collision& collision) {
  Rigidbody* pusher = collision.rigidbody;
  if (loose_ || !pusher || pusher->isKinematic()) return;  // fixed and kinematic things do not push it over
  auto* car = pusher->gameObject().GetComponent<kit::CarController>();
  Vector3 push = car ? car->stepStartVelocity() : pusher->velocity();
  Loosen(push);
  if (car) {
    // A frozen body (the fatal hit) keeps still: its velocity is held by its freeze.
    pusher->SetVelocity(car->stepStartVelocity());
    pusher->SetAngularVelocity(car->stepStartAngularVelocity());
  }
}

}  // namespace kw::game
