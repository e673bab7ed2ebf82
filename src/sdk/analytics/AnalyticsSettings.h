#pragma once
// The SDK's own settings, read from "analytics.ini" in the data directory:
//
//   # comment
//   [analytics]
//   game_key = 0a1b2c3d4e5f
//   build = 1.4.0
//
// An absent file gives the defaults quietly. A malformed one (a line that is not
// `key = value`, an unknown key, a value the service would refuse) gives one error line
// naming the file, the line and the fault, and the defaults: half-applied settings would
// file events under a build nobody asked for.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kw::sdk {

struct AnalyticsSettings {
  static constexpr std::string_view kFileName = "analytics.ini";
  static constexpr std::string_view kDefaultBuild = "dev";

  std::string gameKey;  // no built-in key: empty until the settings file gives one
  std::string build = std::string(kDefaultBuild);

  static AnalyticsSettings Load(const std::filesystem::path& file);
  // Fills `out` from `text`; on a fault returns "line N: what" and leaves `out` as it was.
  static std::optional<std::string> Parse(std::string_view text, AnalyticsSettings& out);
};

}  // namespace kw::sdk
