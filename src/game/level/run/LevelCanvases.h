#pragma once
// The few ways the canvases of a level scene are shown together: driving, paused,
// failed, cleared. Behind the level run controller, which owns the canvas fields and
// publishes the gameplay and failed canvases class-wide for the triggers.
#include "api/engine.h"

namespace kw::game {

class LevelCanvases {
 public:
  // The level run's own canvas fields, which the scene sets.
  LevelCanvases(Object*& pause, Object*& clear, Object*& loading) : pause_(pause), clear_(clear), loading_(loading) {}

  // `main` and `failed` are the published canvases (the triggers may switch them too).
  void ShowCleared(Object* main, Object* failed);
  void ShowFailed(Object* main, Object* failed);
  void ShowPaused(Object* main, Object* failed);
  void ShowDriving(Object* main, Object* failed);
  // The gameplay canvas up and nothing over it.
  bool Driving(Object* main) const;

 private:
  Object*& pause_;
  Object*& clear_;
  Object*& loading_;
};

}  // namespace kw::game
