#pragma once
// The canvases of a level scene and the few ways they are shown together: driving,
// paused, failed, cleared, loading. Behind the level run controller, which publishes
// the gameplay and failed canvases class-wide for the triggers.
#include "platform/engine.h"

namespace kw::game {

class LevelCanvases {
 public:
  Object* MainCanvass = nullptr;    // gameplay: driving controls, HUD
  Object* FailedCanvass = nullptr;
  Object* PauseCanvas = nullptr;
  Object* ClearCanvas = nullptr;
  Object* LoadingCanvas = nullptr;
  Object* NoAdAvailable = nullptr;  // no internet for a skip
  Object* SettingPanel = nullptr;

  // `main` and `failed` are the published canvases (the triggers may switch them too).
  void ShowCleared(Object* main, Object* failed);
  void ShowFailed(Object* main, Object* failed);
  void ShowPaused(Object* main, Object* failed);
  void ShowDriving(Object* main, Object* failed);
  // The gameplay canvas up and nothing over it.
  bool Driving(Object* main) const;
};

}  // namespace kw::game
