#include "content/Scenes.h"

#include "platform/engine.h"

namespace kw::content {

void BuildPlaceholderScene(const char* name) {
  Log::Info("Scene {0} is a placeholder.", name);
  auto* canvas = Object::Create("Canvas");
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<RectTransform>()->sizeDelta = {Canvas::kReferenceWidth, Canvas::kReferenceHeight};
  auto* label = Object::Create("SceneName", canvas);
  label->AddComponent<RectTransform>()->sizeDelta = {1600, 200};
  auto* text = label->AddComponent<Text>();
  text->text = name;
  text->fontSize = 96;
  auto* cam = Object::Create("Main Camera");
  cam->AddComponent<Camera>();
}

void RegisterScenes() {
  struct Entry {
    const char* name;
    int index;
    void (*build)();
  };
  static const Entry kScenes[] = {
      {"Splash", kSplash, [] { BuildPlaceholderScene("Splash"); }},
      {"MainMenu", kMainMenu, [] { BuildPlaceholderScene("MainMenu"); }},
      {"levelSelect", kLevelSelect, [] { BuildPlaceholderScene("levelSelect"); }},
      {"garage", kGarage, [] { BuildPlaceholderScene("garage"); }},
      {"1", kLevelScene1, [] { BuildPlaceholderScene("1"); }},
      {"2", kLevelScene2, [] { BuildPlaceholderScene("2"); }},
      {"3", kLevelScene3, [] { BuildPlaceholderScene("3"); }},
      {"Vertical", kVertical, [] { BuildPlaceholderScene("Vertical"); }},
      {"showcase", kShowcase, BuildShowcaseScene},
      {"testdrive", kTestDrive, BuildTestDriveScene},
      {"vehicles", kVehicles, BuildVehiclesScene},
  };
  for (auto& s : kScenes) SceneManager::Register(s.name, s.index, s.build);
}

}  // namespace kw::content
