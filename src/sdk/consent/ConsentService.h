#pragma once
// The local consent service: the region setting, the last information update, and the
// player's answer, kept in its own file in the data directory (never in the game's
// store). Set from the command line (--consent region=eea,...) or by tests.
#include <filesystem>
#include <string>
#include <string_view>

#include "api/engine.h"
#include "sdk/consent/ConsentTypes.h"

namespace kw::sdk {

struct ConsentSettings {
  bool regulatedRegion = false;  // region=eea: the player must answer the form
  bool failUpdate = false, failLoad = false, failShow = false;  // error=update|load|show
  // Reads "key=value,..."; a bad item is logged by name and keeps its default.
  static ConsentSettings Parse(std::string_view text);
};

class ConsentService {
 public:
  static constexpr int kCanvasSortingOrder = 31000;  // above the adverts: the form is modal
  static constexpr const char* kFileName = "consent.txt";

  static ConsentService& Get();

  // `dataDir` empty: the answer lives in memory only.
  void Configure(const ConsentSettings& settings, const std::filesystem::path& dataDir = {});
  void Configure(std::string_view text, const std::filesystem::path& dataDir = {}) {
    Configure(ConsentSettings::Parse(text), dataDir);
  }
  // Forgets everything in flight and the answer in memory (tests).
  void Reset();

  const ConsentSettings& settings() const { return settings_; }
  ConsentStatus status() const { return status_; }
  bool formAvailable() const { return formAvailable_; }
  // The player's last answer: true accepted, false declined; none before any answer.
  std::optional<bool> answer() const { return answer_; }
  unsigned long generation() const { return generation_; }
  int updates() const { return updates_; }
  int formsLoaded() const { return formsLoaded_; }
  // The parameters of the last information update.
  const ConsentRequestParameters& lastParameters() const { return lastParameters_; }

  // ---- used by ConsentInformation and ConsentForm (main thread)
  std::optional<FormError> Update(const ConsentRequestParameters& parameters);
  void Answer(bool accepted);
  engine::Object* TopCanvas();
  bool formShowing() const { return static_cast<bool>(form_); }
  void SetFormObject(engine::Object* o) { form_ = engine::Ref<engine::Object>(o); }
  void CountFormLoad() { ++formsLoaded_; }

  ConsentService() = default;  // one per run: reach it through Get

 private:
  void ReadAnswer();
  void WriteAnswer();

  ConsentSettings settings_;
  std::filesystem::path file_;
  ConsentStatus status_ = ConsentStatus::Unknown;
  bool formAvailable_ = false;
  bool regulated_ = false;  // for the last update
  std::optional<bool> answer_;
  unsigned long generation_ = 0;
  int updates_ = 0, formsLoaded_ = 0;
  ConsentRequestParameters lastParameters_;
  engine::Ref<engine::Object> canvas_, form_;
};

}  // namespace kw::sdk
