#pragma once
#include "engine/audio/Audio.h"
#include "engine/audio/HeadlessAudio.h"
