/*
 * Applies a vehicle's looks to its materials, rim objects and axles. Enabling reads the four saved
 * selections, swaps paint or rim numbers outside the catalogue for 0, prepares the paint material
 * and schedules FixAllMods, which applies everything. The setters also work singly, which is how
 * the garage shows a preview. Paint and rims act on what this object refers to, whereas camber and
 * suspension reach whichever vehicle the kit holds as the player's.
 */
#include "game/garage/VehiclesSpecification.h"

#include <cstdint>

#include "game/garage/ModificationsController.h"

namespace kw::game {

namespace {

// Option n is step n + 1; taken wide so a stored number at the top of the range cannot
// overflow before it becomes a float.
float Step(int number) { return static_cast<float>(static_cast<int64_t>(number) + 1); }

// The four wheel lists may differ in length or hold empty entries; such a wheel is skipped.
void ShowRim(const std::vector<Object*>& rims, size_t i, bool on) {
  if (i < rims.size() && rims[i]) rims[i]->SetActive(on);
}

}  // namespace

void VehiclesSpecification::OnEnable() {
  using MC = ModificationsController;
  paintsIndex = MC::SaveStoreManager_GetSelectedModification(ModificationType::Paint, indexOfVeh);
  rimsIndex = MC::SaveStoreManager_GetSelectedModification(ModificationType::Rims, indexOfVeh);
  camberIndex = MC::SaveStoreManager_GetSelectedModification(ModificationType::Camber, indexOfVeh);
  suspensionIndex = MC::SaveStoreManager_GetSelectedModification(ModificationType::Suspension, indexOfVeh);

  // The game's own flows only store options the vehicle has; anything else came from an
  // edited store, and the stock look is the safe thing to show.
  if (paintsIndex < 0 || static_cast<size_t>(paintsIndex) >= colorsOfPaints.size()) {
    Log::Error("Stored paint {0} of vehicle {1} is not in its {2} colours; showing paint 0.", paintsIndex,
               indexOfVeh, colorsOfPaints.size());
    paintsIndex = 0;
  }
  if (rimsIndex < 0 || static_cast<size_t>(rimsIndex) >= rimsFL.size()) {
    Log::Error("Stored rims {0} of vehicle {1} are not in its {2} rim models; showing rims 0.", rimsIndex,
               indexOfVeh, rimsFL.size());
    rimsIndex = 0;
  }

  // One copy goes into all the paint slots, so carMat keeps its own colour. It must be in place
  // before SetColor runs, which tints whatever the slots hold.
  if (useInstantiatedMaterials && carMat) {
    MaterialPtr own = carMat->Copy();
    for (size_t i = 0; i < carBodyPaintMeshElement.size(); ++i)
      if (MaterialPtr* slot = PaintSlot(i)) *slot = own;
  }
  // The method is found by name, so this text must match the entry in KW_METHODS.
  Invoke("FixAllMods", 0.1f);
}

void VehiclesSpecification::FixAllMods() {
  kit::CarKit::RegisterPlayerVehicle(GetComponent<kit::CarController>());
  SetModificationsOfTheVehicle(paintsIndex, rimsIndex, camberIndex, suspensionIndex);
}

void VehiclesSpecification::SetModificationsOfTheVehicle(int paint, int rims, int camber, int suspension) {
  SetPaint(paint);
  SetRims(rims);
  if (MenuStandingVehicles) return;
  SetCamber(camber);
  SetSuspension(suspension);
}

void VehiclesSpecification::SetPaint(int number) {
  // A refused number leaves the current colour on the vehicle.
  if (number < 0 || static_cast<size_t>(number) >= colorsOfPaints.size()) {
    Log::Error("Paint {0} is not one of the {1} colours of vehicle {2}.", number, colorsOfPaints.size(),
               indexOfVeh);
    return;
  }
  SetColor(colorsOfPaints[static_cast<size_t>(number)]);
}

void VehiclesSpecification::SetRims(int number) {
  // Visiting every index hides the previous rims in the same pass that shows the new ones.
  for (size_t i = 0; i < rimsFL.size(); ++i) {
    bool on = number >= 0 && i == static_cast<size_t>(number);
    ShowRim(rimsFL, i, on);
    ShowRim(rimsFR, i, on);
    ShowRim(rimsRR, i, on);
    ShowRim(rimsRL, i, on);
  }
}

void VehiclesSpecification::SetCamber(int number) {
  // Option 0 gives 1.5 degrees and option 3 gives 6.
  float angle = Step(number) * 1.5f;
  kit::CarController* player = kit::CarKit::GetPlayerVehicle();
  kit::CarKit::SetFrontCamber(player, angle);
  kit::CarKit::SetRearCamber(player, angle);
}

void VehiclesSpecification::SetSuspension(int number) {
  // Option 0 gives 0.03 m and option 4 gives 0.15 m.
  float distance = Step(number) * 0.03f;
  kit::CarController* player = kit::CarKit::GetPlayerVehicle();
  kit::CarKit::SetFrontSuspensionDistance(player, distance);
  kit::CarKit::SetRearSuspensionDistance(player, distance);
}

void VehiclesSpecification::SetColor(Color color) {
  if (!useInstantiatedMaterials) {
    if (carMat) carMat->SetColor("_Color", color);
    return;
  }
  for (size_t i = 0; i < carBodyPaintMeshElement.size(); ++i)
    if (MaterialPtr* slot = PaintSlot(i); slot && *slot) (*slot)->SetColor("_Color", color);
}

// Returns a pointer into the renderer's own material list, so OnEnable can replace the entry and
// SetColor can tint it. `i` must be within carBodyPaintMeshElement, as only the parallel index
// list is checked here. Null tells the caller to skip this element and go on with the rest.
MaterialPtr* VehiclesSpecification::PaintSlot(size_t i) {
  MeshRenderer* renderer = carBodyPaintMeshElement[i];
  if (!renderer || i >= carBodyPaintMeshindex.size()) return nullptr;
  int slot = carBodyPaintMeshindex[i];
  if (slot < 0 || static_cast<size_t>(slot) >= renderer->materials.size()) {
    Log::Error("Vehicle {0}: body-paint slot {1} is not on renderer {2}.", indexOfVeh, slot,
               renderer->gameObject().name());
    return nullptr;
  }
  return &renderer->materials[static_cast<size_t>(slot)];
}

}  // namespace kw::game
