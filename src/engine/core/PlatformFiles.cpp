/*
 * Passes file calls on to the hooks the platform has set; with no fetch hook a shipped file counts
 * as present.
 */
#include "engine/core/PlatformFiles.h"

namespace kw::engine {

namespace {
PlatformFiles& Current() {
  static PlatformFiles files;
  return files;
}
}  // namespace

void SetPlatformFiles(PlatformFiles files) { Current() = files; }

bool FetchShippedFile(const std::string& path) { return Current().fetch ? Current().fetch(path) : true; }

void CommittedFileWrite() {
  if (Current().written) Current().written();
}

}  // namespace kw::engine
