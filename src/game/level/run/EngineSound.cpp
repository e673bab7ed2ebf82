/*
 * Turns speed and throttle into a smoothed level from 0 to 1 and plays the engine loop for that
 * level, changing clips only when the step changes. A step of -1 means silent, so the first
 * running frame always starts a clip.
 */
#include "game/level/run/EngineSound.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/state/PrefKeys.h"

namespace kw::game {

namespace {
// Built on the first call and then shared by all engine sounds.
const std::vector<AudioClipPtr>& Loops() {
  static const std::vector<AudioClipPtr> loops = [] {
    std::vector<AudioClipPtr> v;
    for (int i = 0; i < ClipSynth::kEngineSteps; ++i) v.push_back(ClipSynth::EngineLoop(i));
    return v;
  }();
  return loops;
}
}  // namespace

void EngineSound::Awake() {
  source_ = gameObject().AddComponent<AudioSource>();
  source_->loop = true;
  car_ = GetComponent<kit::CarController>();
}

void EngineSound::Update() {
  if (!source_ || !car_) return;
  bool running = Time::timeScale > 0 && kit::CarKit::GetPlayerVehicle() == car_;
  if (!running) {
    if (step_ >= 0) source_->Stop();
    step_ = -1;
    return;
  }
  float top = std::max(1.0f, car_->tuning.maxSpeedKmh);
  // Half of top speed at full throttle gives 0.5 x 0.8 + 0.2 = 0.6; reversing counts like driving
  // forward.
  float want = std::clamp(std::fabs(car_->speedKmh()) / top * 0.8f + car_->throttleInput() * 0.2f, 0.0f, 1.0f);
  level_ += (want - level_) * std::min(1.0f, Time::deltaTime * 6.0f);  // the revs follow, they do not jump
  int step = std::clamp(static_cast<int>(std::lround(level_ * (ClipSynth::kEngineSteps - 1))), 0,
                        ClipSynth::kEngineSteps - 1);
  if (step == step_) return;
  step_ = step;
  source_->clip = Loops()[static_cast<size_t>(step)];
  // The volume setting is read only as a clip starts, so a change is heard from the next step on.
  source_->SetVolume(volume * Prefs::GetFloat(keys::kSoundVolume));
  source_->Play();
}

}  // namespace kw::game
