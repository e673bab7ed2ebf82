#pragma once
// The consent service as the game sees it.
#include "sdk/consent/ConsentForm.h"
#include "sdk/consent/ConsentInformation.h"
#include "sdk/consent/ConsentTypes.h"
