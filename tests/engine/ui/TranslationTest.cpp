// The catalogue reader and the lookups the screens rely on: exact entries, entries with
// placeholders (and what stands in them translated too), plural entries, broken files,
// and the language taken from the environment.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/ui/Translation.h"

namespace kw::test {
namespace {

using engine::Catalogue;
using engine::Translation;

// A little-endian .mo file of `entries` (msgid -> msgstr), the header entry first.
std::string Mo(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::vector<std::pair<std::string, std::string>> all = {{"", "Content-Type: text/plain; charset=UTF-8\n"}};
  all.insert(all.end(), entries.begin(), entries.end());
  const uint32_t n = static_cast<uint32_t>(all.size());
  std::string out(28 + 16 * n, '\0');
  auto put = [&](size_t at, uint32_t v) { std::memcpy(&out[at], &v, 4); };
  put(0, 0x950412de), put(8, n), put(12, 28), put(16, 28 + 8 * n);
  for (int table = 0; table < 2; ++table)
    for (uint32_t i = 0; i < n; ++i) {
      const std::string& s = table == 0 ? all[i].first : all[i].second;
      put(28 + table * 8 * n + 8 * i, static_cast<uint32_t>(s.size()));
      put(28 + table * 8 * n + 8 * i + 4, static_cast<uint32_t>(out.size()));
      out += s;
      out += '\0';
    }
  return out;
}

TEST(TranslationTest, CatalogueTranslatesExactTextsAndTextsWithPlaceholders) {
  std::string error;
  auto c = Catalogue::FromMo(Mo({{"Play", "Spielen"},
                                 {"HITS: {0}", "TREFFER: {0}"},
                                 {"Page {0} of {1}", "Seite {0} von {1}"},
                                 {"Mode: {0}", "Modus: {0}"},
                                 {"Steering wheel", "Lenkrad"},
                                 {"{0} No. {1}", "{0} Nr. {1}"},
                                 {"Paint", "Lack"},
                                 {std::string("coin\0coins", 10), std::string("Münze\0Münzen", 14)}}),
                             error);
  ASSERT_TRUE(c) << error;
  const std::map<std::string, std::string> cases = {
      {"Play", "Spielen"},
      {"HITS: 3", "TREFFER: 3"},
      {"Page 2 of 18", "Seite 2 von 18"},
      {"Mode: Steering wheel", "Modus: Lenkrad"},  // the value is a text of its own
      {"Mode: Joystick", "Modus: Joystick"},        // one without an entry stays
      {"coin", "Münze"},
      {"Paint No. 3 \nPaint No. 12 \n", "Lack Nr. 3 \nLack Nr. 12 \n"},  // line by line, spaces kept
      {"  Play ", "  Spielen "},
      {"HITS: ", "HITS: "},                         // a placeholder stands for something
      {"Stay", "Stay"},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(c->Translate(text), want) << text;
  EXPECT_FALSE(c->Lookup("Stay"));
}

TEST(TranslationTest, BrokenCataloguesAreRefusedNamingWhatIsWrong) {
  std::string good = Mo({{"Play", "Spielen"}});
  std::string pointsOutside = good;
  uint32_t far = 1u << 30;
  std::memcpy(&pointsOutside[28 + 8 * 2 + 8 + 4], &far, 4);  // the second translation's offset
  const std::pair<std::string, const char*> cases[] = {
      {"", "no .mo magic number"},
      {"not a catalogue at all", "no .mo magic number"},
      {good.substr(0, 10), "cut short"},
      {pointsOutside, "points outside the file"},
  };
  for (const auto& [bytes, said] : cases) {
    std::string error;
    EXPECT_FALSE(Catalogue::FromMo(bytes, error));
    EXPECT_NE(error.find(said), std::string::npos) << error;
  }
}

TEST(TranslationTest, TheLanguageComesFromTheEnvironmentAsGettextReadsIt) {
  struct Case {
    std::map<std::string, std::string> env;
    const char* want;
  };
  static std::map<std::string, std::string> current;
  const Case cases[] = {
      {{{"LANG", "de_DE.UTF-8"}}, "de"},
      {{{"LANG", "es_ES"}, {"LC_MESSAGES", "de_AT.UTF-8@euro"}}, "de"},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", "es_MX.UTF-8"}}, "es"},
      {{{"LANG", "fr_FR.UTF-8"}, {"LANGUAGE", "fr:es:de"}}, "es"},
      {{{"LANG", "C"}, {"LANGUAGE", "de"}}, "en"},  // LANGUAGE counts only with a locale
      {{{"LANG", "fr_FR.UTF-8"}}, "en"},
      {{}, "en"},
  };
  for (const Case& c : cases) {
    current = c.env;
    auto getenv = [](const char* name) -> const char* {
      auto it = current.find(name);
      return it == current.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(Translation::FromEnvironment(getenv), c.want);
  }
}

}  // namespace
}  // namespace kw::test
