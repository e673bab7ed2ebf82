#include "app/lib/ScriptRunner.h"

#include <cstdio>

#include "app/lib/GameSession.h"

namespace kw::app {

int RunScript(const std::string& path, GameSession&) {
  std::fprintf(stderr, "kerbwise: scripts are not available yet (%s)\n", path.c_str());
  return 2;
}

}  // namespace kw::app
