#pragma once
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/UserSettings.h"
