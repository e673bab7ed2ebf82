#pragma once
// Tells the player, once per run of failures, that progress could not be saved: the
// store keeps the game running on memory, and the player should know why progress may
// be gone at the next start (a full disk, a read-only folder). Lives for the whole run,
// so a notice raised just before a scene change stays on screen.
#include <string>

#include "api/engine.h"

namespace kw::game {

class SaveNotice;
struct SaveNoticeShared {
  Ref<SaveNotice> instance;
};

class SaveNotice : public Behaviour {
 public:
  static constexpr float kShowSeconds = 6.0f;
  static inline PerRunField<&SaveNoticeShared::instance> instance;  // the run's notice

  Object* box = nullptr;  // shown while the notice is up
  Text* line = nullptr;

  void Awake() override;
  void Update() override;

  static std::string TextFor(const std::string& reason) { return "Progress could not be saved: " + reason; }

 private:
  float hideAt_ = 0;
};

}  // namespace kw::game
