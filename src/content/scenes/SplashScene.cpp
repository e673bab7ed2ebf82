#include "content/Scenes.h"
#include "content/scenes/AdServices.h"
#include "content/ui/UiBuilder.h"
#include "game/state/startingLevel.h"

namespace kw::content {

void BuildSplashScene() {
  // The ad manager, the consent form and the store-app check start here, so adverts
  // load during the countdown.
  BuildAdServiceObjects();

  auto* cam = Object::Create("Main Camera");
  cam->AddComponent<Camera>()->backgroundColor = ui::Palette::kBackground;

  auto* canvas = ui::MakeCanvas("Canvas");
  ui::MakeText(canvas, "Title", "KERBWISE", {0, 120}, {1400, 220}, 180);
  ui::MakeText(canvas, "Subtitle", "park it like you mean it", {0, -10}, {1400, 80}, 48,
               {0.96f, 0.68f, 0.12f, 1.0f});
  auto* loading = ui::MakeText(canvas, "LoadingText", "", {0, -330}, {1400, 80}, 44);

  auto* flow = Object::Create("StartingLevel");
  auto* splash = flow->AddComponent<game::startingLevel>();
  splash->mainMenuNumber = kMainMenu;
  splash->loadingText = loading;
  splash->loadingText5secs = {"Warming up the engine...", "Checking the mirrors...",
                              "Painting the parking lines...", "Placing the cones...", "Ready to park!"};
}

}  // namespace kw::content
