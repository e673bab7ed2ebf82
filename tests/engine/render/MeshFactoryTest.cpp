/*
 * Checks generated meshes by their geometry rather than against stored vertex data. One helper
 * sums the enclosed volume and another compares each triangle's winding with its corner normals;
 * the tests combine them with bounds, triangle counts and areas worked out by hand. Simple shapes
 * run through one table of cases, while profiles, rims, wheels and merged meshes have tests of
 * their own. The volume means something for closed meshes, so open surfaces are checked for their
 * facing instead.
 */
#include "engine/render/MeshFactory.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace kw::engine {
namespace {

// Volume enclosed by the triangles (divergence theorem): positive only when every
// triangle faces outwards.
float SignedVolume(const Mesh& m) {
  double v = 0;
  for (auto& s : m.subMeshes)
    for (size_t t = 0; t + 2 < s.size(); t += 3) {
      Vector3 a = m.vertices[s[t]], b = m.vertices[s[t + 1]], c = m.vertices[s[t + 2]];
      // Each triangle forms a tetrahedron with the origin, counted negative when the triangle
      // faces the origin. On a closed mesh the parts outside the solid cancel, so the sum doesn't
      // depend on where the mesh stands.
      v += Vector3::Dot(a, Vector3::Cross(b, c)) / 6.0;
    }
  return static_cast<float>(v);
}

// Every triangle's winding agrees with its vertices' normals; every normal is unit.
void ExpectWindingMatchesNormals(const Mesh& m) {
  // A failed ASSERT leaves this helper but not the test that called it. The sizes are compared
  // first because the winding loop looks up normals by vertex index.
  ASSERT_EQ(m.normals.size(), m.vertices.size());
  ASSERT_EQ(m.uv.size(), m.vertices.size());
  for (auto& n : m.normals) ASSERT_NEAR(n.Magnitude(), 1.0f, 1e-3f);
  int bad = 0;
  for (auto& s : m.subMeshes) {
    ASSERT_EQ(s.size() % 3, 0u);
    for (size_t t = 0; t < s.size(); t += 3) {
      for (int k = 0; k < 3; ++k) ASSERT_LT(s[t + k], m.vertices.size());
      Vector3 a = m.vertices[s[t]], b = m.vertices[s[t + 1]], c = m.vertices[s[t + 2]];
      Vector3 face = Vector3::Cross(b - a, c - a);
      // A triangle without area has a zero face vector, so its dot products are 0 and it counts as
      // bad too.
      for (int k = 0; k < 3; ++k)
        if (Vector3::Dot(face, m.normals[s[t + k]]) <= 0) ++bad;
    }
  }
  EXPECT_EQ(bad, 0) << m.name;
}

struct ShapeCase {
  const char* name;
  std::function<MeshPtr()> make;
  Vector3 size;        // expected bounds
  float volume;        // expected enclosed volume (0: open surface)
  float volumeTol;     // relative
  bool convex;         // normals point away from the centre
  // Equal limits demand an exact count, as with the box's 12.
  size_t minTris, maxTris;
};

class MeshShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(MeshShapes, OutwardNormalsBoundsAndSize) {
  const auto& c = GetParam();
  MeshPtr m = c.make();
  ASSERT_TRUE(m);
  ExpectWindingMatchesNormals(*m);
  Bounds bb = m->bounds();
  EXPECT_NEAR(bb.size.x, c.size.x, 1e-3f);
  EXPECT_NEAR(bb.size.y, c.size.y, 1e-3f);
  EXPECT_NEAR(bb.size.z, c.size.z, 1e-3f);
  EXPECT_GE(m->triangleCount(), c.minTris);
  EXPECT_LE(m->triangleCount(), c.maxTris);
  if (c.volume > 0) {
    EXPECT_NEAR(SignedVolume(*m), c.volume, c.volume * c.volumeTol) << c.name;
  }
  // Seen from a point inside a convex solid, no outward normal points back. For the 2 x 3 x 4 box,
  // a corner lies (1, 1.5, 2) from the centre, which gives 1 against the normal (1, 0, 0). A
  // tyre's inner wall would break this, hence the flag.
  if (c.convex) {
    for (size_t i = 0; i < m->vertices.size(); ++i)
      EXPECT_GE(Vector3::Dot(m->normals[i], m->vertices[i] - bb.center), -1e-4f) << c.name << " vertex " << i;
  }
  for (auto& t : m->uv) {
    EXPECT_GE(t.x, -1e-4f);
    EXPECT_LE(t.x, 1.0001f);
    EXPECT_GE(t.y, -1e-4f);
    EXPECT_LE(t.y, 1.0001f);
  }
}

constexpr float kPi = Mathf::PI;
// GoogleTest builds the test names from these, so a case name must be unique and hold only
// letters, digits and underscores.
std::string ShapeName(const ::testing::TestParamInfo<ShapeCase>& p) { return p.param.name; }

// Volumes are those of the ideal round shapes, and the tolerance leaves room for flat facets: a
// 32-sided prism inscribed in a cylinder holds about 0.6% less, within the 2% allowed. The
// capsule's height of 3 includes both caps, so its straight part is 3 - 2 * 0.5 = 2 long and the
// caps add one sphere of radius 0.5. The extrusion's profile x becomes z and its width runs along
// x, so a 4 x 1 outline pulled out to 2 measures {2, 1, 4}.
INSTANTIATE_TEST_SUITE_P(
    AllShapes, MeshShapes,
    ::testing::Values(
        ShapeCase{"Box", [] { return MeshFactory::Box({2, 3, 4}); }, {2, 3, 4}, 24, 1e-4f, true, 12, 12},
        ShapeCase{"Cylinder", [] { return MeshFactory::Cylinder(0.5f, 2, 32); }, {1, 2, 1},
                  kPi * 0.25f * 2, 0.02f, true, 128, 128},
        ShapeCase{"Cone", [] { return MeshFactory::Cone(1, 3, 32); }, {2, 3, 2}, kPi * 3 / 3, 0.02f, true, 64, 64},
        ShapeCase{"Sphere", [] { return MeshFactory::Sphere(1.5f, 32, 16); }, {3, 3, 3},
                  4.0f / 3 * kPi * 3.375f, 0.03f, true, 400, 1024},
        ShapeCase{"Capsule", [] { return MeshFactory::Capsule(0.5f, 3, 24); }, {1, 3, 1},
                  kPi * 0.25f * 2 + 4.0f / 3 * kPi * 0.125f, 0.03f, true, 100, 1000},
        ShapeCase{"Plane", [] { return MeshFactory::Plane(4, 6); }, {4, 0, 6}, 0, 0, false, 2, 2},
        ShapeCase{"ParkingLine", [] { return MeshFactory::ParkingLine(5, 0.12f); }, {0.12f, 0, 5}, 0, 0, false, 2, 2},
        // Tyre: annulus 0.2..0.35 x 0.25 wide, minus rounded shoulders.
        ShapeCase{"Tyre", [] { return MeshFactory::Tyre(0.35f, 0.25f, 0.2f, 32); }, {0.25f, 0.7f, 0.7f},
                  kPi * (0.35f * 0.35f - 0.2f * 0.2f) * 0.25f, 0.08f, false, 500, 3000},
        ShapeCase{"Extrusion", [] { return MeshFactory::Extrude({{0, 0}, {4, 0}, {4, 1}, {0, 1}}, 2); },
                  {2, 1, 4}, 8, 1e-4f, true, 12, 12}),
    ShapeName);

TEST(MeshFactoryTest, OpenSurfacesFaceUp) {
  for (auto m : {MeshFactory::Plane(1, 1), MeshFactory::ParkingLine(2, 0.1f, 0.01f)}) {
    for (auto& n : m->normals) EXPECT_EQ(n, Vector3::Up());
    auto& s = m->subMeshes[0];
    // Normals alone could point up on a triangle wound the wrong way, so the first triangle's
    // winding is checked as well.
    Vector3 face = Vector3::Cross(m->vertices[s[1]] - m->vertices[s[0]], m->vertices[s[2]] - m->vertices[s[0]]);
    EXPECT_GT(face.y, 0);
  }
  EXPECT_NEAR(MeshFactory::ParkingLine(2, 0.1f, 0.01f)->bounds().center.y, 0.01f, 1e-6f);
}

// A hatchback side profile (z forward, y up): concave at the bonnet/windscreen and the
// wheel arches. The caps must cover exactly the outline.
const std::vector<Vector2> kCarProfile = {
    {-2.0f, 0.3f}, {-1.6f, 0.3f}, {-1.5f, 0.5f}, {-1.1f, 0.5f}, {-1.0f, 0.3f}, {1.0f, 0.3f},
    {1.1f, 0.5f},  {1.5f, 0.5f},  {1.6f, 0.3f},  {2.0f, 0.3f},  {2.0f, 0.8f},  {1.2f, 0.9f},
    {0.5f, 1.4f},  {-1.4f, 1.4f}, {-1.9f, 1.0f}};

float PolygonArea(const std::vector<Vector2>& p) {
  float a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    Vector2 u = p[i], v = p[(i + 1) % p.size()];
    // Shoelace formula: the sum is twice the area, signed by the winding, and the absolute value
    // taken below makes either direction give the same result.
    a += u.x * v.y - u.y * v.x;
  }
  return std::fabs(a) * 0.5f;
}

