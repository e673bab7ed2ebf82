#pragma once
// The appearance record of a vehicle: its number, its catalogue of looks (paint
// colours, rim models, the body-paint material) and the operations that apply one
// option of each kind. Each time the vehicle object becomes active it reads the saved
// selections and, 0.1 s later, registers the vehicle with the kit and applies them.
// Camber and suspension act on the kit's current player vehicle, so callers register
// the vehicle they change first (FixAllMods here, the garage when it opens).
#include <string>
#include <vector>

#include "api/carkit.h"
#include "api/engine.h"

namespace kw::game {

class VehiclesSpecification : public Behaviour {
 public:
  std::string _nameOfCurrentVehicle;  // for the scene only
  int indexOfVeh = 0;                 // vehicle number in every modification key
  int priceOfVehicle = 0;             // for the scene only
  float speedOfVehicle = 0.0f, controlOfVehicle = 0.0f, enginePowerOfVehicle = 0.0f;  // for the scene only
  std::vector<Color> colorsOfPaints;  // paint option i is colour i
  MaterialPtr carMat;                 // the body-paint material
  // Rim models per wheel; element i of each is rim option i. rimsFL's length is the
  // number of options; the other lists are at least as long.
  std::vector<Object*> rimsFR, rimsFL, rimsRR, rimsRL;
  // Selections read when the vehicle was last enabled.
  int paintsIndex = 0, rimsIndex = 0, camberIndex = 0, suspensionIndex = 0;
  // Set: the paint slots get one copy of carMat of this vehicle's own at enable.
  // Clear: paint goes to carMat itself, seen by every vehicle that shares it.
  bool useInstantiatedMaterials = false;
  // Display vehicles: the enable-time application leaves camber and suspension alone.
  bool MenuStandingVehicles = false;
  // Renderers that carry body paint, and (parallel) the material slot of each.
  std::vector<MeshRenderer*> carBodyPaintMeshElement;
  std::vector<int> carBodyPaintMeshindex;

  void OnEnable() override;

  void FixAllMods();
  void SetModificationsOfTheVehicle(int paint, int rims, int camber, int suspension);
  void SetPaint(int number);
  // Shows rim option `number` on all four wheels; a number outside the list hides all.
  void SetRims(int number);
  // (number + 1) x 1.5 degrees on both axles of the kit's player vehicle.
  void SetCamber(int number);
  // (number + 1) x 0.03 m of suspension travel on both axles of the kit's player vehicle.
  void SetSuspension(int number);
  void SetColor(Color color);

  KW_METHODS(VehiclesSpecification, {"FixAllMods", &VehiclesSpecification::FixAllMods})

 private:
  MaterialPtr* PaintSlot(size_t i);
};

}  // namespace kw::game
