#include "sdk/consent/ConsentService.h"

#include "engine/core/Services.h"

#include <fstream>
#include <system_error>

namespace kw::sdk {

using namespace kw::engine;

ConsentSettings ConsentSettings::Parse(std::string_view text) {
  ConsentSettings s;
  while (!text.empty()) {
    size_t comma = text.find(',');
    std::string_view item = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    if (item.empty()) continue;
    size_t eq = item.find('=');
    std::string_view key = item.substr(0, eq);
    std::string_view value = eq == std::string_view::npos ? std::string_view() : item.substr(eq + 1);
    bool ok = eq != std::string_view::npos;
    if (ok && key == "region" && (value == "eea" || value == "other")) {
      s.regulatedRegion = value == "eea";
    } else if (ok && key == "error" && value == "update") {
      s.failUpdate = true;
    } else if (ok && key == "error" && value == "load") {
      s.failLoad = true;
    } else if (ok && key == "error" && value == "show") {
      s.failShow = true;
    } else if (ok && key == "error" && value == "none") {
      s.failUpdate = s.failLoad = s.failShow = false;
    } else {
      Log::Error("Consent settings: ignoring '{0}', the default is used (expected region=eea|other, "
                 "error=none|update|load|show).",
                 item);
    }
  }
  return s;
}

ConsentService& ConsentService::Get() {
  static ConsentService service;
  // A new run of the engine starts the service afresh.
  static const bool registered = (engine::Services::OnReset("consent", [] { service.Reset(); }), true);
  (void)registered;
  return service;
}

void ConsentService::Configure(const ConsentSettings& settings, const std::filesystem::path& dataDir) {
  settings_ = settings;
  file_ = dataDir.empty() ? std::filesystem::path() : dataDir / kFileName;
  ReadAnswer();
}

void ConsentService::Reset() {
  ++generation_;
  settings_ = {};
  file_.clear();
  status_ = ConsentStatus::Unknown;
  formAvailable_ = regulated_ = false;
  answer_.reset();
  updates_ = formsLoaded_ = 0;
  lastParameters_ = {};
  canvas_.Reset();
  form_.Reset();
}

std::optional<FormError> ConsentService::Update(const ConsentRequestParameters& p) {
  ++updates_;
  lastParameters_ = p;
  if (Application::internetReachability() == NetworkReachability::NotReachable)
    return FormError{2, "Error making request: the consent service cannot be reached (no internet connection)."};
  if (settings_.failUpdate) return FormError{1, "Internal error: consent information could not be updated (injected)."};
  regulated_ = settings_.regulatedRegion;
  if (p.debugSettings) {
    if (p.debugSettings->debugGeography == DebugGeography::EEA) regulated_ = true;
    if (p.debugSettings->debugGeography == DebugGeography::NotEEA) regulated_ = false;
  }
  status_ = !regulated_ ? ConsentStatus::NotRequired : answer_ ? ConsentStatus::Obtained : ConsentStatus::Required;
  // A child's consent cannot be asked for through the form.
  formAvailable_ = !p.tagForUnderAgeOfConsent;
  return std::nullopt;
}

void ConsentService::Answer(bool accepted) {
  answer_ = accepted;
  if (regulated_) status_ = ConsentStatus::Obtained;
  WriteAnswer();
}

void ConsentService::ReadAnswer() {
  answer_.reset();
  if (file_.empty()) return;
  std::ifstream in(file_);
  if (!in) return;  // no answer yet
  std::string line;
  std::getline(in, line);
  if (line == "answer=accepted") answer_ = true;
  else if (line == "answer=declined") answer_ = false;
  else Log::Error("Consent file {0} holds '{1}', not an answer; the player will be asked again.", file_.string(), line);
}

void ConsentService::WriteAnswer() {
  if (file_.empty() || !answer_) return;
  std::filesystem::path tmp = file_;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << (*answer_ ? "answer=accepted" : "answer=declined") << "\n";
    if (!out) {
      Log::Error("Consent answer could not be written to {0}; it is kept for this run only.", tmp.string());
      return;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, file_, ec);
  if (ec) Log::Error("Consent answer could not be saved as {0}: {1}", file_.string(), ec.message());
}

Object* ConsentService::TopCanvas() {
  if (canvas_) return canvas_.Get();
  Object* o = Object::Create("ConsentCanvas");
  o->AddComponent<Canvas>()->sortingOrder = kCanvasSortingOrder;
  auto* rt = o->AddComponent<RectTransform>();
  rt->sizeDelta = {Canvas::kReferenceWidth, Canvas::kReferenceHeight};
  rt->pivot = rt->anchorMin = rt->anchorMax = {0, 0};
  Object::DontDestroyOnLoad(o);
  canvas_ = Ref<Object>(o);
  return o;
}

}  // namespace kw::sdk