TEST(MeshFactoryTest, ConcaveProfileTriangulatesToItsArea) {
  const float area = PolygonArea(kCarProfile);
  auto reversed = kCarProfile;
  std::reverse(reversed.begin(), reversed.end());
  for (const auto& profile : {kCarProfile, reversed}) {
    auto tris = MeshFactory::Triangulate(profile);
    // A simple polygon of n points splits into n - 2 triangles: the 15 points here give 13, or 39
    // indices.
    ASSERT_EQ(tris.size(), (profile.size() - 2) * 3);
    float sum = 0;
    for (size_t t = 0; t < tris.size(); t += 3) {
      Vector2 a = profile[tris[t]], b = profile[tris[t + 1]], c = profile[tris[t + 2]];
      float cross = (b - a).x * (c - a).y - (b - a).y * (c - a).x;
      EXPECT_GT(cross, 0) << "every triangle counter-clockwise";
      sum += cross * 0.5f;
    }
    // Overlapping or outside triangles would make the sum larger than the outline.
    EXPECT_NEAR(sum, area, area * 1e-4f);
  }

  // Either winding, and a closing copy of the first point, give the same solid.
  auto closed = kCarProfile;
  // Left in, the repeated point would make an edge of zero length, and a wall built on it would
  // have no area and fail the winding check.
  closed.push_back(kCarProfile.front());
  for (const auto& profile : {reversed, closed}) {
    MeshPtr m = MeshFactory::Extrude(profile, 1.7f);
    ExpectWindingMatchesNormals(*m);
    EXPECT_NEAR(SignedVolume(*m), area * 1.7f, area * 1.7f * 1e-3f);
  }
  MeshPtr body = MeshFactory::Extrude(kCarProfile, 1.7f, 30.0f);
  ExpectWindingMatchesNormals(*body);
  EXPECT_NEAR(SignedVolume(*body), area * 1.7f, area * 1.7f * 1e-3f);
  Bounds bb = body->bounds();
  // The width lies along x. The profile runs from 0.3 to 1.4 in height, hence 1.1, and from -2 to
  // 2 in length, hence 4.
  EXPECT_NEAR(bb.size.x, 1.7f, 1e-4f);
  EXPECT_NEAR(bb.size.y, 1.1f, 1e-4f);
  EXPECT_NEAR(bb.size.z, 4.0f, 1e-4f);
}

