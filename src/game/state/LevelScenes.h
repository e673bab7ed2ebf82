#pragma once
// Which level scene holds a level index, and where that scene's layouts start.
// Every caller that turns "level" into a scene goes through these two functions.
#include <string>

namespace kw::game {

inline constexpr int kLevelsPerScene = 100;
inline constexpr int kLevelCount = 432;

// "1" for indices 0-99, "2" for 100-199, "3" for 200 and above (and "1" below 0).
std::string LevelSceneName(int levelIndex);
// 0, 100 or 200: the layout of an index inside its scene is index minus this.
int LevelSceneFirstIndex(int levelIndex);

}  // namespace kw::game
