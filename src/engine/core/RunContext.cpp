#include "engine/core/RunContext.h"

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/prefs/PrefsStore.h"

namespace kw::engine {

Services::Services() = default;
Services::~Services() = default;

namespace {
std::atomic<size_t> gTypes{0};  // per-type slot identities handed out so far
}

size_t RunContext::NextTypeIndex() { return gTypes++; }

// Room for every slot type the process has met, so a run's frames never grow the table.
RunContext::RunContext() : services_(new Services) {
  slots_.resize(gTypes.load() + 16);
  order_.reserve(slots_.size());
  previous_ = current_.exchange(this, std::memory_order_acq_rel);
}

RunContext::RunContext(RootTag) : services_(new Services) {}

// Never destroyed, since code that runs during process exit may still ask for it; its
// slots end at exit, so a normal exit still settles them (the analytics writer flushes).
RunContext& RunContext::Root() {
  static RunContext* root = [] {
    auto* r = new RunContext(RootTag{});
    std::atexit([] { Root().EndSlots(); });
    return r;
  }();
  return *root;
}

void RunContext::EndSlots() {
  // Newest first: a later slot may use an earlier one while it ends. A slot may make
  // another as it ends; the loop takes that too.
  while (!order_.empty()) {
    size_t i = order_.back();
    order_.pop_back();
    std::unique_ptr<Slot> slot = std::move(slots_[i]);
    slot.reset();
  }
}

RunContext::~RunContext() {
  EndSlots();
  delete services_;
  services_ = nullptr;
  if (current_.load(std::memory_order_acquire) != this)
    Log::Error("A run context ended while a newer one was still current.");
  current_.store(previous_, std::memory_order_release);
}

}  // namespace kw::engine
