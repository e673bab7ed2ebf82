// Stand-ins for screens that are not built yet. Each names itself on screen and in the
// log and offers the transitions its screen will make, so the scene flow can be driven
// end to end before the screens exist.
#include "content/Scenes.h"
#include "content/scenes/MusicPlayer.h"
#include "content/ui/Ui.h"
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
  // A run can start here (--scene), so the music starts here too.
  BuildMusicPlayer();
  BuildSoundApplier();
  auto* cam = Object::Create("Main Camera");
  cam->AddComponent<Camera>()->backgroundColor = ui::style::kBackground;
  auto* canvas = ui::MakeCanvas("Canvas");
  ui::MakeLabel(canvas, "SceneName", ui::anchor::kCentre, {0, 300}, {1600, 160}, name, 110);
  ui::MakeLabel(canvas, "Note", ui::anchor::kCentre, {0, 190}, {1600, 60}, "This screen is still being built.", 40);
  auto* menu = Object::Create("MainMenu")->AddComponent<game::MainMenu>();
  return {canvas, menu};
}

void LoadLevel(int index) {
  Prefs::SetInt(game::keys::kLevel, index);
  SceneManager::LoadScene(game::LevelSceneName(index));
}

}  // namespace

void BuildPlaceholderScene(const char* name) {
  auto p = Begin(name);
  ui::MakeButton(p.canvas, "Menu", "Main menu", ui::anchor::kCentre, {0, -100}, {420, 110},
                 [] { SceneManager::LoadScene("MainMenu"); })
      ->isCancel = true;
}

void BuildLevelPlaceholder(const char* sceneName) {
  auto p = Begin(sceneName);
  int index = Prefs::GetInt(game::keys::kLevel);
  ui::MakeLabel(p.canvas, "LevelNumber", ui::anchor::kCentre, {0, 80}, {1600, 90}, "Level " + std::to_string(index + 1), 64);
  ui::MakeButton(p.canvas, "Next", "Next level", ui::anchor::kCentre, {-460, -100}, {420, 110}, [index] { LoadLevel(index + 1); });
  ui::MakeButton(p.canvas, "Restart", "Restart", ui::anchor::kCentre, {0, -100}, {420, 110},
                 [] { SceneManager::LoadScene(SceneManager::GetActiveScene().name); });
  ui::MakeButton(p.canvas, "Menu", "Main menu", ui::anchor::kCentre, {460, -100}, {420, 110}, [] { SceneManager::LoadScene("mainmenu"); })
      ->isCancel = true;
}

}  // namespace kw::content
