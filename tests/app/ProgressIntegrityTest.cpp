// Saved progress under hostile conditions, through the whole game: the process killed
// at each write of the store in turn, the disk filling up at each write in turn, and a
// second copy of the game started on the same data folder. After each, the file must
// hold a state the game really was in: coins plus the prices of what is owned equal
// the coins there were plus 600 for every level cleared.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/lib/GameSession.h"
#include "app/lib/HeadlessDriver.h"
#include "game/level/run/finishscript.h"
#include "api/engine.h"
#include "support/ChildProcess.h"
#include "support/FileBytes.h"
#include "support/Shell.h"
#include "support/WriteCountingVfs.h"

namespace kw::app {
namespace {

namespace fs = std::filesystem;
using engine::PrefsStore;
using test::ChildChecks;
using test::RunInChild;
using test::WriteCountingVfs;

constexpr int kStartCoins = 3000;
constexpr int kSedanPrice = 2000, kModificationPrice = 500;
constexpr const char* kBoughtOptions[] = {"ModificationUnlock_Paint_Vehicle_1_4", "ModificationUnlock_Rims_Vehicle_1_3"};

using test::ReadBytes;

// A player with 3000 coins who has seen the garage once, about to play level 2.
void Seed(const fs::path& dir) {
  fs::create_directories(dir);
  auto s = PrefsStore::Open(dir / "prefs.db");
  s->SetInt("coins", kStartCoins);
  s->SetInt("Once1111", 1);
  s->SetInt("level", 1);
  s->SetInt("clear", 0);
}

// What the file says is not a state the game was in; empty when it is one.
std::string Unbalanced(const fs::path& file) {
  auto s = PrefsStore::Open(file);
  if (!s->HasKey("coins")) return "the file lost the balance";
  long long worth = s->GetInt("coins");
  if (s->GetInt("gadi1") == 2) worth += kSedanPrice;
  for (const char* key : kBoughtOptions) worth += s->GetInt(key) == 1 ? kModificationPrice : 0;
  const long long expected = kStartCoins + 600LL * s->GetInt("clear");
  if (worth == expected) return "";
  return "coins " + std::to_string(s->GetInt("coins")) + ", sedan " + std::to_string(s->GetInt("gadi1")) +
         ", paint " + std::to_string(s->GetInt(kBoughtOptions[0])) + ", rims " +
         std::to_string(s->GetInt(kBoughtOptions[1])) + ", clear " + std::to_string(s->GetInt("clear")) +
         ": worth " + std::to_string(worth) + " instead of " + std::to_string(expected);
}

// A completion of level 2, then the sedan and two garage options bought, as a player
// does them. Empty when every step went as the screens promise.
std::string CompleteAndBuy(GameSession& session) {
  ChildChecks t;
  HeadlessDriver d(session, 1.0f / 60.0f);
  auto press = [&](const char* name) {
    t.Expect(d.Press(name) == HeadlessDriver::PressResult::Done, std::string("could not press ") + name);
    d.Frame();
  };
  session.runtime().Boot("1");
  d.StepFrames(2);
  auto* run = engine::FindObjectOfType<game::finishscript>();
  t.Expect(run != nullptr, "no level run");
  if (run) run->finishWork();
  engine::SceneManager::LoadScene("garage");
  d.StepSeconds(0.3f);
  for (const char* name : {"Next", "Unlock", "GoToModification", "PreviewPaint4", "RimsTab", "PreviewRims3",
                           "Garage/Back", "BuyAndLeave"})
    press(name);
  d.StepFrames(2);
  return t.report;
}

std::unique_ptr<GameSession> OpenOn(const fs::path& dir) {
  Options options;
  options.headless = true;
  options.dataDir = dir.string();
  std::string error;
  auto session = GameSession::Open(options, {.logToStderr = false, .logToFile = false}, error);
  if (!session) ADD_FAILURE() << error;
  return session;
}

class ProgressIntegrityTest : public ::testing::Test {
 protected:
  ProgressIntegrityTest() {
    std::string tmpl = (fs::temp_directory_path() / "kw-progress-XXXXXX").string();
    root_ = mkdtemp(tmpl.data());
    Seed(root_ / "seed");
  }
  ~ProgressIntegrityTest() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // A fresh copy of the seeded folder.
  fs::path Fresh(const std::string& name) {
    fs::path dir = root_ / name;
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    fs::copy_file(root_ / "seed" / "prefs.db", dir / "prefs.db");
    return dir;
  }
  // The whole run once, without faults, counting the store's writes; it also warms
  // the layouts the children inherit.
  long CountWrites() {
    fs::path dir = Fresh("count");
    WriteCountingVfs::Install(nullptr);
    {
      auto session = OpenOn(dir);
      if (!session) return 0;
      EXPECT_EQ(CompleteAndBuy(*session), "");
    }
    const long writes = WriteCountingVfs::Writes();
    auto s = PrefsStore::Open(dir / "prefs.db");
    EXPECT_EQ(s->GetInt("coins"), kStartCoins + 600 - kSedanPrice - 2 * kModificationPrice);
    EXPECT_EQ(s->GetInt("clear"), 1);
    EXPECT_EQ(s->GetInt("gadi1"), 2);
    EXPECT_EQ(Unbalanced(dir / "prefs.db"), "");
    return writes;
  }

