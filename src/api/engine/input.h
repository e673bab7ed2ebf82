#pragma once
#include "engine/input/Input.h"
#include "engine/input/KeyBindings.h"
