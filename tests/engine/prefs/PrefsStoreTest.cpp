/*
 * Checks a store of int and float values kept in an SQLite file, with memory as the fallback when
 * the file can't be written. The fixture gives each test a scratch folder and captures the log, so
 * a test can compare what a call returned, what memory holds, what a reopened file holds and how
 * many error lines appeared. Raw SQLite connections prepare or inspect the file without going
 * through the store. Faults that would affect the whole process, such as dropped rights, size
 * limits and mounts, run in a child that returns a report, empty on success. Builders may open
 * stores themselves, so the log is cleared between setting up a fault and counting errors.
 */
#include "engine/prefs/PrefsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "support/ChildProcess.h"
#include "support/FileBytes.h"

namespace kw::engine {
namespace {

namespace fs = std::filesystem;
using test::ChildChecks;
using test::kNobody;
using test::RunInChild;

using test::ReadBytes;
// Replaces what the file held. The stream closes on return, which flushes it, so a store opened
// next sees all the bytes.
void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A scratch folder per test and the error log captured.
class PrefsStoreTest : public ::testing::Test {
 protected:
  PrefsStoreTest() {
    // mkdtemp writes the chosen name over the X's in place, so the template has to be a mutable
    // string and not a literal.
    std::string tmpl = (fs::temp_directory_path() / "kw-prefs-XXXXXX").string();
    dir_ = mkdtemp(tmpl.data());
    // Children that drop to "nobody" work in it too.
    if (geteuid() == 0 && chown(dir_.c_str(), kNobody, kNobody) != 0) ADD_FAILURE() << "chown " << dir_;
    file_ = dir_ / "prefs.db";
    capture_ = std::make_shared<CaptureSink>();
    Log::AddSink(capture_);
  }
  ~PrefsStoreTest() override {
    Log::RemoveSink(capture_);
    std::error_code ec;
    // Some cases strip write permission, and nothing can be deleted from a folder its owner can't
    // write to. The owner's bits go back on before remove_all.
    for (auto& e : fs::recursive_directory_iterator(dir_, ec))
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  // Filters the captured lines anew on each call, so messages of other levels don't disturb the
  // counts and a later Clear is respected.
  std::vector<CaptureSink::Line> Errors() const {
    std::vector<CaptureSink::Line> out;
    for (auto& l : capture_->Lines())
      if (l.level == LogLevel::Error) out.push_back(l);
    return out;
  }
  // The whole file name has to match, so a journal moved along with its database, which has -wal
  // after the Z, isn't counted. A case with a journal therefore still expects one file.
  std::vector<fs::path> AsideFiles() const {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir_))
      if (std::regex_match(e.path().filename().string(), std::regex(R"(prefs\.db\.corrupt-\d{8}T\d{6}Z)")))
        out.push_back(e.path());
    return out;
  }

