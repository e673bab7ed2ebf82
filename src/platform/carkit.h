#pragma once
// The car-physics kit as the game sees it.
#include "carkit/CarController.h"
#include "carkit/CarKit.h"
#include "carkit/WheelCollider.h"
