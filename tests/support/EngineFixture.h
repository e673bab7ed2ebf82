#pragma once
// A bare engine for engine-level tests: a runtime, a memory store, a captured log, and
// frames stepped by hand at a fixed 1/60 s.
#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "engine/core/RunContext.h"
#include "api/engine.h"

namespace kw::test {

class EngineFixture : public ::testing::Test {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  EngineFixture() {
    capture_ = std::make_shared<engine::CaptureSink>();
    engine::Log::ClearSinks();
    engine::Log::AddSink(capture_);
    store_ = engine::PrefsStore::InMemory();
    engine::Prefs::Use(store_.get());
    runtime_ = std::make_unique<engine::Runtime>();
  }
  ~EngineFixture() override {
    context_.EndSlots();
    runtime_.reset();
    engine::Log::ClearSinks();
  }

  engine::Runtime& runtime() { return *runtime_; }
  engine::PrefsStore& store() { return *store_; }
  engine::CaptureSink& log() { return *capture_; }
  bool LogHas(std::string_view fragment) const { return capture_->Contains(fragment); }

  void Frame(float dt = kFrame) { runtime_->Frame(dt); }
  void StepFrames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Steps whole frames until at least `seconds` of real time have passed.
  void StepSeconds(float seconds) {
    int n = static_cast<int>(seconds / kFrame + 0.999f);
    StepFrames(n);
  }

 private:
  std::shared_ptr<engine::CaptureSink> capture_;
  // Every test runs in a context of its own, as every run of the game does.
  engine::RunContext context_;
  std::unique_ptr<engine::PrefsStore> store_;
  std::unique_ptr<engine::Runtime> runtime_;
};

}  // namespace kw::test
