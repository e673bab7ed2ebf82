#include "app/lib/GameSession.h"

#include <csignal>
#include <cstdlib>
#include <iostream>

#include "app/lib/ScriptRunner.h"
#include "content/Scenes.h"
#include "platform/analytics_sdk.h"
#include "sdk/ads/AdsService.h"
#include "sdk/consent/ConsentService.h"

namespace kw::app {

namespace fs = std::filesystem;
using engine::Log;

fs::path ResolveDataDirectory(const std::string& overrideDir) {
  if (!overrideDir.empty()) return fs::path(overrideDir);
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "kerbwise";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/kerbwise";
  return fs::current_path() / "kerbwise-data";
}

GameSession::GameSession(const Options& options, Setup setup) : options_(options) {
  engine::Log::ClearSinks();
  if (setup.logToStderr) {
    stderrSink_ = std::make_shared<engine::StderrSink>();
    Log::AddSink(stderrSink_);
  }
  dataDir_ = ResolveDataDirectory(options.dataDir);
  if (!setup.memoryStore) {
    std::error_code ec;
    fs::create_directories(dataDir_, ec);
    if (setup.logToFile) {
      auto file = std::make_shared<engine::FileSink>((dataDir_ / "kerbwise.log").string());
      if (file->IsOpen()) {
        fileSink_ = file;
        Log::AddSink(fileSink_);
      }
    }
    store_ = engine::PrefsStore::Open(dataDir_ / "prefs.db");
    sdk::Analytics::Configure({.dataDir = dataDir_});
  } else {
    store_ = engine::PrefsStore::InMemory();
  }
  engine::Prefs::Use(store_.get());
  engine::Input::State() = {};
  engine::Device::Headless() = engine::HeadlessDevice{};
  engine::AudioListener::SetPause(false);
  if (options.offline) engine::Device::Headless().reachability = engine::NetworkReachability::NotReachable;
  // A session starts the local ad and consent services afresh; a memory-only session
  // keeps the consent answer in memory too.
  sdk::AdsService::Get().Reset();
  sdk::AdsService::Get().Configure(options.ads);
  sdk::ConsentService::Get().Reset();
  sdk::ConsentService::Get().Configure(options.consent, setup.memoryStore ? fs::path() : dataDir_);
  sdk::AdsService::Get().UseFrameClock(setup.headless);
  runtime_ = std::make_unique<engine::Runtime>();
  engine::Time::fixedDeltaTime = 0.02f;
  if (setup.headless) {
    runtime_->AddService(&headlessInput_);
    headlessUi_ = std::make_unique<engine::UiSystem>();  // after input: it reads this frame's pointer
    runtime_->AddService(headlessUi_.get());
    runtime_->AddService(&sdkClock_);
  }
  runtime_->AddService(&engine::PhysicsWorld::Instance());
  runtime_->AddService(&tweens_);
  engine::TweenSystem::SetCurrent(&tweens_);
  if (setup.headless) runtime_->AddService(&nullRenderer_);  // last: draws the finished frame
  content::RegisterScenes();
}

GameSession::~GameSession() {
  // Settle the ads worker while the main-thread queue and the runtime still exist.
  sdk::AdsService::Get().Reset();
  runtime_.reset();
  headlessUi_.reset();
  engine::TweenSystem::SetCurrent(nullptr);
  engine::Prefs::Use(nullptr);
  if (fileSink_) Log::RemoveSink(fileSink_);
  if (stderrSink_) Log::RemoveSink(stderrSink_);
}

void GameSession::SdkClock::PollInput() {
  sdk::AdsService::Get().AdvanceClock(engine::Time::unscaledTime);
}

bool GameSession::Boot() {
  if (!options_.scene.empty()) return runtime_->Boot(options_.scene);
  return runtime_->Boot(0);
}

namespace {
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }
}  // namespace

int RunHeadless(const Options& options) {
  GameSession session(options, {});
  auto capture = std::make_shared<engine::CaptureSink>();
  if (!options.script.empty()) Log::AddSink(capture);
  if (!session.Boot()) return 2;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  auto& rt = session.runtime();
  const float dt = options.frameTime;

  if (!options.script.empty()) {
    int rc = RunScript(options.script, session, *capture, dt, std::cerr);
    Log::RemoveSink(capture);
    return rc;
  }

  long frames = 0;
  double elapsed = 0;
  while (!gStop && !rt.quitRequested()) {
    if (options.frames && frames >= *options.frames) break;
    if (options.seconds && elapsed + 1e-6 >= *options.seconds) break;
    rt.Frame(dt);
    ++frames;
    elapsed += dt;
  }
  return 0;
}

}  // namespace kw::app