TEST(MeshFactoryTest, TriangulateSkipsCollinearPointsAndRejectsDegenerate) {
  // A square with a point in the middle of each side.
  std::vector<Vector2> sq = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
  auto tris = MeshFactory::Triangulate(sq);
  // The number of triangles is left open here; the area must still be 2 x 2 = 4. The terms are
  // signed, so a clockwise triangle would lower the sum.
  float sum = 0;
  for (size_t t = 0; t < tris.size(); t += 3) {
    Vector2 a = sq[tris[t]], b = sq[tris[t + 1]], c = sq[tris[t + 2]];
    sum += 0.5f * ((b - a).x * (c - a).y - (b - a).y * (c - a).x);
  }
  EXPECT_NEAR(sum, 4.0f, 1e-5f);
  EXPECT_TRUE(MeshFactory::Triangulate({{0, 0}, {1, 1}}).empty());
  EXPECT_TRUE(MeshFactory::Triangulate({{0, 0}, {1, 1}, {2, 2}}).empty());
  // A degenerate profile must still give a mesh object, empty rather than null, since the result
  // is dereferenced directly.
  EXPECT_TRUE(MeshFactory::Extrude({{0, 0}, {1, 1}}, 1)->vertices.empty());
}

TEST(MeshFactoryTest, RimStylesAreClosedAndDistinct) {
  // Styles differ in how much metal they put where: the enclosed volumes tell them apart.
  std::set<int> volumes;
  for (int s = 0; s < static_cast<int>(RimStyle::Count); ++s) {
    // Adds the style's index to failure messages, including those raised inside the helper.
    SCOPED_TRACE(s);
    MeshPtr rim = MeshFactory::Rim(static_cast<RimStyle>(s), 5, 0.25f, 0.2f);
    ExpectWindingMatchesNormals(*rim);
    EXPECT_GT(SignedVolume(*rim), 0);
    Bounds bb = rim->bounds();
    // Axle along X: round in Y-Z, no wider than the barrel.
    EXPECT_NEAR(bb.size.y, 0.5f, 1e-3f);
    EXPECT_NEAR(bb.size.z, 0.5f, 1e-3f);
    EXPECT_LE(bb.size.x, 0.2f + 1e-3f);
    // Volumes are kept as whole millionths, so float noise far below that seldom matters, while
    // two styles that round to the same number collapse into one entry and fail the count after
    // the loop.
    volumes.insert(static_cast<int>(std::lround(SignedVolume(*rim) * 1e6f)));
  }
  EXPECT_EQ(volumes.size(), static_cast<size_t>(RimStyle::Count));
  EXPECT_GT(MeshFactory::Rim(RimStyle::Classic, 8, 0.25f, 0.2f)->triangleCount(),
            MeshFactory::Rim(RimStyle::Classic, 4, 0.25f, 0.2f)->triangleCount());
}

