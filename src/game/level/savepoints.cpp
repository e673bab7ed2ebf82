#include "game/level/savepoints.h"
