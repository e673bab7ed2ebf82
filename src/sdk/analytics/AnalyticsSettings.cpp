/*
 * Turns the text of a small settings file into values, all or nothing. Load reads the file and
 * hands its text to Parse, which trims each line, checks values with EventValidator and works on a
 * copy. Load starts from default settings, so a file that is absent, unreadable or faulty leaves
 * those defaults in its result.
 */
#include "sdk/analytics/AnalyticsSettings.h"

#include <fstream>
#include <sstream>

#include "api/engine/core.h"
#include "sdk/analytics/EventValidator.h"

namespace kw::sdk {

namespace {
// Dropping '\r' lets files with CRLF line ends parse the same.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}
}  // namespace

std::optional<std::string> AnalyticsSettings::Parse(std::string_view text, AnalyticsSettings& out) {
  AnalyticsSettings read = out;
  int lineNo = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    // The last line may lack a newline. Setting end to size() moves pos to size() + 1, which ends
    // the loop.
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    ++lineNo;
    const std::string where = "line " + std::to_string(lineNo) + ": ";
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    if (line == "[analytics]") continue;
    size_t eq = line.find('=');
    if (eq == std::string_view::npos)
      return where + "expected key = value, found " + EventValidator::Quote(line);
    std::string_view key = Trim(line.substr(0, eq));
    std::string_view value = Trim(line.substr(eq + 1));
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    if (key == "game_key") {
      if (auto why = EventValidator::GameKey(value)) return where + *why;
      read.gameKey = std::string(value);
    } else if (key == "build") {
      if (auto why = EventValidator::Build(value)) return where + *why;
      read.build = std::string(value);
    } else {
      return where + "unknown key " + EventValidator::Quote(key) + " (known: game_key, build)";
    }
  }
  // Reached only when no line had a fault. A key given twice keeps its later value.
  out = std::move(read);
  return std::nullopt;
}

AnalyticsSettings AnalyticsSettings::Load(const std::filesystem::path& file) {
  AnalyticsSettings settings;
  std::string error;
  bool absent = false;
  std::optional<std::string> text = engine::ReadRegularFile(file, 1 << 16, error, &absent);
  if (!text) {
    if (!absent)
      engine::Log::Error("Analytics SDK: cannot read {0} ({1}); using the default settings", file.string(), error);
    return settings;
  }
  if (auto why = Parse(*text, settings))
    engine::Log::Error("Analytics SDK: {0} {1}; using the default settings", file.string(), *why);
  return settings;
}

}  // namespace kw::sdk
