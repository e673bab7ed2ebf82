#pragma once
// The scene-wide look: ambient light and fog (the sky is each camera's background).
// Every scene owns its settings: they stand at these values when the scene's builder
// starts, so a scene never shows what an earlier one set.
#include "engine/core/Math.h"

namespace kw::engine {

struct RenderSettings {
  Color ambientLight{0.42f, 0.45f, 0.5f, 1.0f};
  bool fog = false;
  Color fogColor{0.7f, 0.78f, 0.85f, 1.0f};
  float fogStart = 60.0f, fogEnd = 250.0f;
  bool operator==(const RenderSettings&) const = default;

  // The active scene's settings (its builder sets them).
  static RenderSettings& Scene();
};

}  // namespace kw::engine
