#pragma once
// Everything a run of the game needs before its first frame: the log sinks, the data
// directory, the saved progress store, the runtime with its services and the scene
// list. Shared by the desktop player, the headless runner and the test fixture.
#include <filesystem>
#include <memory>

#include "app/lib/CommandLine.h"
#include "engine/backends/headless/HeadlessInput.h"
#include "engine/backends/headless/NullRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UiSystem.h"
#include "platform/engine.h"

namespace kw::app {

// $XDG_DATA_HOME/kerbwise, else ~/.local/share/kerbwise, unless `overrideDir` is set.
std::filesystem::path ResolveDataDirectory(const std::string& overrideDir);

class GameSession {
 public:
  struct Setup {
    bool logToStderr = true;
    bool logToFile = true;
    bool memoryStore = false;  // tests: nothing touches the disk
    bool headless = true;      // headless backends; the desktop runner adds its own
  };
  GameSession(const Options& options, Setup setup);
  ~GameSession();

  engine::Runtime& runtime() { return *runtime_; }
  engine::PrefsStore& store() { return *store_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }
  const Options& options() const { return options_; }
  engine::headless::HeadlessInput& headlessInput() { return headlessInput_; }
  // Headless: what a window would have drawn (draw calls, the last frame).
  engine::headless::NullRenderer& nullRenderer() { return nullRenderer_; }

  // Loads the first scene: --scene, else the splash (build index 0).
  bool Boot();

 private:
  Options options_;
  std::filesystem::path dataDir_;
  std::shared_ptr<engine::LogSink> fileSink_, stderrSink_;
  std::unique_ptr<engine::PrefsStore> store_;
  std::unique_ptr<engine::Runtime> runtime_;
  engine::headless::HeadlessInput headlessInput_;
  engine::headless::NullRenderer nullRenderer_;
  engine::TweenSystem tweens_;
  std::unique_ptr<engine::UiSystem> headlessUi_;  // the desktop runner brings its own
  // Headless: lets the local SDKs' simulated network delays follow frame time.
  struct SdkClock : engine::EngineService {
    void PollInput() override;
  } sdkClock_;
};

// Runs without a window until --seconds/--frames are used up or the game quits.
int RunHeadless(const Options& options);

}  // namespace kw::app
