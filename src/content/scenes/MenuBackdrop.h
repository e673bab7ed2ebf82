#pragma once
// The 3D scene behind the menus: the player's chosen vehicle on a lit parking lot at
// dusk, cones and bay lines round it, and a camera circling it slowly.
namespace kw::content {

// `vehicle` is the stored choice; one outside the catalogue shows the first vehicle.
void BuildMenuBackdrop(int vehicle);

}  // namespace kw::content
