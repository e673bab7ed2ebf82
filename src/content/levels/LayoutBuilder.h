#pragma once
// Turns level layouts into engine objects: the prefab a level scene instantiates for
// the current level, and the parsed level file of each level scene.
#include <memory>
#include <string_view>
#include <vector>

#include "content/levels/LevelLayout.h"
#include "platform/engine.h"

namespace kw::content::levels {

// The layout as one root object (unscaled, layout units): ground and surroundings, the
// "Spawn_Point", the "Finish_Point" zone, obstacles with their tags and a disabled Fade
// (cones, tyres and drums also a LooseObstacle: knocked over at the first touch),
// props with their components, fail zones, checkpoints, throwers and switches. Building
// it also applies the theme: sky colour of the "MainCamera" and the fog.
Prefab LayoutPrefab(std::shared_ptr<const LevelLayout> layout);

// The level file of a scene ("1", "2", "3"), read once per run; its errors are logged
// the first time.
const LevelFile& SceneLevelFile(std::string_view scene);
// The layout prefabs of that file, made once: element i builds level index
// firstIndex + i; an empty prefab where the file has no valid layout.
const std::vector<Prefab>& SceneLayoutPrefabs(std::string_view scene);
// From now on the scene builds `layout` for level index layout.index, in place of the
// file's (the level generator certifies a layout in the real scene before writing it).
void ReplaceSceneLayout(std::string_view scene, const LevelLayout& layout);

}  // namespace kw::content::levels
