/*
 * Builds vehicles from the catalogue in a headless engine and compares the finished object tree
 * with the design it came from. The first test walks one vehicle after another, checking numbers,
 * colliders, wheels, rims, paint slots and size. The others follow a look from the saved choices,
 * the prefab, a shared material or a bad index into the built vehicle. The last adds a renderer
 * and counts batches before and after look changes. Where a look is checked, frames must pass
 * between building and checking, because it is applied with a delay.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Runtime.h"
#include "content/vehicles/VehicleBody.h"
#include "platforms/headless/NullRenderer.h"
#include "content/vehicles/VehicleBuilder.h"
#include "game/garage/ModificationsController.h"
#include "api/carkit.h"
#include "support/EngineFixture.h"

using namespace kw::engine;
using kw::content::BuildVehicle;
using kw::content::GetVehicleDesign;
using kw::content::VehicleBuildOptions;
using kw::content::VehicleCount;
using kw::content::VehicleDesign;
using kw::game::ModificationsController;
using kw::game::ModificationType;
using kw::game::VehiclesSpecification;
using kw::kit::CarController;
using kw::kit::WheelCollider;
using kw::kit::WheelPosition;

namespace {

class VehicleBuilderTest : public kw::test::EngineFixture {
 protected:
  // Call this after building and before reading paint, rims or suspension; a check made straight
  // after the build could still see the look as it was before the saved one is applied.
  void PassEnableDelay() { StepFrames(7); }
};

TEST_F(VehicleBuilderTest, EveryVehicleIsAWholeDrivableVehicle) {
  for (int i = 0; i < VehicleCount(); ++i) {
    const VehicleDesign& d = GetVehicleDesign(i);
    SCOPED_TRACE(d.name);
    Object* v = BuildVehicle(i);
    auto* car = v->GetComponent<CarController>();
    auto* look = v->GetComponent<VehiclesSpecification>();
    ASSERT_TRUE(car && look);
    EXPECT_EQ(look->indexOfVeh, i);
    EXPECT_EQ(look->priceOfVehicle, d.price);
    EXPECT_EQ(car->tuning.mass, d.tuning.mass);
    EXPECT_EQ(car->tuning.enginePower, d.tuning.enginePower);
    EXPECT_EQ(look->colorsOfPaints.size(), d.paints.size());
    auto* body = v->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr) << "the chassis is a rigid body";
    EXPECT_FLOAT_EQ(body->mass(), d.tuning.mass);
    auto boxes = v->GetComponents<BoxCollider>();
    ASSERT_EQ(boxes.size(), 2u);
    for (BoxCollider* box : boxes) {
      // Half the height taken from the centre gives the underside of the box: a centre at 0.8 with
      // a height of 1.0 leaves it at 0.3, clear of the ground at 0.
      EXPECT_GT(box->center.y - box->size.y * 0.5f, 0.0f) << "the chassis rides on its wheels, not on its shape";
      EXPECT_LE(box->size.z, d.body.length);
      EXPECT_EQ(box->attachedRigidbody(), body);
    }

    // Child 3 is the rear-view element, hidden until the vehicle reverses.
    ASSERT_GE(v->transform().childCount(), 8);
    // The element is fetched by position, not by name, so adding a child ahead of it in the
    // builder breaks this lookup; the name check shows that at once.
    Object& rear = v->transform().GetChild(3)->gameObject();
    EXPECT_EQ(rear.name(), "RearView");
    EXPECT_FALSE(rear.activeSelf());

    // Four wheels, each in its place, with every rim model on each.
    std::set<WheelPosition> seen;
    for (WheelCollider* w : car->wheels) {
      ASSERT_NE(w, nullptr);
      seen.insert(w->position);
      EXPECT_EQ(car->wheel(w->position), w);
      EXPECT_FLOAT_EQ(w->radius, d.body.wheelRadius);
      ASSERT_NE(w->visualWheel, nullptr);
      EXPECT_TRUE(w->visualWheel->IsChildOf(w->transform()));
      Vector3 p = w->transform().localPosition();
      // This fixes the axes of a vehicle: front wheels lie at positive z and left wheels at
      // negative x.
      EXPECT_EQ(p.z > 0, w->isFront());
      EXPECT_EQ(p.x < 0, w->isLeft());
    }
    // A set drops duplicates, so two wheels claiming the same position would leave three entries
    // here.
    EXPECT_EQ(seen.size(), 4u);
    struct List {
      const std::vector<Object*>& rims;
      WheelPosition at;
    };
    for (const List& l : {List{look->rimsFL, WheelPosition::FrontLeft}, List{look->rimsFR, WheelPosition::FrontRight},
                          List{look->rimsRL, WheelPosition::RearLeft}, List{look->rimsRR, WheelPosition::RearRight}}) {
      // A rim choice is an index into all four lists, so each list needs one entry for each rim of
      // the design.
      ASSERT_EQ(l.rims.size(), d.rims.size());
      ASSERT_GE(l.rims.size(), 4u);
      for (Object* rim : l.rims) {
        EXPECT_TRUE(rim->transform().IsChildOf(car->wheel(l.at)->transform())) << "rim list on the wrong wheel";
        EXPECT_NE(rim->GetComponent<MeshRenderer>(), nullptr);
      }
    }

    // The listed paint slots carry the body material.
    ASSERT_EQ(look->carBodyPaintMeshElement.size(), look->carBodyPaintMeshindex.size());
    ASSERT_FALSE(look->carBodyPaintMeshElement.empty());
    // The two lists run in parallel: entry k names a renderer and the material slot on it that
    // takes the paint.
    for (size_t k = 0; k < look->carBodyPaintMeshElement.size(); ++k) {
      MeshRenderer* r = look->carBodyPaintMeshElement[k];
      int slot = look->carBodyPaintMeshindex[k];
      // This stops the test on failure, since the next line indexes the materials with the slot.
      ASSERT_LT(slot, static_cast<int>(r->materials.size()));
      EXPECT_EQ(r->materials[static_cast<size_t>(slot)], look->carMat);
      ASSERT_NE(r->mesh, nullptr);
      ASSERT_GT(r->mesh->subMeshCount(), slot);
      EXPECT_FALSE(r->mesh->subMeshes[static_cast<size_t>(slot)].empty()) << "the paint slot has triangles";
    }
    // The body fits its catalogue size.
    Bounds b = look->carBodyPaintMeshElement[0]->mesh->bounds();
    // The tolerance allows for the shape of the mesh: a design length of 4.0 accepts 3.4 to 4.6.
    EXPECT_NEAR(b.size.z, d.body.length, 0.6f);
    EXPECT_NEAR(b.max().y, d.body.roofHeight, 0.35f);
    EXPECT_GT(b.min().y, 0.0f) << "nothing below the ground";
  }
}

TEST_F(VehicleBuilderTest, BuiltVehicleShowsItsSavedLook) {
  using MC = ModificationsController;
  // The choices are stored under vehicle index 5 before the build, so the vehicle has them to pick
  // up when its look is applied.
  MC::SaveStoreManager_SetSelectedModification(5, ModificationType::Paint, 3);
  MC::SaveStoreManager_SetSelectedModification(5, ModificationType::Rims, 2);
  MC::SaveStoreManager_SetSelectedModification(5, ModificationType::Suspension, 1);
  Object* v = BuildVehicle(5);
  auto* look = v->GetComponent<VehiclesSpecification>();
  PassEnableDelay();
  const VehicleDesign& d = GetVehicleDesign(5);
  EXPECT_EQ(look->carMat->color(), d.paints[3]);
  // Exactly one rim per wheel may be active, here index 2; the other models stay in the tree but
  // hidden.
  for (auto* list : {&look->rimsFL, &look->rimsFR, &look->rimsRL, &look->rimsRR})
    for (size_t r = 0; r < list->size(); ++r) EXPECT_EQ((*list)[r]->activeSelf(), r == 2);
  EXPECT_EQ(kw::kit::CarKit::GetPlayerVehicle(), v->GetComponent<CarController>());
  for (WheelCollider* w : v->GetComponent<CarController>()->wheels) {
    EXPECT_FLOAT_EQ(w->camber, 1.5f);
    EXPECT_FLOAT_EQ(w->suspensionDistance, 0.06f);
  }
}

TEST_F(VehicleBuilderTest, PrefabCopiesAreIndependentUnlessTheyShareAMaterial) {
  // Two copies come from the prefab and two from direct builds, so sharing is compared across both
  // ways of making a vehicle.
  Object* a = Object::Instantiate(kw::content::VehiclePrefab(2), {5, 0, 0});
  Object* b = Object::Instantiate(kw::content::VehiclePrefab(2), {-5, 0, 0});
  MaterialPtr shared = Material::Create("Fleet paint");
  Object* c = BuildVehicle(2, {.bodyMaterial = shared});
  Object* e = BuildVehicle(3, {.bodyMaterial = shared});
  PassEnableDelay();
  auto look = [](Object* o) { return o->GetComponent<VehiclesSpecification>(); };
  EXPECT_EQ(look(a)->carBodyPaintMeshElement[0]->mesh, look(b)->carBodyPaintMeshElement[0]->mesh)
      << "copies share their meshes";
  // The meshes match across different wheels too: front left on one vehicle, rear right on
  // another.
  EXPECT_EQ(look(a)->rimsFL[1]->GetComponent<MeshRenderer>()->mesh, look(c)->rimsRR[1]->GetComponent<MeshRenderer>()->mesh);
  EXPECT_NE(look(a)->carMat, look(b)->carMat) << "but each has its own paint";
  // Searching backwards from position 0 can match only at the start, so this accepts a copy whose
  // name has something added after the design's name.
  EXPECT_EQ(a->name().rfind(GetVehicleDesign(2).name, 0), 0u);
  look(a)->SetPaint(4);
  EXPECT_EQ(look(b)->carMat->color(), GetVehicleDesign(2).paints[0]);
  look(c)->SetPaint(5);
  // The colour comes from the list of design 2 although this vehicle is design 3, because only the
  // material links them.
  EXPECT_EQ(look(e)->carBodyPaintMeshElement[0]->materials[0]->color(), GetVehicleDesign(2).paints[5])
      << "a shared material carries one vehicle's paint to the other";
}

TEST_F(VehicleBuilderTest, UnknownVehicleIndexBuildsVehicleZero) {
  Object* v = BuildVehicle(13);
  EXPECT_EQ(v->GetComponent<VehiclesSpecification>()->indexOfVeh, 0);
  EXPECT_EQ(log().Count("Vehicle 13 is not in the catalogue"), 1);
  EXPECT_EQ(v->name(), GetVehicleDesign(0).name);
}

// A layout's parked cars are static batched geometry: a draw per paint and per shared
// finish, not per part, and their looks still change.
TEST_F(VehicleBuilderTest, ParkedVehiclesDrawAsBatchesAndStillChangeTheirLook) {
  headless::NullRenderer renderer(1280, 720);
  runtime().AddService(&renderer);
  auto* cam = Object::Create("Camera");
  cam->transform().SetPosition({0, 20, -40});
  cam->transform().LookAt({0, 0, 0});
  cam->AddComponent<Camera>();
  std::vector<Object*> cars;
  for (int i = 0; i < 6; ++i) {
    // Indices alternate between designs 0 and 1, giving three cars of each, so equal parts recur
    // across the layout.
    Object* v = BuildVehicle(i % 2, {.parked = true});
    v->transform().SetPosition({static_cast<float>(i) * 3.0f - 8.0f, 0, 0});
    cars.push_back(v);
  }
  PassEnableDelay();
  const StaticBatcher& batcher = renderer.collector().batcher();
  std::set<const Material*> materials;
  for (Object* v : cars) {
    EXPECT_TRUE(v->GetComponent<Rigidbody>()->isKinematic());
    for (auto* r : v->GetComponentsInChildren<MeshRenderer>()) {
      EXPECT_TRUE(r->isStatic) << r->gameObject().name();
      // Only visible parts with triangles count, and the set holds each material once, which gives
      // the expected number of batches independently of the batcher.
      if (r->gameObject().activeInHierarchy())
        for (int s = 0; s < r->mesh->subMeshCount(); ++s)
          if (!r->mesh->subMeshes[static_cast<size_t>(s)].empty()) materials.insert(r->materials[static_cast<size_t>(s)].get());
    }
  }
  EXPECT_EQ(batcher.batches().size(), materials.size());
  EXPECT_LE(materials.size(), 6u + 14u) << "six paints, and finishes shared by the layout";
  EXPECT_EQ(renderer.drawCalls(), static_cast<int>(batcher.batches().size()));

  // The later checks compare against this count, so it must be taken after the first batches are
  // built.
  const int rebuilds = batcher.rebuilds();
  StepFrames(10);
  EXPECT_EQ(batcher.rebuilds(), rebuilds) << "a parked layout is batched once";

  auto* look = cars[0]->GetComponent<VehiclesSpecification>();
  look->SetPaint(2);
  Frame();
  EXPECT_EQ(batcher.rebuilds(), rebuilds) << "a new paint is the same material";
  bool painted = false;
  // Both the material and its colour must match, which shows that the batch still points at the
  // car's own paint and sees the change.
  for (const auto& b : batcher.batches()) painted |= b.material == look->carMat && b.material->color() == GetVehicleDesign(0).paints[2];
  EXPECT_TRUE(painted);
  look->SetRims(1);
  Frame();
  // Changing rims swaps which meshes are active, so the geometry has to be batched again, exactly
  // once.
  EXPECT_EQ(batcher.rebuilds(), rebuilds + 1);
  const MaterialPtr rim1 = look->rimsFL[1]->GetComponent<MeshRenderer>()->materials[0];
  bool rimDrawn = false;
  for (const auto& b : batcher.batches()) rimDrawn |= b.material == rim1;
  EXPECT_TRUE(rimDrawn) << "the new rims are in the batches";
  // The renderer is a local variable, so the runtime must let go of it before the test returns.
  runtime().RemoveService(&renderer);
}

}  // namespace
