#pragma once
// The engine as the game sees it: one include for every engine service.
#include "platform/engine/audio.h"
#include "platform/engine/core.h"
#include "platform/engine/device.h"
#include "platform/engine/input.h"
#include "platform/engine/physics.h"
#include "platform/engine/prefs.h"
#include "platform/engine/render.h"
#include "platform/engine/ui.h"

namespace kw::game {
using namespace kw::engine;
}
namespace kw::content {
using namespace kw::engine;
}