TEST(MeshFactoryTest, WheelHasTyreAndRimSlots) {
  MeshPtr w = MeshFactory::Wheel(0.33f, 0.22f, RimStyle::Star, 5);
  ASSERT_EQ(w->subMeshCount(), 2);
  EXPECT_FALSE(w->subMeshes[0].empty());
  EXPECT_FALSE(w->subMeshes[1].empty());
  ExpectWindingMatchesNormals(*w);
  Bounds bb = w->bounds();
  // The tyre's radius and width set the outer size, 2 * 0.33 = 0.66 high and 0.22 wide, so the rim
  // must not stick out past either.
  EXPECT_NEAR(bb.size.y, 0.66f, 1e-3f);
  EXPECT_NEAR(bb.size.x, 0.22f, 1e-3f);
}

TEST(MeshFactoryTest, MergeTransformsAndKeepsFacesOutward) {
  MeshPtr box = MeshFactory::Box({1, 1, 1});
  MeshPtr merged = MeshFactory::Merge({
      {box, {10, 0, 0}},
      {box, {0, 5, 0}, Quaternion::AngleAxis(45, Vector3::Up()), {2, 1, 1}},
      {box, {0, 0, -5}, {}, {-1, 1, 1}, 2},  // mirrored, into slot 2
  });
  EXPECT_EQ(merged->vertices.size(), 3 * box->vertices.size());
  // The highest slot used is 2, so there are three submeshes, and the unused slot 1 stays as an
  // empty one to keep the numbering.
  ASSERT_EQ(merged->subMeshCount(), 3);
  EXPECT_EQ(merged->subMeshes[0].size(), 2 * box->subMeshes[0].size());
  EXPECT_TRUE(merged->subMeshes[1].empty());
  EXPECT_EQ(merged->subMeshes[2].size(), box->subMeshes[0].size());
  // Mirroring turns a triangle's winding round, so Merge has to reverse the order of its corners.
  // Without that the third box would count as -1 below, and the volume would be 1 + 2 - 1 = 2
  // instead of 4.
  ExpectWindingMatchesNormals(*merged);
  EXPECT_NEAR(SignedVolume(*merged), 1 + 2 + 1, 1e-3f);
  Bounds bb = merged->bounds();
  EXPECT_NEAR(bb.max().x, 10.5f, 1e-4f);
  EXPECT_NEAR(bb.max().y, 5.5f, 1e-4f);
  EXPECT_NEAR(bb.min().z, -5.5f, 1e-4f);
  // Non-uniform scale keeps normals perpendicular to the stretched faces.
  MeshPtr sphere = MeshFactory::Merge({{MeshFactory::Sphere(1, 16, 8), {}, {}, {3, 1, 1}}});
  // Normals can't be scaled like positions: with x stretched by 3, one along (1, 1, 0) must turn
  // towards (1/3, 1, 0) and be brought back to unit length, which the helper asserts.
  ExpectWindingMatchesNormals(*sphere);
}

}  // namespace
}  // namespace kw::engine
