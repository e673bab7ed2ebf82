// Contact and trigger callbacks: who hears them, and when.
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsFixture.h"

namespace kw::test {
namespace {

using namespace kw::engine;

class ContactTest : public PhysicsFixture {};

TEST_F(ContactTest, EnterFiresOncePerTouchAndExitOnSeparation) {
  Object* ground = Ground();
  auto* groundRec = ground->AddComponent<ContactRecorder>();
  Object* ball = Ball("Ball", {0, 2, 0});
  auto* ballRec = ball->AddComponent<ContactRecorder>();

  Steps(150);  // falls, bounces a little, comes to rest
  EXPECT_EQ(ballRec->Count("CollisionEnter"), 1);
  EXPECT_EQ(groundRec->Count("CollisionEnter"), 1);
  EXPECT_EQ(ballRec->Count("CollisionExit"), 0);
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
  EXPECT_EQ(ballRec->entries[0].other, "Ground");
  EXPECT_EQ(groundRec->entries[0].other, "Ball");
  // Normals point from the other side towards the receiver: up for the ball.
  EXPECT_GT(ballRec->lastCollision.contactCount, 0);
  EXPECT_GT(ballRec->lastCollision.contacts[0].normal.y, 0.9f);
  EXPECT_LT(groundRec->lastCollision.contacts[0].normal.y, -0.9f);

  // Lift it clear by code: one exit each, then a second touch gives a second enter.
  ball->transform().SetPosition({0, 3, 0});
  ball->GetComponent<Rigidbody>()->SetVelocity({});
  Steps(5);
  EXPECT_EQ(ballRec->Count("CollisionExit"), 1);
  EXPECT_EQ(groundRec->Count("CollisionExit"), 1);
  Steps(150);
  EXPECT_EQ(ballRec->Count("CollisionEnter"), 2);
  EXPECT_EQ(ballRec->Count("CollisionExit"), 1);
}

TEST_F(ContactTest, TriggerEnterAndExitReachBothSidesAndTheBodyObject) {
  world().SetGravity({0, 0, 0});
  Object* zone = Box("Zone", {0, 0, 5}, {2, 2, 2}, 0);
  zone->GetComponent<BoxCollider>()->isTrigger = true;
  auto* zoneRec = zone->AddComponent<ContactRecorder>();

  // A body whose only collider sits on a child: the root hears as well.
  auto* car = Object::Create("Car");
  auto* carRec = car->AddComponent<ContactRecorder>();
  auto* rb = car->AddComponent<Rigidbody>();
  auto* bodyPart = Object::Create("Body", car);
  auto* partRec = bodyPart->AddComponent<ContactRecorder>();
  bodyPart->AddComponent<BoxCollider>()->size = {1, 1, 1};
  rb->SetVelocity({0, 0, 5});

  Steps(100);  // 10 m: through the zone and out
  EXPECT_GT(car->transform().position().z, 9.0f);
  for (auto* rec : {zoneRec, carRec, partRec}) {
    EXPECT_EQ(rec->Count("TriggerEnter"), 1);
    EXPECT_EQ(rec->Count("TriggerExit"), 1);
    EXPECT_EQ(rec->Count("CollisionEnter"), 0);
  }
  EXPECT_EQ(zoneRec->entries[0].other, "Body");  // the trigger is told the collider
  EXPECT_EQ(carRec->entries[0].other, "Zone");
  // A trigger never pushes: the body kept its speed.
  EXPECT_NEAR(rb->velocity().z, 5.0f, 1e-3f);
}

TEST_F(ContactTest, DisabledColliderGivesNoCallbacksAndEnablingTouchesAgain) {
  Object* ground = Ground();
  auto* groundRec = ground->AddComponent<ContactRecorder>();
  Object* ball = Ball("Ball", {0, 0.5f, 0});
  auto* ballRec = ball->AddComponent<ContactRecorder>();
  Steps(10);
  ASSERT_EQ(ballRec->Count("CollisionEnter"), 1);

  // Disabling drops the pair silently; the ball falls through the ground.
  ground->GetComponent<BoxCollider>()->SetEnabled(false);
  Steps(20);
  EXPECT_EQ(ballRec->Count("CollisionExit"), 0);
  EXPECT_EQ(groundRec->Count("CollisionExit"), 0);
  EXPECT_LT(ball->transform().position().y, 0.0f);

  // Back above, with the ground enabled again: a fresh enter.
  ball->transform().SetPosition({0, 0.6f, 0});
  ball->GetComponent<Rigidbody>()->SetVelocity({});
  ground->GetComponent<BoxCollider>()->SetEnabled(true);
  Steps(20);
  EXPECT_EQ(ballRec->Count("CollisionEnter"), 2);
}

TEST_F(ContactTest, DeactivatedObjectLeavesTheWorld) {
  Ground();
  Object* ball = Ball("Ball", {0, 3, 0});
  auto* rec = ball->AddComponent<ContactRecorder>();
  Steps(1);
  EXPECT_EQ(world().bodyCount(), 1u);
  ball->SetActive(false);
  EXPECT_EQ(world().bodyCount(), 0u);
  EXPECT_EQ(world().colliderCount(), 1u);
  Steps(100);
  EXPECT_EQ(rec->Count("CollisionEnter"), 0);
  EXPECT_NEAR(ball->transform().position().y, 3.0f, 0.1f);  // stood still while away
  ball->SetActive(true);
  Steps(100);
  EXPECT_EQ(rec->Count("CollisionEnter"), 1);
}

TEST_F(ContactTest, CollisionNamesTheOtherBodyAndItsTag) {
  world().SetGravity({0, 0, 0});
  Object* car = Box("Car", {0, 0.5f, 0}, {1, 1, 1}, 1200);
  car->SetTag("Player");
  Object* cone = Object::Create("Cone");
  cone->SetTag("Barrier");
  cone->transform().SetPosition({0, 0.5f, 3});
  cone->AddComponent<BoxCollider>()->size = {0.5f, 1, 0.5f};
  auto* carRec = car->AddComponent<ContactRecorder>();
  auto* coneRec = cone->AddComponent<ContactRecorder>();
  car->GetComponent<Rigidbody>()->SetVelocity({0, 0, 3});
  Steps(60);
  ASSERT_EQ(carRec->Count("CollisionEnter"), 1);
  EXPECT_EQ(carRec->entries[0].other, "Cone");
  EXPECT_EQ(carRec->lastCollision.gameObject->tag(), "Barrier");
  EXPECT_EQ(carRec->lastCollision.rigidbody, nullptr);
  ASSERT_EQ(coneRec->Count("CollisionEnter"), 1);
  EXPECT_EQ(coneRec->entries[0].other, "Car");
  EXPECT_LT(car->transform().position().z, 2.6f);  // stopped by the cone
}

TEST_F(ContactTest, TriggerRidingABodySensesStaticGeometry) {
  // A proximity volume on a moving body meets walls; its own body never counts.
  world().SetGravity({0, 0, 0});
  Object* wall = Box("Wall", {0, 0, 6}, {4, 2, 0.5f}, 0);
  auto* wallRec = wall->AddComponent<ContactRecorder>();
  Object* car = Box("Car", {0, 0, 0}, {1, 1, 2}, 100);
  auto* sensor = Object::Create("Sensor", car);
  sensor->transform().SetLocalPosition({0, 0, 1.5f});
  auto* sc = sensor->AddComponent<BoxCollider>();
  sc->size = {1.5f, 1, 2};
  sc->isTrigger = true;
  auto* sensorRec = sensor->AddComponent<ContactRecorder>();
  car->GetComponent<Rigidbody>()->SetVelocity({0, 0, 1});
  Steps(300);  // the sensor reaches the wall at 3.25 s, the car at 4.75 s
  EXPECT_EQ(sensorRec->Count("TriggerEnter"), 1);
  EXPECT_EQ(sensorRec->entries[0].other, "Wall");
  EXPECT_EQ(wallRec->Count("TriggerEnter"), 1);
  EXPECT_EQ(wallRec->Count("CollisionEnter"), 1);  // and then the car's own box
}

TEST_F(ContactTest, BodyTurnedKinematicInsideATriggerStaysInside) {
  world().SetGravity({0, 0, 0});
  Object* zone = Box("Finish", {0, 0, 3}, {3, 3, 3}, 0);
  zone->GetComponent<BoxCollider>()->isTrigger = true;
  auto* zoneRec = zone->AddComponent<ContactRecorder>();
  Object* car = Box("Car", {0, 0, 0}, {1, 1, 1}, 100);
  car->GetComponent<Rigidbody>()->SetVelocity({0, 0, 3});
  Steps(40);
  ASSERT_EQ(zoneRec->Count("TriggerEnter"), 1);
  car->GetComponent<Rigidbody>()->SetIsKinematic(true);
  Steps(20);
  EXPECT_EQ(zoneRec->Count("TriggerEnter"), 1);
  EXPECT_EQ(zoneRec->Count("TriggerExit"), 0);
  // Moved out by code, the kinematic body still leaves it.
  car->transform().SetPosition({0, 0, -10});
  Steps(2);
  EXPECT_EQ(zoneRec->Count("TriggerExit"), 1);
}

TEST_F(ContactTest, CallbackDisablingTheOtherColliderIsSafe) {
  // A handler that switches the touched collider off, as the direct clear does.
  struct Disabler : Behaviour {
    int enters = 0;
    void OnTriggerEnter(Collider& other) override {
      ++enters;
      other.SetEnabled(false);
    }
  };
  world().SetGravity({0, 0, 0});
  Object* zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, 0);
  zone->GetComponent<BoxCollider>()->isTrigger = true;
  auto* d = zone->AddComponent<Disabler>();
  Object* a = Ball("A", {0, 0, 0});
  auto* aRec = a->AddComponent<ContactRecorder>();
  Steps(3);
  EXPECT_EQ(d->enters, 1);
  EXPECT_EQ(aRec->Count("TriggerEnter"), 0);  // its collider left before its turn
  EXPECT_EQ(world().touchingPairCount(), 0u);
}

}  // namespace
}  // namespace kw::test
