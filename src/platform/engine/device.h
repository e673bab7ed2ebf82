#pragma once
#include "engine/device/Device.h"
