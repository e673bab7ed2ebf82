#include "sdk/ads/MediationAdapter.h"

#include <map>
#include <string>

#include "api/engine.h"

namespace kw::sdk {

namespace {
// Main thread only, like every caller of the adapter; the run's own flags.
struct ConsentFlags {
  std::map<std::string, bool, std::less<>> flags;
};
std::map<std::string, bool, std::less<>>& Flags() { return engine::PerRun<ConsentFlags>().flags; }
}  // namespace

void MediationAdapter::SetConsent(std::string_view key, bool value) { Flags()[std::string(key)] = value; }

std::optional<bool> MediationAdapter::Consent(std::string_view key) {
  auto it = Flags().find(key);
  if (it == Flags().end()) return std::nullopt;
  return it->second;
}

void MediationAdapter::ClearConsent() { Flags().clear(); }

}  // namespace kw::sdk
