#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "api/engine.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/AnalyticsService.h"
#include "sdk/analytics/EventWriter.h"

using namespace kw::sdk;
using nlohmann::json;
namespace fs = std::filesystem;
namespace engine = kw::engine;

namespace {

class AnalyticsServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    capture_ = std::make_shared<engine::CaptureSink>();
    engine::Log::ClearSinks();
    engine::Log::AddSink(capture_);
    dir_ = fs::temp_directory_path() /
           ("kw-analytics-sdk-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    engine::Log::ClearSinks();
    fs::remove_all(dir_);
  }
  fs::path events() const { return dir_ / "analytics.jsonl"; }
  static std::vector<std::string> ReadLines(const fs::path& p) {
    std::vector<std::string> out;
    std::ifstream in(p);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  void WriteSettings(const std::string& text) { std::ofstream(dir_ / "analytics.ini") << text; }

  std::shared_ptr<engine::CaptureSink> capture_;
  fs::path dir_;
};

TEST_F(AnalyticsServiceTest, SettingsComeFromTheIniFileOrTheDefaults) {
  struct Case {
    const char* what;
    const char* ini;  // nullptr: no file
    const char* gameKey;
    const char* build;
    const char* error;  // the one error line expected, or nullptr
  };
  const Case cases[] = {
      {"absent", nullptr, "", "dev", nullptr},
      {"full", "# ours\n[analytics]\ngame_key = 0a1b2c3d\r\nbuild = \"1.4.0\"\n", "0a1b2c3d", "1.4.0", nullptr},
      {"no equals", "game_key = abc\nbuild 1.4\n", "", "dev",
       "analytics.ini line 2: expected key = value, found \"build 1.4\"; using the default settings"},
      {"unknown key", "gamekey = abc\n", "", "dev",
       "analytics.ini line 1: unknown key \"gamekey\" (known: game_key, build); using the default settings"},
      {"bad key, not echoed", "build = 2.0\ngame_key = my key\n", "", "dev",
       "analytics.ini line 2: game key has a character outside A-Z a-z 0-9 - _; using the default settings"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(dir_ / "analytics.ini");
    fs::remove(events());
    capture_->Clear();
    if (c.ini) WriteSettings(c.ini);
    AnalyticsService service;
    service.Configure({.dataDir = dir_});
    service.Initialize();
    EXPECT_EQ(service.settings().gameKey, c.gameKey);
    EXPECT_EQ(service.settings().build, c.build);
    int errors = 0;
    for (auto& l : capture_->Lines())
      if (l.level == engine::LogLevel::Error) {
        ++errors;
        if (c.error) {
          EXPECT_NE(l.text.find(c.error), std::string::npos) << l.text;
        }
      }
    EXPECT_EQ(errors, c.error ? 1 : 0);
    service.Shutdown();
    json start = json::parse(ReadLines(events()).at(0));
    EXPECT_EQ(start["kind"], "session_start");
    EXPECT_EQ(start["build"], c.build);
    EXPECT_EQ(start.value("game_key", ""), c.gameKey);
    EXPECT_FALSE(capture_->Contains("0a1b2c3d")) << "the game key stays out of the log";
  }
}

TEST_F(AnalyticsServiceTest, EventsBeforeInitialiseAreLoggedAndNotSent) {
  AnalyticsService service;
  service.Configure({.dataDir = dir_});
  service.AddDesignEvent("Level_1_S");
  service.AddProgressionEvent(ProgressionStatus::Start, "1", 0);
  service.AddResourceEvent(ResourceFlowType::Source, "Coins", 600, "LevelComplete", "1");
  service.AddAdEvent(AdAction::Show, AdType::Banner, "house", "top");
  EXPECT_TRUE(capture_->Contains("Analytics SDK: not initialised; design event \"Level_1_S\" dropped"));
  EXPECT_TRUE(capture_->Contains("Analytics SDK: not initialised; progression event \"1\" dropped"));
  EXPECT_TRUE(capture_->Contains("Analytics SDK: not initialised; resource event \"LevelComplete\" dropped"));
  EXPECT_TRUE(capture_->Contains("Analytics SDK: not initialised; ad event \"top\" dropped"));
  EXPECT_EQ(service.stats().notInitialised, 4u);
  service.Initialize();
  service.Shutdown();
  for (auto& line : ReadLines(events())) {
    std::string kind = json::parse(line)["kind"];
    EXPECT_TRUE(kind == "session_start" || kind == "session_end") << "nothing was queued: " << line;
  }
}

TEST_F(AnalyticsServiceTest, LinesCarryTimeSessionSequenceAndFieldsAndRefusedEventsAreDropped) {
  AnalyticsService service;
  service.Configure({.dataDir = dir_});
  service.Initialize();
  service.AddDesignEvent("Level_7_C");
  service.AddDesignEvent("Level 7 C");  // refused: spaces
  service.AddProgressionEvent(ProgressionStatus::Complete, "7", 0);
  EXPECT_TRUE(capture_->Contains(
      "Analytics SDK: design event rejected: event id part 1 \"Level 7 C\" has a character outside"));
  const std::string session = service.sessionId();
  service.Shutdown();

  auto lines = ReadLines(events());
  ASSERT_EQ(lines.size(), 4u);  // start, design, progression, end
  const std::regex iso(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
  const char* kinds[] = {"session_start", "design", "progression", "session_end"};
  for (size_t i = 0; i < lines.size(); ++i) {
    json j = json::parse(lines[i]);
    EXPECT_TRUE(std::regex_match(j["ts"].get<std::string>(), iso)) << lines[i];
    EXPECT_EQ(j["session"], session);
    EXPECT_EQ(j["seq"], i + 1) << "a refused event takes no number";
    EXPECT_EQ(j["kind"], kinds[i]);
  }
  EXPECT_EQ(json::parse(lines[1])["event_id"], "Level_7_C");
  EXPECT_EQ(json::parse(lines[2])["status"], "complete");
  EXPECT_EQ(json::parse(lines[3])["dropped"], 0);
  EXPECT_EQ(service.stats().rejected, 1u);
}

// The child sends events for ever; once it reports that the first kFlushed are flushed
// it is killed mid-stream. Every flushed event must be in the file, and the torn line a
// kill may leave must not spoil the next session's first line.
TEST_F(AnalyticsServiceTest, KilledProcessLosesNoFlushedEvent) {
  constexpr int kFlushed = 500;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(ready[0]);
    AnalyticsService service;
    service.Configure({.dataDir = dir_, .queueCapacity = 4096});
    service.Initialize();
    for (int i = 0;; ++i) {
      service.AddDesignEvent("Kill_" + std::to_string(i));
      if (i + 1 == kFlushed) {
        service.Flush();
        char ok = 1;
        if (::write(ready[1], &ok, 1) != 1) ::_exit(3);
      }
    }
  }
  ::close(ready[1]);
  char ok = 0;
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ::close(ready[0]);
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  auto lines = ReadLines(events());
  std::vector<bool> seen(kFlushed, false);
  for (size_t i = 0; i < lines.size(); ++i) {
    json j = json::parse(lines[i], nullptr, false);
    if (j.is_discarded()) {
      EXPECT_EQ(i + 1, lines.size()) << "only the very last line may be torn";
      continue;
    }
    std::string id = j.value("event_id", "");
    if (id.rfind("Kill_", 0) == 0) {
      int n = std::stoi(id.substr(5));
      if (n < kFlushed) seen[n] = true;
    }
  }
  for (int i = 0; i < kFlushed; ++i) EXPECT_TRUE(seen[i]) << "flushed event Kill_" << i << " is missing";

  AnalyticsService next;
  next.Configure({.dataDir = dir_});
  next.Initialize();
  next.Shutdown();
  auto after = ReadLines(events());
  ASSERT_GE(after.size(), 2u);
  EXPECT_EQ(json::parse(after[after.size() - 2])["kind"], "session_start");
  EXPECT_EQ(json::parse(after.back())["kind"], "session_end");
}

// Events still queued when the process exits normally are written by the SDK's
// process-wide service as it is torn down.
// The exiting process must be fresh: a forked copy of this runner would inherit other
// tests' background threads, whose static owners cannot join them in the child. So the
// child is this same binary started again on one disabled test that only runs there.
TEST(AnalyticsExitChild, DISABLED_WritesTenEventsAndExits) {
  const char* dir = std::getenv("KW_ANALYTICS_EXIT_DIR");
  if (!dir) GTEST_SKIP() << "only runs as the child of NormalExitFlushesWhatIsQueued";
  engine::Log::ClearSinks();
  Analytics::Configure({.dataDir = dir});
  Analytics::Initialize();
  for (int i = 0; i < 10; ++i) Analytics::AddDesignEvent("Exit_" + std::to_string(i));
  std::exit(0);  // well inside the writer's interval: all ten are still queued
}

TEST_F(AnalyticsServiceTest, NormalExitFlushesWhatIsQueued) {
  std::string cmd = "KW_ANALYTICS_EXIT_DIR='" + dir_.string() +
                    "' /proc/" + std::to_string(::getpid()) +
                    "/exe --gtest_also_run_disabled_tests --gtest_filter=AnalyticsExitChild.* >/dev/null 2>&1";
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
  auto lines = ReadLines(events());
  ASSERT_EQ(lines.size(), 12u);
  for (size_t i = 0; i < 10; ++i)
    EXPECT_EQ(json::parse(lines[i + 1])["event_id"], "Exit_" + std::to_string(i));
  EXPECT_EQ(json::parse(lines.back())["kind"], "session_end");
}

// A pipe nobody reads stands in for a disk that has stalled: the writer blocks in
// write(2) and the queue fills behind it.
TEST_F(AnalyticsServiceTest, FullQueueDropsTheOldestWithOneLogLineAndNeverBlocks) {
  const fs::path fifo = dir_ / "stalled";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  int filler = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(filler, 0);
  // A pipe holds at most 1 MiB: should the path be anything else (another run of the
  // suite sharing this folder), the loop stops instead of filling the disk.
  const std::string chunk(4096, 'x');
  for (int i = 0; i < 512 && ::write(filler, chunk.data(), chunk.size()) > 0; ++i) {
  }
  ::close(filler);

  constexpr int kCapacity = 8, kPushed = 100;
  EventWriter writer({.path = fifo, .sessionId = "s", .build = "b", .capacity = kCapacity});
  auto event = [](int i) {
    AnalyticsEvent e;
    e.kind = EventKind::Design;
    e.eventId = "E_" + std::to_string(i);
    e.seq = static_cast<uint64_t>(i);
    return e;
  };
  writer.Push(event(0));
  while (writer.queued() != 0) std::this_thread::yield();  // the writer holds event 0, stuck
  for (int i = 1; i < kPushed; ++i) writer.Push(event(i));
  EXPECT_EQ(writer.stats().dropped, static_cast<uint64_t>(kPushed - 1 - kCapacity));
  EXPECT_EQ(capture_->Count("Analytics SDK: event queue full (8 events); dropping the oldest events"), 1);

  // Drain the pipe until the writer closes its end.
  std::string got;
  std::thread drain([&] {
    ::fcntl(reader, F_SETFL, 0);
    char buf[65536];
    ssize_t n;
    while ((n = ::read(reader, buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(n));
  });
  writer.Close();
  drain.join();
  ::close(reader);
  std::vector<std::string> ids;
  size_t pos = 0;
  while ((pos = got.find("\"event_id\":\"", pos)) != std::string::npos) {
    pos += 12;
    ids.push_back(got.substr(pos, got.find('"', pos) - pos));
  }
  std::vector<std::string> expected{"E_0"};
  for (int i = kPushed - kCapacity; i < kPushed; ++i) expected.push_back("E_" + std::to_string(i));
  EXPECT_EQ(ids, expected) << "the newest events are kept";
}

// Events faster than a write takes: the writer must keep to its own pace, taking big
// batches, not turn round for the few events that came in while it wrote (each turn
// takes the lock the caller pushes under), and must still keep up without drops.
TEST_F(AnalyticsServiceTest, WriterTakesEventsInBatchesAtItsOwnPace) {
  constexpr size_t kCapacity = 1024;
  EventWriter writer({.path = events(), .sessionId = "s", .build = "b", .capacity = kCapacity});
  constexpr int kEvents = 6000;
  using Clock = std::chrono::steady_clock;
  auto next = Clock::now();
  for (int i = 0; i < kEvents; ++i) {
    AnalyticsEvent e;
    e.kind = EventKind::Design;
    e.eventId = "Pace_" + std::to_string(i);
    writer.Push(std::move(e));
    // Slow enough for a sanitizer build's writer, fast enough to fill half the queue
    // well within the writer's longest sleep.
    next += std::chrono::microseconds(100);
    while (Clock::now() < next) {
    }
  }
  writer.Flush();
  const EventWriter::Stats stats = writer.stats();
  EXPECT_EQ(stats.written, static_cast<uint64_t>(kEvents));
  EXPECT_EQ(stats.dropped, 0u);
  // 600 ms of events: about a batch per half queue, a few while it learns the pace, and
  // room for a busy machine's late wake-ups; a writer that turns round after every few
  // events makes about 40.
  EXPECT_LE(stats.batches, 3u * kEvents / kCapacity + 8) << "the writer turned round for small batches: " << stats.batches;
  EXPECT_EQ(ReadLines(events()).size(), static_cast<size_t>(kEvents));
}

}  // namespace
