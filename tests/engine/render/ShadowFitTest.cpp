// The shadow map's fit to the main camera, and the casters the scene walk hands the
// renderer: what casts, what only receives, how casters share draws, and when a still
// scene lets the renderer keep last frame's map.
#include <gtest/gtest.h>

#include <cmath>

#include "platforms/headless/NullRenderer.h"
#include "engine/core/Runtime.h"
#include "engine/render/ShadowFit.h"
#include "support/EngineFixture.h"

namespace kw::test {
namespace {

using namespace engine;

// Where a world point lands in the map: x, y in texels from its corner, z its depth (0..1).
Vector3 InMap(const ShadowPass& s, Vector3 p) {
  Vector3 c = s.viewProj.MultiplyPoint(p);
  return {(c.x * 0.5f + 0.5f) * static_cast<float>(s.mapSize), (c.y * 0.5f + 0.5f) * static_cast<float>(s.mapSize),
          c.z * 0.5f + 0.5f};
}

bool Inside(const ShadowPass& s, Vector3 p) {
  Vector3 m = InMap(s, p);
  float n = static_cast<float>(s.mapSize);
  return m.x >= 0 && m.x <= n && m.y >= 0 && m.y <= n && m.z >= 0 && m.z <= 1;
}

const Vector3 kSun = (Quaternion::Euler(50, -30, 0) * Vector3::Forward());

// A chase camera 6 m behind and 2.8 m above a car at the origin, looking down a little.
ShadowFit::View Chase(Vector3 offset = {}) {
  ShadowFit::View v;
  v.position = Vector3{0, 2.8f, -6} + offset;
  v.rotation = Quaternion::Euler(14, 0, 0);
  v.farClip = 300;
  return v;
}

const Bounds kCar{{0, 0.7f, 0}, {1.8f, 1.4f, 4.2f}};

TEST(ShadowFitTest, ChaseCameraMapCoversTheCarAndTheGroundAheadAtItsFinestSize) {
  ShadowPass s;
  ASSERT_TRUE(ShadowFit::Fit(Chase(), kSun, {kCar}, s));
  EXPECT_TRUE(s.active);
  EXPECT_EQ(s.mapSize, ShadowFit::kMapSize);
  Vector3 lo = kCar.min(), hi = kCar.max();
  for (int i = 0; i < 8; ++i)
    EXPECT_TRUE(Inside(s, {i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z})) << "car corner " << i;
  // The ground the camera sees, out to the shadow distance; a point beyond it is not needed.
  EXPECT_TRUE(Inside(s, {0, 0, 15}));
  EXPECT_TRUE(Inside(s, {4, 0, 8}));
  EXPECT_FLOAT_EQ(s.fadeEnd, ShadowFit::kBaseDistance);
  EXPECT_LT(s.fadeStart, s.fadeEnd);
  // A map of a few tens of metres: centimetre texels, sharp enough to judge a gap by.
  EXPECT_LT(s.texelWorld, 0.06f);
  EXPECT_GE(s.texelWorld * static_cast<float>(s.mapSize), ShadowFit::kMinSide);
}

TEST(ShadowFitTest, HigherCamerasSeeFartherOverACoarserMap) {
  ShadowPass low, high;
  ASSERT_TRUE(ShadowFit::Fit(Chase(), kSun, {kCar}, low));
  ShadowFit::View overview = Chase({0, 40, -30});
  overview.rotation = Quaternion::Euler(40, 0, 0);
  ASSERT_TRUE(ShadowFit::Fit(overview, kSun, {kCar}, high));
  EXPECT_FLOAT_EQ(high.fadeEnd, ShadowFit::kHeightFactor * overview.position.y);
  EXPECT_GT(high.texelWorld, low.texelWorld);
  EXPECT_TRUE(Inside(high, {0, 0, 0}));
}

TEST(ShadowFitTest, SmallCameraMovesSlideTheMapByWholeTexels) {
  ShadowPass a, b;
  ASSERT_TRUE(ShadowFit::Fit(Chase(), kSun, {kCar}, a));
  for (float step : {0.013f, 0.21f, 0.57f}) {
    Bounds moved = kCar;
    moved.center.z += step;
    ASSERT_TRUE(ShadowFit::Fit(Chase({0, 0, step}), kSun, {moved}, b));
    ASSERT_FLOAT_EQ(b.texelWorld, a.texelWorld) << "the map keeps its size";
    // A fixed world point moves across the map by a whole number of texels, so shadow
    // edges do not crawl while the camera glides.
    for (Vector3 p : {Vector3{1, 0, 3}, Vector3{-5, 0.5f, 12}}) {
      Vector3 pa = InMap(a, p), pb = InMap(b, p);
      EXPECT_NEAR(pb.x - pa.x, std::round(pb.x - pa.x), 0.02f) << step;
      EXPECT_NEAR(pb.y - pa.y, std::round(pb.y - pa.y), 0.02f) << step;
    }
  }
}

TEST(ShadowFitTest, NothingNearTheGroundInViewMeansNoMap) {
  ShadowFit::View sky = Chase();
  sky.rotation = Quaternion::Euler(-60, 0, 0);  // looking up
  ShadowPass s;
  s.active = true;
  EXPECT_FALSE(ShadowFit::Fit(sky, kSun, {}, s));
  EXPECT_FALSE(s.active);
}

class ShadowCastersTest : public EngineFixture {
 protected:
  void SetUp() override {
    runtime().AddService(&renderer);
    runtime().RegisterScene("empty", 0, [] {});
    runtime().Boot("empty");
    auto* cam = Object::Create("Camera");
    cam->transform().SetPosition({0, 2.8f, -6});
    cam->transform().SetRotation(Quaternion::Euler(14, 0, 0));
    cam->AddComponent<Camera>();
    Object::Create("Sun")->AddComponent<Light>()->transform().SetRotation(Quaternion::Euler(50, -30, 0));
  }
  void TearDown() override { runtime().RemoveService(&renderer); }

