#pragma once
#include "engine/audio/Audio.h"
#include "engine/audio/ClipSynth.h"
