/*
 * Loads a compiled message catalogue and answers each on-screen text from it. FromMo sorts the
 * entries into an exact map and a list of placeholder patterns; Lookup tries the map, then
 * separate lines, then the text without outer spaces, then the patterns. The chosen language, its
 * catalogue, the search folders and a cache of answers are one state for the whole process.
 * SetSearchPath has to come before Use for any language but English, and Text then goes through
 * the cache to the catalogue.
 */
#include "engine/ui/Translation.h"

#include <cstdlib>
#include <deque>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace kw::engine {

namespace {

// Splits "Page {0} of {1}" into its literals and placeholder numbers; false without any.
bool ParsePattern(const std::string& msgid, std::vector<std::string>& literals, std::vector<int>& slots) {
  // Starting with one empty literal and adding another after each placeholder keeps literals one
  // longer than slots, which Lookup relies on. "HITS: {0}" gives "HITS: " and "" with slot 0. Only
  // single digits count as placeholders; other braces stay literal text.
  literals.assign(1, "");
  slots.clear();
  for (size_t i = 0; i < msgid.size(); ++i) {
    if (msgid[i] == '{' && i + 2 < msgid.size() && msgid[i + 1] >= '0' && msgid[i + 1] <= '9' && msgid[i + 2] == '}') {
      slots.push_back(msgid[i + 1] - '0');
      literals.emplace_back();
      i += 2;
    } else {
      literals.back() += msgid[i];
    }
  }
  return !slots.empty();
}

// Values are matched by placeholder number, not by position, so a translation may reorder or
// repeat them: for "Page {0} of {1}", "{1}: {0}" turns 3 and 12 into "12: 3". A number the
// original lacks is copied as it stands.
std::string Substitute(const std::string& translation, const std::vector<int>& slots,
                       const std::vector<std::string_view>& values) {
  std::string out;
  for (size_t i = 0; i < translation.size(); ++i) {
    if (translation[i] == '{' && i + 2 < translation.size() && translation[i + 2] == '}') {
      int n = translation[i + 1] - '0';
      for (size_t k = 0; k < slots.size(); ++k)
        if (slots[k] == n) {
          out += values[k];
          i += 2;
          goto next;
        }
    }
    out += translation[i];
  next:;
  }
  return out;
}

}  // namespace

std::optional<Catalogue> Catalogue::FromMo(std::string_view bytes, std::string& error) {
  // Reads 32 bits by memcpy because an offset taken from the file need not be aligned. Past the
  // end it gives nothing, which the callers turn into an error.
  auto word = [&](size_t at, bool swap) -> std::optional<uint32_t> {
    if (at + 4 > bytes.size()) return std::nullopt;
    uint32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    if (swap) v = __builtin_bswap32(v);
    return v;
  };
  auto magic = word(0, false);
  if (!magic || (*magic != 0x950412deu && *magic != 0xde120495u)) {
    error = "not a compiled message catalogue (no .mo magic number)";
    return std::nullopt;
  }
  const bool swap = *magic == 0xde120495u;
  auto count = word(8, swap), originals = word(12, swap), translations = word(16, swap);
  if (!count || !originals || !translations) {
    error = "the catalogue's header is cut short";
    return std::nullopt;
  }
  // Each table row is 8 bytes, a length and then an offset. The sum is widened to size_t so that
  // on a 64-bit build two large values cannot wrap round and pass the bounds check.
  auto string = [&](uint32_t table, uint32_t i, std::string_view& out) {
    auto len = word(table + static_cast<size_t>(i) * 8, swap), off = word(table + static_cast<size_t>(i) * 8 + 4, swap);
    if (!len || !off || static_cast<size_t>(*off) + *len > bytes.size()) return false;
    out = bytes.substr(*off, *len);
    return true;
  };
  Catalogue c;
  for (uint32_t i = 0; i < *count; ++i) {
    std::string_view id, tr;
    if (!string(*originals, i, id) || !string(*translations, i, tr)) {
      error = Format("entry {0} of {1} points outside the file", i, *count);
      return std::nullopt;
    }
    if (id.empty()) continue;  // the header entry
    // Plural entries hold "singular\0plural" and their forms likewise: the first of each.
    id = id.substr(0, id.find('\0'));
    tr = tr.substr(0, tr.find('\0'));
    // An untranslated entry is left out, so Lookup finds nothing for it and Translate falls back
    // to the English text instead of drawing an empty one.
    if (tr.empty()) continue;
    std::string key(id);
    Pattern p;
    // Must run before the key is moved into the map below. A placeholder entry goes into both
    // stores, so Find still knows it by its literal msgid. Of duplicate msgids the map keeps the
    // first.
    if (ParsePattern(key, p.literals, p.slots)) {
      p.translation = std::string(tr);
      c.patterns_.push_back(std::move(p));
    }
    c.entries_.emplace(std::move(key), std::string(tr));
  }
  return c;
}

