#include "content/vehicles/VehicleBuilder.h"

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <string>

#include "content/vehicles/VehicleBody.h"

namespace kw::content {

namespace {

using kit::WheelPosition;

constexpr int kRimSegments = 24;  // round enough at parking distances, and a quarter cheaper
// Wheels smaller than this part of the view's height (about 25 pixels on a 720-pixel
// view) draw coarse meshes: a wheel is most of a vehicle's vertices, and its facets,
// rounded tread and spoke ends are lost on a few pixels.
constexpr float kWheelLowDetailBelow = 0.035f;
constexpr int kLowTyreSegments = 12, kLowTyreShoulder = 1, kLowRimSegments = 10;

struct SharedMeshes {
  BodyMeshes body;
  MeshPtr tyre, tyreLow;
  std::vector<MeshPtr> rims, rimsLow;  // by rim option
};

// Meshes are plain data shared by every copy of a vehicle, so each is made once (on
// whichever thread asks first: a worker makes them ahead of the first level).
const SharedMeshes& MeshesOf(int index, const VehicleDesign& d) {
  static std::mutex mutex;
  static std::map<int, SharedMeshes> cache;
  std::lock_guard lock(mutex);
  auto it = cache.find(index);
  if (it != cache.end()) return it->second;
  SharedMeshes m;
  m.body = MakeBodyMeshes(d);
  const float r = d.body.wheelRadius, rimRadius = r * 0.65f;
  m.tyre = MeshFactory::Tyre(r, d.body.wheelWidth, rimRadius);
  m.tyreLow = MeshFactory::Tyre(r, d.body.wheelWidth, rimRadius, kLowTyreSegments, kLowTyreShoulder);
  for (const RimModel& rim : d.rims) {
    m.rims.push_back(MeshFactory::Rim(rim.style, rim.spokes, rimRadius, d.body.wheelWidth * 0.9f, kRimSegments));
    m.rimsLow.push_back(MeshFactory::Rim(rim.style, rim.spokes, rimRadius, d.body.wheelWidth * 0.9f, kLowRimSegments));
  }
  return cache.emplace(index, std::move(m)).first->second;
}

// Fixed finishes (trim, glass, lamps, tyres, rims). Parked vehicles share one material
// per finish, so the static batcher draws a whole layout's trim, say, at once; others
// get their own, to be changed freely.
bool gShareFinishes = false;

MaterialPtr Finish(std::string name, Color color, float gloss, float emission = 0.0f) {
  // Materials can be changed, so a run shares only its own.
  struct SharedFinishes {
    std::map<std::string, MaterialPtr> materials;
  };
  auto& shared = PerRun<SharedFinishes>().materials;
  std::string key;
  if (gShareFinishes) {
    key = name + Format("|{0}|{1}|{2}|{3}|{4}|{5}", color.r, color.g, color.b, color.a, gloss, emission);
    if (auto it = shared.find(key); it != shared.end()) return it->second;
  }
  auto m = Material::Create(std::move(name), color);
  m->glossiness = gloss;
  m->emission = emission;
  if (gShareFinishes) shared.emplace(key, m);
  return m;
}
MaterialPtr Lamp(const char* name, Color color) { return Finish(name, color, 0.0f, 1.0f); }

void MarkStatic(Object& o) {
  for (MeshRenderer* r : o.GetComponents<MeshRenderer>()) r->isStatic = true;
  for (Transform* child : o.transform().children()) MarkStatic(child->gameObject());
}

MeshRenderer* AddRenderer(Object* o, MeshPtr mesh, std::vector<MaterialPtr> materials) {
  auto* r = o->AddComponent<MeshRenderer>();
  r->mesh = std::move(mesh);
  r->materials = std::move(materials);
  return r;
}

// The chassis: one rigid body of the catalogue mass, its shape a box for the lower body
// and one for the greenhouse. Wheels have no colliders; the kit's controller rays them.
// Added before the controller, so the controller finds its body when it wakes.
void AddChassisPhysics(Object& root, const VehicleDesign& d, bool kinematic) {
  const BodyShape& s = d.body;
  auto* body = root.AddComponent<Rigidbody>();
  body->SetMass(d.tuning.mass);
  body->centerOfMass = d.tuning.centreOfMass;
  body->SetIsKinematic(kinematic);

  const float top = std::min(s.bonnetHeight, s.beltRear);
  auto* lower = root.AddComponent<BoxCollider>();
  lower->size = {s.width, top - s.clearance, s.length};
  lower->center = {0, (s.clearance + top) * 0.5f, 0};
  auto* cabin = root.AddComponent<BoxCollider>();
  cabin->size = {s.width - 2.0f * s.cabinInset, s.roofHeight - top, s.windscreenZ - s.rearWindowZ};
  cabin->center = {0, (top + s.roofHeight) * 0.5f, (s.windscreenZ + s.rearWindowZ) * 0.5f};
}

}  // namespace

void BuildVehicleInto(Object& root, int index, const VehicleBuildOptions& options) {
  BuildScope scope;
  const VehicleDesign& d = GetVehicleDesign(index);
  if (index < 0 || index >= VehicleCount()) index = 0;
  const SharedMeshes& meshes = MeshesOf(index, d);
  const BodyShape& s = d.body;

  gShareFinishes = options.parked;
  MaterialPtr paint = options.bodyMaterial ? options.bodyMaterial : Material::Create(d.name + " paint", d.paints[0]);
  if (!options.bodyMaterial) paint->glossiness = 0.6f;
  MaterialPtr trim = Finish("Trim", {0.07f, 0.07f, 0.08f}, 0.15f);
  MaterialPtr glass = Finish("Glass", {0.1f, 0.14f, 0.18f}, 0.9f);
  MaterialPtr plate = Finish("Plate", {0.95f, 0.95f, 0.9f}, 0.2f);
  MaterialPtr livery = Finish("Livery", {0.96f, 0.96f, 0.96f}, 0.5f);

  AddChassisPhysics(root, d, options.kinematic || options.parked);
  auto* car = root.AddComponent<kit::CarController>();
  car->tuning = d.tuning;
  auto* look = root.AddComponent<game::VehiclesSpecification>();
  look->_nameOfCurrentVehicle = d.name;
  look->indexOfVeh = index;
  look->priceOfVehicle = d.price;
  look->speedOfVehicle = d.speedRating;
  look->controlOfVehicle = d.controlRating;
  look->enginePowerOfVehicle = d.powerRating;
  look->colorsOfPaints = d.paints;
  look->carMat = paint;
  look->useInstantiatedMaterials = options.instancedPaint;
  look->MenuStandingVehicles = options.menuStanding;

  // Children 0 to 3, in this order: the level run switches child 3 when reversing.
  MaterialPtr lampA = (d.extras & kLightBar) ? Lamp("Light bar red", {1.0f, 0.08f, 0.06f})
                                             : Lamp("Roof sign", {1.0f, 0.85f, 0.2f});
  auto* body = AddRenderer(Object::Create("Body", &root), meshes.body.body,
                           {paint, trim, glass, plate, livery, lampA, Lamp("Light bar blue", {0.1f, 0.3f, 1.0f}),
                            Lamp("Headlamp", {1.0f, 0.97f, 0.85f}), Lamp("Tail lamp", {0.8f, 0.04f, 0.04f}),
                            Lamp("Indicator", {1.0f, 0.55f, 0.05f})});
  // The accessories and lamps are drawn with the body; their objects stay as the
  // places to hang fittings on, and keep the rear view at child 3.
  Object::Create("Accessories", &root);
  Object::Create("Lamps", &root);
  auto* rearView = Object::Create("RearView", &root);
  AddRenderer(rearView, meshes.body.rearView,
              {Lamp("Reversing lamp", {1.0f, 1.0f, 1.0f}), Lamp("Guide near", {0.95f, 0.15f, 0.1f}),
               Lamp("Guide middle", {1.0f, 0.85f, 0.1f}), Lamp("Guide far", {0.2f, 0.9f, 0.3f})});
  rearView->SetActive(false);
  look->carBodyPaintMeshElement = {body};
  look->carBodyPaintMeshindex = {kBodyPaint};

  // Wheels 4 to 7.
  MaterialPtr rubber = Finish("Tyre", {0.09f, 0.09f, 0.1f}, 0.05f);
  std::vector<MaterialPtr> rimFinish;
  for (const RimModel& rim : d.rims) rimFinish.push_back(Finish(rim.name, rim.color, 0.8f));
  struct WheelSpec {
    const char* name;
    WheelPosition position;
    std::vector<Object*>* rims;
  };
  const std::array<WheelSpec, 4> wheels = {{{"WheelFL", WheelPosition::FrontLeft, &look->rimsFL},
                                            {"WheelFR", WheelPosition::FrontRight, &look->rimsFR},
                                            {"WheelRL", WheelPosition::RearLeft, &look->rimsRL},
                                            {"WheelRR", WheelPosition::RearRight, &look->rimsRR}}};
  const float halfTrack = s.Track() * 0.5f;
  for (const WheelSpec& w : wheels) {
    auto* wheel = Object::Create(w.name, &root);
    bool front = w.position == WheelPosition::FrontLeft || w.position == WheelPosition::FrontRight;
    bool left = w.position == WheelPosition::FrontLeft || w.position == WheelPosition::RearLeft;
    wheel->transform().SetLocalPosition({left ? -halfTrack : halfTrack, s.wheelRadius, front ? s.frontAxleZ : s.rearAxleZ});
    auto* collider = wheel->AddComponent<kit::WheelCollider>();
    collider->position = w.position;
    collider->radius = s.wheelRadius;
    car->wheels[static_cast<size_t>(w.position)] = collider;

    auto* visual = Object::Create("Visual", wheel);
    collider->visualWheel = &visual->transform();
    // Tyres and rims face +X; the left wheels turn round so their spokes face outwards.
    auto* outward = visual;
    if (left) {
      outward = Object::Create("Outward", visual);
      outward->transform().SetLocalRotation(Quaternion::AngleAxis(180.0f, Vector3::Up()));
    }
    auto* tyre = AddRenderer(Object::Create("Tyre", outward), meshes.tyre, {rubber});
    tyre->lowDetailMesh = meshes.tyreLow;
    tyre->lowDetailBelow = kWheelLowDetailBelow;
    for (size_t i = 0; i < meshes.rims.size(); ++i) {
      auto* rim = Object::Create("Rim" + std::to_string(i), outward);
      auto* rimRenderer = AddRenderer(rim, meshes.rims[i], {rimFinish[i]});
      rimRenderer->lowDetailMesh = meshes.rimsLow[i];
      rimRenderer->lowDetailBelow = kWheelLowDetailBelow;
      rim->SetActive(i == 0);
      w.rims->push_back(rim);
    }
  }
  gShareFinishes = false;
  // Parked: every part, wheels too (they do not turn), is static geometry, batched with
  // the rest of the layout.
  if (options.parked) MarkStatic(root);
}

Object* BuildVehicle(int index, const VehicleBuildOptions& options, Object* parent) {
  BuildScope scope;
  const VehicleDesign& d = GetVehicleDesign(index);  // logs an unknown index, once
  if (index < 0 || index >= VehicleCount()) index = 0;
  auto* root = Object::Create(d.name, parent);
  BuildVehicleInto(*root, index, options);
  return root;
}

void PrepareVehicleMeshes() {
  for (int i = 0; i < VehicleCount(); ++i) MeshesOf(i, GetVehicleDesign(i));
}

Prefab VehiclePrefab(int index, const VehicleBuildOptions& options) {
  const VehicleDesign& d = GetVehicleDesign(index);
  if (index < 0 || index >= VehicleCount()) index = 0;
  return {d.name, [index, options](Object& root) { BuildVehicleInto(root, index, options); }};
}

}  // namespace kw::content
