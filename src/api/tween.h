#pragma once
// Moving and turning transforms over time.
#include "engine/tween/Tween.h"
