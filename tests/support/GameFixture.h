/*
 * Opens a headless session in the constructor and gives tests short calls that go to the session,
 * its runtime or the driver. No scene is booted by the constructor, so a test calls Boot with a
 * scene name before it steps frames or looks for widgets.
 */
#pragma once
// The whole game, headless: the real scene list and session set-up with a memory store,
// a captured log, and a driver that steps frames and presses widgets by name.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "app/lib/GameSession.h"
#include "app/lib/HeadlessDriver.h"
#include "api/engine.h"

namespace kw::test {

class GameFixture : public ::testing::Test {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  GameFixture() {
    app::Options options;
    options.headless = true;
    std::string error;
    session_ = app::GameSession::Open(
        options, app::GameSession::Setup{.logToStderr = false, .logToFile = false, .memoryStore = true}, error);
    // A constructor cannot use the ASSERT macros, which return from the function, so a failed
    // opening is recorded this way.
    if (!session_) ADD_FAILURE() << error;
    capture_ = std::make_shared<engine::CaptureSink>();
    // Added after the session has opened, so LogHas does not see lines logged during the opening.
    engine::Log::AddSink(capture_);
    driver_ = std::make_unique<app::HeadlessDriver>(*session_, kFrame);
  }
  ~GameFixture() override {
    // The driver was built on *session_, so it goes first. The sink is removed last and still
    // captures what the session logs while closing.
    driver_.reset();
    session_.reset();
    engine::Log::RemoveSink(capture_);
  }

  app::GameSession& session() { return *session_; }
  app::HeadlessDriver& driver() { return *driver_; }
  engine::Runtime& runtime() { return session_->runtime(); }
  engine::CaptureSink& log() { return *capture_; }
  bool LogHas(std::string_view fragment) const { return capture_->Contains(fragment); }

  bool Boot(std::string_view scene) { return runtime().Boot(scene); }
  void Frame() { driver_->Frame(); }
  void StepFrames(long n) { driver_->StepFrames(n); }
  void StepSeconds(float s) { driver_->StepSeconds(s); }
  engine::Object* Find(std::string_view path) { return driver_->Find(path); }
  // Any result other than Done becomes false; a test that needs to know why a press failed should
  // call driver().Press.
  bool Press(std::string_view path) { return driver_->Press(path) == app::HeadlessDriver::PressResult::Done; }
  std::string SceneName() { return engine::SceneManager::GetActiveScene().name; }

 private:
  std::unique_ptr<app::GameSession> session_;
  std::shared_ptr<engine::CaptureSink> capture_;
  std::unique_ptr<app::HeadlessDriver> driver_;
};

}  // namespace kw::test
