#pragma once
// An engine with the physics world stepping, and small builders for bodies and
// colliders. Frames are 1/50 s, so every frame runs exactly one physics step.
#include <string>
#include <vector>

#include "api/engine.h"
#include "support/EngineFixture.h"

namespace kw::test {

// Counts every contact callback its object receives, with the other side's name.
class ContactRecorder : public engine::Behaviour {
 public:
  struct Entry {
    std::string kind;   // "CollisionEnter", "CollisionExit", "TriggerEnter", "TriggerExit"
    std::string other;  // the other side's object name
  };
  std::vector<Entry> entries;
  engine::Collision lastCollision;

  void OnCollisionEnter(const engine::Collision& c) override {
    entries.push_back({"CollisionEnter", c.gameObject->name()});
    lastCollision = c;
  }
  void OnCollisionExit(const engine::Collision& c) override { entries.push_back({"CollisionExit", c.gameObject->name()}); }
  void OnTriggerEnter(engine::Collider& o) override { entries.push_back({"TriggerEnter", o.gameObject().name()}); }
  void OnTriggerExit(engine::Collider& o) override { entries.push_back({"TriggerExit", o.gameObject().name()}); }

  int Count(const std::string& kind) const {
    int n = 0;
    for (auto& e : entries) n += e.kind == kind;
    return n;
  }
};

class PhysicsFixture : public EngineFixture {
 public:
  static constexpr float kStep = 0.02f;

  PhysicsFixture() {
    engine::PhysicsWorld::Instance().Reset();
    runtime().AddService(&engine::PhysicsWorld::Instance());
  }
  ~PhysicsFixture() override { runtime().RemoveService(&engine::PhysicsWorld::Instance()); }

  engine::PhysicsWorld& world() { return engine::PhysicsWorld::Instance(); }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) Frame(kStep);
  }

  engine::Object* Ground(float y = 0.0f) {
    auto* o = engine::Object::Create("Ground");
    o->transform().SetPosition({0, y - 0.5f, 0});
    o->AddComponent<engine::BoxCollider>()->size = {40, 1, 40};
    return o;
  }
  engine::Object* Box(const std::string& name, engine::Vector3 pos, engine::Vector3 size, float mass) {
    auto* o = engine::Object::Create(name);
    o->transform().SetPosition(pos);
    o->AddComponent<engine::BoxCollider>()->size = size;
    if (mass > 0) o->AddComponent<engine::Rigidbody>()->SetMass(mass);
    return o;
  }
  engine::Object* Ball(const std::string& name, engine::Vector3 pos, float radius = 0.5f, float mass = 1.0f) {
    auto* o = engine::Object::Create(name);
    o->transform().SetPosition(pos);
    o->AddComponent<engine::SphereCollider>()->radius = radius;
    o->AddComponent<engine::Rigidbody>()->SetMass(mass);
    return o;
  }
};

}  // namespace kw::test
