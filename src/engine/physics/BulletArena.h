#pragma once
// Where Bullet's memory comes from: one block reserved up front, handed out in
// power-of-two size classes whose freed pieces are kept for reuse. Bullet allocates
// per contact pair (a compound's child algorithms and manifold list, each new pair's
// manifold slot) and grows its island and solver buffers as contacts come and go; with
// this, a level that fits the reserve steps without touching the C heap. Requests
// larger than the biggest class (the collision configuration's own pools), and any once
// the reserve is used up, go to malloc as before.
//
// Process-wide, like Bullet's allocator hook it sets. Installed by the physics world
// before it makes anything of Bullet's; memory Bullet took earlier is still freed right.
#include <cstddef>
#include <cstdint>

namespace kw::engine {

class BulletArena {
 public:
  // Enough for the densest level, a car among 200 obstacles and its triggers, with its
  // scene reloaded many times: about 0.4 MB of it is in use there.
  static constexpr size_t kDefaultReserve = 2u << 20;
  static constexpr size_t kLargestClass = 128u << 10;

  struct Stats {
    size_t reserve = 0;       // bytes set aside
    size_t carved = 0;        // bytes of the reserve handed out at least once
    size_t inUse = 0;         // bytes of class blocks held by Bullet now
    uint64_t fromHeap = 0;    // allocations that went to malloc (large, or the reserve full)
  };

  // Reserves `bytes` and routes Bullet's allocations here. Later calls do nothing.
  static void Install(size_t bytes = kDefaultReserve);
  static bool installed();
  static Stats stats();
};

}  // namespace kw::engine
