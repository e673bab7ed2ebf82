#pragma once
// The saved progress store: a flat map from case-sensitive keys to 32-bit integers or
// floats, kept in a SQLite file. Every entry is loaded into memory when the store opens;
// reads are served from memory and every write reaches the database when the call
// returns, unless a Transaction is open: then every write made in it reaches the file
// at once when the outermost one ends, or none does.
//
// A write the disk refuses (full, over the file size limit, failing) is kept in memory
// and the game runs on; the file keeps the last state that was written whole, and the
// entries still unwritten go with the next write that succeeds. The first failure of a
// run of failures is logged once and offered once to the screen (TakeFailure).
//
// A stored value that does not fit its entry's kind (a file edited by hand, or written
// by something else) is mended at open by one rule: a number beyond the kind's range is
// clamped to the nearest end of it (an int entry holding 4294967303 reads INT_MAX), and
// anything else (text, NULL, a blob, a fraction in an int entry) leaves the entry out,
// so it reads the caller's default until it is written again. Each such entry is named
// in one error line; the file itself is only changed by later writes.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kw::engine {

class PrefsStore;

class PrefsStore {
 public:
  // A store that lives in memory only (tests, tools).
  static std::unique_ptr<PrefsStore> InMemory();
  // Opens or creates the database file. Never fails: a file that is not a readable
  // database is moved aside as "<file>.corrupt-<UTC time>" and a fresh store begins; a
  // location that cannot be written (a read-only file or folder) gives a memory-only
  // store, holding whatever could still be read from the file, and leaves no journal
  // file behind. Each logs one error.
  static std::unique_ptr<PrefsStore> Open(const std::filesystem::path& file);

  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  // An absent key, or one holding the other kind, reads the default.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  bool HasKey(std::string_view key) const;
  // The value is always kept in memory; false when a file store could not write it to
  // disk (a store made by InMemory() has no disk and always succeeds).
  bool SetInt(std::string_view key, int value);
  bool SetFloat(std::string_view key, float value);

  // The reason of a failed write not yet shown to the player, once per run of failures
  // (a store that could only be opened in memory has one from the start).
  std::optional<std::string> TakeFailure();

  bool persistent() const;              // backed by a writable file
  const std::filesystem::path& file() const;
  size_t size() const;

  struct Impl;

 private:
  friend class PrefsTransaction;
  explicit PrefsStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// A scope whose writes reach the file together or not at all: a purchase, a reward, a
// completion. It holds the database's write lock from its start, and its reads come
// from the file, so what it decides on is what is stored. Scopes nest; the outermost
// commits when it ends (or at Commit). Memory always takes the writes.
class PrefsTransaction {
 public:
  PrefsTransaction();  // on the current store
  explicit PrefsTransaction(PrefsStore& store);
  ~PrefsTransaction();
  PrefsTransaction(const PrefsTransaction&) = delete;
  PrefsTransaction& operator=(const PrefsTransaction&) = delete;

  int GetInt(std::string_view key, int defaultValue = 0);
  bool HasKey(std::string_view key);
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  // Ends the scope now; false when the file did not take the writes.
  bool Commit();

 private:
  PrefsStore& store_;
  bool open_ = true;
};

// The store the game uses, reached by key from any component.
class Prefs {
 public:
  static int GetInt(std::string_view key) { return Store().GetInt(key, 0); }
  static int GetInt(std::string_view key, int defaultValue) { return Store().GetInt(key, defaultValue); }
  static float GetFloat(std::string_view key) { return Store().GetFloat(key, 0.0f); }
  static float GetFloat(std::string_view key, float defaultValue) { return Store().GetFloat(key, defaultValue); }
  static bool HasKey(std::string_view key) { return Store().HasKey(key); }
  static bool SetInt(std::string_view key, int value) { return Store().SetInt(key, value); }
  static bool SetFloat(std::string_view key, float value) { return Store().SetFloat(key, value); }

  // Makes `store` the current one (not owned). With none set, a memory store serves.
  static void Use(PrefsStore* store);
  static PrefsStore& Store();
};

}  // namespace kw::engine
