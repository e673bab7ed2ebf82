#pragma once
// What every level scene shares and would otherwise make on its first use: the vehicles'
// meshes and the level's sounds. Made once per process on a worker thread, asked for
// once a scene's first frame is on screen, so the first level a player enters finds
// them ready instead of paying tens of milliseconds for them.
namespace kw::content {

// Starts the work (once per process; later calls do nothing).
void WarmSharedAssets();
// Waits for the work to end; a session calls it before it closes.
void FinishSharedAssets();

}  // namespace kw::content
