#pragma once
// What the screens say in the player's language. Code and scene data write every
// on-screen text in English; the text is translated where it is drawn, from the
// catalogue of the chosen language (a gettext .mo file compiled from po/LANG.po), so
// scripts, tests and the log keep reading the English they were written with.
//
// A catalogue entry may hold placeholders: "HITS: {0}" translates "HITS: 3" by keeping
// what stands in the placeholder's place ("TREFFER: 3").
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kw::engine {

class Catalogue {
 public:
  // Reads a little- or big-endian .mo file's bytes. Null with `error` set (naming what is
  // wrong) when they are not one.
  static std::optional<Catalogue> FromMo(std::string_view bytes, std::string& error);
  static std::optional<Catalogue> LoadMo(const std::string& path, std::string& error);

  // The translation of `text`, exactly or through an entry with placeholders; nothing
  // when the catalogue has no entry for it.
  std::optional<std::string> Lookup(std::string_view text) const;
  // The translation, or `text` itself.
  std::string Translate(std::string_view text) const { return Lookup(text).value_or(std::string(text)); }
  // The entry's own translation, no placeholders matched; null without one.
  const std::string* Find(std::string_view msgid) const;
  size_t size() const { return entries_.size(); }

 private:
  struct Pattern {
    std::vector<std::string> literals;  // around the placeholders: n placeholders, n + 1 literals
    std::vector<int> slots;             // placeholder numbers in order
    std::string translation;
  };
  std::unordered_map<std::string, std::string> entries_;
  std::vector<Pattern> patterns_;
};

// The language of the screens, for the whole process.
class Translation {
 public:
  struct Language {
    const char* code;  // "de"
    const char* name;  // in its own language: "Deutsch"
  };
  // The languages the game ships, English first.
  static const std::vector<Language>& Languages();
  // "de" from LANGUAGE, LC_ALL, LC_MESSAGES or LANG ("de_DE.UTF-8"), the first that names
  // a shipped language; "en" otherwise. `getenv` is the environment to read.
  static std::string FromEnvironment(const char* (*getenv)(const char*) = nullptr);
  // Where the catalogues are looked for, in order; `Use` takes the first folder that has
  // LANG/LC_MESSAGES/kerbwise.mo.
  static void SetSearchPath(std::vector<std::string> folders);
  static std::vector<std::string> SearchPath();

  // Switches to `code` ("en" needs no catalogue). False, with one log line naming the
  // file, when the catalogue is missing or broken; the screens then stay in English.
  static bool Use(const std::string& code);
  static const std::string& Current();
  // `text` in the current language, valid until the next call (draw it, or copy it).
  static const std::string& Text(const std::string& text);
};

}  // namespace kw::engine
