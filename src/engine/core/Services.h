#pragma once
// Every piece of process-wide state the engine keeps, in one place: which runtime, UI
// system, tween system, store, device and sound backend are current, and the reset that
// starts them all afresh. A run of the game (EngineHost) resets on the way in and on the
// way out, and so does every test fixture, so nothing of one run leaks into the next.
//
// Layers above the engine that keep process-wide state of their own (the car kit's
// settings, the local SDKs) register a reset hook the first time they are used; Reset
// runs those first, newest first, while the engine they may still call is intact.
#include <functional>
#include <string>
#include <vector>

namespace kw::engine {

class Runtime;
class UiSystem;
class TweenSystem;
class PrefsStore;
class DeviceBackend;
class AudioBackend;

class Services {
 public:
  // The current services; null where none is set (the accessors then fall back to the
  // headless device, the sound recorder, a memory store).
  struct Slots {
    Runtime* runtime = nullptr;
    UiSystem* ui = nullptr;
    TweenSystem* tweens = nullptr;
    PrefsStore* prefs = nullptr;
    DeviceBackend* device = nullptr;
    AudioBackend* audio = nullptr;
  };
  static Slots& Current();

  // Back to a fresh process: upper layers' hooks, then no current services, a fresh
  // input state, time at zero, sound unpaused, the headless device and the sound
  // recorder emptied, the physics world empty, nothing queued for the main thread.
  static void Reset();
  // Only the upper layers' hooks (a run ending: they settle before the scene goes).
  static void ResetUpperLayers();

  // Registers `hook` under `name` once (a second registration of the name is ignored).
  static void OnReset(const std::string& name, std::function<void()> hook);

 private:
  struct Hook {
    std::string name;
    std::function<void()> run;
  };
  static std::vector<Hook>& Hooks();
};

}  // namespace kw::engine
