// The saved progress store against its budgets: reads served from memory without
// allocating, a write within 2x a bare prepared SQLite UPSERT, and at least 10x faster
// than rewriting a whole preferences file with fsync. Every file lives in one temporary
// folder, so all writers share a file system.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/prefs/PrefsStore.h"
#include "support/AllocCounter.h"
#include "support/RecordingReporter.h"

namespace {

namespace fs = std::filesystem;
using kw::engine::PrefsStore;

constexpr int kEntries = 100;  // about what a player's store holds

// A temporary folder for the whole run, removed at exit.
const fs::path& BenchDir() {
  // The static below is built on the first BenchDir() call and destroyed after main returns, by
  // which time the stores and database handles, all local to their benchmark functions, are gone.
  struct Dir {
    fs::path path;
    Dir() {
      // mkdtemp replaces the six X's in place, so it needs this writable string rather than the
      // path's own constant text.
      std::string tmpl = (fs::temp_directory_path() / "kw-prefs-bench-XXXXXX").string();
      path = mkdtemp(tmpl.data());
    }
    ~Dir() {
      // The error_code overload reports a failed removal without throwing; an exception leaving a
      // destructor would end the process.
      std::error_code ec;
      fs::remove_all(path, ec);
    }
  };
  static Dir dir;
  return dir.path;
}

const std::vector<std::string>& Keys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k = {"level", "clear", "Once", "coins", "car", "Sound", "sound", "music",
                                  "Vibration", "control", "LeftorRight", "RewardWacthed", "PauseAdCallDB"};
    // The 13 fixed names come first, so i runs from 0 to 86 and the last key is
    // ModificationSelected_2_Vehicle_86. The loop tests the size of k, which keeps the total at
    // kEntries if a fixed name is added or removed.
    for (int i = 0; static_cast<int>(k.size()) < kEntries; ++i)
      k.push_back("ModificationSelected_" + std::to_string(i % 4) + "_Vehicle_" + std::to_string(i));
    return k;
  }();
  return keys;
}

std::vector<std::string_view> KeyViews() {
  std::vector<std::string_view> v;
  // The views point into the static strings of Keys(), so they stay valid for the rest of the run.
  // Callers build them before counting starts, to keep this vector's growth out of the figures.
  for (auto& k : Keys()) v.push_back(k);
  return v;
}

// Gives the keys the values 0 to 99, or 0 to 24.75 as floats. The folder outlives a benchmark
// function, so when the library calls one again to settle its iteration count, the same file is
// opened and its keys are set again.
std::unique_ptr<PrefsStore> FilledStore(const char* name, bool floats) {
  auto store = PrefsStore::Open(BenchDir() / name);
  int i = 0;
  for (auto& k : Keys()) {
    if (floats)
      store->SetFloat(k, static_cast<float>(i++) * 0.25f);
    else
      store->SetInt(k, i++);
  }
  return store;
}

void SetAllocCounter(benchmark::State& state, const kw::bench::AllocScope& scope) {
  // The right side of an assignment is evaluated first, so the count is read before the new
  // counter entry can allocate. For example, 50 allocations over 1000 iterations give 0.05.
  state.counters["allocs_per_op"] =
      benchmark::Counter(static_cast<double>(scope.Count()) / static_cast<double>(state.iterations()));
}

// ------------------------------------------------------------------ reads

void Store_GetInt(benchmark::State& state) {
  auto store = FilledStore("read_int.db", false);
  auto keys = KeyViews();
  size_t i = 0;
  kw::bench::AllocScope allocs;
  for (auto _ : state) {
    // Without DoNotOptimize the compiler could drop a read whose result is unused.
    benchmark::DoNotOptimize(store->GetInt(keys[i]));
    // Wraps by comparison, which spares the timed loop a division.
    if (++i == keys.size()) i = 0;
  }
  SetAllocCounter(state, allocs);
}
BENCHMARK(Store_GetInt)->Name("Prefs/Store_GetInt");

void Store_GetFloat(benchmark::State& state) {
  auto store = FilledStore("read_float.db", true);
  auto keys = KeyViews();
  size_t i = 0;
  kw::bench::AllocScope allocs;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store->GetFloat(keys[i]));
    if (++i == keys.size()) i = 0;
  }
  SetAllocCounter(state, allocs);
}
BENCHMARK(Store_GetFloat)->Name("Prefs/Store_GetFloat");

// The floor for a read: a plain hash map keyed by std::string, keys prebuilt.
void BareMap_Find(benchmark::State& state) {
  std::unordered_map<std::string, int> map;
  int v = 0;
  for (auto& k : Keys()) map[k] = v++;
  const auto& keys = Keys();
  size_t i = 0;
  kw::bench::AllocScope allocs;
  for (auto _ : state) {
    // The map was filled from the same Keys(), so the lookup always hits and needs no check
    // against end().
    auto it = map.find(keys[i]);
    benchmark::DoNotOptimize(it->second);
    if (++i == keys.size()) i = 0;
  }
  SetAllocCounter(state, allocs);
}
BENCHMARK(BareMap_Find)->Name("Prefs/BareUnorderedMap_Find");

// ------------------------------------------------------------------ writes

