/*
 * Checks how the consent answer survives on disk, using a real temporary folder and a captured
 * log. Configure points the service at the folder and reads what is there, Answer writes, and
 * Reset drops the state in memory so that a second Configure must read the file again. The service
 * is one object for the whole process, so the fixture resets it before and after each test. Faults
 * that would harm the test process are set up in a forked child.
 */
#include "sdk/consent/ConsentService.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "support/ChildProcess.h"
#include "support/FileBytes.h"

namespace kw::sdk {
namespace {

namespace fs = std::filesystem;
using engine::CaptureSink;
using engine::Log;
using engine::LogLevel;

using test::ReadBytes;

class ConsentFileTest : public ::testing::Test {
 protected:
  ConsentFileTest() {
    std::string tmpl = (fs::temp_directory_path() / "kw-consent-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in tmpl itself, so it needs a writable buffer, and creates the
    // folder for its owner alone.
    dir_ = mkdtemp(tmpl.data());
    // When the tests run as root, the folder is handed to "nobody"; otherwise a child that gave up
    // root could neither enter it nor change its permissions.
    if (geteuid() == 0 && chown(dir_.c_str(), test::kNobody, test::kNobody) != 0) ADD_FAILURE() << "chown";
    file_ = dir_ / ConsentService::kFileName;
    capture_ = std::make_shared<CaptureSink>();
    Log::AddSink(capture_);
    service().Reset();
  }
  ~ConsentFileTest() override {
    service().Reset();
    Log::RemoveSink(capture_);
    std::error_code ec;
    // A test may leave the folder read-only, which would stop the removal of its files. The
    // error_code overloads keep a failed clean-up from throwing out of a destructor.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }
  static ConsentService& service() { return ConsentService::Get(); }
  int Errors() const {
    int n = 0;
    for (auto& l : capture_->Lines()) n += l.level == LogLevel::Error;
    return n;
  }
  // Every name in the folder but the answer file itself.
  std::string Strays() const {
    // Each name is followed by a space, so an empty result means that nothing, such as a
    // half-written temporary file, lies beside the answer.
    std::string out;
    for (auto& e : fs::directory_iterator(dir_))
      if (e.path() != file_) out += e.path().filename().string() + " ";
    return out;
  }

  fs::path dir_, file_;
  std::shared_ptr<CaptureSink> capture_;
};

TEST_F(ConsentFileTest, AnswerReplacesTheFileWhole) {
  service().Configure("region=eea", dir_);
  service().Answer(false);
  EXPECT_EQ(ReadBytes(file_), "answer=declined\n");
  service().Answer(true);
  EXPECT_EQ(ReadBytes(file_), "answer=accepted\n");
  EXPECT_EQ(Strays(), "");
  // Without this reset the answer below could come from memory instead of the file.
  service().Reset();
  service().Configure("region=eea", dir_);
  EXPECT_EQ(service().answer(), true);
  EXPECT_EQ(Errors(), 0);
}

// A write that cannot finish leaves the previous answer in place and says so.
TEST_F(ConsentFileTest, FailedWriteKeepsThePreviousAnswer) {
  struct Case {
    const char* name;
    // Applied in the child after the first answer is written, so only the second write meets the
    // fault.
    std::function<void(const fs::path&)> fault;
    bool asNobody;
    const char* reason;
  };
  const Case cases[] = {
      {"the disk fills mid-write (file size limit)",
       [](const fs::path&) {
         // By default SIGXFSZ kills a process that writes past its limit. Ignored, it lets the
         // write fail with "File too large", which the service can report.
         signal(SIGXFSZ, SIG_IGN);
         rlimit limit{6, 6};  // "answer" fits, the rest does not
         setrlimit(RLIMIT_FSIZE, &limit);
       },
       false, "write failed: File too large"},
      {"the folder is read-only",
       [](const fs::path& dir) { fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec); }, true,
       "cannot create a file beside it: Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The child has its own copies of the service and the captured log, so both must be examined
    // inside it; only the report text comes back.
    std::string report = test::RunInChild(
        [&] {
          test::ChildChecks t;
          service().Configure("region=eea", dir_);
          service().Answer(false);
          c.fault(dir_);
          // Drops lines from the set-up, so the counts below belong to the failed write alone.
          capture_->Clear();
          service().Answer(true);
          t.Expect(service().answer() == true, "the answer is not kept for the run");
          t.Expect(ReadBytes(file_) == "answer=declined\n", "file now holds '" + ReadBytes(file_) + "'");
          t.Expect(Strays().empty(), "left behind: " + Strays());
          t.Expect(Errors() == 1, std::to_string(Errors()) + " error lines");
          t.Expect(capture_->Count(c.reason) == 1, "reason not logged");
          t.Expect(capture_->Count(file_.string()) == 1, "file not named");
          return t.report;
        },
        c.asNobody);
    EXPECT_EQ(report, "");
    // The child's limit and signal setting end with it, but its permission change is on disk and
    // must be undone here before the next case.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
  }
}

// Whatever the file holds, the log shows a short printable excerpt of it.
TEST_F(ConsentFileTest, UnreadableAnswerIsLoggedAsAShortExcerpt) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* excerpt;
  };
  const Case cases[] = {
      {"a huge file", std::string(30 << 20, 'a'), "holds 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa...'"},
      {"escape bytes", "\x1b[2J\x1b[31mred\x07\n", "holds '\\x1b[2J\\x1b[31mred\\x07'"},
      {"an answer with a tail", "answer=accepted, really\n", "holds 'answer=accepted, really'"},
      {"a near answer then a long line", "answer=maybe\n" + std::string(1000, 'b'), "holds 'answer=maybe'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // Configure reads them.
    std::ofstream(file_, std::ios::binary | std::ios::trunc) << c.bytes;
    capture_->Clear();
    service().Configure("region=eea", dir_);
    // A file that cannot be understood counts as no answer, neither accepted nor declined.
    EXPECT_FALSE(service().answer().has_value());
    auto lines = capture_->Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find(c.excerpt), std::string::npos) << lines[0].text;
    // Bounds the whole line, not just the excerpt: the first case's file holds 30 MiB.
    EXPECT_LT(lines[0].text.size(), 200u);
  }
}

}  // namespace
}  // namespace kw::sdk
