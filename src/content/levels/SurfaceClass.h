#pragma once
// What each object of a built layout is to a player's eye: the ground, a route marking,
// an obstacle of a kind, a hazard, the finish. The level builder marks the objects it
// makes; a class picture (every drawn object in its class's flat colour) tells which
// pixels of a screenshot show what, so the contrast of a theme is measured on what the
// game really draws. Nothing here changes what a level does.
#include <cstdint>
#include <optional>
#include <string_view>

#include "api/engine.h"

namespace kw::content::levels {

enum class SurfaceClass : uint8_t {
  Ground,        // the paved ground under the course
  Surroundings,  // beyond the pavement
  Route,         // markings on the ground along the course (checkpoint lines)
  Cone,
  Post,          // bollards
  Wall,
  Block,
  Barrel,
  Tyre,
  Car,           // parked cars
  Hazard,        // throwers, fail zones, moving obstacles
  Finish,        // the finish bay's outline
  FinishMark,    // its fill and chequered flag
  Prop,          // scenery that is no obstacle (ramps, tunnels, markers)
};
inline constexpr int kSurfaceClasses = 14;

std::string_view SurfaceClassName(SurfaceClass c);
// The flat colour of a class in a class picture, and of what is no part of the layout
// (the vehicles) and of the sky there. Each channel is 0, 0.5 or 1, and no two share
// a colour, so a pixel names its class even after the driver rounds it.
Color SurfaceClassColor(SurfaceClass c);
inline constexpr Color kUnclassedColor{0.5f, 0.5f, 0.5f, 1};
inline constexpr Color kSkyClassColor{0, 0, 0, 1};
// A class picture shows what lies within this many metres of the camera (about two
// seconds ahead at town speed); farther off it is the sky's colour.
inline constexpr float kClassPictureMetres = 35.0f;
// The class whose colour `rgb` (0-255) is within a few steps of; none for other colours
// (edges, the sky, the UI, vehicles).
std::optional<SurfaceClass> SurfaceClassAt(int r, int g, int b);

// The mark the builder puts on an object it makes; its children share it.
class SurfaceClassMark : public Component {
 public:
  SurfaceClass value = SurfaceClass::Prop;
};
// The class of `o`: its own mark or its nearest marked ancestor's; none outside a layout.
std::optional<SurfaceClass> SurfaceClassOf(const Object& o);

}  // namespace kw::content::levels
