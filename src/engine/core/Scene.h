#pragma once
// Scenes: a name, a build index and a builder that creates the scene's objects.
// Loads take effect at the end of a frame; see Runtime for the exact rules.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kw::engine {

struct Scene {
  std::string name;
  int buildIndex = -1;
  bool IsValid() const { return buildIndex >= 0; }
};

// Handle of a background load. Done once the switch has happened (or the request
// failed: an unknown scene is reported in the log and the handle reads done at once).
class AsyncOperation {
 public:
  bool IsDone() const { return done_; }
  bool failed() const { return failed_; }
  float progress() const { return done_ ? 1.0f : 0.9f; }

 private:
  friend class Runtime;
  bool done_ = false;
  bool failed_ = false;
};

class SceneManager {
 public:
  static void Register(std::string name, int buildIndex, std::function<void()> build);
  static void LoadScene(std::string_view name);
  static void LoadScene(int buildIndex);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  static Scene GetActiveScene();
  static int sceneCountInBuildSettings();
  // Name of a registered scene matched without regard to letter case; empty if none.
  static std::string ResolveName(std::string_view name);
};

}  // namespace kw::engine
