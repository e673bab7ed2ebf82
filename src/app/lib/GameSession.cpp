#include "app/lib/GameSession.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "app/lib/BackendTable.h"
#include "app/lib/ScriptRunner.h"
#include "app/lib/StopSignal.h"
#include "content/Scenes.h"
#include "content/scenes/SharedAssets.h"
#include "game/level/run/LevelAttempts.h"
#include "game/menus/QualitySetting.h"
#include "game/state/PrefKeys.h"
#include "platforms/headless/HeadlessBackends.h"
#include "engine/prefs/UserSettings.h"
#include "engine/ui/Translation.h"
#include "api/analytics_sdk.h"
#include "sdk/ads/AdsService.h"
#include "sdk/consent/ConsentService.h"

namespace kw::app {

namespace fs = std::filesystem;
using engine::Log;

fs::path ResolveDataDirectory(const std::string& overrideDir) {
  if (!overrideDir.empty()) return fs::path(overrideDir);
  // The XDG rules: a relative XDG_DATA_HOME is invalid and ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return fs::path(xdg) / "kerbwise";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/kerbwise";
  return fs::current_path() / "kerbwise-data";
}

namespace {

std::string& LastRefusal() {
  static std::string refusal;
  return refusal;
}

// One copy of the game per data folder: two would each write from their own copy of
// the balance. The kernel drops a flock when its holder dies, so a crash leaves nothing
// that blocks the next start. -1 with `refusal` set when another process holds it.
int LockDataFolder(const fs::path& dir, std::string& refusal) {
  const fs::path lock = dir / "kerbwise.lock";
  int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0644);
  if (fd < 0) {
    // A folder we cannot write: the store says so and runs on memory; nothing to guard.
    if (errno != EACCES && errno != EROFS && errno != ENOSPC && errno != EDQUOT)
      Log::Error("Data folder lock {0} cannot be opened ({1}); a second copy of the game would not be stopped.",
                 lock.string(), std::strerror(errno));
    return -1;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK)
      refusal = "Kerbwise is already running with the data folder " + dir.string() +
                "; close that copy first (or give this one its own --data-dir).";
    else
      Log::Error("Data folder lock {0} cannot be taken ({1}); a second copy of the game would not be stopped.",
                 lock.string(), std::strerror(err));
    return -1;
  }
  return fd;
}

}  // namespace

const std::string& GameSession::Refusal() { return LastRefusal(); }

std::unique_ptr<GameSession> GameSession::Open(const Options& options, Setup setup, std::string& error) {
  return Open(options, setup, BackendFor(options), error);
}

std::unique_ptr<GameSession> GameSession::Open(const Options& options, Setup setup, const BackendEntry& backend,
                                               std::string& error) {
  std::unique_ptr<GameSession> session(new GameSession(options, setup));
  LastRefusal() = session->refusal_;
  if (!session->refusal_.empty()) {
    error = session->refusal_;
    return nullptr;
  }
  if (!session->Start(backend, error)) return nullptr;
  return session;
}

// Logs and the data directory first, so that whatever the backends say on opening
// reaches the log file.
GameSession::GameSession(const Options& options, Setup setup) : options_(options), setup_(setup) {
  // Over a file size limit a write must fail with EFBIG, which the store reports and
  // survives, instead of the signal ending the game mid-purchase.
  signal(SIGXFSZ, SIG_IGN);
  Log::ClearSinks();
  if (setup.logToStderr) {
    stderrSink_ = std::make_shared<engine::StderrSink>();
    Log::AddSink(stderrSink_);
  }
  dataDir_ = ResolveDataDirectory(options.dataDir);
  if (setup.memoryStore) engine::UserSettings::OpenInMemory();
  if (!setup.memoryStore) {
    std::error_code ec;
    fs::create_directories(dataDir_, ec);
    lockFd_ = LockDataFolder(dataDir_, refusal_);
    if (!refusal_.empty()) {
      Log::Error("{0}", refusal_);
      return;  // the other copy's files stay as they are
    }
    if (setup.logToFile) {
      auto file = std::make_shared<engine::FileSink>((dataDir_ / "kerbwise.log").string());
      if (file->IsOpen()) {
        fileSink_ = file;
        Log::AddSink(fileSink_);
      } else {
        Log::Error("Log file {0} cannot be used ({1}); the log goes to the terminal only.",
                   (dataDir_ / "kerbwise.log").string(), file->error());
      }
    }
    engine::UserSettings::Open(dataDir_ / "settings.conf");
  }
  engine::Translation::SetSearchPath(LocaleFolders());
  ApplyLanguageSetting();
}

