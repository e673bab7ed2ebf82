#pragma once
// The garage's option buttons, fitted to the vehicle each time the garage opens: the
// scene builds as many buttons of each kind as the richest vehicle has, and this shows
// the first N of them for the vehicle in the garage (N its own number of options), hands
// exactly those to the controller, writes their captions, and rings the option the
// vehicle shows (the pending one where a change is pending, else the saved one).
#include <array>
#include <string>
#include <vector>

#include "game/garage/ModificationsController.h"
#include "game/garage/VehiclesSpecification.h"
#include "api/engine.h"

namespace kw::content {

class GarageOptionPanels : public Behaviour {
 public:
  struct Option {
    Object* cell = nullptr;    // shown or hidden as a whole
    Image* face = nullptr;     // the button's own image (tinted for paints)
    Object* lock = nullptr;    // the lock marker
    Object* chosen = nullptr;  // ring round the option on show
    Text* caption = nullptr;   // rims, camber and suspension rows
    Image* swatch = nullptr;   // rim finish
  };
  game::ModificationsController* controller = nullptr;
  Text* title = nullptr;  // names the vehicle
  std::array<std::vector<Option>, 4> options;  // by kind
  // The panel of each kind grows down from its top edge: `padding` plus one `rowStep`
  // for every row of `perRow` options.
  struct Layout {
    RectTransform* panel = nullptr;
    int perRow = 1;
    float rowStep = 0, padding = 0;
  };
  std::array<Layout, 4> layouts;

  // Fits the panels to `vehicle` and hands the controller its lists.
  void Fit(game::VehiclesSpecification& vehicle);
  // Rings the option each kind shows now.
  void Refresh();

  // "1.5°" … and "Stock" / "Raised 3 cm" …: what the player reads on the rows.
  static std::string CamberCaption(int option);
  static std::string SuspensionCaption(int option);
};

}  // namespace kw::content
