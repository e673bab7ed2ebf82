#pragma once
// The platforms the game can run on, one entry each, chosen once at start-up. A
// player's run gets the first entry (the browser build lists "web" first, the others
// "desktop"); the headless entry comes last and is taken only by name (--headless).
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "app/lib/CommandLine.h"
#include "engine/core/Backends.h"

namespace kw::app {

struct BackendEntry {
  const char* name;
  const char* description;
  // Null with `error` set (a sentence for the player) when the platform cannot start.
  std::unique_ptr<engine::Backends> (*open)(const Options& options, std::string& error);
};

std::span<const BackendEntry> Backends();
const BackendEntry* FindBackend(std::string_view name);
// The entry a command line asks for.
const BackendEntry& BackendFor(const Options& options);

}  // namespace kw::app