  fs::path dir_;
  fs::path file_;
  std::shared_ptr<CaptureSink> capture_;
};

// The same writes, then every read of the table, on a memory store, a file store and
// that file reopened.
void FillStore(PrefsStore& s) {
  // The two spellings must stay separate entries: one holds an int, the other a float.
  EXPECT_TRUE(s.SetInt("Sound", 2));
  EXPECT_TRUE(s.SetFloat("sound", 0.75f));
  s.SetInt("checkpoint", 4);
  s.SetInt("CheckPoint", 0);
  s.SetInt("toFloat", 5);
  s.SetFloat("toFloat", 1.5f);  // a key holds one kind: the last write decides
  s.SetFloat("toInt", 2.5f);
  s.SetInt("toInt", -3);
  s.SetInt("coins", 100);
  s.SetInt("coins", 1000);  // overwrite
  s.SetInt("max", INT_MAX);
  s.SetInt("min", INT_MIN);
  // This is below the smallest normal float, so a conversion that flushes such values to zero
  // would show up on reading back.
  s.SetFloat("tiny", 1e-38f);
  s.SetFloat("music", -0.0f);
  s.SetInt("gadi12", 2);
  s.SetInt("Fahrzeug-\xC3\xBC", 7);
}

void CheckStore(const PrefsStore& s) {
  struct Row {
    const char* key;
    // Reading with two defaults, 0 and 7, tells a stored 0 from a missing entry: "CheckPoint"
    // gives 0 both times, "SOUND" gives 0 and then 7. An entry of the other kind also yields the
    // default, although HasKey reports it.
    int asInt;
    int asIntDefault7;
    float asFloat;
    bool has;
  };
  const Row rows[] = {
      {"Sound", 2, 2, 0.0f, true},
      {"sound", 0, 7, 0.75f, true},
      {"SOUND", 0, 7, 0.0f, false},
      {"checkpoint", 4, 4, 0.0f, true},
      {"CheckPoint", 0, 0, 0.0f, true},  // present 0 is not the default
      {"toFloat", 0, 7, 1.5f, true},
      {"toInt", -3, -3, 0.0f, true},
      {"coins", 1000, 1000, 0.0f, true},
      {"max", INT_MAX, INT_MAX, 0.0f, true},
      {"min", INT_MIN, INT_MIN, 0.0f, true},
      {"tiny", 0, 7, 1e-38f, true},
      {"music", 0, 7, -0.0f, true},
      {"gadi12", 2, 2, 0.0f, true},
      {"gadi1", 0, 7, 0.0f, false},
      {"Fahrzeug-\xC3\xBC", 7, 7, 0.0f, true},
      {"", 0, 7, 0.0f, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.key);
    EXPECT_EQ(s.GetInt(r.key), r.asInt);
    EXPECT_EQ(s.GetInt(r.key, 7), r.asIntDefault7);
    EXPECT_EQ(s.GetFloat(r.key), r.asFloat);
    EXPECT_EQ(s.HasKey(r.key), r.has);
  }
  EXPECT_EQ(s.GetFloat("SOUND", 0.5f), 0.5f);
  // FillStore makes 16 writes, and toFloat, toInt and coins are each written twice, which leaves
  // 13 entries. Being checked last, it also shows that reading absent keys adds none.
  EXPECT_EQ(s.size(), 13u);
}

TEST_F(PrefsStoreTest, KindsDefaultsAndCaseAcrossStoresAndReopen) {
  {
    SCOPED_TRACE("memory");
    auto s = PrefsStore::InMemory();
    EXPECT_FALSE(s->persistent());
    FillStore(*s);
    CheckStore(*s);
  }
  {
    SCOPED_TRACE("file");
    auto s = PrefsStore::Open(file_);
    ASSERT_TRUE(s->persistent());
    EXPECT_EQ(s->size(), 0u);
    FillStore(*s);
    CheckStore(*s);
  }
  {
    // The block above closed its store, so these values can only come from the file.
    SCOPED_TRACE("reopened");
    auto s = PrefsStore::Open(file_);
    ASSERT_TRUE(s->persistent());
    CheckStore(*s);
  }
  EXPECT_TRUE(Errors().empty());

  // WAL mode is recorded in the database file itself, so a plain connection that never asked for
  // it still reports it.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
  sqlite3_finalize(st);
  sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_GE(sqlite3_column_int(st, 0), 1);
  sqlite3_finalize(st);
  sqlite3_close(db);
}

TEST_F(PrefsStoreTest, OpenCreatesMissingFolders) {
  fs::path deep = dir_ / "a" / "b" / "prefs.db";
  {
    auto s = PrefsStore::Open(deep);
    ASSERT_TRUE(s->persistent());
    EXPECT_TRUE(s->SetInt("level", 3));
  }
  EXPECT_EQ(PrefsStore::Open(deep)->GetInt("level"), 3);
  EXPECT_TRUE(Errors().empty());
}

// Writes a database in the given shape to `file` (via a raw connection).
void MakeDatabase(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  // A failed ASSERT leaves only this helper. The caller carries on, with the failure recorded
  // against its test.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

TEST_F(PrefsStoreTest, UnreadableFileIsMovedAsideAndAFreshStoreBegins) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    // When set, junk is placed beside the database as its -wal, to show that the journal is moved
    // aside together with it.
    bool withWal;
  };
  const Case cases[] = {
      {"garbage bytes",
       [](const fs::path& f) { WriteBytes(f, std::string(3000, '\x5a') + "not a database at all"); }, true},
      {"a few bytes", [](const fs::path& f) { WriteBytes(f, "PK\x03\x04"); }, false},
      {"truncated",
       [](const fs::path& f) {
         {
           auto s = PrefsStore::Open(f);
           for (int i = 0; i < 2000; ++i) s->SetInt("some fairly long key number " + std::to_string(i), i);
         }  // closing checkpoints the journal into the file
         // The file is read only once the store is closed, when the rows are in it and no longer
         // in the journal. Cutting it in half then loses real content while the start of the file
         // stays intact.
         std::string bytes = ReadBytes(f);
         ASSERT_GT(bytes.size(), 16384u);
         WriteBytes(f, bytes.substr(0, bytes.size() / 2));
       },
       false},
      {"wrong schema", [](const fs::path& f) { MakeDatabase(f, "CREATE TABLE prefs(a INTEGER, b TEXT)"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one folder. An aside file left by the previous case would break the count of
    // exactly one.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    c.make(file_);
    if (c.withWal) WriteBytes(file_.string() + "-wal", "stale journal bytes");
    // Taken before the store opens, because opening moves the file away. The aside copy must match
    // it byte for byte.
    const std::string original = ReadBytes(file_);
    capture_->Clear();

    auto s = PrefsStore::Open(file_);
    ASSERT_TRUE(s->persistent());
    EXPECT_EQ(s->size(), 0u);
    EXPECT_TRUE(s->SetInt("coins", 600));

    auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), original);
    if (c.withWal) {
      // The journal takes the same new name with -wal after it, so the pair stays together and the
      // fresh database doesn't start beside a foreign journal.
      EXPECT_EQ(ReadBytes(aside[0].string() + "-wal"), "stale journal bytes");
    }
    auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    // The aside name begins with the original path, so a search for the path alone would also
    // match there. The trailing space makes the message name the original file in its own right.
    EXPECT_NE(errors[0].text.find(file_.string() + " "), std::string::npos) << errors[0].text;
    EXPECT_NE(errors[0].text.find(aside[0].string()), std::string::npos) << errors[0].text;

    // Closed first, so that the next open reads the replacement from disk. It must find a healthy
    // file: the value is there, and no second aside file or error line appears.
    s.reset();
    EXPECT_EQ(PrefsStore::Open(file_)->GetInt("coins"), 600);
    EXPECT_EQ(AsideFiles().size(), 1u);
    EXPECT_EQ(Errors().size(), 1u);
  }
}

// A store with its progress written and closed cleanly, the journal folded into the file.
void MakeStoreWithLevel(const fs::path& file) { PrefsStore::Open(file)->SetInt("level", 42); }

// The same store closed without a checkpoint: the progress is only in the -wal.
void MakeStoreWithLevelInJournal(const fs::path& file) {
  // Opening through the store creates the table. The temporary closes at the end of the statement,
  // before the raw connection opens.
  PrefsStore::Open(file)->SetInt("coins", 1);
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  // The last connection to close normally copies the journal into the database and deletes it.
  // This setting stops that, so the row stays in the -wal.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // The columns are key, kind, whole number and float. Kind 1 marks an int, so the float column
  // stays NULL.
  sqlite3_exec(db, "INSERT INTO prefs VALUES('level', 1, 42, NULL)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  // The -shm is only an index over the journal. Without it, a reader has just the database and the
  // -wal to find the value from.
  fs::remove(file.string() + "-shm");
}

// Each case runs in a child as an unprivileged user, where permission bits bind.
TEST_F(PrefsStoreTest, UnwritableLocationKeepsValuesInMemory) {
  constexpr auto kReadOnly = fs::perms::owner_read;
  // A folder needs the execute bit to be entered at all. With read and execute but no write, files
  // in it can be opened but not created, renamed or deleted.
  constexpr auto kReadOnlyFolder = fs::perms::owner_read | fs::perms::owner_exec;
  constexpr auto kWritable = fs::perms::owner_read | fs::perms::owner_write;
  constexpr auto kWritableFolder = fs::perms::owner_all;
  struct Case {
    const char* name;
    std::function<fs::path(const fs::path&)> make;  // returns the store path
    int preloaded;                                  // value of "level" already in the file, 0 if none
    std::function<void(const fs::path&)> mend;      // undoes the fault, when it can be
  };
  const Case cases[] = {
      {"path is a folder",
       [](const fs::path& d) {
         fs::create_directories(d / "prefs.db");
         return d / "prefs.db";
       },
       0, nullptr},
      {"parent is a file",
       [](const fs::path& d) {
         // A regular file stands where the parent folder should be, so creating the missing
         // folders can't succeed.
         WriteBytes(d / "blocker", "x");
         return d / "blocker" / "prefs.db";
       },
       0, nullptr},
      {"read-only folder",
       [&](const fs::path& d) {
         fs::create_directories(d / "ro");
         fs::permissions(d / "ro", kReadOnlyFolder);
         return d / "ro" / "prefs.db";
       },
       0, [&](const fs::path& f) { fs::permissions(f.parent_path(), kWritableFolder); }},
      {"read-only file in a read-only folder",
       [&](const fs::path& d) {
         fs::create_directories(d / "ro2");
         // The store is written while the folder still allows it, and the permissions come off
         // afterwards.
         MakeStoreWithLevel(d / "ro2" / "prefs.db");
         fs::permissions(d / "ro2" / "prefs.db", kReadOnly);
         fs::permissions(d / "ro2", kReadOnlyFolder);
         return d / "ro2" / "prefs.db";
       },
       42,
       [&](const fs::path& f) {
         fs::permissions(f.parent_path(), kWritableFolder);
         fs::permissions(f, kWritable);
       }},
      {"read-only file in a writable folder",
       [&](const fs::path& d) {
         fs::create_directories(d / "rw");
         // A rename would be possible in this folder, so finding no aside file here shows that a
         // file without write permission isn't mistaken for a corrupt one.
         MakeStoreWithLevel(d / "rw" / "prefs.db");
         fs::permissions(d / "rw" / "prefs.db", kReadOnly);
         return d / "rw" / "prefs.db";
       },
       42, [&](const fs::path& f) { fs::permissions(f, kWritable); }},
      {"read-only file and journal in a writable folder",
       [&](const fs::path& d) {
         fs::create_directories(d / "rwj");
         // The database file alone has no "level" entry. Reading 42 means the journal was
         // consulted even though neither file can be written.
         MakeStoreWithLevelInJournal(d / "rwj" / "prefs.db");
         fs::permissions(d / "rwj" / "prefs.db", kReadOnly);
         fs::permissions(d / "rwj" / "prefs.db-wal", kReadOnly);
         return d / "rwj" / "prefs.db";
       },
       42,
       [&](const fs::path& f) {
         fs::permissions(f, kWritable);
         fs::permissions(f.string() + "-wal", kWritable);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string report = RunInChild([&] {
      ChildChecks t;
      // The setup runs inside the child, so the files belong to the unprivileged user and the
      // owner bits set above are the ones that apply to it.
      fs::path path = c.make(dir_);
      // Noted before the store opens and compared after it has closed, so an index file that was
      // already there isn't blamed on the store.
      bool hadShm = fs::exists(path.string() + "-shm");
      capture_->Clear();
      {
        auto s = PrefsStore::Open(path);
        t.Expect(!s->persistent(), "store claims to be persistent");
        t.Expect(s->GetInt("level") == c.preloaded, "level reads " + std::to_string(s->GetInt("level")));
        // False means the value didn't reach the file. The store still takes it, as the two reads
        // below show.
        t.Expect(!s->SetInt("coins", 1600), "SetInt reported a write");
        t.Expect(!s->SetFloat("music", 0.5f), "SetFloat reported a write");
        t.Expect(s->GetInt("coins") == 1600, "coins not kept in memory");
        t.Expect(s->GetFloat("music") == 0.5f, "music not kept in memory");
      }
      auto errors = Errors();
      // The failed open and the two refused writes must share a single line, so a lasting fault
      // doesn't flood the log.
      t.Expect(errors.size() == 1, std::to_string(errors.size()) + " error lines");
      for (auto& e : errors) t.Expect(e.text.find(path.string()) != std::string::npos, "unnamed file: " + e.text);
      t.Expect(AsideFiles().empty(), "a file was moved aside");
      t.Expect(fs::exists(path.string() + "-shm") == hadShm, "a -shm was left behind");
      if (c.mend) {
        // Once the fault is undone, a new store on the same path must write normally and still
        // find the old level, which shows that the read-only session did no damage.
        c.mend(path);
        capture_->Clear();
        auto s = PrefsStore::Open(path);
        t.Expect(s->persistent(), "not writable once mended");
        t.Expect(s->GetInt("level") == c.preloaded, "level lost once mended");
        t.Expect(s->SetInt("coins", 1700), "write fails once mended");
        t.Expect(Errors().empty(), "errors once mended: " + (Errors().empty() ? "" : Errors()[0].text));
      }
      return t.report;
    }, /*asNobody=*/true);
    EXPECT_EQ(report, "");
  }
}

// The log names SQLite's own reason for a failed write.
TEST_F(PrefsStoreTest, FailedWriteLogsTheRealReason) {
  struct Case {
    const char* name;
    std::function<void()> fault;  // applied after the store opened
    const char* reason;
  };
  sqlite3* holder = nullptr;
  const Case cases[] = {
      {"another connection holds the write lock",
       [&] {
         sqlite3_open(file_.c_str(), &holder);
         // This takes the write lock and keeps it, since the transaction is never ended. In WAL
         // mode others can still read, so it is the write that fails.
         sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
       },
       "database is locked"},
      {"the disk is full (file size limit)",
       [] {
         // A write past the size limit raises SIGXFSZ, which ends the process by default. With the
         // signal ignored, the write fails with "File too large" instead. Signal and limit hold
         // for the whole process, hence the child.
         signal(SIGXFSZ, SIG_IGN);
         rlimit limit{0, 0};
         setrlimit(RLIMIT_FSIZE, &limit);
       },
       "disk I/O error: File too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(file_);
    std::string report = RunInChild([&] {
      ChildChecks t;
      auto s = PrefsStore::Open(file_);
      t.Expect(s->persistent(), "not persistent");
      c.fault();
      capture_->Clear();
      t.Expect(!s->SetInt("coins", 5), "write reported");
      t.Expect(!s->SetInt("coins", 6), "second write reported");
      auto errors = Errors();
      // Two writes failed for the same reason, and only the first is logged.
      t.Expect(errors.size() == 1, std::to_string(errors.size()) + " error lines");
      for (auto& e : errors) t.Expect(e.text.find(std::string("(") + c.reason + ")") != std::string::npos, e.text);
      return t.report;
    });
    EXPECT_EQ(report, "");
  }
}

// A transaction reaches the file whole or not at all; memory takes it either way, and
// what the file refused goes with the next write that succeeds. The failure is offered
// to the screen once per run of failures.
TEST_F(PrefsStoreTest, TransactionIsWholeOrAbsentAndRefusedWritesFollowLater) {
  {
    auto s = PrefsStore::Open(file_);
    s->SetInt("coins", 3000);
    PrefsTransaction buy(*s);
    EXPECT_EQ(buy.GetInt("coins"), 3000);
    buy.SetInt("coins", 1000);
    {
      PrefsTransaction inner(*s);  // joins the outer one
      // The inner scope ends without a Commit of its own. Its write belongs to the outer
      // transaction and waits for that one.
      inner.SetInt("gadi1", 2);
    }
    // Nothing is in the file before the outermost scope ends.
    EXPECT_EQ(PrefsStore::Open(file_)->GetInt("gadi1"), 0);
    // Both writes go to the file here: the outer one of coins and the inner one of gadi1.
    EXPECT_TRUE(buy.Commit());
    EXPECT_FALSE(s->TakeFailure());
  }
  auto reopened = PrefsStore::Open(file_);
  EXPECT_EQ(reopened->GetInt("coins"), 1000);
  EXPECT_EQ(reopened->GetInt("gadi1"), 2);
  // SQLite connections must not be carried across a fork, so this store is closed before the child
  // starts.
  reopened.reset();

  std::string report = RunInChild([&] {
    ChildChecks t;
    auto s = PrefsStore::Open(file_);
    signal(SIGXFSZ, SIG_IGN);
    rlimit normal{};
    getrlimit(RLIMIT_FSIZE, &normal);
    // Only the soft limit drops to 0. The hard limit keeps its old value, because an unprivileged
    // process can raise the soft limit again only as far as the hard one.
    rlimit full{0, normal.rlim_max};
    setrlimit(RLIMIT_FSIZE, &full);
    {
      PrefsTransaction buy(*s);
      // The file holds 1000 from the first part, so memory goes to 500 while the file must stay at
      // 1000.
      buy.SetInt("coins", buy.GetInt("coins") - 500);
      buy.SetInt("ModificationUnlock_Paint_Vehicle_1_4", 1);
      t.Expect(!buy.Commit(), "a refused transaction reported as saved");
    }
    // A single write outside any transaction is refused in the same way, and it joins the values
    // waiting to be saved.
    t.Expect(!s->SetInt("level", 7), "a refused write reported as saved");
    t.Expect(s->GetInt("coins") == 500 && s->GetInt("level") == 7, "memory lost the writes");
    auto reason = s->TakeFailure();
    t.Expect(reason && reason->find("File too large") != std::string::npos, "failure not offered: " + reason.value_or(""));
    // Taking the failure clears it. The commit and the single write belong to one run of failures,
    // so there is nothing left for a second call.
    t.Expect(!s->TakeFailure(), "failure offered twice");
    t.Expect(Errors().size() == 1, std::to_string(Errors().size()) + " error lines");
    {
      // A second store reads the file while the limit still holds. All three keys must show their
      // old values, 1000 and twice the default 0.
      auto disk = PrefsStore::Open(file_);
      t.Expect(disk->GetInt("coins") == 1000 && disk->GetInt("ModificationUnlock_Paint_Vehicle_1_4") == 0 &&
                   disk->GetInt("level") == 0,
               "the file holds part of a refused write");
    }
    t.Expect(setrlimit(RLIMIT_FSIZE, &normal) == 0, "limit not lifted");
    // One successful write of an unrelated key must bring the three refused values with it, as the
    // fresh store below confirms: 500, 1 and 7.
    t.Expect(s->SetInt("Sound", 1), "write after the disk came back");
    auto disk = PrefsStore::Open(file_);
    t.Expect(disk->GetInt("coins") == 500 && disk->GetInt("ModificationUnlock_Paint_Vehicle_1_4") == 1 &&
                 disk->GetInt("level") == 7,
             "the refused writes did not follow");
    return t.report;
  });
  EXPECT_EQ(report, "");
}

// A full disk at start-up: the read-write open fails, and the progress is still read
// (the failed open's empty journal is not taken for one that needs an index).
TEST_F(PrefsStoreTest, AFullDiskAtStartUpStillReadsTheProgress) {
  std::string report = RunInChild([&] {
    ChildChecks t;
    // The order matters: first a mount namespace of its own, then private propagation, so that the
    // small tmpfs laid over the folder isn't seen outside the child. Where this isn't permitted,
    // the empty report lets the test pass.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=1m") != 0)
      return std::string();  // no private mount here; the file size limit tests cover the rest
    // Written and closed while there is still room, so the value is on the disk before it fills
    // up.
    PrefsStore::Open(file_)->SetInt("coins", 200000);
    FILE* filler = std::fopen((dir_ / "filler").c_str(), "w");
    static char block[4096];
    // Each block is flushed at once, so running out of space shows immediately and not only when a
    // buffer is emptied later. The loop after it uses single bytes to take up what a whole block
    // no longer fits into.
    while (filler && std::fwrite(block, 1, sizeof block, filler) == sizeof block && std::fflush(filler) == 0) {
    }
    while (filler && std::fputc(0, filler) != EOF && std::fflush(filler) == 0) {
    }
    if (filler) std::fclose(filler);
    auto s = PrefsStore::Open(file_);
    t.Expect(s->GetInt("coins") == 200000, "coins read " + std::to_string(s->GetInt("coins")));
    t.Expect(!s->SetInt("coins", 200600), "a write on a full disk reported as saved");
    t.Expect(s->GetInt("coins") == 200600, "memory lost the write");
    // 200600 existed only in memory and goes with the store. The second start must read 200000
    // again, so neither the failed start nor the refused write harmed the file.
    s.reset();
    auto again = PrefsStore::Open(file_);
    t.Expect(again->GetInt("coins") == 200000, "second start read " + std::to_string(again->GetInt("coins")));
    return t.report;
  });
  EXPECT_EQ(report, "");
}

// Values written by something other than the store: clamped when a number beyond the
// range, left out otherwise; each named once.
TEST_F(PrefsStoreTest, StoredValuesOfTheWrongShapeAreMendedAndNamed) {
  // The store's own "level" row serves as a control: it must load unchanged and unlogged among the
  // odd ones.
  MakeStoreWithLevel(file_);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
  // 4294967303 is 2^32 + 7, so a plain cut to 32 bits would give 7, and its negative -7. Expecting
  // INT_MAX and INT_MIN tells clamping from wrapping. In the same way -1e300 fits SQLite's double
  // but not a float, and becomes -FLT_MAX.
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO prefs VALUES"
                         "('asText', 1, 'abc', NULL), ('asNull', 1, NULL, NULL), ('asBlob', 1, x'0102', NULL),"
                         "('asFraction', 1, 2.5, NULL), ('huge', 1, 4294967303, NULL),"
                         "('tiny', 1, -4294967303, NULL), ('digits', 1, '12', NULL),"
                         "('fText', 2, NULL, 'x'), ('fNull', 2, NULL, NULL), ('fHuge', 2, NULL, -1e300),"
                         "('fWhole', 2, NULL, 3)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  struct Row {
    const char* key;
    bool has;
    // The default 9 appears in no stored row, so reading it means that the entry was left out or
    // is of the other kind.
    int asInt;      // GetInt(key, 9)
    float asFloat;  // GetFloat(key, 9)
    bool logged;
  };
  const Row rows[] = {
      {"level", true, 42, 9.0f, false},
      {"asText", false, 9, 9.0f, true},
      {"asNull", false, 9, 9.0f, true},
      {"asBlob", false, 9, 9.0f, true},
      {"asFraction", false, 9, 9.0f, true},
      {"huge", true, INT_MAX, 9.0f, true},
      {"tiny", true, INT_MIN, 9.0f, true},
      {"digits", true, 12, 9.0f, false},  // the column's affinity made it a number
      {"fText", false, 9, 9.0f, true},
      {"fNull", false, 9, 9.0f, true},
      {"fHuge", true, 9, -FLT_MAX, true},
      {"fWhole", true, 9, 3.0f, false},
  };
  auto s = PrefsStore::Open(file_);
  ASSERT_TRUE(s->persistent());
  int logged = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.key);
    EXPECT_EQ(s->HasKey(r.key), r.has);
    EXPECT_EQ(s->GetInt(r.key, 9), r.asInt);
    EXPECT_EQ(s->GetFloat(r.key, 9.0f), r.asFloat);
    EXPECT_EQ(capture_->Count(std::string("entry '") + r.key + "'"), r.logged ? 1 : 0);
    logged += r.logged;
  }
  // Each bad row has exactly one line of its own, nine in total. Equal totals mean that no other
  // error was logged.
  EXPECT_EQ(static_cast<int>(Errors().size()), logged);
  // The message gives the number as it was stored, not the clamped one, so the log keeps the value
  // that memory no longer has.
  EXPECT_TRUE(capture_->Contains("entry 'huge' holds 4294967303, beyond the range"));
  EXPECT_TRUE(capture_->Contains("entry 'asText' holds text, not a whole number"));
  // A later write mends the file.
  EXPECT_TRUE(s->SetInt("asText", 3));
  s.reset();
  // Cleared so that the count below covers only the new open, which must find a proper int in
  // place of the text.
  capture_->Clear();
  EXPECT_EQ(PrefsStore::Open(file_)->GetInt("asText"), 3);
  EXPECT_EQ(capture_->Count("entry 'asText'"), 0);
}

// The child writes as fast as it can and reports each write that returned; it is
// killed mid-burst. Every reported write must be in the file.
TEST_F(PrefsStoreTest, EveryReturnedWriteSurvivesSigkill) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // The fork comes before any store is opened, so parent and child don't share an SQLite
  // connection.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(fds[0]);
    auto s = PrefsStore::Open(file_);
    // _exit skips exit handlers and the flushing of buffers copied from the parent. The codes 1 to
    // 4 tell which step ended the child, and the parent prints them if it wasn't killed.
    if (!s->persistent()) _exit(1);
    for (int i = 0; i < 10'000'000; ++i) {
      if (!s->SetInt("k" + std::to_string(i), i)) _exit(2);
      if (!s->SetInt("last", i)) _exit(2);
      if (!s->SetFloat("half", static_cast<float>(i) * 0.5f)) _exit(2);
      // The number is sent only after all three writes have returned. Reading i from the pipe
      // therefore vouches for its k entry, "last" and "half".
      if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(3);
    }
    _exit(4);  // never reached: the parent kills us long before
  }
  // While the parent held a write end itself, read would never report the end of the pipe and the
  // loop would hang after the child's death.
  close(fds[1]);
  constexpr int kKillAfter = 3000;
  int reported = -1;
  bool killed = false;
  int v = 0;
  while (read(fds[0], &v, sizeof v) == static_cast<ssize_t>(sizeof v)) {
    // Reports must arrive without gaps from 0 upward, so the highest one stands for all those
    // before it.
    ASSERT_EQ(v, reported + 1);
    reported = v;
    if (!killed && reported + 1 >= kKillAfter) {
      kill(pid, SIGKILL);
      killed = true;  // keep reading: reports already in the pipe count too
    }
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child that stopped by itself had a failed write or pipe, and the test would prove nothing
  // about being killed.
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  ASSERT_GE(reported + 1, kKillAfter);

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  // This first open after the kill makes SQLite recover from the journal left behind. The
  // structure is checked before any single value is compared.
  sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
  sqlite3_finalize(st);
  sqlite3_close(db);

  auto s = PrefsStore::Open(file_);
  ASSERT_TRUE(s->persistent());
  int missing = 0;
  // The default -1 can't equal any i, so a lost entry counts as missing, just like one with a
  // wrong value.
  for (int i = 0; i <= reported; ++i) missing += s->GetInt("k" + std::to_string(i), -1) != i;
  EXPECT_EQ(missing, 0);
  // The child may have finished one more write after its last report, never fewer.
  EXPECT_GE(s->GetInt("last"), reported);
  // The kill can fall between writing "last" for the next number and reporting it, so one step
  // ahead is allowed.
  EXPECT_LE(s->GetInt("last"), reported + 1);
  // "half" is written after "last", so it may trail it by one step, but it can't be older than the
  // last report.
  EXPECT_GE(s->GetFloat("half"), static_cast<float>(reported) * 0.5f);
  // Journal files left by a killed writer are normal and must not be logged as damage.
  EXPECT_TRUE(Errors().empty());
}

}  // namespace
}  // namespace kw::engine
