#pragma once
// How well the route, the obstacles and the finish stand out from the ground, measured on
// a screenshot and its class picture (app/lib/ClassPicture.h): per class, the mean colour
// of its pixels against the mean colour of the ground round them, as a luminance
// contrast ratio and a CIELAB colour difference.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "content/levels/LevelLayout.h"
#include "content/levels/SurfaceClass.h"

namespace kw::tools::contrast {

namespace lv = content::levels;

struct Image {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;  // rows from the top
  bool Load(const std::string& path, std::string& error);
};

// One object (a connected region of one class) in one picture, against the mean colour
// of the ground round it.
struct Sample {
  long pixels = 0;        // inside the region, its edges left out
  long groundPixels = 0;  // of the ground ring round it
  float share = 0;        // of its pixels distinct from the ground (Thresholds)
  float ratio = 1;        // the object's mean colour: luminance contrast, (lighter + 0.05) / (darker + 0.05)
  float deltaE = 0;       // and CIE 1976 difference, the least of normal, protanope and
                          // deuteranope sight
};

// What a player would accept as standing out from the ground. A pixel is distinct from
// the ground when it is clearly lighter or darker, or clearly another colour to normal
// and to red-green colour-blind sight; an object stands out when its mean colour is
// distinct, or half of what shows of it is (a lit top over shaded sides).
struct Thresholds {
  float ratio = 1.5f;
  float deltaE = 20.0f;
  float share = 0.5f;
};
bool StandsOut(const Sample& s, const Thresholds& t = {});
// `a` stands out less than `b`: not at all where `b` does, or by a smaller ratio.
bool Worse(const Sample& a, const Sample& b, const Thresholds& t = {});

// Objects with fewer pixels than this in a 1280 x 720 picture (their edges left out) are
// not judged there: a cone some 20 m off, or a sliver of an object half hidden behind
// another. The lines of route markings and of the finish need fewer.
inline constexpr long kMinPixels = 150;
inline constexpr long kMinLinePixels = 30;

// Per class, its worst object in a picture pair of the same size (none where no object
// of the class is large enough); the ground ring reaches `ringPixels` out from an object.
std::array<std::optional<Sample>, lv::kSurfaceClasses> Measure(const Image& shot, const Image& classes, int ringPixels,
                                                             const Thresholds& t = {});

// Two flat colours (channels 0-1 as a layout writes them) compared as Measure compares an
// object's mean with the ground's: for choosing colours before any picture is taken.
Sample FlatContrast(engine::Color object, engine::Color ground);
// A parked car's paint that stands out from `ground` in the game's light: its sides
// are in shade, so it needs a wide margin over what StandsOut asks of a picture.
bool CarPaintStandsOut(engine::Color paint, engine::Color ground);

// The look a layout is shown in: its scene and the fog (the generator shades the
// ground, surroundings and sky of a look per layout, its fog not).
struct ThemeKey {
  int scene = 0;  // 1-3
  std::array<int, 4> fog{};  // fog channels and density, rounded
  bool operator<(const ThemeKey& o) const { return scene != o.scene ? scene < o.scene : fog < o.fog; }
  bool operator==(const ThemeKey& o) const { return scene == o.scene && fog == o.fog; }
};
ThemeKey ThemeOf(const lv::LevelLayout& l);

// Per theme the layout that shows the most kinds of obstacle (the lowest index among
// equals), in the themes' order.
std::vector<int> OnePerTheme(const std::vector<lv::LevelLayout>& layouts);

}  // namespace kw::tools::contrast
