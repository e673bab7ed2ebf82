#pragma once
// Drives a session as a player would: frames at a fixed length, widgets pressed by
// object name or path ("Canvas/Panel/Play"), keys held for a while. Headless or in a
// window (where each frame is also shown). Shared by automation scripts and the tests.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/engine.h"

namespace kw::app {

class GameSession;

std::optional<engine::KeyCode> ParseKeyCode(std::string_view name);

class HeadlessDriver {
 public:
  HeadlessDriver(GameSession& session, float frameTime);

  float frameTime() const { return frameTime_; }
  void Frame();
  void StepFrames(long n);
  // Whole frames until at least `seconds` of frame time have passed.
  void StepSeconds(float seconds);

  // By name, or by a path of names ending at the object; active objects are preferred.
  engine::Object* Find(std::string_view nameOrPath) const;

  enum class PressResult { Done, NotFound, Inactive, NotAWidget, NotInteractable, Covered };
  static const char* Describe(PressResult r);
  // A full click on a Button or Toggle.
  PressResult Press(std::string_view nameOrPath);
  // Holds a control down for `seconds` of frames, then releases it.
  PressResult Hold(std::string_view nameOrPath, float seconds);
  void HoldKey(engine::KeyCode key, float seconds);
  // Holds several keys at once for `seconds` of frames, then releases them all.
  void HoldKeys(const std::vector<engine::KeyCode>& keys, float seconds);
  // A PNG of what the window shows; headless there is none and `error` says so.
  bool Screenshot(const std::string& path, std::string& error);
  bool windowed() const { return windowed_; }

 private:
  PressResult Check(std::string_view path, engine::Object*& out) const;
  bool Ended();
  GameSession& session_;
  float frameTime_;
  bool windowed_;
};

}  // namespace kw::app
