#pragma once
// A backend or engine system hooked into the frame (input, physics, tweens, render).
// The runtime calls each hook of every service, in the order the services were added.
namespace kw::engine {

class EngineService {
 public:
  virtual ~EngineService() = default;
  virtual void PollInput() {}
  virtual void FixedStep(float /*dt*/) {}
  virtual void AfterLateUpdate() {}
  virtual void Render() {}
  virtual void OnSceneUnloaded() {}
  virtual void OnSceneLoaded() {}
};

}  // namespace kw::engine