  MeshRenderer* Add(const char* name, const MeshPtr& mesh, std::vector<MaterialPtr> mats, Vector3 pos,
                    bool isStatic = false) {
    auto* o = Object::Create(name);
    o->transform().SetPosition(pos);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->materials = std::move(mats);
    r->isStatic = isStatic;
    return r;
  }
  const ShadowPass& shadow() const { return renderer.lastFrame().shadow; }
  bool Casts(const Mesh* mesh) const {
    for (const MeshDraw& d : shadow().casters)
      if (d.mesh->get() == mesh) return true;
    return false;
  }

  headless::NullRenderer renderer{1280, 720};
};

TEST_F(ShadowCastersTest, GroundReceivesOnlyGlassLetsLightByAndLikeCastersShareADraw) {
  auto asphalt = Material::Create("Asphalt"), paint = Material::Create("Paint", Color::Red());
  auto glass = Material::Create("Glass", {0.5f, 0.6f, 0.7f, 0.4f});
  auto* ground = Add("Ground", MeshFactory::Plane(80, 80), {asphalt}, {}, true);
  ground->castShadows = false;
  auto wall = MeshFactory::Box({4, 2, 0.3f});
  Add("Wall", wall, {asphalt}, {0, 1, 10}, true);
  auto cone = MeshFactory::Cone(0.2f, 0.7f);
  for (int i = 0; i < 3; ++i) Add("Cone", cone, {paint}, {2.0f + static_cast<float>(i), 0.35f, 4});
  auto window = MeshFactory::Box({1, 0.5f, 0.1f});
  Add("Window", window, {glass}, {-2, 1, 3});
  auto far = MeshFactory::Box({1, 1, 1});
  Add("Far away", far, {paint}, {0, 0.5f, 900});
  auto* shy = Add("Shy", MeshFactory::Box({1, 1, 1}), {paint}, {-3, 0.5f, 4});
  shy->castShadows = false;
  shy->receiveShadows = false;
  Frame();

  ASSERT_TRUE(shadow().active);
  // Static geometry is batched by its shadow role: the wall's batch casts, the ground's does not.
  const auto& casting = renderer.collector().batcher(true, true).batches();
  const auto& receiving = renderer.collector().batcher(false, true).batches();
  ASSERT_EQ(casting.size(), 1u);
  ASSERT_EQ(receiving.size(), 1u);
  EXPECT_TRUE(Casts(casting[0].mesh.get())) << "static geometry casts by default";
  EXPECT_FALSE(Casts(receiving[0].mesh.get())) << "the ground only receives";
  EXPECT_TRUE(Casts(cone.get()));
  EXPECT_FALSE(Casts(window.get())) << "see-through parts cast no shadow";
  EXPECT_FALSE(Casts(far.get())) << "outside the map";
  EXPECT_FALSE(Casts(shy->mesh.get()));
  // Everything receives but the box that said it would not.
  for (const MeshDraw& d : renderer.lastFrame().passes[0].opaque) {
    EXPECT_EQ(d.receiveShadows, d.mesh->get() != shy->mesh.get()) << d.mesh->get()->name;
  }
  // Three cones, one draw; the wall's batch another.
  EXPECT_EQ(shadow().casters.size(), 4u);
  EXPECT_EQ(shadow().batches.size(), 2u);
}

TEST_F(ShadowCastersTest, StillSceneKeepsItsMapAndAMoveRedrawsIt) {
  auto paint = Material::Create("Paint");
  auto* car = Add("Car", MeshFactory::Box({1.8f, 1.4f, 4.2f}), {paint}, {0, 0.7f, 0});
  Frame();
  ASSERT_TRUE(shadow().active);
  EXPECT_TRUE(shadow().redraw);
  int withMap = renderer.drawCalls();
  Frame();
  EXPECT_FALSE(shadow().redraw);
  EXPECT_EQ(renderer.drawCalls(), withMap - 1) << "a kept map costs no draw";

  car->transform().SetPosition({0, 0.7f, 0.05f});
  Frame();
  EXPECT_TRUE(shadow().redraw);
  EXPECT_EQ(renderer.drawCalls(), withMap);

  renderer.SetShadows(false);
  Frame();
  EXPECT_FALSE(shadow().active);
  EXPECT_EQ(renderer.drawCalls(), withMap - 1);
}

}  // namespace
}  // namespace kw::test
