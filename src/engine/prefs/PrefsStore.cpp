// The saved progress store on SQLite. The database is only the durable copy: every entry
// is loaded into `entries` at open and reads never touch SQLite. A write updates memory
// first and marks the entry dirty, then writes every dirty entry: one prepared UPSERT in
// autocommit when it is the only one, else one transaction. So when SetInt returns the
// row is in the WAL file; with synchronous=NORMAL that survives the process being killed
// (the bytes are in the OS page cache); only a power loss can take the last writes. A
// WAL transaction is whole or absent after a kill, and a refused one is rolled back, so
// the file only ever holds states that memory held.
#include "engine/prefs/PrefsStore.h"

#include "engine/core/Services.h"

#include <sqlite3.h>

#include <cerrno>
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/PlatformFiles.h"
#include "engine/core/RegularFile.h"

namespace kw::engine {

namespace {

// Bumped when the table changes shape; a file with a newer version is still read as
// long as the columns below exist.
constexpr int kSchemaVersion = 1;

enum class Kind : int { Int = 1, Float = 2 };

struct Entry {
  Kind kind;
  int32_t intValue;
  float floatValue;
  bool dirty = false;  // memory holds a value the file does not have yet
};

// Transparent hash so lookups by string_view never build a std::string.
struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

using EntryMap = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ivalue INTEGER, fvalue REAL"
    ") WITHOUT ROWID";
constexpr const char* kSelectAll = "SELECT key, kind, ivalue, fvalue FROM prefs";
constexpr const char* kSelectOne = "SELECT key, kind, ivalue, fvalue FROM prefs WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, kind, ivalue, fvalue) VALUES(?1, ?2, ?3, ?4) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, ivalue = excluded.ivalue, "
    "fvalue = excluded.fvalue";

// How opening went wrong decides what we do about it.
enum class Fault { None, Unreadable, Unwritable };

Fault Classify(int rc) {
  switch (rc & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE: return Fault::None;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_SCHEMA:
    case SQLITE_ERROR:  // a prepare against a table of the wrong shape
    case SQLITE_MISMATCH: return Fault::Unreadable;
    default: return Fault::Unwritable;  // CANTOPEN, READONLY, PERM, IOERR, FULL, BUSY...
  }
}

std::string UtcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

// "<file>.corrupt-<UTC>", with "-2", "-3" ... when a file of that name already exists.
std::filesystem::path AsideName(const std::filesystem::path& file) {
  std::string base = file.string() + ".corrupt-" + UtcStamp();
  std::filesystem::path p = base;
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(p, ec); ++n)
    p = base + "-" + std::to_string(n);
  return p;
}

const char* TypeName(int type) {
  switch (type) {
    case SQLITE_INTEGER: return "a whole number";
    case SQLITE_FLOAT: return "a fraction";
    case SQLITE_TEXT: return "text";
    case SQLITE_BLOB: return "a blob";
    default: return "nothing (NULL)";
  }
}

// The journal companions SQLite may create beside the file.
constexpr const char* kCompanions[] = {"-wal", "-shm"};

}  // namespace

struct PrefsStore::Impl {
  EntryMap entries;
  std::filesystem::path file;
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* selectOne = nullptr;
  bool memoryByDesign = false;  // InMemory(): writes succeed without a disk behind them
  bool writeFailing = false;    // reported once until a write succeeds again
  std::optional<std::string> notice;  // a failure the screen has not shown yet
  size_t dirtyCount = 0;
  int depth = 0;        // open PrefsTransaction scopes
  bool txOpen = false;  // the outermost scope holds the write lock

  ~Impl() { Close(); }

  void Close() {
    if (upsert) sqlite3_finalize(upsert);
    upsert = nullptr;
    if (selectOne) sqlite3_finalize(selectOne);
    selectOne = nullptr;
    if (db) sqlite3_close_v2(db);
    db = nullptr;
  }

  // SQLite's sentence, and for a failure of the file itself the system's reason too
  // ("disk I/O error: File too large"), from `sysErrno` taken right after the failed
  // call. Read it before any reset or bind: both clear it.
  std::string Message(int sysErrno = 0) const {
    if (!db) return "out of memory";
    std::string text = sqlite3_errmsg(db);
    switch (sqlite3_errcode(db) & 0xff) {
      case SQLITE_IOERR:
      case SQLITE_FULL:
      case SQLITE_CANTOPEN:
        if (sysErrno == 0) sysErrno = sqlite3_system_errno(db);
        if (sysErrno != 0) text += std::string(": ") + std::strerror(sysErrno);
        break;
      default: break;
    }
    return text;
  }