std::optional<Catalogue> Catalogue::LoadMo(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot be read";
    return std::nullopt;
  }
  std::stringstream s;
  s << in.rdbuf();
  // The temporary string lives until FromMo returns, and the catalogue copies everything it keeps,
  // so no view outlasts the bytes.
  return FromMo(s.str(), error);
}

const std::string* Catalogue::Find(std::string_view msgid) const {
  auto it = entries_.find(std::string(msgid));
  return it == entries_.end() ? nullptr : &it->second;
}

std::optional<std::string> Catalogue::Lookup(std::string_view text) const {
  // The exact match comes first because an entry may itself contain line breaks or outer spaces,
  // which the steps below would take apart.
  if (const std::string* exact = Find(text)) return *exact;
  // A list of lines ("Paint No. 3 \nRims No. 2 \n") is translated line by line, and a
  // text with spaces round it as the text inside them.
  if (text.find('\n') != std::string_view::npos) {
    std::string out;
    size_t begin = 0;
    // The <= lets the empty piece after a final line break be handled too, so the break survives.
    // Blank lines are copied unchanged; one line without a translation fails the whole text, so
    // languages are never mixed within a list.
    while (begin <= text.size()) {
      size_t end = text.find('\n', begin);
      std::string_view line = text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
      if (line.find_first_not_of(" \t") == std::string_view::npos) out += line;
      else if (auto t = Lookup(line)) out += *t;
      else return std::nullopt;
      if (end == std::string_view::npos) break;
      out += '\n';
      begin = end + 1;
    }
    return out;
  }
  const size_t from = text.find_first_not_of(' '), to = text.find_last_not_of(' ');
  if (from != std::string_view::npos && (from > 0 || to + 1 < text.size())) {
    auto inner = Lookup(text.substr(from, to - from + 1));
    if (!inner) return std::nullopt;
    return std::string(text.substr(0, from)) + *inner + std::string(text.substr(to + 1));
  }
  std::vector<std::string_view> values;
  // A deque, since adding to its end leaves earlier strings where they are; a growing vector could
  // move them and leave the views in values dangling.
  std::deque<std::string> held;  // translated values the views point into
  for (const Pattern& p : patterns_) {
    const std::string& first = p.literals.front();
    const std::string& last = p.literals.back();
    // The length test keeps the opening and closing literals from overlapping in a short text.
    if (text.size() < first.size() + last.size() || text.substr(0, first.size()) != first ||
        text.substr(text.size() - last.size()) != last)
      continue;
    values.clear();
    size_t at = first.size();
    const size_t end = text.size() - last.size();
    bool ok = true;
    for (size_t k = 1; k < p.literals.size() && ok; ++k) {
      // Searching from at + 1 gives every placeholder at least one character, and the first hit
      // makes it as short as possible. "Page 3 of 12" starts at 5, finds " of " at 6 and takes
      // "3"; the last placeholder then runs from 10 to the end, "12".
      size_t next = k + 1 == p.literals.size() ? end : text.find(p.literals[k], at + 1);
      if (next == std::string_view::npos || next > end || next <= at) ok = false;
      else {
        values.push_back(text.substr(at, next - at));
        // What stands in a placeholder may be a text of its own ("Mode: Steering wheel").
        if (auto inner = Lookup(values.back())) values.back() = held.emplace_back(std::move(*inner));
        at = next + (k + 1 == p.literals.size() ? 0 : p.literals[k].size());
      }
    }
    // Patterns are tried in catalogue order and the first that fits wins, even if a later one is
    // more specific.
    if (ok) return Substitute(p.translation, p.slots, values);
  }
  return std::nullopt;
}

namespace {

// The catalogue is empty exactly while code is "en", and the cache holds answers for the current
// language only, so Use changes them together.
struct Catalogues {
  std::string code = "en";
  std::optional<Catalogue> catalogue;
  std::unordered_map<std::string, std::string> cache;
  std::vector<std::string> folders;
};
Catalogues& Cat() {
  static Catalogues s;
  return s;
}

const char* RealGetenv(const char* name) { return std::getenv(name); }

}  // namespace

