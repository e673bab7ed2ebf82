/*
 * Hands the static scene calls on to the current Runtime, which holds the scene list and carries
 * out the loads. A load looks up its entry by name or build index and, if it finds one, passes it
 * on as a request, so the running scene stays until the end of the frame. Every call goes through
 * Runtime::Get(), so a runtime must be current even to register a scene.
 */
#include "engine/core/Scene.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace kw::engine {

void SceneManager::Register(std::string name, int buildIndex, std::function<void()> build) {
  Runtime::Get().RegisterScene(std::move(name), buildIndex, std::move(build));
}

void SceneManager::LoadScene(std::string_view name) {
  auto* e = Runtime::Get().FindScene(name);
  if (!e) {
    Log::Error("Scene '{0}' couldn't be loaded because it is not in the list of scenes.", name);
    return;
  }
  Runtime::Get().RequestLoad(e);
}

void SceneManager::LoadScene(int buildIndex) {
  auto* e = Runtime::Get().FindScene(buildIndex);
  if (!e) {
    Log::Error("Scene with build index {0} couldn't be loaded because it is not in the list of scenes.",
               buildIndex);
    return;
  }
  Runtime::Get().RequestLoad(e);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  auto* e = Runtime::Get().FindScene(name);
  if (!e) {
    Log::Error("Scene '{0}' couldn't be loaded because it is not in the list of scenes.", name);
    // An unknown name still reaches the runtime, as a null entry, because the caller needs a
    // handle to poll.
    return Runtime::Get().RequestLoadAsync(nullptr);
  }
  return Runtime::Get().RequestLoadAsync(e);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  auto* e = Runtime::Get().FindScene(buildIndex);
  if (!e) {
    Log::Error("Scene with build index {0} couldn't be loaded because it is not in the list of scenes.",
               buildIndex);
    return Runtime::Get().RequestLoadAsync(nullptr);
  }
  return Runtime::Get().RequestLoadAsync(e);
}

Scene SceneManager::GetActiveScene() { return Runtime::Get().activeScene(); }
// Counts entries, not indices: scenes registered with build indices 0 and 5 give 2.
int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(Runtime::Get().scenes().size()); }
std::string SceneManager::ResolveName(std::string_view name) {
  auto* e = Runtime::Get().FindScene(name);
  return e ? e->name : std::string();
}

}  // namespace kw::engine
