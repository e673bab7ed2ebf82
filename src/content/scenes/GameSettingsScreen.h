#pragma once
// The desktop settings a player expects, on one screen over any scene: the window
// (fullscreen), vertical sync and a frame cap, the text size, the language, and the
// driving keys. Every control is a button, so keyboard, gamepad and touch reach them all.
#include "api/engine.h"

namespace kw::content {

// Builds the screen, hidden, on a canvas of its own above the scene's ("GameSettings").
void BuildGameSettings(AudioSource* click);
// Shows it (the main menu's settings panel and the pause panel call this).
void OpenGameSettings();

}  // namespace kw::content