  fs::path root_;
};

TEST_F(ProgressIntegrityTest, AKillAtAnyWriteLeavesAStateTheGameWasIn) {
  const long writes = CountWrites();
  ASSERT_GT(writes, 3);
  for (long n = 1; n <= writes; ++n) {
    SCOPED_TRACE("killed at write " + std::to_string(n) + " of " + std::to_string(writes));
    fs::path dir = Fresh("kill");
    std::string report = RunInChild([&] {
      WriteCountingVfs::Install([n](long i) {
        if (i == n) kill(getpid(), SIGKILL);
      });
      auto session = OpenOn(dir);
      return session ? CompleteAndBuy(*session) : std::string("no session");
    });
    EXPECT_EQ(report.rfind("child died", 0), 0u) << report;
    EXPECT_EQ(Unbalanced(dir / "prefs.db"), "");
  }
}

// Makes the disk full from now on: a small file system of our own filled to the last
// byte where the test may mount one (a private mount namespace), else a file size
// limit of 0. Returns which, or empty when neither could be had.
std::string MountSmallDisk(const fs::path& dir) {
  if (unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
      mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=2m") == 0)
    return "tmpfs";
  return "limit";
}
void FillDisk(const std::string& kind, const fs::path& dir) {
  if (kind == "tmpfs") {
    FILE* f = std::fopen((dir / "filler").c_str(), "w");
    static char block[4096];
    while (f && std::fwrite(block, 1, sizeof block, f) == sizeof block && std::fflush(f) == 0) {
    }
    while (f && std::fputc(0, f) != EOF && std::fflush(f) == 0) {
    }
    if (f) std::fclose(f);
  } else {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
}

TEST_F(ProgressIntegrityTest, ADiskFullAtAnyWriteKeepsTheGameOnMemoryAndTheFileWhole) {
  const long writes = CountWrites();
  ASSERT_GT(writes, 3);
  int noticed = 0;
  for (long n = 1; n <= writes; ++n) {
    SCOPED_TRACE("disk full from write " + std::to_string(n) + " of " + std::to_string(writes));
    fs::path dir = root_ / "full";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    std::string report = RunInChild([&] {
      ChildChecks t;
      const std::string kind = MountSmallDisk(dir);
      fs::copy_file(root_ / "seed" / "prefs.db", dir / "prefs.db");
      WriteCountingVfs::Install([&](long i) {
        if (i == n) FillDisk(kind, dir);
      });
      {
        auto session = OpenOn(dir);
        if (!session) return std::string("no session");
        t.Expect(CompleteAndBuy(*session).empty(), "the game did not go on as on a roomy disk");
        // Memory holds everything the player did.
        t.Expect(engine::Prefs::GetInt("coins") == kStartCoins + 600 - kSedanPrice - 2 * kModificationPrice &&
                     engine::Prefs::GetInt("gadi1") == 2 && engine::Prefs::GetInt("clear") == 1,
                 "memory lost what the player did");
        HeadlessDriver d(*session, 1.0f / 60.0f);
        engine::Object* notice = d.Find("SaveNotice/Notice");
        auto* text = notice ? notice->GetComponentInChildren<engine::Text>(true) : nullptr;
        if (notice && notice->activeSelf() && text) {
          t.Expect(text->text.rfind("Progress could not be saved: ", 0) == 0, "notice reads " + text->text);
          t.report += "noticed\n";
        }
      }
      // The store reopened on the full disk reads the last state written whole.
      std::string unbalanced = Unbalanced(dir / "prefs.db");
      t.Expect(unbalanced.empty(), unbalanced);
      return t.report;
    });
    if (report == "noticed\n") ++noticed;
    else EXPECT_EQ(report, "");
  }
  // Writes into room the file already had still succeed; most of these runs must not.
  EXPECT_GT(noticed, 0);
}

TEST_F(ProgressIntegrityTest, ASecondCopyOnTheSameFolderIsRefusedAndTheFirstGoesOn) {
  fs::path dir = Fresh("two");
  auto first = OpenOn(dir);
  ASSERT_TRUE(first);
  ASSERT_TRUE(first->Boot());
  engine::Prefs::SetInt("coins", 1234);
  const std::string db = ReadBytes(dir / "prefs.db"), wal = ReadBytes(dir / "prefs.db-wal");
  auto second = test::Shell(std::string(KW_BINARY) + " --headless --seconds 1 --data-dir " + dir.string());
  EXPECT_EQ(second.exitCode, 2);
  EXPECT_NE(second.output.find("error: Kerbwise is already running with the data folder " + dir.string()),
            std::string::npos)
      << second.output;
  EXPECT_EQ(std::count(second.output.begin(), second.output.end(), '\n'), 1) << second.output;
  EXPECT_FALSE(fs::exists(dir / "kerbwise.log"));
  EXPECT_EQ(ReadBytes(dir / "prefs.db"), db);
  EXPECT_EQ(ReadBytes(dir / "prefs.db-wal"), wal);
  // The first copy still saves.
  EXPECT_TRUE(engine::Prefs::SetInt("coins", 1300));
  first.reset();
  EXPECT_EQ(PrefsStore::Open(dir / "prefs.db")->GetInt("coins"), 1300);
  // A copy that crashes takes its lock with it: the next start is the only copy.
  std::string crashed = RunInChild([&] {
    auto session = OpenOn(dir);
    kill(getpid(), SIGKILL);
    return std::string();
  });
  EXPECT_EQ(crashed.rfind("child died", 0), 0u) << crashed;
  auto again = test::Shell(std::string(KW_BINARY) + " --headless --frames 1 --data-dir " + dir.string());
  EXPECT_EQ(again.exitCode, 0) << again.output;
}

}  // namespace
}  // namespace kw::app
