// Every catalogue vehicle with each of its looks, for screenshots: a row per vehicle,
// seen from its right side; column j shows paint j and rim model j (each list repeats
// when it is the shorter), and the last column shows the rear-view element switched on.
#include <algorithm>

#include "content/Scenes.h"
#include "content/vehicles/VehicleBuilder.h"
#include "game/garage/VehiclesSpecification.h"

namespace kw::content {

namespace {

constexpr float kColumnSpacing = 6.6f, kRowSpacing = 4.2f, kRearViewGap = 2.5f;

// Puts one option in place of the saved selection. Start runs before the record's
// delayed application (0.1 s after enable), which then shows it.
class ShowOption : public Behaviour {
 public:
  game::VehiclesSpecification* look = nullptr;
  int paint = 0, rims = 0;
  void Start() override {
    look->paintsIndex = paint;
    look->rimsIndex = rims;
  }
};

// The camera's round: the whole grid first, then each row up close (its first four
// looks), so a screenshot at 3 + 2.5 * row seconds shows one vehicle's options.
class VehicleTour : public Behaviour {
 public:
  static constexpr float kOverviewSeconds = 3.0f, kRowSeconds = 2.5f;
  Vector3 overviewPosition;
  Quaternion overviewRotation;
  void Update() override {
    float t = Time::time - kOverviewSeconds;
    int row = t < 0 ? -1 : static_cast<int>(t / kRowSeconds) % VehicleCount();
    if (row == shownRow_) return;
    shownRow_ = row;
    if (row < 0) {
      transform().SetPositionAndRotation(overviewPosition, overviewRotation);
      return;
    }
    Vector3 focus{1.5f * kColumnSpacing, 0.7f, static_cast<float>(row) * kRowSpacing};
    transform().SetPosition(focus + Vector3{0.0f, 3.0f, -13.0f});
    transform().LookAt(focus);
  }

 private:
  int shownRow_ = -2;
};

}  // namespace

void BuildVehiclesScene() {
  int columns = 0;
  for (const VehicleDesign& d : VehicleCatalogue())
    columns = std::max(columns, static_cast<int>(std::max(d.paints.size(), d.rims.size())) + 1);
  const float width = static_cast<float>(columns) * kColumnSpacing + kRearViewGap;
  const float depth = static_cast<float>(VehicleCount()) * kRowSpacing;

  auto* ground = Object::Create("Ground");
  ground->transform().SetLocalPosition({width * 0.5f - kColumnSpacing * 0.5f, 0, depth * 0.5f - kRowSpacing * 0.5f});
  auto* groundRenderer = ground->AddComponent<MeshRenderer>();
  groundRenderer->mesh = MeshFactory::Plane(width + 20.0f, depth + 20.0f);
  groundRenderer->SetMaterial(Material::Create("Asphalt", {0.32f, 0.33f, 0.35f}));
  groundRenderer->isStatic = true;
  groundRenderer->castShadows = false;
  auto* groundCollider = ground->AddComponent<BoxCollider>();
  groundCollider->size = {width + 20.0f, 0.2f, depth + 20.0f};
  groundCollider->center = {0, -0.1f, 0};

  auto* rows = Object::Create("Vehicles");
  for (int i = 0; i < VehicleCount(); ++i) {
    const VehicleDesign& d = GetVehicleDesign(i);
    // One paint material per row; each vehicle paints its own copy of it.
    VehicleBuildOptions options{.menuStanding = true,
                                .instancedPaint = true,
                                .bodyMaterial = Material::Create(d.name + " paint", d.paints[0]),
                                .kinematic = true};
    const int looks = static_cast<int>(std::max(d.paints.size(), d.rims.size()));
    for (int j = 0; j <= looks; ++j) {
      BuildScope scope;
      Object* v = BuildVehicle(i, options, rows);
      // The rear-view column stands apart, so its guide lines have room behind it.
      float x = static_cast<float>(j) * kColumnSpacing + (j == looks ? kRearViewGap : 0.0f);
      v->transform().SetLocalPosition({x, 0, static_cast<float>(i) * kRowSpacing});
      v->transform().SetLocalRotation(Quaternion::AngleAxis(90.0f, Vector3::Up()));  // right side to the camera
      auto* show = v->AddComponent<ShowOption>();
      show->look = v->GetComponent<game::VehiclesSpecification>();
      if (j < looks) {
        show->paint = j % static_cast<int>(d.paints.size());
        show->rims = j % static_cast<int>(d.rims.size());
      } else {
        v->transform().GetChild(kRearViewChild)->gameObject().SetActive(true);
      }
    }
  }

  auto* sun = Object::Create("Directional Light");
  sun->transform().SetLocalEulerAngles({50.0f, -30.0f, 0.0f});
  sun->AddComponent<Light>()->intensity = 1.1f;
  RenderSettings::Scene().ambientLight = {0.45f, 0.47f, 0.52f, 1.0f};
  RenderSettings::Scene().fog = false;

  auto* cam = Object::Create("Main Camera");
  Vector3 centre{width * 0.5f - kColumnSpacing * 0.5f, 0.0f, depth * 0.5f - kRowSpacing * 0.5f};
  cam->transform().SetLocalPosition(centre + Vector3{0.0f, depth * 0.74f, -depth * 1.0f});
  cam->transform().LookAt(centre + Vector3{0.0f, 0.0f, depth * 0.1f});
  auto* camera = cam->AddComponent<Camera>();
  camera->fieldOfView = 50.0f;
  camera->farClip = 400.0f;
  camera->backgroundColor = {0.62f, 0.75f, 0.88f, 1.0f};
  auto* tour = cam->AddComponent<VehicleTour>();
  tour->overviewPosition = cam->transform().position();
  tour->overviewRotation = cam->transform().rotation();
}

}  // namespace kw::content
