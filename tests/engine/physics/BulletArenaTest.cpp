// Bullet's memory comes from the physics world's reserve: contact pairs that come and
// go reuse it instead of reaching the heap, and a scene reload gives it all back.
#include "engine/core/Runtime.h"
#include "engine/physics/BulletArena.h"
#include "engine/physics/PhysicsFixture.h"

namespace kw::test {
namespace {

using namespace kw::engine;

class BulletArenaTest : public PhysicsFixture {};

TEST_F(BulletArenaTest, PairsThatComeAndGoReuseTheReserve) {
  ASSERT_TRUE(BulletArena::installed());
  Ground();
  // A two-box compound body, like a car's chassis, against two separate blocks.
  auto* car = Object::Create("Car");
  car->transform().SetPosition({0, 0.6f, 0});
  car->AddComponent<Rigidbody>()->SetMass(100);
  car->AddComponent<BoxCollider>()->size = {1.6f, 0.5f, 4};
  auto* cabin = car->AddComponent<BoxCollider>();
  cabin->size = {1.4f, 0.5f, 2};
  cabin->center = {0, 0.5f, 0};
  Box("BlockA", {0, 0.5f, 4}, {1, 1, 1}, 0);
  Box("BlockB", {0, 0.5f, -4}, {1, 1, 1}, 0);
  auto* rec = car->AddComponent<ContactRecorder>();
  auto* rb = car->GetComponent<Rigidbody>();

  // Back and forth between the blocks: every lap forms and ends pairs with each block.
  auto lap = [&] {
    for (float v : {4.0f, -4.0f}) {
      for (int i = 0; i < 75; ++i) {
        rb->SetVelocity({0, rb->velocity().y, v});
        Steps(1);
      }
    }
  };
  lap();
  const int touchesAfterFirst = rec->Count("CollisionEnter");
  const BulletArena::Stats warm = BulletArena::stats();
  for (int i = 0; i < 4; ++i) lap();
  const BulletArena::Stats after = BulletArena::stats();

  EXPECT_GE(rec->Count("CollisionEnter") - touchesAfterFirst, 8) << "the laps must touch both blocks";
  EXPECT_EQ(after.carved, warm.carved) << "new pairs took fresh memory instead of the freed blocks";
  EXPECT_EQ(after.fromHeap, warm.fromHeap) << "new pairs reached the heap";
  EXPECT_LE(after.inUse, warm.inUse + 4096);
}

TEST_F(BulletArenaTest, AReloadGivesTheSceneMemoryBack) {
  runtime().RegisterScene("blocks", 0, [this] {
    Ground();
    for (int i = 0; i < 50; ++i) Box("Block" + std::to_string(i), {static_cast<float>(i) * 2 - 50, 0.5f, 3}, {1, 1, 1}, 0);
    Ball("Ball", {0, 2, 0});
  });
  auto reload = [&] {
    runtime().RequestLoad(runtime().FindScene("blocks"));
    Steps(10);
  };
  reload();
  reload();
  const BulletArena::Stats loaded = BulletArena::stats();
  for (int round = 0; round < 3; ++round) reload();
  EXPECT_EQ(BulletArena::stats().inUse, loaded.inUse);
  EXPECT_EQ(BulletArena::stats().carved, loaded.carved) << "a reload left memory behind";
  EXPECT_EQ(BulletArena::stats().fromHeap, loaded.fromHeap);
}

}  // namespace
}  // namespace kw::test
