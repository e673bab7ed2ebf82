#pragma once
// The engine's own part of a run context (engine internals only): which runtime, UI
// system, tween system, store, device and sound backend are current, and the state the
// engine keeps for a whole run: input, the headless device and sound recorder that
// serve when no backend is set, the listener pause, the app's focus, the selected
// widget, the main-thread queue and the physics world. Everything here is made with
// its RunContext and ends with it.
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/HeadlessAudio.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/RunContext.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"

namespace kw::engine {

class Runtime;
class UiSystem;
class TweenSystem;
class PrefsStore;
class DeviceBackend;
class AudioBackend;

struct Services {
  // The current services; null where none is set (the accessors then fall back to the
  // headless device, the sound recorder, a memory store).
  Runtime* runtime = nullptr;
  UiSystem* ui = nullptr;
  std::vector<UiSystem*> liveUi;  // so the current one falls back when the newest goes
  TweenSystem* tweens = nullptr;
  PrefsStore* prefs = nullptr;
  std::unique_ptr<PrefsStore> memoryPrefs;  // serves when no store is set, made on first use
  DeviceBackend* device = nullptr;
  AudioBackend* audio = nullptr;

  InputState input;
  HeadlessDevice headlessDevice;
  HeadlessAudio recorder;
  bool listenerPaused = false;
  bool focused = true;
  Ref<Object> selected;  // the event system's selected widget

  // The one lock game code meets: SDK workers post, the main thread drains.
  struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> queue;
    std::vector<std::function<void()>> running;  // kept to reuse its capacity
  } mainThread;

  PhysicsWorld physics;

  Services();
  ~Services();

  static Services& Current() { return RunContext::Current().services(); }
};

}  // namespace kw::engine
