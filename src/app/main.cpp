// Kerbwise: the desktop player, or the headless runner with --headless.
#include <cstdio>
#include <string>
#include <vector>

#include "app/lib/CommandLine.h"
#include "app/lib/DesktopRunner.h"
#include "app/lib/GameSession.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = kw::app::ParseCommandLine(args, error);
  // No options means parsing failed: the error and the usage go to stderr, not stdout, and the
  // exit code is 2.
  if (!options) {
    std::fprintf(stderr, "kerbwise: %s\n%s", error.c_str(), kw::app::Usage().c_str());
    return 2;
  }
  // Help is tested before version, and both before headless: with all three set, only the usage is
  // printed.
  if (options->help) {
    std::printf("%s", kw::app::Usage().c_str());
    return 0;
  }
  if (options->version) {
    std::printf("%s", kw::app::VersionLine().c_str());
    return 0;
  }
  if (options->headless) return kw::app::RunHeadless(*options);
  return kw::app::RunDesktop(*options);
}
