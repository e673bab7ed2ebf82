// Every text a screen shows has its entry in each shipped language's catalogue: each
// scene is opened and run for a while (the splash counts down, panels fill in), and
// every text of every object, shown or hidden, is looked up. A screen added without its
// strings in po/ fails here, naming them. Adverts are the ad network's content, in its
// own words, and are left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "content/Scenes.h"
#include "engine/ui/Translation.h"
#include "support/GameFixture.h"

namespace kw::test {
namespace {

using namespace engine;

class CatalogueCoverageTest : public GameFixture {
 protected:
  void Collect(std::set<std::string>& out) {
    for (const auto& o : runtime().objects()) {
      Transform* root = &o->transform();
      while (root->parent()) root = root->parent();
      if (root->gameObject().name() == "AdsCanvas") continue;
      for (Text* t : o->GetComponentsInChildren<Text>(true))
        if (std::any_of(t->text.begin(), t->text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
          out.insert(t->text);
    }
  }
};

TEST_F(CatalogueCoverageTest, EveryTextOfEveryScreenIsInEveryCatalogue) {
  std::set<std::string> texts;
  for (const char* scene : {"Splash", "MainMenu", "levelSelect", "garage", "1", "2", "3", "Vertical", "showcase",
                            "testdrive", "vehicles"}) {
    ASSERT_TRUE(Boot(scene)) << scene;
    for (int i = 0; i < 14; ++i) {
      StepSeconds(0.5f);
      Collect(texts);
    }
  }
  ASSERT_GT(texts.size(), 50u);
  for (const auto& lang : Translation::Languages()) {
    if (std::string(lang.code) == "en") continue;
    std::string path = std::string(KW_BUILD_DIR) + "/locale/" + lang.code + "/LC_MESSAGES/kerbwise.mo", error;
    auto catalogue = Catalogue::LoadMo(path, error);
    ASSERT_TRUE(catalogue) << path << ": " << error;
    std::string missing;
    for (const std::string& t : texts)
      if (!catalogue->Lookup(t)) missing += "\n  msgid \"" + t + "\"";
    EXPECT_TRUE(missing.empty()) << lang.code << " has no entry for:" << missing;
  }
}

}  // namespace
}  // namespace kw::test