  // Opens the file and loads every entry. Reads come before any write, so a file that
  // is not ours is never touched before it is moved aside.
  Fault Load(std::string& why) { return Load(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, why); }

  // A store we cannot write may still hold the player's progress: read it without
  // touching the folder. Without a -wal beside it the file is complete and can be opened
  // immutable, which needs no -shm either.
  void LoadReadOnly() {
    Close();
    entries.clear();
    std::error_code ec;
    // An empty -wal (left by an open that failed) holds nothing to read.
    auto walSize = std::filesystem::file_size(file.string() + "-wal", ec);
    bool hasWal = !ec && walSize > 0;
    std::string uri = "file:";
    for (char c : file.string()) {
      if (c == '%' || c == '?' || c == '#') {
        char buf[4];
        std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
        uri += buf;
      } else {
        uri += c;
      }
    }
    std::string ignored;
    if (hasWal && Load(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, ignored) == Fault::None) {
      Close();
      return;
    }
    // Without a usable -shm the journal cannot be read: the file as it stands is still
    // the player's progress up to its last checkpoint.
    Close();
    entries.clear();
    if (Load(uri + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, ignored) != Fault::None) entries.clear();
    Close();
  }

  Fault Load(const std::string& name, int flags, std::string& why) {
    int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
      why = Message();
      return Fault::Unwritable;
    }
    sqlite3_extended_result_codes(db, 1);
    // SQLite quietly falls back to read-only when the file's mode forbids writing. Catch
    // that before the first read: reading a WAL file through such a connection would
    // leave a -shm as read-only as the file, which keeps failing writes after the mode
    // is fixed.
    if ((flags & SQLITE_OPEN_READWRITE) && sqlite3_db_readonly(db, "main") == 1) {
      why = "the file is read-only";
      return Fault::Unwritable;
    }
    sqlite3_busy_timeout(db, 250);
    // Until the file proves readable, closing must not checkpoint: SQLite would delete
    // a -wal beside a damaged file, and that journal may hold the newest progress.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // quick_check reads every page, so a truncated file shows here and not later.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(check);
      if (rc == SQLITE_ROW) {
        const unsigned char* verdict = sqlite3_column_text(check, 0);
        if (!verdict || std::strcmp(reinterpret_cast<const char*>(verdict), "ok") != 0) {
          why = verdict ? reinterpret_cast<const char*>(verdict) : "integrity check failed";
          sqlite3_finalize(check);
          return Fault::Unreadable;
        }
        rc = SQLITE_OK;
      }
    }
    if (check) sqlite3_finalize(check);
    if (Fault f = Classify(rc); f != Fault::None) {
      why = Message();
      return f;
    }

    bool hasTable = false;
    rc = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", -1,
                            &check, nullptr);
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(check);
      hasTable = rc == SQLITE_ROW;
      sqlite3_finalize(check);
    }
    if (Fault f = Classify(rc); f != Fault::None) {
      why = Message();
      return f;
    }
    if (hasTable) {
      sqlite3_stmt* select = nullptr;
      rc = sqlite3_prepare_v2(db, kSelectAll, -1, &select, nullptr);
      if (rc != SQLITE_OK) {
        why = "table prefs has the wrong columns: " + Message();
        return Fault::Unreadable;
      }
      int skipped = 0;
      while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const unsigned char* k = sqlite3_column_text(select, 0);
        int kind = sqlite3_column_int(select, 1);
        if (!k || (kind != static_cast<int>(Kind::Int) && kind != static_cast<int>(Kind::Float))) {
          ++skipped;
          continue;
        }
        std::string key(reinterpret_cast<const char*>(k), static_cast<size_t>(sqlite3_column_bytes(select, 0)));
        Entry e{static_cast<Kind>(kind), 0, 0.0f};
        if (LoadValue(select, key, e)) entries.insert_or_assign(std::move(key), e);
      }
      sqlite3_finalize(select);
      if (Fault f = Classify(rc); f != Fault::None) {
        why = Message();
        entries.clear();
        return f;
      }
      if (skipped > 0)
        Log::Error("Saved progress store {0}: ignored {1} entries of an unknown kind.", file.string(), skipped);
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return Fault::None;
  }

  // The value of one row, mended by the rule in the header: a number beyond the kind's
  // range is clamped, anything else leaves the entry out. Either is logged by key.
  bool LoadValue(sqlite3_stmt* select, const std::string& key, Entry& e) const {
    const int column = e.kind == Kind::Int ? 2 : 3;
    const int type = sqlite3_column_type(select, column);
    if (e.kind == Kind::Int && type == SQLITE_INTEGER) {
      int64_t v = sqlite3_column_int64(select, column);
      if (v >= INT32_MIN && v <= INT32_MAX) {
        e.intValue = static_cast<int32_t>(v);
        return true;
      }
      e.intValue = v < 0 ? INT32_MIN : INT32_MAX;
      Log::Error("Saved progress store {0}: entry '{1}' holds {2}, beyond the range of a whole-number entry; it reads as {3}.",
                 file.string(), key, std::to_string(v), std::to_string(e.intValue));
      return true;
    }
    if (e.kind == Kind::Float && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
      double v = sqlite3_column_double(select, column);
      if (v >= -FLT_MAX && v <= FLT_MAX) {
        e.floatValue = static_cast<float>(v);
        return true;
      }
      e.floatValue = v < 0 ? -FLT_MAX : FLT_MAX;
      Log::Error("Saved progress store {0}: entry '{1}' holds {2}, beyond the range of a number entry; it reads as {3}.",
                 file.string(), key, v, e.floatValue);
      return true;
    }
    Log::Error("Saved progress store {0}: entry '{1}' holds {2}, not a {3}; it is left out and reads as the default.",
               file.string(), key, TypeName(type), e.kind == Kind::Int ? "whole number" : "number");
    return false;
  }

  // Removes the journal companions that were not there when the store began to open.
  // Called with no connection open, when nothing was written through them: a -shm is
  // only an index SQLite rebuilds, and a -wal we made holds nothing yet.
  void RemoveNewCompanions(const bool (&existed)[2]) const {
    for (int i = 0; i < 2; ++i) {
      if (existed[i]) continue;
      std::filesystem::path p = file.string() + kCompanions[i];
      std::error_code ec;
      if (!std::filesystem::is_regular_file(p, ec)) continue;
      if (i == 0 && std::filesystem::file_size(p, ec) != 0) continue;
      std::filesystem::remove(p, ec);
    }
  }

  // Makes the file ours for writing: WAL journal, table, version, the prepared UPSERT.
  Fault Prepare(std::string& why) {
    const char* setup[] = {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", kCreateTable};
    for (const char* sql : setup) {
      char* err = nullptr;
      int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
      if (rc != SQLITE_OK) {
        why = err ? err : Message();
        sqlite3_free(err);
        return Fault::Unwritable;
      }
    }
    // journal_mode answers with the mode it got; a read-only file stays in its old mode.
    sqlite3_stmt* mode = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &mode, nullptr) == SQLITE_OK) {
      bool wal = sqlite3_step(mode) == SQLITE_ROW && sqlite3_column_text(mode, 0) &&
                 std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal") == 0;
      sqlite3_finalize(mode);
      if (!wal) {
        why = "the journal could not be switched to WAL";
        return Fault::Unwritable;
      }
    }
    int version = 0;
    sqlite3_stmt* uv = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &uv, nullptr) == SQLITE_OK) {
      if (sqlite3_step(uv) == SQLITE_ROW) version = sqlite3_column_int(uv, 0);
      sqlite3_finalize(uv);
    }
    if (version < kSchemaVersion) {
      std::string sql = "PRAGMA user_version=" + std::to_string(kSchemaVersion);
      int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
      if (rc != SQLITE_OK) {
        why = Message();
        return Fault::Unwritable;
      }
    }
    int rc = sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v3(db, kSelectOne, -1, SQLITE_PREPARE_PERSISTENT, &selectOne, nullptr);
    if (rc != SQLITE_OK) {
      why = Message();
      return Fault::Unwritable;
    }
    return Fault::None;
  }

  // One UPSERT of one entry; false with `why` set when SQLite refused it.
  bool Upsert(std::string_view key, const Entry& e, std::string& why) {
    // The key's bytes outlive the step; SQLITE_STATIC spares a copy.
    sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert, 2, static_cast<int>(e.kind));
    if (e.kind == Kind::Int) {
      sqlite3_bind_int(upsert, 3, e.intValue);
      sqlite3_bind_null(upsert, 4);
    } else {
      sqlite3_bind_null(upsert, 3);
      sqlite3_bind_double(upsert, 4, static_cast<double>(e.floatValue));
    }
    errno = 0;
    int rc = sqlite3_step(upsert);
    const int sysErrno = errno;
    if (rc != SQLITE_DONE) why = Message(sysErrno);
    sqlite3_reset(upsert);
    sqlite3_bind_null(upsert, 1);  // drop the borrowed key pointer
    return rc == SQLITE_DONE;
  }

  bool Exec(const char* sql, std::string& why) {
    errno = 0;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) why = Message(errno);
    return rc == SQLITE_OK;
  }

  // Takes the write lock for a transaction scope; without it the scope still runs on
  // memory and its writes go at its end.
  void Begin() {
    if (!upsert || txOpen) return;
    std::string why;
    txOpen = Exec("BEGIN IMMEDIATE", why);
  }

  // Writes every dirty entry, at once. `hint` is the entry just written, when known.
  bool Flush(const std::string_view* hintKey = nullptr, Entry* hint = nullptr) {
    if (!upsert) return memoryByDesign;
    std::string why;
    bool ok = true;
    if (dirtyCount == 1 && hint && hint->dirty && !txOpen) {
      ok = Upsert(*hintKey, *hint, why);  // autocommit is a transaction of its own
    } else if (dirtyCount > 0 || txOpen) {
      if (!txOpen) ok = Exec("BEGIN IMMEDIATE", why);
      for (auto it = entries.begin(); ok && it != entries.end(); ++it)
        if (it->second.dirty) ok = Upsert(it->first, it->second, why);
      if (ok) ok = Exec("COMMIT", why);
      if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    txOpen = false;
    if (!ok) {
      Fail(why);
      return false;
    }
    if (dirtyCount > 0) {
      for (auto& [k, e] : entries) e.dirty = false;
      CommittedFileWrite();
    }
    dirtyCount = 0;
    writeFailing = false;
    return true;
  }

  void Fail(const std::string& why) {
    if (writeFailing) return;
    // Once per run of failures: a key rewritten every frame must not flood the log.
    Log::Error("Saved progress store {0} could not be written ({1}); the value is kept in memory only.",
               file.string(), why);
    notice = why;
    writeFailing = true;
  }

  bool Set(std::string_view key, Entry e) {
    e.dirty = upsert != nullptr;
    auto it = entries.find(key);
    if (it == entries.end()) {
      it = entries.emplace(std::string(key), e).first;
      if (e.dirty) ++dirtyCount;
    } else {
      if (e.dirty && !it->second.dirty) ++dirtyCount;
      it->second = e;
    }
    if (depth > 0) return upsert != nullptr || memoryByDesign;
    return Flush(&key, &it->second);
  }

  // Inside a transaction: the entry as the file holds it, unless memory holds a newer
  // value the file has not taken.
  void Refresh(std::string_view key) {
    if (!txOpen || !selectOne) return;
    auto it = entries.find(key);
    if (it != entries.end() && it->second.dirty) return;
    sqlite3_bind_text(selectOne, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (sqlite3_step(selectOne) == SQLITE_ROW) {
      int kind = sqlite3_column_int(selectOne, 1);
      if (kind == static_cast<int>(Kind::Int) || kind == static_cast<int>(Kind::Float)) {
        Entry e{static_cast<Kind>(kind), 0, 0.0f};
        std::string k(key);
        if (LoadValue(selectOne, k, e)) entries.insert_or_assign(std::move(k), e);
      }
    }
    sqlite3_reset(selectOne);
    sqlite3_bind_null(selectOne, 1);
  }

  const Entry* Find(std::string_view key) const {
    auto it = entries.find(key);
    return it == entries.end() ? nullptr : &it->second;
  }
};

PrefsStore::PrefsStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PrefsStore::~PrefsStore() = default;

std::unique_ptr<PrefsStore> PrefsStore::InMemory() {
  auto impl = std::make_unique<Impl>();
  impl->memoryByDesign = true;
  return std::unique_ptr<PrefsStore>(new PrefsStore(std::move(impl)));
}

std::unique_ptr<PrefsStore> PrefsStore::Open(const std::filesystem::path& file) {
  auto impl = std::make_unique<Impl>();
  impl->file = file;
  bool existed[2];
  for (int i = 0; i < 2; ++i) {
    std::error_code cec;
    existed[i] = std::filesystem::exists(file.string() + kCompanions[i], cec);
  }
  auto memoryOnly = [&](const std::string& why) {
    impl->Close();
    impl->RemoveNewCompanions(existed);
    Log::Error("Saved progress store {0} cannot be written ({1}); progress is kept in memory for this run only.",
               file.string(), why);
    impl->notice = why;
    return std::unique_ptr<PrefsStore>(new PrefsStore(std::move(impl)));
  };

  std::error_code ec;
  if (file.has_parent_path()) {
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return memoryOnly("cannot create folder " + file.parent_path().string() + ": " + ec.message());
  }
  // SQLite would block in open() on a FIFO, and read a device as if it were the file.
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::string why = NotARegularFile(file.string() + suffix);
    if (!why.empty()) return memoryOnly(file.filename().string() + suffix + " is " + why);
  }

  std::string why;
  Fault fault = impl->Load(why);
  if (fault == Fault::Unreadable) {
    impl->Close();
    std::filesystem::path aside = AsideName(file);
    std::filesystem::rename(file, aside, ec);
    if (ec) return memoryOnly("it is not a readable database (" + why + ") and cannot be moved aside: " + ec.message());
    // Its journal companions belong to it; left behind they would be replayed into the
    // fresh file.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
      std::filesystem::path companion = file.string() + suffix;
      std::error_code cec;
      if (std::filesystem::exists(companion, cec))
        std::filesystem::rename(companion, aside.string() + suffix, cec);
    }
    Log::Error("Saved progress store {0} is not a readable database ({1}); moved it aside as {2} and started a fresh store.",
               file.string(), why, aside.string());
    why.clear();
    fault = impl->Load(why);
    if (fault != Fault::None) return memoryOnly(why);
  } else if (fault == Fault::Unwritable) {
    impl->Close();
    impl->RemoveNewCompanions(existed);
    impl->LoadReadOnly();
    return memoryOnly(why);
  }

  fault = impl->Prepare(why);
  if (fault != Fault::None) {
    impl->Close();
    impl->RemoveNewCompanions(existed);
    impl->LoadReadOnly();
    return memoryOnly(why);
  }
  return std::unique_ptr<PrefsStore>(new PrefsStore(std::move(impl)));
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
  const Entry* e = impl_->Find(key);
  return e && e->kind == Kind::Int ? e->intValue : defaultValue;
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
  const Entry* e = impl_->Find(key);
  return e && e->kind == Kind::Float ? e->floatValue : defaultValue;
}

