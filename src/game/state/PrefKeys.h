#pragma once
// Interim: the full registry of keys replaces this file.
#include <string_view>

namespace kw::game::keys {
inline constexpr std::string_view kLevel = "level";
}
