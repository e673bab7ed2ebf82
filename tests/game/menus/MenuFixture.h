#pragma once
// The whole game headless, with helpers for the menus: the recorded sound, the local
// ads service, and reaching a screen the way a player does.
#include <climits>
#include <string>

#include "api/engine.h"
#include "engine/audio/HeadlessAudio.h"
#include "sdk/ads/AdOverlay.h"
#include "sdk/ads/AdsService.h"
#include "support/GameFixture.h"

namespace kw::test {

class MenuFixture : public GameFixture {
 public:
  MenuFixture() {
    Sound().plays.clear();
    // The music loop is made on a worker thread; a headless frame is far quicker than a
    // real one, so let it finish first and every run starts the music on the same frame.
    engine::ClipSynth::MusicLoopAsync().wait();
  }

  static engine::HeadlessAudio& Sound() { return dynamic_cast<engine::HeadlessAudio&>(engine::Audio::Backend()); }
  static int MusicPlays() {
    int n = 0;
    for (auto& p : Sound().plays) n += p.clip() == "Music" && !p.oneShot;
    return n;
  }
  // Steps until the scene is `name` (at most `seconds`); true when it got there.
  bool WaitForScene(std::string_view name, float seconds = 8.0f) {
    for (int f = 0; f < static_cast<int>(seconds / kFrame) && SceneName() != name; ++f) Frame();
    return SceneName() == name;
  }
  // From the splash to the main menu, as a run starts.
  bool ThroughSplash() { return Boot("Splash") && WaitForScene("MainMenu"); }
  engine::Text* TextOf(std::string_view path) {
    engine::Object* o = Find(path);
    return o ? o->GetComponent<engine::Text>() : nullptr;
  }
  bool AdShowing() { return sdk::AdsService::Get().fullScreenShowing(); }
  // Closes a full-screen advert as the player would once it may be closed.
  void CloseAd() {
    if (auto* ad = engine::FindObjectOfType<sdk::AdOverlay>()) ad->Close();
    StepFrames(2);
  }
};

}  // namespace kw::test
