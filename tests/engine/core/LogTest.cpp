/*
 * Writes several times a FileSink's size limit into a log in a fresh temporary folder, with the
 * rotation name free, taken by a file or taken by a folder. Each case puts an old line into the
 * log before the sink opens it, so the files left on disk show whether history survived.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "support/FileBytes.h"

namespace kw::engine {
namespace {

namespace fs = std::filesystem;

using test::ReadBytes;

// The search moves on by one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
int Count(const std::string& text, const std::string& fragment) {
  int n = 0;
  for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++n;
  return n;
}

// A full log moves to "<log>.1"; when that name is taken by something it cannot
// replace, the current log keeps its history and stays bounded.
TEST(FileSinkTest, RotationKeepsTheHistoryWhenTheOldNameIsBlocked) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> blockOldName;
    bool rotates;
  };
  const Case cases[] = {
      {"free", [](const fs::path&) {}, true},
      {"an older file", [](const fs::path& old) { std::ofstream(old) << "last week\n"; }, true},
      {"a folder", [](const fs::path& old) { fs::create_directories(old / "inside"); }, false},
  };
  constexpr size_t kMax = 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // mkdtemp writes the folder's real name over the X's, so it needs a string it may change.
    std::string tmpl = (fs::temp_directory_path() / "kw-log-XXXXXX").string();
    fs::path dir = mkdtemp(tmpl.data());
    fs::path log = dir / "kerbwise.log";
    fs::path old = dir / "kerbwise.log.1";
    std::ofstream(log) << "yesterday's first line\n";
    c.blockOldName(old);
    {
      FileSink sink(log.string(), kMax);
      // Even the shortest line has 18 characters, so 200 of them come to at least 3600 bytes and
      // must pass the limit of 1000.
      for (int i = 0; i < 200; ++i) sink.Write(LogLevel::Info, "line " + std::to_string(i) + " of this run");
    }
    std::string now = ReadBytes(log);
    if (c.rotates) {
      ASSERT_TRUE(fs::is_regular_file(old));
      std::string previous = ReadBytes(old);
      EXPECT_NE(previous.find("line "), std::string::npos);
      EXPECT_NE(now.find("line 199 of this run"), std::string::npos);
      EXPECT_LE(now.size(), kMax + 40);
      EXPECT_EQ(Count(now + previous, "cannot be replaced"), 0);
    } else {
      EXPECT_TRUE(fs::is_directory(old / "inside"));
      EXPECT_EQ(now.rfind("yesterday's first line\n", 0), 0u) << "history lost";
      EXPECT_NE(now.find("line 0 of this run"), std::string::npos);
      // The limit is passed early and writing goes on, yet the failure may be reported just once.
      EXPECT_EQ(Count(now, "error: Log rotation: " + old.string() + " cannot be replaced"), 1);
      EXPECT_LE(now.size(), 2 * kMax + 200) << "the kept log must stay bounded";
    }
    fs::remove_all(dir);
  }
}

}  // namespace
}  // namespace kw::engine
