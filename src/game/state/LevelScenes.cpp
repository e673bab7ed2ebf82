/*
 * Both lookups test the highest threshold first and must share their limits: index 250 gives scene
 * "3" and first index 200.
 */
#include "game/state/LevelScenes.h"

namespace kw::game {

std::string LevelSceneName(int levelIndex) {
  if (levelIndex >= 2 * kLevelsPerScene) return "3";
  if (levelIndex >= kLevelsPerScene) return "2";
  return "1";
}

int LevelSceneFirstIndex(int levelIndex) {
  if (levelIndex >= 2 * kLevelsPerScene) return 2 * kLevelsPerScene;
  if (levelIndex >= kLevelsPerScene) return kLevelsPerScene;
  return 0;
}

}  // namespace kw::game
