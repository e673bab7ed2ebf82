#pragma once
// What a platform's file system may need beyond open and write. On the desktop both
// calls do nothing. In the browser the game's files live in memory: a shipped data file
// is fetched from the page's server the first time it is opened (one level's files, not
// the whole game up front), and written files are copied to the browser's storage when
// told that a write has been committed.
#include <string>

namespace kw::engine {

struct PlatformFiles {
  // Before opening the shipped file `path`: fetch it if it is not here yet. False when
  // it could not be had (the open that follows then reports the file as unreadable).
  bool (*fetch)(const std::string& path) = nullptr;
  // After a write that must outlive the run (saved progress, the consent answer).
  void (*written)() = nullptr;
};

// The platform's hooks; set once by its backends at start-up.
void SetPlatformFiles(PlatformFiles files);
bool FetchShippedFile(const std::string& path);
void CommittedFileWrite();

}  // namespace kw::engine
