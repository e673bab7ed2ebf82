/*
 * Reads the ads settings text item by item into a struct that starts at its defaults. Parse cuts
 * at commas, splits each item at its first '=' and writes a field only once the value passes its
 * check; a bad item is logged and leaves its field as it was, so one mistake does not stop the
 * rest.
 */
#include "sdk/ads/AdsSettings.h"

#include <charconv>
#include <cstdlib>

#include "api/engine.h"
#include "sdk/ads/AdTypes.h"

namespace kw::sdk {

namespace {
// strtod needs a terminated string, hence the copy; it must also consume all of it, so 0.5s fails.
bool ToNumber(std::string_view s, double& out) {
  std::string copy(s);
  char* end = nullptr;
  out = std::strtod(copy.c_str(), &end);
  return !copy.empty() && end == copy.c_str() + copy.size();
}
std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}
}  // namespace

std::string AdsSettings::Help() {
  return "fill=0..1, latency=SECONDS, seed=N, error=none|network|internal|invalid|nofill, "
         "showerror=0|1, answers=once|never|twice, reward=once|twice";
}

AdsSettings AdsSettings::Parse(std::string_view text) {
  AdsSettings s;
  while (!text.empty()) {
    size_t comma = text.find(',');
    std::string_view item = Trim(text.substr(0, comma));
    // The last item has no comma, so the rest becomes empty and the loop ends.
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    // Stray commas, as in a,,b, pass silently.
    if (item.empty()) continue;
    size_t eq = item.find('=');
    std::string_view key = eq == std::string_view::npos ? item : Trim(item.substr(0, eq));
    std::string_view value = eq == std::string_view::npos ? std::string_view() : Trim(item.substr(eq + 1));
    double n = 0;
    bool ok = eq != std::string_view::npos;
    if (!ok) {
    } else if (key == "fill") {
      // Also rejects nan, for which both comparisons are false.
      ok = ToNumber(value, n) && n >= 0 && n <= 1;
      if (ok) s.fill = n;
    } else if (key == "latency") {
      ok = ToNumber(value, n) && n >= 0 && n <= 60;
      if (ok) s.latency = n;
    } else if (key == "seed") {
      // The range is checked before the cast, which is undefined outside it; the round trip then
      // refuses fractions, as 7.5 comes back as 7.
      ok = ToNumber(value, n) && n >= 0 && n <= 4294967295.0 && n == static_cast<double>(static_cast<uint32_t>(n));
      if (ok) s.seed = static_cast<uint32_t>(n);
    } else if (key == "error") {
      if (value == "none") s.loadError = -1;
      else if (value == "network") s.loadError = AdError::kNetwork;
      else if (value == "internal") s.loadError = AdError::kInternal;
      else if (value == "invalid") s.loadError = AdError::kInvalidRequest;
      else if (value == "nofill") s.loadError = AdError::kNoFill;
      else ok = false;
    } else if (key == "showerror") {
      ok = value == "0" || value == "1";
      if (ok) s.showError = value == "1";
    } else if (key == "answers") {
      if (value == "once") s.answers = AdsAnswers::Once;
      else if (value == "never") s.answers = AdsAnswers::Never;
      else if (value == "twice") s.answers = AdsAnswers::Twice;
      else ok = false;
    } else if (key == "reward") {
      ok = value == "once" || value == "twice";
      if (ok) s.rewardTwice = value == "twice";
    } else {
      ok = false;
    }
    if (!ok)
      engine::Log::Error("Ads settings: ignoring '{0}', the default is used (expected {1}).", item, Help());
  }
  return s;
}

}  // namespace kw::sdk
