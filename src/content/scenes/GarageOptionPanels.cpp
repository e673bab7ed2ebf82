/*
 * Fits a fixed set of option buttons to one vehicle and marks the options it shows. The scene
 * fills `options` and `layouts` once. After that, Fit runs from the controller's onPrepare, and
 * Refresh from onStart and after each preview or purchase. Fit sets no rings, so a Refresh has to
 * follow it. Both index by kind, in the order paint, rims, camber, suspension, which must match
 * the values of ModificationType.
 */
#include "content/scenes/GarageOptionPanels.h"

#include <algorithm>
#include <cmath>

#include "content/ui/Ui.h"
#include "content/vehicles/VehicleCatalogue.h"

namespace kw::content {

namespace {

using game::ModificationsController;
using game::ModificationType;

}  // namespace

std::string GarageOptionPanels::CamberCaption(int option) {
  // (n + 1) x 1.5 degrees, with one decimal: 1.5°, 3.0°, 4.5° …
  int tenths = (option + 1) * 15;
  // Whole tenths keep the decimal exact: option 2 gives 45, so "4.5°"; option 0 gives "1.5°
  // Stock".
  std::string text = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "\u00B0";
  return option == 0 ? text + "  Stock" : text;
}

std::string GarageOptionPanels::SuspensionCaption(int option) {
  // The body stands 3 cm higher for each step above stock.
  return option == 0 ? "Stock height" : "Raised " + std::to_string(option * 3) + " cm";
}

void GarageOptionPanels::Fit(game::VehiclesSpecification& vehicle) {
  if (!controller) return;
  const VehicleDesign& design = GetVehicleDesign(vehicle.indexOfVeh);
  // A negative count cast to size_t would turn huge and offer every button, hence the clamp to 0.
  const size_t counts[4] = {vehicle.colorsOfPaints.size(), vehicle.rimsFL.size(),
                            static_cast<size_t>(std::max(0, design.camberOptions)),
                            static_cast<size_t>(std::max(0, design.suspensionOptions))};
  controller->paintButtons.clear();
  for (int kind = 0; kind < 4; ++kind) {
    // Emptied and refilled in option order, so entry n is the lock of option n and no hidden
    // button stays listed.
    std::vector<Object*>& locks = *controller->LockImages(static_cast<ModificationType>(kind));
    locks.clear();
    std::vector<Option>& list = options[static_cast<size_t>(kind)];
    // Options past the last button are logged and left out; the loop below never reaches them.
    if (counts[kind] > list.size())
      Log::Error("Vehicle {0} has {1} {2} options; the garage shows the first {3}.", vehicle.indexOfVeh,
                 counts[kind], game::ModificationTypeName(static_cast<ModificationType>(kind)), list.size());
    for (size_t i = 0; i < list.size(); ++i) {
      Option& o = list[i];
      bool offered = i < counts[kind];
      if (o.cell) o.cell->SetActive(offered);
      if (!offered) continue;
      locks.push_back(o.lock);
      const int n = static_cast<int>(i);
      switch (static_cast<ModificationType>(kind)) {
        case ModificationType::Paint: controller->paintButtons.push_back(o.face); break;
        case ModificationType::Rims:
          if (o.caption && i < design.rims.size()) o.caption->text = design.rims[i].name;
          if (o.swatch && i < design.rims.size()) o.swatch->color = design.rims[i].color;
          break;
        case ModificationType::Camber:
          if (o.caption) o.caption->text = CamberCaption(n);
          break;
        case ModificationType::Suspension:
          if (o.caption) o.caption->text = SuspensionCaption(n);
          break;
      }
    }
  }
  for (int kind = 0; kind < 4; ++kind) {
    const Layout& l = layouts[static_cast<size_t>(kind)];
    if (!l.panel) continue;
    const size_t shown = std::min(counts[kind], options[static_cast<size_t>(kind)].size());
    // Rounds up: 10 paints at 4 a row give (10 + 3) / 4 = 3 rows, so the height is 76 + 3 x 144 =
    // 508.
    const size_t rows = (shown + static_cast<size_t>(l.perRow) - 1) / static_cast<size_t>(std::max(1, l.perRow));
    ui::ResizePanel(&l.panel->gameObject(), {l.panel->sizeDelta.x, l.padding + static_cast<float>(rows) * l.rowStep});
  }
  if (title) title->text = design.name;
}

void GarageOptionPanels::Refresh() {
  if (!controller) return;
  game::VehiclesSpecification* vehicle = controller->vehiclesSpecification.Get();
  if (!vehicle) return;
  for (int kind = 0; kind < 4; ++kind) {
    auto type = static_cast<ModificationType>(kind);
    int shown = ModificationsController::SaveStoreManager_GetSelectedModification(type, vehicle->indexOfVeh);
    // A pending change replaces the saved choice read above.
    for (const auto& [k, option] : controller->unsavedChangesDict)
      if (k == type) shown = option;
    std::vector<Option>& list = options[static_cast<size_t>(kind)];
    // Visits every button, so the previous ring goes out; an index with no button leaves the kind
    // without a ring.
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].chosen) list[i].chosen->SetActive(static_cast<int>(i) == shown);
  }
}

}  // namespace kw::content