bool PrefsStore::HasKey(std::string_view key) const { return impl_->Find(key) != nullptr; }

bool PrefsStore::SetInt(std::string_view key, int value) { return impl_->Set(key, {Kind::Int, value, 0.0f}); }

bool PrefsStore::SetFloat(std::string_view key, float value) { return impl_->Set(key, {Kind::Float, 0, value}); }

std::optional<std::string> PrefsStore::TakeFailure() { return std::exchange(impl_->notice, std::nullopt); }

bool PrefsStore::persistent() const { return impl_->upsert != nullptr; }
const std::filesystem::path& PrefsStore::file() const { return impl_->file; }
size_t PrefsStore::size() const { return impl_->entries.size(); }

PrefsTransaction::PrefsTransaction() : PrefsTransaction(Prefs::Store()) {}
PrefsTransaction::PrefsTransaction(PrefsStore& store) : store_(store) {
  if (store_.impl_->depth++ == 0) store_.impl_->Begin();
}
PrefsTransaction::~PrefsTransaction() { Commit(); }

int PrefsTransaction::GetInt(std::string_view key, int defaultValue) {
  store_.impl_->Refresh(key);
  return store_.GetInt(key, defaultValue);
}
bool PrefsTransaction::HasKey(std::string_view key) {
  store_.impl_->Refresh(key);
  return store_.HasKey(key);
}
void PrefsTransaction::SetInt(std::string_view key, int value) { store_.SetInt(key, value); }
void PrefsTransaction::SetFloat(std::string_view key, float value) { store_.SetFloat(key, value); }

bool PrefsTransaction::Commit() {
  if (!open_) return true;
  open_ = false;
  PrefsStore::Impl& impl = *store_.impl_;
  if (--impl.depth > 0) return true;
  return impl.Flush();
}

void Prefs::Use(PrefsStore* store) { Services::Current().prefs = store; }
PrefsStore& Prefs::Store() {
  Services& s = Services::Current();
  if (s.prefs) return *s.prefs;
  if (!s.memoryPrefs) s.memoryPrefs = PrefsStore::InMemory();
  return *s.memoryPrefs;
}

}  // namespace kw::engine
