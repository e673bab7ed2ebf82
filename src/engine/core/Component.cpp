// A component: the calls it makes into the runtime that owns it.
#include "engine/core/Component.h"

#include "engine/core/Runtime.h"

namespace kw::engine {

Transform& Component::transform() const { return object_->transform(); }
const std::string& Component::name() const { return object_->name(); }
bool Component::CompareTag(std::string_view tag) const { return object_->CompareTag(tag); }
bool Component::isActiveAndEnabled() const { return live_; }
void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (object_ && !destroying_) Runtime::Get().ComponentStateChanged(this);
}

}  // namespace kw::engine
