/*
 * Gives Bullet its memory out of one reserved block. Install reserves the block and registers
 * Allocate and Free with Bullet; Allocate rounds a request up to a size class, then reuses a freed
 * block of that class, carves a new one or falls back to malloc. Free tells the sources apart by
 * address. Carved blocks stay in their class and are never split or merged, and one mutex guards
 * the lists and counters.
 */
#include "engine/physics/BulletArena.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdlib>
#include <mutex>

namespace kw::engine {

namespace {

constexpr size_t kSmallestClass = 16;
constexpr int kClasses = 14;  // 16 B .. 128 KB
static_assert(kSmallestClass << (kClasses - 1) == BulletArena::kLargestClass);
// Each block starts with its class, so a free knows its size; 16 bytes keep the payload
// aligned as malloc's is.
constexpr size_t kHeader = 16;

struct FreeBlock {
  FreeBlock* next;
};

struct Arena {
  std::mutex mutex;
  char* base = nullptr;
  char* end = nullptr;
  char* top = nullptr;  // carving point
  FreeBlock* free[kClasses] = {};
  size_t inUse = 0;
  uint64_t fromHeap = 0;
};

Arena& TheArena() {
  static Arena* arena = new Arena;  // never destroyed: Bullet may free during exit
  return *arena;
}

// Size 100 doubles 16 to 32, 64 and 128 and gives class 3. Callers keep size within kLargestClass,
// so the result stays below kClasses.
int ClassOf(size_t size) {
  int c = 0;
  size_t s = kSmallestClass;
  while (s < size) {
    s <<= 1;
    ++c;
  }
  return c;
}

void* Allocate(size_t size) {
  Arena& a = TheArena();
  if (size <= BulletArena::kLargestClass) {
    int c = ClassOf(size == 0 ? 1 : size);
    size_t block = (kSmallestClass << c) + kHeader;
    std::lock_guard lock(a.mutex);
    char* p = nullptr;
    if (FreeBlock* f = a.free[c]) {
      a.free[c] = f->next;
      p = reinterpret_cast<char*>(f);
    } else if (static_cast<size_t>(a.end - a.top) >= block) {
      p = a.top;
      a.top += block;
    }
    if (p) {
      *reinterpret_cast<int*>(p) = c;
      a.inUse += kSmallestClass << c;
      return p + kHeader;
    }
    ++a.fromHeap;
  } else {
    std::lock_guard lock(a.mutex);
    ++a.fromHeap;
  }
  return std::malloc(size);
}

void Free(void* ptr) {
  if (!ptr) return;
  Arena& a = TheArena();
  char* p = static_cast<char*>(ptr);
  if (p < a.base || p >= a.end) {
    std::free(ptr);  // a large block, an overflow, or one from before the install
    return;
  }
  char* block = p - kHeader;
  int c = *reinterpret_cast<int*>(block);
  std::lock_guard lock(a.mutex);
  // The link overwrites the class number in the header, so c has to be read first; Allocate writes
  // it again on reuse.
  auto* f = reinterpret_cast<FreeBlock*>(block);
  f->next = a.free[c];
  a.free[c] = f;
  a.inUse -= kSmallestClass << c;
}

}  // namespace

void BulletArena::Install(size_t bytes) {
  Arena& a = TheArena();
  {
    std::lock_guard lock(a.mutex);
    if (a.base) return;
    // aligned_alloc wants a multiple of the alignment: 1000 becomes 1008.
    bytes = (bytes + 15) / 16 * 16;
    a.base = static_cast<char*>(std::aligned_alloc(16, bytes));
    if (!a.base) return;  // no reserve: Bullet keeps using malloc
    a.top = a.base;
    a.end = a.base + bytes;
  }
  btAlignedAllocSetCustom(&Allocate, &Free);
}

bool BulletArena::installed() {
  Arena& a = TheArena();
  std::lock_guard lock(a.mutex);
  return a.base != nullptr;
}

BulletArena::Stats BulletArena::stats() {
  Arena& a = TheArena();
  std::lock_guard lock(a.mutex);
  return {static_cast<size_t>(a.end - a.base), static_cast<size_t>(a.top - a.base), a.inUse, a.fromHeap};
}

}  // namespace kw::engine
