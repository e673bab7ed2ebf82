#pragma once
// The car-physics kit as the game sees it.
#include "carkit/CarController.h"
#include "carkit/CarKit.h"
#include "carkit/Joystick.h"
#include "carkit/MobileControls.h"
#include "carkit/SteeringWheel.h"
#include "carkit/VehicleCamera.h"
#include "carkit/VehicleRaycaster.h"
#include "carkit/WheelCollider.h"
