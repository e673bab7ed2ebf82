#pragma once
// The Android bridge as the game sees it: platform objects and classes by name, and the
// current activity. Off Android every operation throws AndroidBridgeError.
#include "sdk/android/AndroidBridgeError.h"
#include "sdk/android/AndroidJavaObject.h"
