// Bodies: freezes, the kinematic switch, forces, scale and code-moved geometry.
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsFixture.h"

namespace kw::test {
namespace {

using namespace kw::engine;

class RigidbodyTest : public PhysicsFixture {};

// The speeds are set before the freeze and the force is added after it, so both the motion the
// body already has and a new push must be held.
TEST_F(RigidbodyTest, FreezingEveryAxisHoldsTheBodyStill) {
  Object* box = Box("Box", {1, 5, 2}, {1, 1, 1}, 10);
  auto* rb = box->GetComponent<Rigidbody>();
  rb->SetVelocity({3, 4, 5});
  rb->SetAngularVelocity({1, 2, 3});
  rb->SetConstraints(RigidbodyConstraints::FreezeAll);
  Steps(2);
  rb->AddForce({1000, 1000, 1000});
  Steps(50);
  Vector3 p = box->transform().position();
  EXPECT_NEAR(p.x, 1.0f, 1e-4f);
  EXPECT_NEAR(p.y, 5.0f, 1e-4f);
  EXPECT_NEAR(p.z, 2.0f, 1e-4f);
  EXPECT_LT(Quaternion::Angle(box->transform().rotation(), Quaternion{}), 0.01f);

  // Unfreezing gives gravity back.
  rb->SetConstraints(RigidbodyConstraints::None);
  // 25 steps are 0.5 s, a fall of about 1.3 from y = 5. If the old upward speed of 4 came back on
  // release, the box would be near 5.7 instead and the check would fail.
  Steps(25);
  EXPECT_LT(box->transform().position().y, 4.0f);
}

TEST_F(RigidbodyTest, FreezingOneAxisKeepsTheOthersFree) {
  Object* box = Box("Box", {0, 5, 0}, {1, 1, 1}, 1);
  auto* rb = box->GetComponent<Rigidbody>();
  rb->SetConstraints(RigidbodyConstraints::FreezePositionY);
  rb->SetVelocity({2, 0, 0});
  // 50 steps are 1 s, so 2 units per second along x ends at x = 2, while a box free in y would
  // have fallen about 5.
  Steps(50);
  EXPECT_NEAR(box->transform().position().y, 5.0f, 1e-4f);
  EXPECT_NEAR(box->transform().position().x, 2.0f, 0.05f);
}

TEST_F(RigidbodyTest, KinematicBodyIgnoresForcesAndPushesWhenMoved) {
  Ground();
  Object* pusher = Box("Pusher", {0, 0.5f, 0}, {1, 1, 1}, 100);
  auto* rb = pusher->GetComponent<Rigidbody>();
  rb->SetIsKinematic(true);
  // The pusher's right face is at x = 0.5 and the crate's left face at 0.7, so they start apart
  // and the crate moves only once the pusher has covered the gap of 0.2.
  Object* crate = Box("Crate", {1.2f, 0.5f, 0}, {1, 1, 1}, 5);
  Steps(10);
  for (int i = 0; i < 50; ++i) {
    rb->AddForce({0, 0, 5000});
    rb->AddForce({0, 0, 100}, ForceMode::Impulse);
    Steps(1);
  }
  EXPECT_NEAR(pusher->transform().position().z, 0.0f, 1e-5f);
  EXPECT_NEAR(pusher->transform().position().y, 0.5f, 1e-5f);  // no gravity either

  // Moved by code, it shoves the crate along +x.
  for (int i = 1; i <= 50; ++i) {
    // The last position is x = 1, which puts the pusher's face at 1.5 and the crate's centre at
    // 2.0 or beyond. The check asks for 1.9 to allow slight overlap.
    pusher->transform().SetPosition({i * 0.02f, 0.5f, 0});
    Steps(1);
  }
  EXPECT_GT(crate->transform().position().x, 1.9f);

  // Back to dynamic: it falls again under gravity when lifted.
  rb->SetIsKinematic(false);
  // x = -5 is clear of the crate but still above the ground. 30 steps are 0.6 s, a fall of about
  // 1.8 from y = 3.
  pusher->transform().SetPosition({-5, 3, 0});
  Steps(30);
  EXPECT_LT(pusher->transform().position().y, 2.0f);
}

TEST_F(RigidbodyTest, ForceModesAndAForceActsForOneStepOnly) {
  world().SetGravity({0, 0, 0});
  struct Case {
    ForceMode mode;
    float expectedVelocity;  // for 10 units on a 2 kg body, after the next step
  };
  // With a step of 0.02 s the rows give 0.1, 0.2, 5 and 10: the first two modes are scaled by the
  // step, and Force and Impulse are divided by the mass of 2.
  const Case cases[] = {
      {ForceMode::Force, 10.0f / 2.0f * kStep},
      {ForceMode::Acceleration, 10.0f * kStep},
      {ForceMode::Impulse, 10.0f / 2.0f},
      {ForceMode::VelocityChange, 10.0f},
  };
  for (const Case& c : cases) {
    Object* box = Box("Box", {0, 0, 0}, {1, 1, 1}, 2);
    auto* rb = box->GetComponent<Rigidbody>();
    Steps(1);
    rb->AddForce({0, 10, 0}, c.mode);
    Steps(1);
    EXPECT_NEAR(rb->velocity().y, c.expectedVelocity, 1e-4f) << static_cast<int>(c.mode);
    Steps(20);  // nothing more: the force was for that step
    EXPECT_NEAR(rb->velocity().y, c.expectedVelocity, 1e-4f) << static_cast<int>(c.mode);
    // At 0.1 per second the first box has moved only about 0.04 after 21 steps, so the next one,
    // made at the origin, would overlap it if it stayed active.
    box->SetActive(false);
  }
}

TEST_F(RigidbodyTest, UpwardForceInFixedUpdateLiftsOnlyWhileApplied) {
  struct Thruster : Behaviour {
    int steps = 0;
    void FixedUpdate() override {
      // The push is twice the weight of the 2 kg box, so gravity takes half of it and g upward
      // remains. The counter ends it after ten calls.
      if (steps++ < 10) GetComponent<Rigidbody>()->AddForce({0, 2 * 9.81f * 2, 0});
    }
  };
  Object* box = Box("Box", {0, 10, 0}, {1, 1, 1}, 2);
  box->AddComponent<Thruster>();
  auto* rb = box->GetComponent<Rigidbody>();
  Frame(kStep);  // Start runs after this frame's step, which fell freely
  float v0 = rb->velocity().y;
  Steps(10);     // net upward acceleration g for 10 steps
  EXPECT_NEAR(rb->velocity().y - v0, 9.81f * 0.2f, 0.01f);
  Steps(10);  // then gravity alone
  // Ten steps of net g upward add 9.81 * 0.2 = 1.962, and ten steps of gravity alone take the same
  // away, so the speed is back at v0.
  EXPECT_NEAR(rb->velocity().y - v0, 0.0f, 0.01f);
}

TEST_F(RigidbodyTest, CompoundBodyFromChildCollidersFollowsItsScale) {
  Ground();
  // A layout root at 0.34 scale: its static block and a body inside scale with it.
  auto* layout = Object::Create("Layout");
  auto* block = Object::Create("Block", layout);
  block->transform().SetLocalPosition({0, 0.5f, 0});
  block->AddComponent<BoxCollider>()->size = {2, 1, 2};
  // The scale is set after the collider was added, so the collider has to follow it. The block's
  // top, at local height 1, comes to 0.34, and the ball of radius 0.25 rests on that at 0.59.
  layout->transform().SetLocalScale({0.34f, 0.34f, 0.34f});
  Object* ball = Ball("Ball", {0, 2, 0}, 0.25f);
  Steps(100);
  EXPECT_NEAR(ball->transform().position().y, 0.34f + 0.25f, 0.02f);

  // Two child boxes side by side make one body that lands level on both.
  auto* cart = Object::Create("Cart");
  cart->transform().SetPosition({5, 1, 0});
  // The body has no collider of its own and the child boxes are added after it. With a half height
  // of 0.25 they hold the cart's origin at 0.25.
  cart->AddComponent<Rigidbody>()->SetMass(50);
  for (float x : {-1.0f, 1.0f}) {
    auto* part = Object::Create("Part", cart);
    part->transform().SetLocalPosition({x, 0, 0});
    part->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
  }
  Steps(100);
  EXPECT_NEAR(cart->transform().position().y, 0.25f, 0.02f);
  EXPECT_NEAR(cart->transform().position().x, 5.0f, 0.02f);
  EXPECT_LT(Quaternion::Angle(cart->transform().rotation(), Quaternion{}), 1.0f);
}

TEST_F(RigidbodyTest, CodeMovedStaticGeometryAndRaycasts) {
  Object* wall = Box("Wall", {0, 1, 10}, {4, 2, 0.5f}, 0);
  RaycastHit hit;
  ASSERT_TRUE(world().Raycast({0, 1, 0}, {0, 0, 1}, 50, hit));
  // A mass of 0 makes Box add no Rigidbody. The wall's near face is at 10 - 0.5 / 2 = 9.75.
  EXPECT_NEAR(hit.distance, 9.75f, 1e-3f);
  EXPECT_EQ(hit.collider, wall->GetComponent<BoxCollider>());
  EXPECT_LT(hit.normal.z, -0.99f);

  wall->transform().SetPosition({0, 1, 20});
  Steps(1);
  ASSERT_TRUE(world().Raycast({0, 1, 0}, {0, 0, 1}, 50, hit));
  EXPECT_NEAR(hit.distance, 19.75f, 1e-3f);
  // A range of 10 ends short of the moved wall at 19.75, but a shape left behind at 9.75 would
  // still be hit.
  EXPECT_FALSE(world().Raycast({0, 1, 0}, {0, 0, 1}, 10, hit));

  // Triggers are seen only when asked; a body can be skipped.
  Object* zone = Box("Zone", {0, 1, 5}, {1, 1, 1}, 0);
  zone->GetComponent<BoxCollider>()->isTrigger = true;
  ASSERT_TRUE(world().Raycast({0, 1, 0}, {0, 0, 1}, 50, hit));
  EXPECT_EQ(hit.collider, wall->GetComponent<BoxCollider>());
  ASSERT_TRUE(world().Raycast({0, 1, 0}, {0, 0, 1}, 50, hit, nullptr, true));
  EXPECT_EQ(hit.collider, zone->GetComponent<BoxCollider>());
  Object* box = Box("Crate", {0, 1, 3}, {1, 1, 1}, 1);
  ASSERT_TRUE(world().Raycast({0, 1, 0}, {0, 0, 1}, 50, hit));
  EXPECT_EQ(hit.rigidbody, box->GetComponent<Rigidbody>());
  // The crate's near face at z = 2.5 comes first on the ray. With its body skipped and triggers
  // left out, the ray passes crate and zone and reaches the wall.
  ASSERT_TRUE(world().Raycast({0, 1, 0}, {0, 0, 1}, 50, hit, box->GetComponent<Rigidbody>()));
  EXPECT_EQ(hit.collider, wall->GetComponent<BoxCollider>());
}

TEST_F(RigidbodyTest, SceneLoadGivesAFreshWorldAndKeepsPersistentBodies) {
  runtime().RegisterScene("A", 0, [] {
    auto* g = Object::Create("Ground");
    g->AddComponent<BoxCollider>()->size = {10, 1, 10};
  });
  runtime().RegisterScene("B", 1, [] {});
  ASSERT_TRUE(runtime().Boot("A"));
  Object* keeper = Ball("Keeper", {0, 5, 0});
  Object::DontDestroyOnLoad(keeper);
  // Gravity is changed so that the later check for -9.81 shows the scene load restoring it.
  world().SetGravity({0, -1, 0});
  Steps(5);
  EXPECT_EQ(world().colliderCount(), 2u);
  SceneManager::LoadScene("B");
  Frame(kStep);
  EXPECT_EQ(world().colliderCount(), 1u);
  EXPECT_EQ(world().bodyCount(), 1u);
  EXPECT_NEAR(world().gravity().y, -9.81f, 1e-6f);
  float y = keeper->transform().position().y;
  Steps(10);
  // Ten steps under full gravity drop a body by over 0.2 even from rest, while gravity left at -1
  // would give only about 0.04.
  EXPECT_LT(keeper->transform().position().y, y - 0.1f);  // still simulated in the new world
}

}  // namespace
}  // namespace kw::test
