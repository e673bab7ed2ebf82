/*
 * Checks how a vehicle's saved paint, rims, camber and suspension reach its materials, rim models
 * and wheel colliders. MakeVehicle builds a small vehicle, PassEnableDelay lets the delayed
 * application run, and the Expect helpers compare the result; later direct Set calls act as
 * unsaved previews. Selections have to be stored before that application runs, because it is what
 * reads them. Paint and rims act on the record's own lists, while camber and suspension go to
 * whichever vehicle CarKit holds as the player's, so the order in which vehicles register matters.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "game/garage/ModificationsController.h"
#include "game/garage/VehiclesSpecification.h"
#include "api/carkit.h"
#include "support/EngineFixture.h"

using namespace kw::engine;
using kw::game::ModificationsController;
using kw::game::ModificationType;
using kw::game::VehiclesSpecification;
using kw::kit::CarController;
using kw::kit::CarKit;
using kw::kit::WheelCollider;
using kw::kit::WheelPosition;

namespace {

constexpr int kRimOptions = 4;
// Three colours make 0 to 2 the valid paint options, one fewer than the rims' 0 to 3.
const std::vector<Color> kPaints = {{0.8f, 0.1f, 0.1f}, {0.1f, 0.2f, 0.8f}, {0.9f, 0.9f, 0.9f}};

// A vehicle of the smallest shape the record works with: a controller, four wheels with
// four rim models each, and a body renderer whose slot 1 carries paint.
struct TestVehicle {
  Object* root = nullptr;
  VehiclesSpecification* spec = nullptr;
  CarController* car = nullptr;
  MeshRenderer* body = nullptr;
  std::array<WheelCollider*, 4> wheels{};

  // Joins the four wheels' lists into one of 4 x 4 = 16 models, for checks that don't care which
  // wheel a rim is on.
  std::vector<Object*> AllRims() const {
    std::vector<Object*> all;
    for (auto* list : {&spec->rimsFL, &spec->rimsFR, &spec->rimsRL, &spec->rimsRR})
      all.insert(all.end(), list->begin(), list->end());
    return all;
  }
  // Reads the material now in the renderer's slot rather than carMat, so it also sees a copy that
  // has taken the slot over.
  Color BodyPaint() const { return body->materials[1]->color(); }
};

// With sharedMat left empty, MakeVehicle creates a material for that vehicle alone; passing the
// same one to two vehicles makes them share paint.
struct Options {
  int index = 0;
  bool instanced = false;
  bool display = false;
  MaterialPtr sharedMat;
};

// Builds the whole vehicle inside one BuildScope, filling in the record's fields and lists before
// the scope ends. The returned struct only points at the objects.
TestVehicle MakeVehicle(const Options& o) {
  Runtime::BuildScope scope;
  TestVehicle v;
  v.root = Object::Create("Vehicle" + std::to_string(o.index));
  v.car = v.root->AddComponent<CarController>();
  v.spec = v.root->AddComponent<VehiclesSpecification>();
  v.spec->indexOfVeh = o.index;
  v.spec->colorsOfPaints = kPaints;
  v.spec->carMat = o.sharedMat ? o.sharedMat : Material::Create("Paint");
  v.spec->useInstantiatedMaterials = o.instanced;
  v.spec->MenuStandingVehicles = o.display;
  auto* bodyObject = Object::Create("Body", v.root);
  v.body = bodyObject->AddComponent<MeshRenderer>();
  v.body->materials = {Material::Create("Trim"), v.spec->carMat};
  v.spec->carBodyPaintMeshElement = {v.body};
  // Runs parallel to carBodyPaintMeshElement: entry i names the material slot painted on renderer
  // i. Here that is slot 1 of the body, leaving the trim in slot 0 alone.
  v.spec->carBodyPaintMeshindex = {1};
  // The loop number doubles as the WheelPosition and as the index into the controller's wheels, so
  // the collider, its position and its rim list stay matched.
  for (int w = 0; w < 4; ++w) {
    auto pos = static_cast<WheelPosition>(w);
    auto* wheel = Object::Create("Wheel" + std::to_string(w), v.root);
    auto* collider = wheel->AddComponent<WheelCollider>();
    collider->position = pos;
    v.car->wheels[static_cast<size_t>(w)] = collider;
    v.wheels[static_cast<size_t>(w)] = collider;
    auto& list = pos == WheelPosition::FrontLeft    ? v.spec->rimsFL
                 : pos == WheelPosition::FrontRight ? v.spec->rimsFR
                 : pos == WheelPosition::RearLeft   ? v.spec->rimsRL
                                                    : v.spec->rimsRR;
    for (int r = 0; r < kRimOptions; ++r) list.push_back(Object::Create("Rim" + std::to_string(r), wheel));
  }
  return v;
}

class VehiclesSpecificationTest : public kw::test::EngineFixture {
 protected:
  using MC = ModificationsController;
  // Just past the 0.1 s of the enable-time application.
  void PassEnableDelay() { StepFrames(7); }

  // Checks hidden rims as well as the shown one: on every wheel exactly the model at this index
  // may be active.
  static void ExpectRimShown(const TestVehicle& v, int option) {
    for (auto* list : {&v.spec->rimsFL, &v.spec->rimsFR, &v.spec->rimsRL, &v.spec->rimsRR})
      for (int r = 0; r < kRimOptions; ++r)
        EXPECT_EQ((*list)[static_cast<size_t>(r)]->activeSelf(), r == option) << "rim " << r;
  }
  static void ExpectWheels(const TestVehicle& v, float camber, float suspension) {
    for (auto* w : v.wheels) {
      EXPECT_FLOAT_EQ(w->camber, camber);
      EXPECT_FLOAT_EQ(w->suspensionDistance, suspension);
    }
  }
};

TEST_F(VehiclesSpecificationTest, FreshVehicleGetsTheStockLookATenthOfASecondAfterEnable) {
  TestVehicle v = MakeVehicle({});
  // Zero is a value no option from 0 up gives, so the 1.5 seen later must come from the delayed
  // application.
  for (auto* w : v.wheels) w->camber = 0.0f;
  StepFrames(3);
  EXPECT_EQ(CarKit::GetPlayerVehicle(), nullptr) << "nothing before 0.1 s";
  EXPECT_FLOAT_EQ(v.wheels[0]->camber, 0.0f);

  PassEnableDelay();
  EXPECT_EQ(CarKit::GetPlayerVehicle(), v.car);
  EXPECT_EQ(v.BodyPaint(), kPaints[0]);
  ExpectRimShown(v, 0);
  // Option 0 is not zero: the values are (0 + 1) * 1.5 = 1.5 for camber and (0 + 1) * 0.03 = 0.03
  // for suspension.
  ExpectWheels(v, 1.5f, 0.03f);
  EXPECT_EQ(store().size(), 0u) << "applying a look writes nothing";
}

TEST_F(VehiclesSpecificationTest, SavedSelectionsAreAppliedAndReappliedOnEveryEnable) {
  // Stored before the vehicle is built, so the values are there when its enable-time application
  // reads them.
  MC::SaveStoreManager_SetSelectedModification(6, ModificationType::Paint, 2);
  MC::SaveStoreManager_SetSelectedModification(6, ModificationType::Rims, 3);
  MC::SaveStoreManager_SetSelectedModification(6, ModificationType::Camber, 1);
  MC::SaveStoreManager_SetSelectedModification(6, ModificationType::Suspension, 3);
  TestVehicle v = MakeVehicle({.index = 6});
  PassEnableDelay();
  EXPECT_EQ(v.spec->paintsIndex, 2);
  EXPECT_EQ(v.BodyPaint(), kPaints[2]);
  ExpectRimShown(v, 3);
  // Camber option 1 gives 2 * 1.5 = 3.0 and suspension option 3 gives 4 * 0.03 = 0.12.
  ExpectWheels(v, 3.0f, 0.12f);

  // A preview that was never saved is gone after the next activation.
  v.spec->SetPaint(0);
  v.spec->SetRims(1);
  v.spec->SetCamber(3);
  // Switching the root off and on starts the delayed application again, which reads the store. The
  // previewed camber of 4 * 1.5 = 6.0 has to return to the saved 3.0.
  v.root->SetActive(false);
  v.root->SetActive(true);
  PassEnableDelay();
  EXPECT_EQ(v.BodyPaint(), kPaints[2]);
  ExpectRimShown(v, 3);
  ExpectWheels(v, 3.0f, 0.12f);
}

TEST_F(VehiclesSpecificationTest, CamberAndSuspensionFollowTheOptionTable) {
  TestVehicle v = MakeVehicle({});
  PassEnableDelay();
  struct Row {
    int option;
    float camber, suspension;
  };
  // Option 9 shows that these two have no list to run out of: the formula simply goes on to 10 *
  // 1.5 = 15 and 10 * 0.03 = 0.3.
  const Row rows[] = {{0, 1.5f, 0.03f}, {1, 3.0f, 0.06f}, {2, 4.5f, 0.09f}, {3, 6.0f, 0.12f}, {9, 15.0f, 0.3f}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.option);
    v.spec->SetCamber(r.option);
    v.spec->SetSuspension(r.option);
    for (auto* w : v.wheels) {
      // Exactly the single-precision product, on both axles.
      EXPECT_EQ(w->camber, static_cast<float>(r.option + 1) * 1.5f);
      EXPECT_EQ(w->suspensionDistance, static_cast<float>(r.option + 1) * 0.03f);
    }
    // The loop above compares with the formula bit for bit; this compares with the written-out
    // table, allowing for float rounding.
    ExpectWheels(v, r.camber, r.suspension);
  }
}

TEST_F(VehiclesSpecificationTest, CamberAndSuspensionActOnTheKitsPlayerVehicle) {
  TestVehicle a = MakeVehicle({.index = 1});
  TestVehicle b = MakeVehicle({.index = 2});
  PassEnableDelay();  // both registered in turn; b last
  ASSERT_EQ(CarKit::GetPlayerVehicle(), b.car);
  // Marks a's wheels with values that no option gives, so any write to them would show.
  for (auto* w : a.wheels) w->camber = 0.0f, w->suspensionDistance = 0.2f;

  a.spec->SetCamber(2);
  a.spec->SetSuspension(1);
  // The calls went through a's record, yet b's wheels change, to 3 * 1.5 = 4.5 and 2 * 0.03 =
  // 0.06, because b registered last.
  ExpectWheels(b, 4.5f, 0.06f);
  ExpectWheels(a, 0.0f, 0.2f);

  CarKit::RegisterPlayerVehicle(nullptr);
  a.spec->SetCamber(3);  // no player vehicle: nothing to change, and no crash
  ExpectWheels(b, 4.5f, 0.06f);
}

TEST_F(VehiclesSpecificationTest, DisplayVehicleKeepsItsWheelSettingsButIsRegistered) {
  MC::SaveStoreManager_SetSelectedModification(0, ModificationType::Paint, 1);
  MC::SaveStoreManager_SetSelectedModification(0, ModificationType::Rims, 2);
  MC::SaveStoreManager_SetSelectedModification(0, ModificationType::Camber, 3);
  TestVehicle v = MakeVehicle({.display = true});
  // Marker values: had the saved camber option 3 been applied, these wheels would read 6.0, and
  // the stock suspension would read 0.03.
  for (auto* w : v.wheels) w->camber = 0.5f, w->suspensionDistance = 0.15f;
  PassEnableDelay();
  EXPECT_EQ(CarKit::GetPlayerVehicle(), v.car);
  EXPECT_EQ(v.BodyPaint(), kPaints[1]);
  ExpectRimShown(v, 2);
  ExpectWheels(v, 0.5f, 0.15f);

  // The garage's direct calls still set them.
  v.spec->SetCamber(1);
  // Only camber moves, to 2 * 1.5 = 3.0; the suspension keeps its marker.
  ExpectWheels(v, 3.0f, 0.15f);
}

TEST_F(VehiclesSpecificationTest, RimOutsideTheListHidesEveryRim) {
  TestVehicle v = MakeVehicle({});
  PassEnableDelay();
  v.spec->SetRims(2);
  ExpectRimShown(v, 2);
  int shown = 0;
  for (Object* rim : v.AllRims()) shown += rim->activeSelf() ? 1 : 0;
  EXPECT_EQ(shown, 4) << "the third rim on each wheel, the other twelve hidden";

  // Covers the first index past the end, one far beyond it and a negative one. Option 1 is shown
  // again before each, so every round has visible rims to hide.
  for (int outside : {kRimOptions, 100, -1}) {
    SCOPED_TRACE(outside);
    v.spec->SetRims(1);
    v.spec->SetRims(outside);
    for (Object* rim : v.AllRims()) EXPECT_FALSE(rim->activeSelf());
  }
}

TEST_F(VehiclesSpecificationTest, SharedBodyMaterialPaintsEveryVehicleThatUsesIt) {
  MaterialPtr shared = Material::Create("SharedPaint");
  TestVehicle a = MakeVehicle({.index = 1, .sharedMat = shared});
  TestVehicle b = MakeVehicle({.index = 2, .sharedMat = shared});
  PassEnableDelay();
  // The paint goes into the material object itself, so b changes without any call on its own
  // record.
  a.spec->SetPaint(1);
  EXPECT_EQ(shared->color(), kPaints[1]);
  EXPECT_EQ(b.BodyPaint(), kPaints[1]) << "b shows a's paint through the shared material";
}

TEST_F(VehiclesSpecificationTest, InstancedMaterialPaintsOnlyThisVehiclesSlots) {
  MaterialPtr shared = Material::Create("SharedPaint", Color::White());
  TestVehicle a;
  {
    // This outer scope spans MakeVehicle's own, so the mirrors are built and listed before it
    // ends.
    Runtime::BuildScope scope;
    a = MakeVehicle({.index = 1, .instanced = true, .sharedMat = shared});
    // A second paint-carrying renderer: both listed slots must share one copy.
    auto* mirror = Object::Create("Mirrors", a.root)->AddComponent<MeshRenderer>();
    mirror->materials = {shared};
    a.spec->carBodyPaintMeshElement.push_back(mirror);
    a.spec->carBodyPaintMeshindex.push_back(0);
  }
  TestVehicle b = MakeVehicle({.index = 2, .sharedMat = shared});
  PassEnableDelay();

  MeshRenderer* mirror = a.spec->carBodyPaintMeshElement[1];
  EXPECT_NE(a.body->materials[1], shared);
  // One copy for both slots means a single colour change reaches the body and the mirrors
  // together.
  EXPECT_EQ(a.body->materials[1], mirror->materials[0]);
  EXPECT_EQ(a.body->materials[0]->name(), "Trim") << "unlisted slots keep their material";

  a.spec->SetPaint(2);
  EXPECT_EQ(a.BodyPaint(), kPaints[2]);
  EXPECT_EQ(mirror->materials[0]->color(), kPaints[2]);
  // The material started white. With nothing saved, b's application gave it paint 0; a's paint 2
  // went only to its copy.
  EXPECT_EQ(shared->color(), kPaints[0]) << "b's own application painted the shared material; a did not touch it";
  EXPECT_EQ(b.BodyPaint(), kPaints[0]);
}

TEST_F(VehiclesSpecificationTest, TamperedStoredPaintOrRimsFallBackToTheStockOption) {
  struct Case {
    int paint, rims, errors;
  };
  // One error is expected for each bad value, so 50/50 gives two. The last row holds the highest
  // valid options, paint 2 and rims 3, and gives none.
  const Case cases[] = {{99, 1, 1}, {-3, 1, 1}, {1, 7, 1}, {2, -1, 1}, {50, 50, 2}, {2, 3, 0}};
  int vehicle = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.paint << "/" << c.rims);
    // A new vehicle number for each row keeps the rows' stored selections apart.
    ++vehicle;
    MC::SaveStoreManager_SetSelectedModification(vehicle, ModificationType::Paint, c.paint);
    MC::SaveStoreManager_SetSelectedModification(vehicle, ModificationType::Rims, c.rims);
    // Cleared before the vehicle exists, so the count covers only its own building and
    // application.
    log().Clear();
    TestVehicle v = MakeVehicle({.index = vehicle});
    PassEnableDelay();
    bool paintOk = c.paint >= 0 && c.paint < static_cast<int>(kPaints.size());
    bool rimsOk = c.rims >= 0 && c.rims < kRimOptions;
    EXPECT_EQ(v.BodyPaint(), kPaints[paintOk ? static_cast<size_t>(c.paint) : 0]);
    ExpectRimShown(v, rimsOk ? c.rims : 0);
    int errors = 0;
    for (auto& line : log().Lines()) errors += line.level == LogLevel::Error ? 1 : 0;
    EXPECT_EQ(errors, c.errors);
    EXPECT_EQ(MC::SaveStoreManager_GetSelectedModification(ModificationType::Paint, vehicle), c.paint)
        << "the stored value is left as it is";
  }
}

TEST_F(VehiclesSpecificationTest, PaintOutsideTheColoursIsRefusedWithoutCrash) {
  TestVehicle v = MakeVehicle({});
  PassEnableDelay();
  v.spec->SetPaint(1);
  v.spec->SetPaint(static_cast<int>(kPaints.size()));
  v.spec->SetPaint(-1);
  // A direct call with a bad index keeps the current paint 1, unlike a bad stored value, which
  // falls back to paint 0.
  EXPECT_EQ(v.BodyPaint(), kPaints[1]);
  // One message for index 3, just past the last colour, and one for -1.
  EXPECT_EQ(log().Count("is not one of the"), 2);
}

}  // namespace
