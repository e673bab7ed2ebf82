#pragma once
// Top-down plans of level layouts, several to a PNG sheet: ground, obstacles by tag,
// fail zones, throwers, checkpoints and switches, moving props, the finish and the
// spawn with its heading, each tile labelled with its level index.
#include <string>
#include <vector>

#include "content/levels/LevelLayout.h"

namespace kw::tools {

inline constexpr size_t kPlansPerSheet = 12;
bool WritePlanSheet(const std::vector<const content::levels::LevelLayout*>& layouts, const std::string& path);

}  // namespace kw::tools
