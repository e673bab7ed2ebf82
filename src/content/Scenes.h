#pragma once
// The game's scene list: names and build indices, each with its builder.
namespace kw::content {

// Build indices of the game's scenes.
enum SceneIndex : int {
  kSplash = 0,
  kMainMenu = 1,
  kLevelSelect = 2,
  kGarage = 3,
  kLevelScene1 = 4,
  kLevelScene2 = 5,
  kLevelScene3 = 6,
  kVertical = 7,
  // Development scenes, reached with --scene.
  kShowcase = 8,
  kTestDrive = 9,
  kVehicles = 10,
};

// Registers every scene with the running engine.
void RegisterScenes();

// Builders of the development scenes, one file each under scenes/.
void BuildShowcaseScene();
void BuildTestDriveScene();
void BuildVehiclesScene();

void BuildSplashScene();
void BuildMainMenuScene();
void BuildLevelSelectScene();
void BuildVerticalScene();
// The showroom and its garage overlay (build index 3).
void BuildGarageScene();

// Scenes that are not built yet: a canvas naming the scene, one log line, and buttons
// for the transitions the real screen will make.
void BuildPlaceholderScene(const char* name);
void BuildLevelPlaceholder(const char* sceneName);
// A level scene ("1", "2", "3"): one run of the level saved under "level".
void BuildLevelScene(const char* sceneName);
// Paints the level scene's dialog backings ahead of its first build (any thread).
void PrepareLevelScenePanels();

}  // namespace kw::content
