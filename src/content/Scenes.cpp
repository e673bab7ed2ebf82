/*
 * Walks one static table of scenes and hands each row to the SceneManager as a name, a build index
 * and a callback. The callback runs the row's builder first and the save notice after it, so a new
 * row gets the notice without its builder knowing.
 */
#include "content/Scenes.h"

#include "content/scenes/SaveNoticeCanvas.h"
#include "api/engine.h"

namespace kw::content {

void RegisterScenes() {
  struct Entry {
    const char* name;
    int index;
    // A plain function pointer, so a lambda here can capture nothing; the level rows therefore
    // repeat their scene name inside the lambda.
    void (*build)();
  };
  static const Entry kScenes[] = {
      {"Splash", kSplash, BuildSplashScene},
      {"MainMenu", kMainMenu, BuildMainMenuScene},
      {"levelSelect", kLevelSelect, BuildLevelSelectScene},
      {"garage", kGarage, BuildGarageScene},
      {"1", kLevelScene1, [] { BuildLevelScene("1"); }},
      {"2", kLevelScene2, [] { BuildLevelScene("2"); }},
      {"3", kLevelScene3, [] { BuildLevelScene("3"); }},
      {"Vertical", kVertical, BuildVerticalScene},
      {"showcase", kShowcase, BuildShowcaseScene},
      {"testdrive", kTestDrive, BuildTestDriveScene},
      {"vehicles", kVehicles, BuildVehiclesScene},
  };
  // Every scene carries the save notice, so a failed write shows wherever it happens.
  for (auto& s : kScenes)
    SceneManager::Register(s.name, s.index, [build = s.build] {
      build();
      BuildSaveNotice();
    });
}

}  // namespace kw::content
