/*
 * Add and Remove keep entries sorted by object serial, then component serial, which lets binary
 * search find a component. Removal blanks an entry, and holes_ must equal the number of blanks,
 * since size() subtracts it.
 */
#include "engine/core/LiveList.h"

#include <algorithm>

#include "engine/core/Object.h"

namespace kw::engine {

LiveList::Entry LiveList::KeyOf(Component* c) { return {c->gameObject().serial(), c->serial_, c}; }

void LiveList::Add(Component* c) {
  Entry e = KeyOf(c);
  if (entries_.empty() || entries_.back() < e) {
    entries_.push_back(e);
    return;
  }
  auto it = std::lower_bound(entries_.begin(), entries_.end(), e);
  // A key already present, live or blanked, is reused, so keys stay unique.
  if (it != entries_.end() && !(e < *it)) {
    if (!it->component) --holes_;
    it->component = c;
    return;
  }
  entries_.insert(it, e);
}

void LiveList::Remove(Component* c) {
  Entry e = KeyOf(c);
  auto it = std::lower_bound(entries_.begin(), entries_.end(), e);
  if (it == entries_.end() || e < *it || it->component != c) return;
  it->component = nullptr;
  ++holes_;
  if (holes_ == entries_.size()) {
    entries_.clear();
    holes_ = 0;
  } else if (holes_ > 64 && holes_ * 2 > entries_.size()) {
    // With 100 entries, the 65th hole triggers this: 65 > 64 and 130 > 100.
    std::erase_if(entries_, [](const Entry& x) { return !x.component; });
    holes_ = 0;
  }
}

}  // namespace kw::engine
