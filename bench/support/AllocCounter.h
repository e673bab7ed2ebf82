#pragma once
// Counts heap allocations made through operator new, for benchmarks that must show a
// steady state allocates nothing. Linking this replaces the global operator new and
// delete of the program; only benchmark executables link it.
#include <cstdint>

namespace kw::bench {

// Allocations since the program started (every form of operator new).
uint64_t AllocationCount();

// Allocations made between construction and Count().
class AllocScope {
 public:
  AllocScope() : start_(AllocationCount()) {}
  uint64_t Count() const { return AllocationCount() - start_; }

 private:
  uint64_t start_;
};

}  // namespace kw::bench
