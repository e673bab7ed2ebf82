#pragma once
// The Bullet objects behind the engine's physics, for the car kit, which drives a Bullet
// raycast vehicle on the engine's bodies. Not part of what the game sees.
class btActionInterface;
class btDiscreteDynamicsWorld;
class btRigidBody;

namespace kw::engine {

class PhysicsWorld;
class Rigidbody;

struct BulletBridge {
  // The Bullet body, created on first need; nullptr while the component is not live.
  static btRigidBody* Body(Rigidbody& body);
  static btDiscreteDynamicsWorld* World(PhysicsWorld& world);
  // Extra Bullet actions (the kit's vehicles), stepped with the world while `owner`'s
  // body is in it, in the order added, at the start of each step (before integration,
  // unlike Bullet's own actions). The world never owns them.
  static void AddAction(PhysicsWorld& world, btActionInterface* action, Rigidbody* owner);
  static void RemoveAction(PhysicsWorld& world, btActionInterface* action);
  // False once the owner's body has left the world (the action was dropped with it).
  static bool HasAction(const PhysicsWorld& world, btActionInterface* action);
};

}  // namespace kw::engine