std::vector<std::string> LocaleFolders() {
  std::vector<std::string> out;
  if (const char* dir = std::getenv("KERBWISE_LOCALE_DIR"); dir && *dir) out.emplace_back(dir);
  // Installed: bin/ or games/ beside share/locale; built: the build tree's locale/.
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    out.push_back((exe.parent_path().parent_path() / "share/locale").string());
    out.push_back((exe.parent_path() / "locale").string());
  }
#ifdef KW_BUILD_LOCALE
  out.emplace_back(KW_BUILD_LOCALE);
#endif
  return out;
}

void ApplyLanguageSetting() {
  std::string chosen = engine::UserSettings::Get("language", "auto");
  engine::Translation::Use(chosen == "auto" ? engine::Translation::FromEnvironment() : chosen);
}

bool GameSession::Start(const BackendEntry& backend, std::string& error) {
  auto backends = backend.open(options_, error);
  if (!backends) return false;
  const bool fixedFrames = backends->clock().fixed();
  std::vector<engine::EngineService*> extra;
  if (fixedFrames) extra.push_back(&sdkClock_);
  host_ = std::make_unique<engine::EngineHost>(std::move(backends), std::move(extra));
  if (!fixedFrames) Log::Info("{0}", host_->backends().Describe());

  // The store after the host: starting the engine starts every process-wide service
  // afresh, the current store among them.
  if (!setup_.memoryStore) {
    store_ = engine::PrefsStore::Open(dataDir_ / "prefs.db");
    sdk::Analytics::Configure({.dataDir = dataDir_});
  } else {
    store_ = engine::PrefsStore::InMemory();
  }
  engine::Prefs::Use(store_.get());
  game::QualitySetting::ApplyStored();
  if (options_.offline) engine::Device::Headless().reachability = engine::NetworkReachability::NotReachable;
  // A memory-only session keeps the consent answer in memory too.
  sdk::AdsService::Get().Configure(options_.ads);
  sdk::AdsService::Get().UseFrameClock(fixedFrames);
  sdk::ConsentService::Get().Configure(options_.consent, setup_.memoryStore ? fs::path() : dataDir_);
  content::RegisterScenes();
  return true;
}

GameSession::~GameSession() {
  content::FinishSharedAssets();
  host_.reset();  // the scene goes while the store is still current
  store_.reset();
  if (fileSink_) Log::RemoveSink(fileSink_);
  if (stderrSink_) Log::RemoveSink(stderrSink_);
  if (lockFd_ >= 0) ::close(lockFd_);  // last: the store is closed by now
}

engine::headless::HeadlessInput* GameSession::headlessInput() {
  auto* b = dynamic_cast<engine::headless::HeadlessBackends*>(&host_->backends());
  return b ? &b->input() : nullptr;
}

engine::headless::NullRenderer* GameSession::nullRenderer() {
  auto* b = dynamic_cast<engine::headless::HeadlessBackends*>(&host_->backends());
  return b ? &b->renderer() : nullptr;
}

void GameSession::SdkClock::PollInput() { sdk::AdsService::Get().AdvanceClock(engine::Time::unscaledTime); }

bool GameSession::Boot() {
  if (options_.showLine) game::LevelAttempts::RequestLine(std::max(engine::Prefs::GetInt(game::keys::kLevel), 0));
  if (options_.scene.empty()) return runtime().Boot(0);
  // A name first (the level scenes are called "1", "2", "3"); a number that names no
  // scene is a build index, as the README lists them.
  const std::string& s = options_.scene;
  if (runtime().FindScene(s) || s.size() > 3 || s.find_first_not_of("0123456789") != std::string::npos)
    return runtime().Boot(s);
  return runtime().Boot(std::stoi(s));
}

int RunHeadless(const Options& options) {
  CatchStopSignals();
  std::string error;
  auto session = GameSession::Open(options, {}, error);
  if (!session) {
    if (GameSession::Refusal().empty()) std::cerr << "kerbwise: " << error << "\n";
    return GameSession::Refusal().empty() ? 1 : 2;
  }
  if (!options.script.empty()) return RunSessionScript(*session, std::cerr);
  if (!session->Boot()) return 2;
  auto& host = session->host();
  const float dt = options.frameTime;

  long frames = 0;
  double elapsed = 0;
  while (!StopRequested()) {
    if (options.frames && frames >= *options.frames) break;
    if (options.seconds && elapsed + 1e-6 >= *options.seconds) break;
    if (!host.Frame()) break;
    ++frames;
    elapsed += dt;
  }
  if (int signal = StopSignal()) {
    Log::Info("Stopped by signal {0}.", signal);
    return 128 + signal;
  }
  return 0;
}

}  // namespace kw::app
