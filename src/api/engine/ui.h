#pragma once
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/IconAtlas.h"
#include "engine/ui/TextSize.h"
#include "engine/ui/Translation.h"
