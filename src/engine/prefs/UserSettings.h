#pragma once
// The player's desktop settings: window geometry, display, keys, language, text size.
// They are the machine's, not the progress's, so they live beside the saved progress
// in their own plain file, settings.conf: one "key = value" a line, '#' comments,
// rewritten whole (through a temporary file and a rename) on every change.
//
// Keys in use: window.width, window.height, window.x, window.y, display.fullscreen,
// display.vsync, display.frameCap, text.size, language, key.<action> (KeyBindings).
#include <filesystem>
#include <string>
#include <string_view>

namespace kw::engine {

class UserSettings {
 public:
  // Reads `file` (a missing one is an empty start; a bad line is skipped with one log
  // line naming the file and the line) and writes changes back to it.
  static void Open(const std::filesystem::path& file);
  // Settings that live in memory only (tests, tools).
  static void OpenInMemory();

  static std::string Get(std::string_view key, std::string_view fallback = "");
  // A whole number from `low` to `high`; anything else reads `fallback` (and is logged once).
  static int GetInt(std::string_view key, int fallback, int low, int high);
  static bool GetBool(std::string_view key, bool fallback);
  static void Set(std::string_view key, std::string_view value);
  static void SetInt(std::string_view key, int value);
  static void SetBool(std::string_view key, bool value);
  static void Remove(std::string_view key);

  // Bumped on every change, so readers that keep a value know when to read it again.
  static int generation();
  static const std::filesystem::path& file();
};

}  // namespace kw::engine
