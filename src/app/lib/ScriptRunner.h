#pragma once
// Automation scripts: black-box runs of the whole game, one command a line.
#include <string>

namespace kw::app {

class GameSession;

// Runs the script at `path` on a booted session. 0: every expectation held;
// 1: an expectation failed (printed); 2: the script could not be read or a line is malformed.
int RunScript(const std::string& path, GameSession& session);

}  // namespace kw::app
