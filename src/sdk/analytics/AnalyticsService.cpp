/*
 * Runs one analytics session at a time, from a start event to an end event, and passes events to a
 * background writer. Each Add call takes the same path: Admit turns it away when no session runs,
 * EventValidator refuses bad values, and Queue stamps the event and pushes it. Initialize and
 * Shutdown send their own events straight through Queue. Counters and the sequence number have no
 * lock here.
 */
#include "sdk/analytics/AnalyticsService.h"

#include <random>

#include "api/engine/core.h"
#include "sdk/analytics/EventValidator.h"

namespace kw::sdk {

using engine::Log;

namespace {
// Two 64-bit draws give 16 hex digits each, so an id has 32. Digits come out lowest nibble first:
// a draw ending in 0x2f adds "f" and then "2".
std::string NewSessionId() {
  std::random_device rd;
  // The current time is mixed in so that seeds still differ between runs where random_device
  // repeats itself.
  std::mt19937_64 gen((static_cast<uint64_t>(rd()) << 32) ^ rd() ^
                      static_cast<uint64_t>(AnalyticsEvent::NowMicros()));
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 2; ++i) {
    uint64_t v = gen();
    for (int k = 0; k < 16; ++k, v >>= 4) id += kHex[v & 15];
  }
  return id;
}
}  // namespace

AnalyticsService::~AnalyticsService() { Shutdown(); }

void AnalyticsService::Configure(AnalyticsConfig config) {
  Shutdown();
  config_ = std::move(config);
}

std::filesystem::path AnalyticsService::eventsPath() const {
  // Without this check an empty directory would give a relative path, and the file would land in
  // the working directory.
  if (config_.dataDir.empty()) return {};
  return config_.dataDir / kEventsFileName;
}

void AnalyticsService::Initialize() {
  if (initialised_) {
    Log::Info("Analytics SDK: already initialised; ignored");
    return;
  }
  settings_ = config_.dataDir.empty() ? AnalyticsSettings{}
                                      : AnalyticsSettings::Load(config_.dataDir / AnalyticsSettings::kFileName);
  sessionId_ = NewSessionId();
  seq_ = 0;
  sessionStart_ = std::chrono::steady_clock::now();
  if (config_.dataDir.empty()) {
    Log::Info("Analytics SDK: no data directory; events are checked but not stored");
  } else {
    // The session id and build are copied into the writer's options, so both must be set by now,
    // and the writer must exist before the start event is queued below.
    writer_ = std::make_unique<EventWriter>(EventWriter::Options{
        eventsPath(), sessionId_, settings_.build, config_.queueCapacity});
  }
  initialised_ = true;
  AnalyticsEvent start;
  start.kind = EventKind::SessionStart;
  start.gameKey = settings_.gameKey;
  Queue(std::move(start));
  Log::Info("Analytics SDK: initialised, build {0}, session {1}", settings_.build, sessionId_);
}

bool AnalyticsService::Admit(std::string_view kind, std::string_view what) {
  if (!initialised_) {
    ++stats_.notInitialised;
    Log::Info("Analytics SDK: not initialised; {0} event {1} dropped", kind, EventValidator::Quote(what));
    return false;
  }
  return true;
}

// Stamps on the caller's side, so time and sequence reflect the call and not the later write. A
// session's start event gets 1. Start and end events count as accepted too, and so do events
// without a writer, which go no further.
void AnalyticsService::Queue(AnalyticsEvent&& event) {
  event.timeMicros = AnalyticsEvent::NowMicros();
  event.seq = ++seq_;
  ++stats_.accepted;
  if (writer_) writer_->Push(std::move(event));
}

void AnalyticsService::AddDesignEvent(std::string_view eventId) {
  if (!Admit("design", eventId)) return;
  if (auto why = EventValidator::DesignEvent(eventId)) {
    ++stats_.rejected;
    Log::Error("Analytics SDK: design event rejected: {0}", *why);
    return;
  }
  AnalyticsEvent e;
  e.kind = EventKind::Design;
  e.eventId = eventId;
  Queue(std::move(e));
}

void AnalyticsService::AddProgressionEvent(ProgressionStatus status, std::string_view progression, int score) {
  if (!Admit("progression", progression)) return;
  if (auto why = EventValidator::Progression(status, progression)) {
    ++stats_.rejected;
    Log::Error("Analytics SDK: progression event rejected: {0}", *why);
    return;
  }
  AnalyticsEvent e;
  e.kind = EventKind::Progression;
  e.status = status;
  e.progression = progression;
  e.score = score;
  Queue(std::move(e));
}

void AnalyticsService::AddResourceEvent(ResourceFlowType flow, std::string_view currency, float amount,
                                        std::string_view itemType, std::string_view itemId) {
  if (!Admit("resource", itemType)) return;
  if (auto why = EventValidator::Resource(flow, currency, amount, itemType, itemId)) {
    ++stats_.rejected;
    Log::Error("Analytics SDK: resource event rejected: {0}", *why);
    return;
  }
  AnalyticsEvent e;
  e.kind = EventKind::Resource;
  e.flow = flow;
  e.currency = currency;
  e.amount = amount;
  e.itemType = itemType;
  e.itemId = itemId;
  Queue(std::move(e));
}

void AnalyticsService::AddAdEvent(AdAction action, AdType adType, std::string_view adSdkName,
                                  std::string_view placement) {
  if (!Admit("ad", placement)) return;
  if (auto why = EventValidator::Ad(action, adType, adSdkName, placement)) {
    ++stats_.rejected;
    Log::Error("Analytics SDK: ad event rejected: {0}", *why);
    return;
  }
  AnalyticsEvent e;
  e.kind = EventKind::Ad;
  e.action = action;
  e.adType = adType;
  e.adSdk = adSdkName;
  e.placement = placement;
  Queue(std::move(e));
}

void AnalyticsService::Flush() {
  if (writer_) writer_->Flush();
}

void AnalyticsService::Shutdown() {
  if (!initialised_) return;
  AnalyticsEvent end;
  end.kind = EventKind::SessionEnd;
  end.sessionSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - sessionStart_).count();
  // Read before the end event is pushed: if that push itself displaces an older event, only the
  // final figures below count it.
  if (writer_) end.dropped = writer_->stats().dropped;
  Queue(std::move(end));
  if (writer_) {
    // Close drains the queue and joins the thread, so the figures copied next are final; they must
    // be taken before reset destroys the writer.
    writer_->Close();
    stats_.writer = writer_->stats();
    writer_.reset();
  }
  initialised_ = false;
}

AnalyticsService::Stats AnalyticsService::stats() const {
  Stats s = stats_;
  if (writer_) s.writer = writer_->stats();
  return s;
}

}  // namespace kw::sdk