const std::vector<Translation::Language>& Translation::Languages() {
  static const std::vector<Language> kLanguages = {{"en", "English"}, {"de", "Deutsch"}, {"es", "Español"}};
  return kLanguages;
}

std::string Translation::FromEnvironment(const char* (*getenv)(const char*)) {
  if (!getenv) getenv = RealGetenv;
  auto shipped = [](std::string_view tag) -> const char* {
    // "de_DE.UTF-8@euro" -> "de"
    std::string_view lang = tag.substr(0, tag.find_first_of("_.@"));
    for (const Language& l : Languages())
      if (lang == l.code) return l.code;
    return nullptr;
  };
  // LANGUAGE is a list ("de:en") and counts only with a locale other than C set, as
  // gettext has it; LC_ALL, LC_MESSAGES and LANG name one locale each, in that order.
  const char* all = getenv("LC_ALL");
  const char* messages = getenv("LC_MESSAGES");
  const char* lang = getenv("LANG");
  // Only the first variable that is set and not empty counts, shipped or not: LC_ALL=fr_FR with
  // LANG=de_DE gives "en".
  const char* locale = all && *all ? all : messages && *messages ? messages : lang && *lang ? lang : nullptr;
  if (locale && std::strcmp(locale, "C") != 0 && std::strcmp(locale, "POSIX") != 0) {
    if (const char* list = getenv("LANGUAGE"); list && *list) {
      std::string_view l(list);
      // Unshipped languages in the list are passed over, so "fr:es" gives "es"; if none fits, the
      // locale itself is tried next.
      while (!l.empty()) {
        size_t colon = l.find(':');
        if (const char* code = shipped(l.substr(0, colon))) return code;
        if (colon == std::string_view::npos) break;
        l = l.substr(colon + 1);
      }
    }
    if (const char* code = shipped(locale)) return code;
  }
  return "en";
}

void Translation::SetSearchPath(std::vector<std::string> folders) { Cat().folders = std::move(folders); }
std::vector<std::string> Translation::SearchPath() { return Cat().folders; }

bool Translation::Use(const std::string& code) {
  Catalogues& s = Cat();
  // Asking for the current language neither reloads its file nor looks at changed folders. After a
  // failure the code is "en", so the same request searches again.
  if (code == s.code) return true;
  s.cache.clear();
  if (code == "en" || code.empty()) {
    s.code = "en";
    s.catalogue.reset();
    return true;
  }
  std::string tried;
  for (const std::string& folder : s.folders) {
    std::filesystem::path file = std::filesystem::path(folder) / code / "LC_MESSAGES/kerbwise.mo";
    std::error_code ec;
    // A missing file moves on to the next folder, whereas a broken one ends the search below. The
    // error_code overload reports a failed check as false instead of throwing.
    if (!std::filesystem::is_regular_file(file, ec)) {
      tried += (tried.empty() ? "" : ", ") + file.string();
      continue;
    }
    std::string error;
    auto c = Catalogue::LoadMo(file.string(), error);
    if (!c) {
      Log::Error("The catalogue {0} is broken ({1}); the screens stay in English.", file.string(), error);
      s.code = "en";
      s.catalogue.reset();
      return false;
    }
    s.code = code;
    s.catalogue = std::move(c);
    return true;
  }
  Log::Error("No catalogue for language '{0}' was found (tried {1}); the screens stay in English.", code,
             tried.empty() ? std::string("no folders") : tried);
  s.code = "en";
  s.catalogue.reset();
  return false;
}

const std::string& Translation::Current() { return Cat().code; }

const std::string& Translation::Text(const std::string& text) {
  Catalogues& s = Cat();
  // In English the argument itself is returned, so the result lives only as long as the caller's
  // string.
  if (!s.catalogue || text.empty()) return text;
  if (auto it = s.cache.find(text); it != s.cache.end()) return it->second;
  // Texts that change every frame (a speed, a clock) would grow the cache without end.
  if (s.cache.size() > 4096) s.cache.clear();
  // Texts without a translation are cached as themselves, sparing a repeated walk through all the
  // patterns.
  return s.cache.emplace(text, s.catalogue->Translate(text)).first->second;
}

}  // namespace kw::engine
