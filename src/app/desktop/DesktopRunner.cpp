// Until the window exists, the desktop player runs the headless loop for a few seconds
// so the start-up can be watched in the log.
#include <cstdio>

#include "app/lib/DesktopRunner.h"
#include "app/lib/GameSession.h"

namespace kw::app {

int RunDesktop(const Options& options) {
  std::fprintf(stderr, "kerbwise: no window yet; running headless\n");
  Options o = options;
  if (!o.seconds && !o.frames) o.seconds = 7.0f;
  return RunHeadless(o);
}

}  // namespace kw::app