void Store_SetInt(benchmark::State& state) {
  auto store = FilledStore("write.db", false);
  auto keys = KeyViews();
  size_t i = 0;
  int value = 0;
  kw::bench::AllocScope allocs;
  for (auto _ : state) {
    // Each write changes what is stored: key 0 starts at 0 and then receives 1, 101, 201 and so
    // on.
    if (!store->SetInt(keys[i], ++value)) state.SkipWithError("store write failed");
    if (++i == keys.size()) i = 0;
  }
  SetAllocCounter(state, allocs);
}
BENCHMARK(Store_SetInt)->Name("Prefs/Store_SetInt");

// The same table, pragmas and UPSERT as the store, with nothing around it.
void BareSqlite_Upsert(benchmark::State& state) {
  std::string path = (BenchDir() / "bare.db").string();
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  sqlite3_exec(db,
               "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
               "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
               " ivalue INTEGER, fvalue REAL) WITHOUT ROWID",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v3(db,
                     "INSERT INTO prefs(key, kind, ivalue, fvalue) VALUES(?1, ?2, ?3, ?4) "
                     "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, ivalue = excluded.ivalue, "
                     "fvalue = excluded.fvalue",
                     -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
  const auto& keys = Keys();
  auto upsert = [&](const std::string& key, int value) {
    // SQLITE_STATIC makes SQLite use the key's bytes without copying them, so the key must outlive
    // the step; the strings in Keys() do.
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(st, 2, 1);
    sqlite3_bind_int(st, 3, value);
    sqlite3_bind_null(st, 4);
    int rc = sqlite3_step(st);
    // The statement must be reset before it can be bound again. The step's result is kept first,
    // and for a statement that returns no rows success is SQLITE_DONE.
    sqlite3_reset(st);
    return rc == SQLITE_DONE;
  };
  // Filling the table first sends every timed write down the ON CONFLICT path, matching the store
  // benchmark, which also starts full.
  for (int i = 0; i < kEntries; ++i) upsert(keys[static_cast<size_t>(i)], i);
  size_t i = 0;
  int value = 0;
  for (auto _ : state) {
    if (!upsert(keys[i], ++value)) state.SkipWithError(sqlite3_errmsg(db));
    if (++i == keys.size()) i = 0;
  }
  // The statement goes first, because sqlite3_close refuses to close a connection that still has
  // one.
  sqlite3_finalize(st);
  sqlite3_close(db);
}
BENCHMARK(BareSqlite_Upsert)->Name("Prefs/BareSqlite_Upsert");

// A platform preferences file: every write serialises all entries to XML, writes a
// temporary file, fsyncs it and renames it over the old one.
void XmlFile_Rewrite(benchmark::State& state) {
  std::string path = (BenchDir() / "prefs.xml").string();
  std::string tmp = path + ".tmp";
  std::vector<std::pair<std::string, int>> entries;
  int v = 0;
  for (auto& k : Keys()) entries.emplace_back(k, v++);
  // Kept outside the loop so later rewrites can reuse its capacity.
  std::string xml;
  size_t i = 0;
  for (auto _ : state) {
    entries[i].second += 1;
    if (++i == entries.size()) i = 0;
    xml = "<?xml version='1.0' encoding='utf-8' standalone='yes' ?>\n<map>\n";
    for (auto& [key, value] : entries) {
      xml += "    <int name=\"";
      xml += key;
      xml += "\" value=\"";
      xml += std::to_string(value);
      xml += "\" />\n";
    }
    xml += "</map>\n";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The checks short-circuit: a failed open skips the write, and a short write counts as
    // failure. The fsync comes before the rename so that the final name does not point at data not
    // yet flushed.
    bool ok = fd >= 0 && ::write(fd, xml.data(), xml.size()) == static_cast<ssize_t>(xml.size()) &&
              ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    // Renames only after a full, flushed write, so a failed pass leaves the previous file in
    // place.
    ok = ok && std::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) state.SkipWithError("preferences file write failed");
  }
}
BENCHMARK(XmlFile_Rewrite)->Name("Prefs/XmlFileRewrite_Fsync")->Unit(benchmark::kMicrosecond);

void Summary(const kw::bench::RecordingReporter& r) {
  std::printf("Budget checks (temporary folder %s):\n", BenchDir().c_str());
  // These names must match the Name() strings given at registration.
  r.PrintRatio("Store_SetInt / BareSqlite_Upsert", "Prefs/Store_SetInt", "Prefs/BareSqlite_Upsert", "<=", 2.0);
  r.PrintRatio("XmlFileRewrite_Fsync / Store_SetInt", "Prefs/XmlFileRewrite_Fsync", "Prefs/Store_SetInt", ">=",
               10.0);
  r.PrintRatio("Store_GetInt / BareUnorderedMap_Find", "Prefs/Store_GetInt", "Prefs/BareUnorderedMap_Find", "", 0);
  // Adding 6 to the name skips "Prefs/". A negative counter prints nothing, and the test for zero
  // is exact: one allocation in a million reads shows as 0.000 yet still reports MISSED.
  for (const char* name : {"Prefs/Store_GetInt", "Prefs/Store_GetFloat"}) {
    double allocs = r.Counter(name, "allocs_per_op");
    if (allocs >= 0)
      std::printf("%-44s %8.3f   (target 0)  %s\n", (std::string(name + 6) + " allocations per read").c_str(),
                  allocs, allocs == 0 ? "ok" : "MISSED");
  }
}

}  // namespace

int main(int argc, char** argv) { return kw::bench::RunWithSummary(argc, argv, Summary); }
