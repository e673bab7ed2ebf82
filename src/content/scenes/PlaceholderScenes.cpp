// Stand-ins for screens that are not built yet. Each names itself on screen and in the
// log and offers the transitions its screen will make, so the scene flow can be driven
// end to end before the screens exist.
#include "content/Scenes.h"
#include "content/ui/Ui.h"
#include "game/state/ApplicationManager.h"
#include "game/state/LevelScenes.h"
#include "game/state/MainMenu.h"
#include "game/state/PrefKeys.h"

namespace kw::content {

namespace {

struct Placeholder {
  Object* canvas;
  game::MainMenu* menu;
};

Placeholder Begin(const std::string& name) {
  Log::Info("Scene {0} is a placeholder.", name);
  auto* cam = Object::Create("Main Camera");
  cam->AddComponent<Camera>()->backgroundColor = ui::style::kBackground;
  auto* canvas = ui::MakeCanvas("Canvas");
  ui::MakeLabel(canvas, "SceneName", ui::anchor::kCentre, {0, 300}, {1600, 160}, name, 110);
  ui::MakeLabel(canvas, "Note", ui::anchor::kCentre, {0, 190}, {1600, 60}, "This screen is still being built.", 40);
  auto* menu = Object::Create("MainMenu")->AddComponent<game::MainMenu>();
  return {canvas, menu};
}

// A button that loads a scene by build index, as menus bind them.
void SceneButton(const Placeholder& p, const std::string& name, const std::string& label, int index, float x,
                 float y) {
  auto* menu = p.menu;
  ui::MakeButton(p.canvas, name, label, ui::anchor::kCentre, {x, y}, {420, 110}, [menu, index] { menu->OnPressButton(index); });
}

void LoadLevel(int index) {
  Prefs::SetInt(game::keys::kLevel, index);
  SceneManager::LoadScene(game::LevelSceneName(index));
}

}  // namespace

void BuildPlaceholderScene(const char* name) { Begin(name); }

void BuildMainMenuPlaceholder() {
  auto p = Begin("MainMenu");
  auto* play = p.canvas;
  ui::MakeButton(play, "Play", "Play", ui::anchor::kCentre, {-460, -40}, {420, 110},
                 [] { SceneManager::LoadSceneAsync("levelSelect"); });
  SceneButton(p, "Garage", "Garage", kGarage, 0, -40);
  ui::MakeButton(play, "Pro", "Pro", ui::anchor::kCentre, {460, -40}, {420, 110}, [] { SceneManager::LoadScene("Vertical"); });
  auto* quit = Object::Create("ApplicationManager")->AddComponent<game::ApplicationManager>();
  ui::MakeButton(play, "Quit", "Quit", ui::anchor::kCentre, {0, -200}, {420, 110}, [quit] { quit->Quit(); });
}

void BuildLevelSelectPlaceholder() {
  auto p = Begin("levelSelect");
  float x = -690;
  for (int index : {0, 99, 100, 200, 431}) {
    std::string n = "Level" + std::to_string(index + 1);
    ui::MakeButton(p.canvas, n, "Level " + std::to_string(index + 1), ui::anchor::kCentre, {x, -40}, {300, 110},
                   [index] { LoadLevel(index); });
    x += 345;
  }
  ui::MakeButton(p.canvas, "Back", "Back", ui::anchor::kCentre, {0, -200}, {420, 110}, [] { SceneManager::LoadSceneAsync("MainMenu"); });
}

void BuildLevelPlaceholder(const char* sceneName) {
  auto p = Begin(sceneName);
  int index = Prefs::GetInt(game::keys::kLevel);
  ui::MakeLabel(p.canvas, "LevelNumber", ui::anchor::kCentre, {0, 80}, {1600, 90}, "Level " + std::to_string(index + 1), 64);
  ui::MakeButton(p.canvas, "Next", "Next level", ui::anchor::kCentre, {-460, -100}, {420, 110}, [index] { LoadLevel(index + 1); });
  ui::MakeButton(p.canvas, "Restart", "Restart", ui::anchor::kCentre, {0, -100}, {420, 110},
                 [] { SceneManager::LoadScene(SceneManager::GetActiveScene().name); });
  ui::MakeButton(p.canvas, "Menu", "Main menu", ui::anchor::kCentre, {460, -100}, {420, 110}, [] { SceneManager::LoadScene("mainmenu"); });
}

}  // namespace kw::content
