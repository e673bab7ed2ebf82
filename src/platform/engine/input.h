#pragma once
#include "engine/input/Input.h"
