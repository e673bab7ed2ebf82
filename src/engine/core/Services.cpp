/*
 * Keeps the process-wide service slots and a list of named reset hooks, and puts the engine's run
 * state back to its starting values on Reset. Hooks run before the engine clears its own state, so
 * they can still use it.
 */
#include "engine/core/Services.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/audio/HeadlessAudio.h"
#include "engine/core/MainThread.h"
#include "engine/core/ResetHook.h"
#include "engine/core/Time.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"

namespace kw::engine {

void OnEngineReset(const std::string& name, std::function<void()> hook) { Services::OnReset(name, std::move(hook)); }

Services::Slots& Services::Current() {
  static Slots slots;
  return slots;
}

// Built on first call, so a hook registered during another file's static initialisation finds a
// constructed list.
std::vector<Services::Hook>& Services::Hooks() {
  static std::vector<Hook> hooks;
  return hooks;
}

// A name registers once: a repeat is dropped and the first hook stays.
void Services::OnReset(const std::string& name, std::function<void()> hook) {
  auto& hooks = Hooks();
  if (std::any_of(hooks.begin(), hooks.end(), [&](const Hook& h) { return h.name == name; })) return;
  hooks.push_back({name, std::move(hook)});
}

// Newest first. A hook must not register a new name here, since growing the vector can invalidate
// the iterator.
void Services::ResetUpperLayers() {
  auto& hooks = Hooks();
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) it->run();
}

void Services::Reset() {
  // Upper layers first: the ads worker settles while the main-thread queue still exists.
  ResetUpperLayers();
  Runtime* runtime = Current().runtime;  // a live runtime stays current; its owner ends it
  Current() = {};
  Current().runtime = runtime;
  MainThread::Clear();
  Input::State() = {};
  Time::Reset();
  Device::Headless() = HeadlessDevice{};
  Audio::Recorder() = HeadlessAudio{};
  AudioListener::SetPause(false);
  Application::SetFocused(true);
  PhysicsWorld::Instance().Reset();
}

}  // namespace kw::engine
