#pragma once
// The stored control scheme ("control": 1 tilt, 2 on-screen buttons, 3 steering wheel)
// as the car kit's mobile control mode (1 tilt, 0 buttons, 2 wheel). An absent or
// unknown entry is the default scheme, the wheel.
namespace kw::game {

int KitModeOfControl(int control);

}  // namespace kw::game
