// A behaviour: the calls it makes into the runtime that owns it.
#include "engine/core/Behaviour.h"

#include "engine/core/Runtime.h"

namespace kw::engine {

void Behaviour::Invoke(std::string_view method, float seconds) {
  // The negative period marks a call that does not repeat; InvokeRepeating passes its real period
  // in the same place.
  Runtime::Get().Schedule(*this, method, seconds, -1.0f);
}
void Behaviour::InvokeRepeating(std::string_view method, float first, float period) {
  Runtime::Get().Schedule(*this, method, first, period);
}
// The empty name stands for all of this behaviour's delayed calls.
void Behaviour::CancelInvoke() { Runtime::Get().Cancel(*this, {}); }
void Behaviour::CancelInvoke(std::string_view method) {
  // An empty name is dropped here, or it would cancel everything as the overload above does.
  if (!method.empty()) Runtime::Get().Cancel(*this, method);
}
bool Behaviour::IsInvoking(std::string_view method) const { return Runtime::Get().Invoking(*this, method); }
void Behaviour::StartRoutine(Routine routine) { Runtime::Get().StartRoutine(*this, std::move(routine)); }
void Behaviour::StopAllRoutines() { Runtime::Get().StopRoutines(*this); }

}  // namespace kw::engine
