#include "content/Scenes.h"
#include "content/scenes/AdServices.h"
#include "content/scenes/MusicPlayer.h"
#include "content/ui/Layout.h"
#include "content/ui/Ui.h"
#include "game/state/startingLevel.h"

namespace kw::content {

void BuildSplashScene() {
  // The ad manager, the consent form and the store-app check start here, so adverts
  // load during the countdown.
  BuildAdServiceObjects();
  // The music starts with the game and plays on through every scene.
  BuildMusicPlayer();
  BuildSoundApplier();

  auto* cam = Object::Create("Main Camera");
  cam->AddComponent<Camera>()->backgroundColor = ui::style::kBackground;

  // No adverts yet: the safe margins alone, and the texts grow with the text size.
  auto* canvas = ui::SafeFrame(ui::MakeCanvas("Canvas"));
  ui::MakeLabel(canvas, "Title", ui::anchor::kCentre, {0, 140}, {1400, 220}, "KERBWISE", 180);
  ui::MakeLabel(canvas, "Subtitle", ui::anchor::kCentre, {0, -10}, {1400, 80}, "park it like you mean it", 48,
               ui::style::kPrimary, TextAnchor::MiddleCenter, true);
  auto* loading = ui::MakeLabel(canvas, "LoadingText", ui::anchor::kCentre, {0, -330}, {1400, 80}, "", 44);

  auto* flow = Object::Create("StartingLevel");
  auto* splash = flow->AddComponent<game::startingLevel>();
  splash->mainMenuNumber = kMainMenu;
  splash->loadingText = loading;
  splash->loadingText5secs = {"Warming up the engine...", "Checking the mirrors...",
                              "Painting the parking lines...", "Placing the cones...", "Ready to park!"};
}

}  // namespace kw::content
