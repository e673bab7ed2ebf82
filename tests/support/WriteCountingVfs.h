/*
 * Puts a thin layer between SQLite and its default VFS. Install registers the layer, Open wraps
 * each file opened through it, and the wrapped xWrite counts and calls the hook before passing the
 * write on; the other file methods just forward. Hook, counter and method table are one state
 * shared by all files in the process, so the write numbers run across database and journal
 * together.
 */
#pragma once
// A SQLite VFS over the default one that counts every write to every file SQLite opens
// (database, journal) and calls a hook before the write happens. Registered as the
// default, it reaches every write of the game's store without the store knowing: a
// child process can die at the Nth write, or find the disk full there.
#include <sqlite3.h>

#include <functional>

namespace kw::test {

class WriteCountingVfs {
 public:
  // `beforeWrite(n)` runs before the nth write (1-based) goes to the real file.
  static void Install(std::function<void(long)> beforeWrite) {
    State& s = Get();
    s.hook = std::move(beforeWrite);
    s.writes = 0;
    // A later Install only swaps the hook and restarts the count. Looking up the default VFS again
    // would find this layer itself, and Open would then call itself without end.
    if (s.real) return;
    s.real = sqlite3_vfs_find(nullptr);
    // The copy keeps the real functions for work not done on an open file, such as deleting; only
    // opening is replaced.
    s.vfs = *s.real;
    s.vfs.zName = "kw-write-counting";
    // SQLite allocates this many bytes per open file, so there must be room for the wrapper and
    // the real file behind it.
    s.vfs.szOsFile = static_cast<int>(sizeof(File)) + s.real->szOsFile;
    s.vfs.xOpen = Open;
    s.vfs.pAppData = nullptr;
    // The 1 makes this the default VFS. Connections opened earlier keep the old one and are not
    // counted.
    sqlite3_vfs_register(&s.vfs, 1);
  }
  static long Writes() { return Get().writes; }

 private:
  // The wrapper SQLite sees as its file handle. base must stay first, because the same pointer is
  // cast between sqlite3_file and File.
  struct File {
    sqlite3_file base;
    sqlite3_file* real;
  };
  struct State {
    sqlite3_vfs* real = nullptr;
    sqlite3_vfs vfs{};
    sqlite3_io_methods methods{};
    std::function<void(long)> hook;
    long writes = 0;
  };
  static State& Get() {
    // Lives as long as the process, as it must: SQLite keeps the pointer to vfs, and open files
    // point at methods.
    static State s;
    return s;
  }
  static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

  static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* opened, int flags, int* outFlags) {
    State& s = Get();
    File* file = reinterpret_cast<File*>(opened);
    // The real file starts right after the wrapper: with two 8-byte pointers in File, at byte 16
    // of the block.
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    int rc = s.real->xOpen(s.real, name, file->real, flags, outFlags);
    // SQLite calls xClose after an open, even a failed one, if pMethods is set. Passing on a null
    // here keeps it from closing a file that the real VFS never set up.
    if (!file->real->pMethods) {
      file->base.pMethods = nullptr;
      return rc;
    }
    // Filled once, from the first file opened; a null xWrite marks the table as empty. The copy
    // brings iVersion, which tells SQLite which of the later methods exist. The function pointers
    // must all be replaced, since a real method would take the wrapper for its own file structure.
    if (!s.methods.xWrite) {
      s.methods = *file->real->pMethods;
      s.methods.xClose = [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); };
      s.methods.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
        return Real(f)->pMethods->xRead(Real(f), b, n, o);
      };
      s.methods.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
        State& st = Get();
        // Counted before the hook runs, so the first write is number 1. A hook that ends the
        // process at 3 leaves two writes passed on; one that returns lets the write go ahead.
        ++st.writes;
        if (st.hook) st.hook(st.writes);
        return Real(f)->pMethods->xWrite(Real(f), b, n, o);
      };
      s.methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); };
      s.methods.xSync = [](sqlite3_file* f, int syncFlags) { return Real(f)->pMethods->xSync(Real(f), syncFlags); };
      s.methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); };
      s.methods.xLock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); };
      s.methods.xUnlock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); };
      s.methods.xCheckReservedLock = [](sqlite3_file* f, int* out) {
        return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
      };
      s.methods.xFileControl = [](sqlite3_file* f, int op, void* arg) {
        return Real(f)->pMethods->xFileControl(Real(f), op, arg);
      };
      s.methods.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
      s.methods.xDeviceCharacteristics = [](sqlite3_file* f) {
        return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
      };
      s.methods.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
      };
      s.methods.xShmLock = [](sqlite3_file* f, int offset, int n, int lockFlags) {
        return Real(f)->pMethods->xShmLock(Real(f), offset, n, lockFlags);
      };
      s.methods.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
      s.methods.xShmUnmap = [](sqlite3_file* f, int del) { return Real(f)->pMethods->xShmUnmap(Real(f), del); };
      s.methods.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
        return Real(f)->pMethods->xFetch(Real(f), o, n, p);
      };
      s.methods.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
        return Real(f)->pMethods->xUnfetch(Real(f), o, p);
      };
    }
    file->base.pMethods = &s.methods;
    return rc;
  }
};

}  // namespace kw::test
