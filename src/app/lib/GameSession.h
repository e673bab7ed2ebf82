#pragma once
// Everything a run of the game needs before its first frame: the log sinks, the data
// directory, the saved progress store, the engine on the backends the command line
// chose, the local SDKs and the scene list. The desktop player, the headless runner and
// the test fixtures all start the game through Open, so each runs it wired the same way.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/lib/CommandLine.h"
#include "engine/core/EngineHost.h"
#include "api/engine.h"

namespace kw::engine::headless {
class HeadlessInput;
class NullRenderer;
}  // namespace kw::engine::headless

namespace kw::app {

struct BackendEntry;

// $XDG_DATA_HOME/kerbwise, else ~/.local/share/kerbwise, unless `overrideDir` is set.
std::filesystem::path ResolveDataDirectory(const std::string& overrideDir);

class GameSession {
 public:
  struct Setup {
    bool logToStderr = true;
    bool logToFile = true;
    bool memoryStore = false;  // tests: nothing touches the disk
  };
  // The game on the backends `options` ask for (--headless or the desktop). Null with
  // `error` set when the platform cannot start (no display, OpenGL too old).
  static std::unique_ptr<GameSession> Open(const Options& options, Setup setup, std::string& error);
  // The same on a named entry of the backend table.
  static std::unique_ptr<GameSession> Open(const Options& options, Setup setup, const BackendEntry& backend,
                                           std::string& error);
  // Why Open refused to start because another copy of the game holds the data folder;
  // empty when it did not. Such a refusal touches none of the folder's files.
  static const std::string& Refusal();
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  engine::EngineHost& host() { return *host_; }
  engine::Runtime& runtime() { return host_->runtime(); }
  engine::PrefsStore& store() { return *store_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }
  const Options& options() const { return options_; }
  // The headless backends' queued input and counting renderer; null on the desktop.
  engine::headless::HeadlessInput* headlessInput();
  engine::headless::NullRenderer* nullRenderer();

  // Loads the first scene: --scene, else the splash (build index 0).
  bool Boot();

 private:
  GameSession(const Options& options, Setup setup);
  bool Start(const BackendEntry& backend, std::string& error);

  // Lets the local SDKs' simulated network delays follow frame time, so a run of fixed
  // frames sees adverts load at the same frame every time.
  struct SdkClock : engine::EngineService {
    void PollInput() override;
  };

  Options options_;
  Setup setup_;
  std::filesystem::path dataDir_;
  int lockFd_ = -1;  // the data folder's lock, held for the whole run
  std::string refusal_;
  std::shared_ptr<engine::LogSink> fileSink_, stderrSink_;
  std::unique_ptr<engine::PrefsStore> store_;
  SdkClock sdkClock_;
  std::unique_ptr<engine::EngineHost> host_;
};

// Where the language catalogues are looked for: $KERBWISE_LOCALE_DIR, the installed
// share/locale beside the binary's folder, the build tree's locale/.
std::vector<std::string> LocaleFolders();
// The language the settings choose ("auto": the system's).
void ApplyLanguageSetting();

// Runs without a window until --seconds/--frames are used up or the game quits.
int RunHeadless(const Options& options);

}  // namespace kw::app
