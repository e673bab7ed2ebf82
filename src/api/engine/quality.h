#pragma once
// The picture quality choice, apart from render.h so that only its users rebuild with it.
#include "engine/render/RenderQuality.h"
