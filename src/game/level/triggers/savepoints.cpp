#include "game/level/triggers/savepoints.h"
