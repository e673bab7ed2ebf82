/*
 * Boots the vehicles scene and gathers from its VehiclesSpecification objects which paint, which
 * rim and which rear views are on show, keyed by vehicle index. The catalogue then gives the
 * expected counts, so a paint or rim that no model shows fails the test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "content/vehicles/VehicleBuilder.h"
#include "content/vehicles/VehicleCatalogue.h"
#include "game/garage/VehiclesSpecification.h"
#include "support/GameFixture.h"

using namespace kw::engine;
using kw::content::GetVehicleDesign;
using kw::content::VehicleCount;
using kw::game::VehiclesSpecification;

namespace {

class VehiclesSceneTest : public kw::test::GameFixture {};

TEST_F(VehiclesSceneTest, ShowsEveryVehicleInEachOfItsLooks) {
  ASSERT_TRUE(Boot("vehicles"));
  StepSeconds(0.2f);
  EXPECT_NE(FindObjectOfType<Camera>(), nullptr);
  EXPECT_NE(FindObjectOfType<Light>(), nullptr);
  for (auto& line : log().Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;

  // Per vehicle: the paints and rim models on show, and whether a rear view is lit.
  std::map<int, std::set<int>> paints, rims;
  std::map<int, int> rearViews;
  for (VehiclesSpecification* spec : FindObjectsOfType<VehiclesSpecification>()) {
    const auto& d = GetVehicleDesign(spec->indexOfVeh);
    EXPECT_TRUE(spec->MenuStandingVehicles);
    // The colour must equal a catalogue paint exactly. Its position becomes the paint's index, so
    // the end iterator has to be ruled out before the subtraction.
    auto shown = std::find(d.paints.begin(), d.paints.end(), spec->carBodyPaintMeshElement[0]->materials[0]->color());
    ASSERT_NE(shown, d.paints.end());
    paints[spec->indexOfVeh].insert(static_cast<int>(shown - d.paints.begin()));
    int visibleRims = 0;
    for (size_t r = 0; r < spec->rimsFL.size(); ++r)
      if (spec->rimsFL[r]->activeSelf() && spec->rimsRR[r]->activeSelf()) {
        rims[spec->indexOfVeh].insert(static_cast<int>(r));
        ++visibleRims;
      }
    EXPECT_EQ(visibleRims, 1);
    if (spec->transform().GetChild(kw::content::kRearViewChild)->gameObject().activeSelf()) ++rearViews[spec->indexOfVeh];
  }
  for (int i = 0; i < VehicleCount(); ++i) {
    SCOPED_TRACE(GetVehicleDesign(i).name);
    // Sets count a repeated look once, and a vehicle absent from the scene gets an empty set here,
    // which fails against its paint count.
    EXPECT_EQ(paints[i].size(), GetVehicleDesign(i).paints.size());
    EXPECT_EQ(rims[i].size(), GetVehicleDesign(i).rims.size());
    EXPECT_EQ(rearViews[i], 1);
  }
}

}  // namespace
