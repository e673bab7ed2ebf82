#pragma once
// The engine as the game sees it: one include for every engine service.
#include "api/engine/audio.h"
#include "api/engine/core.h"
#include "api/engine/device.h"
#include "api/engine/input.h"
#include "api/engine/physics.h"
#include "api/engine/prefs.h"
#include "api/engine/render.h"
#include "api/engine/ui.h"

namespace kw::game {
using namespace kw::engine;
}
namespace kw::content {
using namespace kw::engine;
}
