#pragma once
// A material is shared by reference: every renderer holding the same pointer shows a
// change at once. Copy() gives an independent material (per-object paint).
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace kw::engine {

class Texture;

class Material {
 public:
  explicit Material(std::string name = "Material", Color color = Color::White())
      : name_(std::move(name)), mainColor_(color) {
    colors_["_Color"] = color;
  }
  static std::shared_ptr<Material> Create(std::string name, Color color = Color::White()) {
    return std::make_shared<Material>(std::move(name), color);
  }
  std::shared_ptr<Material> Copy() const {
    auto m = std::make_shared<Material>(*this);
    m->name_ = name_ + " (Instance)";
    return m;
  }

  const std::string& name() const { return name_; }
  // Main colour, property "_Color".
  // Read for every draw of every frame, so kept beside the property map.
  Color color() const { return mainColor_; }
  void SetColor(Color c) { SetColor(kMainColor, c); }
  Color GetColor(std::string_view property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Color::White() : it->second;
  }
  void SetColor(std::string_view property, Color c) {
    colors_[std::string(property)] = c;
    if (property == kMainColor) mainColor_ = c;
  }
  bool HasProperty(std::string_view property) const { return colors_.find(property) != colors_.end(); }

  std::shared_ptr<Texture> mainTexture;
  float glossiness = 0.3f;   // specular strength, 0 = matte
  float emission = 0.0f;     // 1 = unlit (lights, screens)
  bool transparent = false;  // drawn after opaque geometry, alpha blended
  // See-through for the camera but still casting its shadow (a roof faded so the car
  // under it shows): the ground under it stays in shade.
  bool solidShadow = false;
  // Among see-through things, a lower order draws first (a mark on the ground before
  // what stands on it); equal orders draw far to near.
  int sortingOrder = 0;

 private:
  static constexpr std::string_view kMainColor = "_Color";
  std::string name_;
  Color mainColor_;
  std::map<std::string, Color, std::less<>> colors_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace kw::engine
