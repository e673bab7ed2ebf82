#pragma once
// For state a component keeps for the whole run of the game (outside any scene): the
// hook runs whenever the engine starts afresh (a new run, a new test), so that state
// starts afresh with it. Registered once under `name`; a second registration is ignored.
#include <functional>
#include <string>

namespace kw::engine {

void OnEngineReset(const std::string& name, std::function<void()> hook);

}  // namespace kw::engine
