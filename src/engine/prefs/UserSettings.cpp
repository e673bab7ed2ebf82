/*
 * Holds text settings in one process-wide map, filled from the file by Open and read back through
 * the getters. Text becomes a number or a flag only when read, so a bad value stays in the map and
 * the caller gets its fallback. Set and Remove change the map first, then bump the generation and
 * rewrite the file, so a failed write still leaves the new value in force.
 */
#include "engine/prefs/UserSettings.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <map>
#include <set>

#include "engine/core/Log.h"

namespace kw::engine {

namespace {

struct State {
  std::filesystem::path file;
  std::map<std::string, std::string, std::less<>> values;
  std::set<std::string, std::less<>> reported;  // bad values already logged
  int generation = 0;
};
State& S() {
  static State s;
  return s;
}

std::string Trim(std::string_view s) {
  // For blank text both searches give npos, so b is tested before the length is computed.
  size_t b = s.find_first_not_of(" \t\r"), e = s.find_last_not_of(" \t\r");
  return b == std::string_view::npos ? std::string() : std::string(s.substr(b, e - b + 1));
}

bool ValidKey(std::string_view k) {
  if (k.empty()) return false;
  // The cast matters: isalnum is undefined for negative char values, which non-ASCII bytes can be.
  for (char c : k)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-')) return false;
  return true;
}

void Write() {
  State& s = S();
  // An empty path marks the memory-only mode set up by OpenInMemory.
  if (s.file.empty()) return;
  std::filesystem::path tmp = s.file;
  tmp += ".tmp";
  {
    // The inner scope closes the stream before the rename below; Windows can refuse to rename an
    // open file.
    std::ofstream out(tmp, std::ios::trunc);
    out << "# Kerbwise settings, written by the game (the settings screen changes them).\n";
    for (auto& [k, v] : s.values) out << k << " = " << v << "\n";
    out.flush();
    if (!out) {
      Log::Error("The settings could not be written to {0}; they hold for this run only.", tmp.string());
      return;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, s.file, ec);
  if (ec) Log::Error("The settings could not be written to {0} ({1}); they hold for this run only.", s.file.string(),
                     ec.message());
}

}  // namespace

void UserSettings::Open(const std::filesystem::path& file) {
  State& s = S();
  s.values.clear();
  s.reported.clear();
  s.file = file;
  // Counts on rather than restarting at 0, so a reader holding an older number sees the reload as
  // a change.
  ++s.generation;
  std::ifstream in(file);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    size_t eq = t.find('=');
    // A line without '=' gets an empty key, which ValidKey refuses, so eq + 1 below is never
    // computed from npos.
    std::string key = eq == std::string::npos ? "" : Trim(std::string_view(t).substr(0, eq));
    if (!ValidKey(key)) {
      Log::Error("{0}:{1}: not a setting ('key = value'); the line is skipped.", file.string(), n);
      continue;
    }
    // Only the first '=' splits: "a = b=c" stores "b=c" under "a". A repeated key keeps its last
    // value.
    s.values[key] = Trim(std::string_view(t).substr(eq + 1));
  }
}

void UserSettings::OpenInMemory() { Open({}); }

std::string UserSettings::Get(std::string_view key, std::string_view fallback) {
  auto& v = S().values;
  auto it = v.find(key);
  return it == v.end() ? std::string(fallback) : it->second;
}

int UserSettings::GetInt(std::string_view key, int fallback, int low, int high) {
  auto& s = S();
  auto it = s.values.find(key);
  if (it == s.values.end()) return fallback;
  const std::string& text = it->second;
  int v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The end check refuses trailing text: "60fps" parses as 60 but stops at 'f', so the fallback is
  // returned.
  if (ec == std::errc() && p == text.data() + text.size() && v >= low && v <= high) return v;
  if (s.reported.insert(std::string(key)).second)
    Log::Error("Setting {0} = '{1}' in {2} is not a whole number from {3} to {4}; {5} is used.", key, text,
               s.file.empty() ? std::string("memory") : s.file.string(), low, high, fallback);
  return fallback;
}

bool UserSettings::GetBool(std::string_view key, bool fallback) {
  std::string v = Get(key);
  if (v == "on" || v == "1" || v == "true" || v == "yes") return true;
  if (v == "off" || v == "0" || v == "false" || v == "no") return false;
  return fallback;
}

void UserSettings::Set(std::string_view key, std::string_view value) {
  auto& s = S();
  std::string v = Trim(value);
  // A line break inside a value would be read back as a separate line.
  if (!ValidKey(key) || v.find('\n') != std::string::npos) return;
  auto it = s.values.find(key);
  if (it != s.values.end() && it->second == v) return;
  s.values[std::string(key)] = v;
  // Lets a new bad value under this key be logged again.
  s.reported.erase(std::string(key));
  ++s.generation;
  Write();
}

void UserSettings::SetInt(std::string_view key, int value) { Set(key, std::to_string(value)); }
void UserSettings::SetBool(std::string_view key, bool value) { Set(key, value ? "on" : "off"); }

void UserSettings::Remove(std::string_view key) {
  auto& s = S();
  auto it = s.values.find(key);
  if (it == s.values.end()) return;
  s.values.erase(it);
  ++s.generation;
  Write();
}

int UserSettings::generation() { return S().generation; }
const std::filesystem::path& UserSettings::file() { return S().file; }

}  // namespace kw::engine
