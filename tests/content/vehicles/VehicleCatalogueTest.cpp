/*
 * Checks the vehicle table as plain data, without building a scene: price order and distinct
 * designs, the choice of paints and rims, and the geometry that the profile functions derive from
 * each body. The helpers compare colours and outlines with small tolerances, so rounding noise
 * does not decide a result. The loops put the vehicle's name in the trace, so a failure tells
 * which design to look at.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "content/vehicles/VehicleBody.h"
#include "content/vehicles/VehicleCatalogue.h"

using namespace kw::engine;
using kw::content::ArchRadius;
using kw::content::BodyTopAt;
using kw::content::CabinProfile;
using kw::content::LowerBodyProfile;
using kw::content::VehicleCatalogue;
using kw::content::VehicleDesign;

namespace {

// The three channel differences are added up: a shift of 0.02 in each channel gives 0.06 and
// counts as another colour, while 0.04 in a single channel still counts as the same one.
bool SameColor(const Color& a, const Color& b) {
  return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) < 0.05f;
}

// Proper crossing of segments ab and cd (touching end points do not count).
bool Cross(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
  auto orient = [](Vector2 p, Vector2 q, Vector2 r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); };
  // Each sign tells on which side of a line a point lies. The segments cross only if a and b lie
  // on opposite sides of cd, and c and d on opposite sides of ab.
  float d1 = orient(c, d, a), d2 = orient(c, d, b), d3 = orient(a, b, c), d4 = orient(a, b, d);
  return ((d1 > 1e-6f && d2 < -1e-6f) || (d1 < -1e-6f && d2 > 1e-6f)) &&
         ((d3 > 1e-6f && d4 < -1e-6f) || (d3 < -1e-6f && d4 > 1e-6f));
}
// Tests each pair of edges that share no corner, edge i running from p[i] to p[i + 1] and the last
// one back to p[0]. With four points that leaves the pairs 0-2 and 1-3. Fewer than four points
// leave no pair, so the result is true.
bool IsSimplePolygon(const std::vector<Vector2>& p) {
  size_t n = p.size();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
      if (Cross(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return false;
    }
  return true;
}

TEST(VehicleCatalogueTest, ThirteenDistinctVehiclesPricedFromFreeUpwards) {
  const auto& all = VehicleCatalogue();
  ASSERT_EQ(all.size(), 13u);
  EXPECT_EQ(all[0].price, 0) << "vehicle 0 is free";
  std::set<std::string> names;
  std::set<std::tuple<float, float, float>> sizes;
  std::set<std::tuple<float, float, float>> handling;
  for (size_t i = 0; i < all.size(); ++i) {
    const VehicleDesign& d = all[i];
    SCOPED_TRACE(d.name);
    names.insert(d.name);
    sizes.insert({d.body.length, d.body.width, d.body.roofHeight});
    handling.insert({d.tuning.mass, d.tuning.enginePower, d.tuning.maxSteerAngle});
    if (i > 0) {
      EXPECT_GT(d.price, all[i - 1].price) << "prices rise with the index";
    }
    EXPECT_GT(d.tuning.mass, 800.0f);
    EXPECT_LE(d.tuning.maxSpeedKmh, 35.0f) << "parking-game speeds: a held key must not outrun the course";
  }
  EXPECT_EQ(names.size(), all.size());
  EXPECT_EQ(sizes.size(), all.size()) << "every body has its own size";
  EXPECT_EQ(handling.size(), all.size()) << "every vehicle handles differently";
  EXPECT_EQ(std::max_element(all.begin(), all.end(), [](auto& a, auto& b) { return a.price < b.price; }) - all.begin(),
            12);
}

TEST(VehicleCatalogueTest, EachVehicleHasEightToTenPaintsAndAtLeastFourRims) {
  for (const VehicleDesign& d : VehicleCatalogue()) {
    SCOPED_TRACE(d.name);
    EXPECT_GE(d.paints.size(), 8u);
    EXPECT_LE(d.paints.size(), 10u);
    // Compared pair by pair because a set would find only exact duplicates, not paints that merely
    // look alike.
    for (size_t i = 0; i < d.paints.size(); ++i)
      for (size_t j = i + 1; j < d.paints.size(); ++j) EXPECT_FALSE(SameColor(d.paints[i], d.paints[j])) << i << " " << j;
    ASSERT_GE(d.rims.size(), 4u);
    std::set<int> styles;
    std::set<std::string> rimNames;
    for (auto& rim : d.rims) {
      styles.insert(static_cast<int>(rim.style));
      rimNames.insert(rim.name);
    }
    EXPECT_EQ(rimNames.size(), d.rims.size());
    EXPECT_GE(styles.size(), 3u) << "rim options differ in their spokes, not only in colour";
  }
}

TEST(VehicleCatalogueTest, BodiesAreSoundShapes) {
  for (const VehicleDesign& d : VehicleCatalogue()) {
    SCOPED_TRACE(d.name);
    const auto& s = d.body;
    EXPECT_TRUE(IsSimplePolygon(LowerBodyProfile(s))) << "the outline must not cross itself";
    EXPECT_TRUE(IsSimplePolygon(CabinProfile(s)));
    // z runs along the body from its middle, with the front at +length / 2. For a length of 4 the
    // front arch must end before 1.9 and the rear one after -1.92.
    for (float axle : {s.frontAxleZ, s.rearAxleZ}) {
      float r = ArchRadius(s, axle);
      EXPECT_GE(r, s.wheelRadius + 0.02f) << "the tyre clears its arch at " << axle;
      EXPECT_LT(axle + r, s.length * 0.5f - 0.1f);
      EXPECT_GT(axle - r, -s.length * 0.5f + 0.08f);
    }
    EXPECT_GT(s.roofHeight, std::max(s.bonnetHeight, s.beltRear) + 0.3f);
    // From front to rear z falls. The windscreen must slope, but the roof may shrink to a point
    // and the rear window may stand upright.
    EXPECT_GT(s.windscreenZ, s.roofFrontZ);
    EXPECT_GE(s.roofFrontZ, s.roofRearZ);
    EXPECT_GE(s.roofRearZ, s.rearWindowZ);
    EXPECT_LT(s.Track() + s.wheelWidth, s.width + 0.05f) << "wheels stay under the body";
    // The top of the rear arch lies one arch radius above the axle, which itself sits at wheel
    // radius height. Bodies without a positive bedFloor skip this.
    if (s.bedFloor > 0) {
      EXPECT_GT(s.bedFloor, s.wheelRadius + ArchRadius(s, s.rearAxleZ)) << "the bed floor clears the arches";
    }
    EXPECT_NEAR(BodyTopAt(s, s.windscreenZ), s.bonnetHeight, 1e-4f);
  }
}

}  // namespace
