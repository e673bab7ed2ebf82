#pragma once
#include "engine/device/Device.h"
#include "engine/device/NetworkProbe.h"
