#pragma once
// Turns level layouts into engine objects: the prefab a level scene instantiates for
// the current level, and the parsed level file of each level scene.
#include <memory>
#include <string_view>

#include "content/levels/LevelLayout.h"
#include "api/engine.h"

namespace kw::content::levels {

// The layout as one root object (unscaled, layout units): ground and surroundings, the
// "Spawn_Point", the "Finish_Point" zone, obstacles with their tags and a disabled Fade
// (cones, tyres and drums also a LooseObstacle: knocked over at the first touch),
// props with their components, fail zones, checkpoints, throwers and switches. Building
// it also applies the theme: sky colour of the "MainCamera" and the fog.
Prefab LayoutPrefab(std::shared_ptr<const LevelLayout> layout);

// The layout of a level index, read from its own file the first time it is asked for
// (its error logged then); null when the file is missing or bad. With `proofs` its proof
// drives are read too (drive-proof and the ghost need them; playing a level does not).
const LevelLayout* SceneLayout(int levelIndex, bool proofs = false);
// The prefab of that layout, made once; empty where SceneLayout is null.
Prefab SceneLayoutPrefab(int levelIndex);
// From now on the game builds `layout` (and its proof drives) for level index
// layout.index in place of the file's (the level generator certifies a layout in the
// real scene before writing it).
void ReplaceSceneLayout(const LevelLayout& layout);
// The same for as long as it lives: then the level's entry is what it was before, so a
// drive through a scratch copy of a level (a shifted start, no proof drives yet) leaves
// later readers of that level its own files.
class ScopedSceneLayout {
 public:
  explicit ScopedSceneLayout(const LevelLayout& layout);
  ~ScopedSceneLayout();
  ScopedSceneLayout(const ScopedSceneLayout&) = delete;
  ScopedSceneLayout& operator=(const ScopedSceneLayout&) = delete;

 private:
  struct Before;
  std::unique_ptr<Before> before_;
};
// Forgets what was read, so the next request reads the files again (the levels folder
// changed).
void ForgetSceneLayouts();

}  // namespace kw::content::levels
