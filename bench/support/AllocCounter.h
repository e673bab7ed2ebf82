#pragma once
// Counts heap allocations at every allocator entry point (malloc, calloc, realloc, the
// aligned forms, and operator new through them), for benchmarks that must show a steady
// state allocates nothing, also inside the libraries we call (Bullet, SQLite). Linking
// this replaces the program's malloc family and global operator new and delete; only
// benchmark executables link it.
#include <cstdint>

namespace kw::bench {

// Allocations since the program started, on every thread.
uint64_t AllocationCount();
// Allocations made on the calling thread: a frame's own, without the background work
// (the music synthesis, the SDK workers) that happens to run beside it.
uint64_t ThisThreadAllocationCount();

// Allocations made between construction and Count().
class AllocScope {
 public:
  AllocScope() : start_(AllocationCount()) {}
  uint64_t Count() const { return AllocationCount() - start_; }

 private:
  uint64_t start_;
};

}  // namespace kw::bench
