// A roof over the course (a tunnel's) never hides the player's vehicle: in each view,
// while it stands between the camera and the vehicle, the roof is drawn see-through;
// the rest of the time the level is drawn as built.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "api/carkit.h"
#include "app/lib/ClassPicture.h"
#include "app/lib/ProofReplay.h"
#include "game/level/cameras/SeeThrough.h"
#include "game/level/run/finishscript.h"
#include "game/state/LevelScenes.h"
#include "game/state/PrefKeys.h"
#include "support/GameFixture.h"
#include "support/RoofedLevel.h"

namespace kw::test {
namespace {

using engine::Prefs;
using engine::Vector3;

float DrawnAlpha(const engine::MeshRenderer& r) {
  float a = 1;
  for (const auto& m : r.materials) a = std::min(a, m->transparent || m->color().a < 0.999f ? m->color().a : 1.0f);
  return a;
}

class SeeThroughTest : public GameFixture {};

TEST_F(SeeThroughTest, ARoofOverTheVehicleIsSeeThroughInEachView) {
  const RoofedLevel roofed = FirstRoofedLevel();
  ASSERT_GE(roofed.index, 0) << "no level runs under a roof";
  for (int view = 0; view < kit::kCameraViewCount; ++view) {
    SCOPED_TRACE("view " + std::to_string(view));
    Prefs::SetInt(game::keys::kLevel, roofed.index);
    Prefs::SetInt(game::keys::kCar, 0);
    Prefs::SetInt(game::keys::kCameraView, view);
    int under = 0, blocked = 0, firstBlocked = -1, firstUnder = -1, hidden = 0, fadedAtEnd = 0;
    std::vector<int> fadedAt;  // per step
    std::string why;
    app::ProofRun run = app::DriveProof(session(), why, [&](int steps, engine::Object* car) {
      auto* fs = engine::FindObjectOfType<game::finishscript>();
      auto* vc = engine::FindObjectOfType<kit::VehicleCamera>();
      if (!car || !fs || !fs->LevelObj || !vc) return;
      const engine::Bounds b = vc->vehicleBounds();
      const Vector3 roofTop = car->transform().TransformPoint({b.center.x, b.max().y, b.center.z});
      bool overhead = false;
      int faded = 0;
      for (auto* r : fs->LevelObj->GetComponentsInChildren<engine::MeshRenderer>()) {
        if (!r->mesh || r->materials.empty()) continue;
        if (DrawnAlpha(*r) < 0.999f) ++faded;
        // Wholly above the vehicle's roof, right over it.
        const engine::Bounds& local = r->mesh->cachedBounds();
        const Vector3 lo = r->transform().TransformPoint(local.min()), hi = r->transform().TransformPoint(local.max());
        if (std::min(lo.y, hi.y) <= roofTop.y || roofTop.x <= std::min(lo.x, hi.x) ||
            roofTop.x >= std::max(lo.x, hi.x) || roofTop.z <= std::min(lo.z, hi.z) || roofTop.z >= std::max(lo.z, hi.z))
          continue;
        overhead = true;
        if (firstUnder < 0) firstUnder = steps;
        // The sight line from the camera to the roof's middle, where it passes the roof's
        // underside: under the roof, the roof hides the vehicle.
        const Vector3 eye = engine::Object::FindWithTag("MainCamera")->transform().position();
        const float underside = std::min(lo.y, hi.y);
        if (eye.y <= underside) continue;
        const Vector3 at = eye + (roofTop - eye) * ((eye.y - underside) / (eye.y - roofTop.y));
        const bool blocks = at.x > std::min(lo.x, hi.x) && at.x < std::max(lo.x, hi.x) && at.z > std::min(lo.z, hi.z) &&
                            at.z < std::max(lo.z, hi.z);
        if (!blocks) continue;
        ++blocked;
        if (firstBlocked < 0) firstBlocked = steps;
        // Once the fade has had its half second, the roof lets the view through.
        if (steps - firstBlocked > 25 && DrawnAlpha(*r) > 0.5f) ++hidden;
      }
      under += overhead ? 1 : 0;
      fadedAt.push_back(faded);
      fadedAtEnd = faded;  // the bay lies far beyond the tunnel
    });
    ASSERT_TRUE(why.empty()) << why;
    EXPECT_TRUE(run.finished);
    EXPECT_GT(under, 50) << "the drive never went under the tunnel's roof";
    EXPECT_GT(blocked, 50) << "the roof never stood between the camera and the vehicle";
    EXPECT_EQ(hidden, 0) << "steps with the vehicle hidden under an opaque roof";
    // A second before the vehicle reaches the roof, nothing of the level lets the view through.
    int fadedBefore = 0;
    for (int i = 0; i + 50 < firstUnder && i < static_cast<int>(fadedAt.size()); ++i) fadedBefore += fadedAt[i];
    EXPECT_EQ(fadedBefore, 0) << "something of the level is see-through with nothing over the vehicle";
    EXPECT_EQ(fadedAtEnd, 0) << "the roof stays see-through after the vehicle has left it";
  }
}

// The window test's way under the roof: put at the roof's distance from the finish, the
// vehicle stands under it, and the roof fades for every view there.
TEST_F(SeeThroughTest, PlacedAtTheRoofsDistanceFromTheFinishTheVehicleIsUnderIt) {
  const RoofedLevel roofed = FirstRoofedLevel();
  ASSERT_GE(roofed.index, 0);
  Prefs::SetInt(game::keys::kLevel, roofed.index);
  Prefs::SetInt(game::keys::kCar, 0);
  for (int view = 0; view < kit::kCameraViewCount; ++view) {
    SCOPED_TRACE("view " + std::to_string(view));
    Prefs::SetInt(game::keys::kCameraView, view);
    ASSERT_TRUE(Boot(game::LevelSceneName(roofed.index)));
    StepSeconds(0.5f);
    std::string why;
    ASSERT_TRUE(app::PlaceNearFinish(roofed.metresToFinish, why)) << why;
    StepSeconds(1.0f);
    Vector3 at = kit::CarKit::GetPlayerVehicle()->transform().position();
    EXPECT_LT(std::fabs(at.z - roofed.roofCentre.z) + std::fabs(at.x - roofed.roofCentre.x), 6.0f)
        << "the vehicle stands " << at.x << ", " << at.z << "; the roof's middle is at " << roofed.roofCentre.x << ", "
        << roofed.roofCentre.z;
    auto* fs = engine::FindObjectOfType<game::finishscript>();
    int faded = 0;
    for (auto* r : fs->LevelObj->GetComponentsInChildren<engine::MeshRenderer>()) faded += DrawnAlpha(*r) < 0.5f;
    EXPECT_GE(faded, 1) << "nothing is see-through with the vehicle under the roof";
  }
}

}  // namespace
}  // namespace kw::test
