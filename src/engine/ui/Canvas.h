#pragma once
// Root of a UI tree, drawn in screen space above the 3D view. The canvas is 1920 x 1080
// reference units scaled to the window by the smaller of the two ratios and centred.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace kw::engine {

class Canvas : public Component {
 public:
  static constexpr float kReferenceWidth = 1920.0f;
  static constexpr float kReferenceHeight = 1080.0f;
  int sortingOrder = 0;  // higher draws on top and receives pointer events first
  // Arrows, the d-pad and Enter move and press a focus among this canvas's controls.
  // Off for driving HUDs, where the same keys drive; Esc and B still reach its
  // cancel control.
  bool keyNavigation = true;

  // Window pixels per canvas unit.
  static float ScaleFactor(float screenW, float screenH) {
    return std::min(screenW / kReferenceWidth, screenH / kReferenceHeight);
  }
  // The canvas rectangle in canvas units for a window: the reference size widened or
  // heightened so it fills the window at that scale.
  static Vector2 CanvasSize(float screenW, float screenH) {
    float s = ScaleFactor(screenW, screenH);
    return {screenW / s, screenH / s};
  }

  Canvas();
  ~Canvas() override;
  void OnEnable() override;
  void OnDisable() override;
  // Canvases that are enabled on active objects, in no particular order; the UI
  // system sorts them. Kept by the canvases themselves so nobody scans every object.
  static const std::vector<Canvas*>& Live();
  // Grows with each canvas made: breaks ties of sortingOrder (later on top).
  uint64_t creationSerial() const { return serial_; }

 private:
  uint64_t serial_;
};

}  // namespace kw::engine
