/*
 * Sets the fog, ambient light and sun, lays out a parking lot from generated meshes, stands one
 * vehicle on it and adds a camera. The builder runs once per scene; after that only the orbit
 * component moves anything here, turning its angle a little each frame and placing the camera
 * afresh from it.
 */
#include "content/scenes/MenuBackdrop.h"

#include <cmath>

#include "content/scenes/SceneKit.h"
#include "content/vehicles/VehicleBuilder.h"
#include "api/engine.h"

namespace kw::content {

namespace {

// Circles the camera round a point, in unscaled time, looking a little down on it.
class BackdropOrbit : public Behaviour {
 public:
  Vector3 centre{0, 0.7f, 0};
  float radius = 7.5f, height = 2.6f, degreesPerSecond = 6.0f, angle = 35.0f;
  // Places the camera at once, so it does not wait at its creation pose for the first LateUpdate.
  void Start() override { Place(); }
  void LateUpdate() override {
    angle += degreesPerSecond * Time::unscaledDeltaTime;
    Place();
  }

 private:
  // Derives the whole pose from `angle`, so no error builds up. At 35 degrees the eye is about
  // (4.3, 3.3, 6.1); looking back at the centre gives a yaw near -145 and a pitch near 19,
  // positive being downwards.
  void Place() {
    float a = angle * Mathf::Deg2Rad;
    Vector3 eye = centre + Vector3{std::sin(a) * radius, height, std::cos(a) * radius};
    transform().SetPosition(eye);
    Vector3 look = centre - eye;
    float yaw = std::atan2(look.x, look.z) * Mathf::Rad2Deg;
    float pitch = -std::atan2(look.y, std::sqrt(look.x * look.x + look.z * look.z)) * Mathf::Rad2Deg;
    transform().SetEulerAngles({pitch, yaw, 0});
  }
};

}  // namespace

void BuildMenuBackdrop(int vehicle) {
  RenderSettings::Scene().fog = true;
  RenderSettings::Scene().fogColor = {0.42f, 0.5f, 0.62f, 1};
  RenderSettings::Scene().ambientLight = {0.36f, 0.4f, 0.5f, 1};
  auto* sun = Object::Create("Sun");
  sun->transform().SetEulerAngles({38, -140, 0});
  auto* light = sun->AddComponent<Light>();
  light->color = {1.0f, 0.86f, 0.7f, 1};

  auto asphalt = Material::Create("Asphalt", {0.2f, 0.21f, 0.24f});
  auto paint = Material::Create("Lines", {0.93f, 0.93f, 0.88f});
  auto orange = Material::Create("Cone", {0.98f, 0.45f, 0.08f});
  auto white = Material::Create("Cone band", {0.95f, 0.95f, 0.95f});
  auto* ground = Ground("Lot", MeshFactory::Plane(120, 120), asphalt, {0, 0, 0});
  auto* gc = ground->AddComponent<BoxCollider>();
  gc->size = {120, 1, 120};
  // Half the box's thickness down, so its top face is level with the ground at y = 0.
  gc->center = {0, -0.5f, 0};
  // Bays to either side of the vehicle, and a row behind it.
  for (int side : {-1, 1})
    for (int i = 0; i < 4; ++i)
      Ground("Bay Line", MeshFactory::ParkingLine(5.0f, 0.12f), paint, {side * (3.2f + 3.0f * i), 0, 0});
  auto* back = Ground("Bay Back", MeshFactory::ParkingLine(24.0f, 0.12f), paint, {0, 0, -2.5f});
  back->transform().SetLocalEulerAngles({0, 90, 0});
  auto coneMesh = MeshFactory::Cone(0.22f, 0.7f, 16), bandMesh = MeshFactory::Cylinder(0.15f, 0.1f, 16);
  for (Vector3 at : {Vector3{-2.4f, 0.35f, 3.2f}, Vector3{2.5f, 0.35f, 3.6f}, Vector3{-9.5f, 0.35f, 7.5f},
                     Vector3{10.0f, 0.35f, 6.0f}, Vector3{0.3f, 0.35f, 11.5f}}) {
    // A height of 0.35 is half the cone's 0.7, which rests its base on the ground.
    auto* cone = Solid("Cone", coneMesh, orange, at, nullptr, true);
    Solid("Band", bandMesh, white, {0, 0.05f, 0}, cone, true);
  }

  // Must come before BuildVehicle, so that a stale or negative choice becomes vehicle 0.
  if (vehicle < 0 || vehicle >= VehicleCount()) vehicle = 0;
  Object* car = BuildVehicle(vehicle, {.menuStanding = true, .kinematic = true});
  car->transform().SetLocalRotation(Quaternion::AngleAxis(-25.0f, Vector3::Up()));

  auto* cam = Object::Create("Main Camera");
  auto* camera = cam->AddComponent<Camera>();
  camera->backgroundColor = {0.3f, 0.38f, 0.52f, 1};
  camera->fieldOfView = 50;
  camera->farClip = 200;
  camera->shadowDistance = 13.0f;  // the vehicle and its shadow on the lot
  cam->AddComponent<BackdropOrbit>();
}

}  // namespace kw::content
