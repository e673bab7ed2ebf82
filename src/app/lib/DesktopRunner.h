#pragma once
#include "app/lib/CommandLine.h"

namespace kw::app {
// Opens the window and runs the game in it. Returns the process exit code.
int RunDesktop(const Options& options);
}  // namespace kw::app
