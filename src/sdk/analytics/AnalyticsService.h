#pragma once
// The analytics SDK: validates events, stamps them with time, session and sequence, and
// hands them to the background writer. One service per process is the usual case (see
// Analytics); a test may run its own.
//
// Call order: Configure (the data directory), then Initialize (reads the settings file
// and opens the events file), then events. Events before Initialize are logged and
// dropped, never queued: a service that has not read its settings does not know which
// build they belong to. Event calls are for one thread at a time (the game's main
// thread); their cost there is validation, a clock read and a queue push.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "sdk/analytics/AnalyticsSettings.h"
#include "sdk/analytics/AnalyticsTypes.h"
#include "sdk/analytics/EventWriter.h"

namespace kw::sdk {

struct AnalyticsConfig {
  std::filesystem::path dataDir;  // empty: events are validated but not stored
  size_t queueCapacity = 1024;
};

class AnalyticsService {
 public:
  static constexpr std::string_view kEventsFileName = "analytics.jsonl";

  struct Stats {
    uint64_t accepted = 0;        // passed validation and were queued
    uint64_t rejected = 0;        // refused by validation
    uint64_t notInitialised = 0;  // arrived before Initialize
    EventWriter::Stats writer;
  };

  AnalyticsService() = default;
  ~AnalyticsService();  // Shutdown()
  AnalyticsService(const AnalyticsService&) = delete;
  AnalyticsService& operator=(const AnalyticsService&) = delete;

  // Ends a running session first: its events stay in the file of the old directory.
  void Configure(AnalyticsConfig config);
  // Starts a session. A second call while one runs is logged and ignored.
  void Initialize();
  bool IsInitialized() const { return initialised_; }

  void AddDesignEvent(std::string_view eventId);
  void AddProgressionEvent(ProgressionStatus status, std::string_view progression, int score);
  void AddResourceEvent(ResourceFlowType flow, std::string_view currency, float amount,
                        std::string_view itemType, std::string_view itemId);
  void AddAdEvent(AdAction action, AdType adType, std::string_view adSdkName,
                  std::string_view placement);

  // Waits until every queued event is in the file. Not for the main thread of a game.
  void Flush();
  // Writes the session's end, flushes and stops the writer; Initialize may follow.
  void Shutdown();

  Stats stats() const;
  const std::string& sessionId() const { return sessionId_; }
  const AnalyticsSettings& settings() const { return settings_; }
  std::filesystem::path eventsPath() const;

 private:
  bool Admit(std::string_view kind, std::string_view what);
  void Queue(AnalyticsEvent&& event);

  AnalyticsConfig config_;
  AnalyticsSettings settings_;
  bool initialised_ = false;
  std::string sessionId_;
  uint64_t seq_ = 0;
  std::chrono::steady_clock::time_point sessionStart_;
  std::unique_ptr<EventWriter> writer_;
  Stats stats_;  // writer figures are read from the writer
};

}  // namespace kw::sdk
