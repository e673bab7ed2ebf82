#pragma once
#include "engine/prefs/PrefsStore.h"
