// The compact vehicle bar: its level-scene choice and the vehicle numbers it stores.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/Runtime.h"
#include "game/menus/MenusScript.h"
#include "game/state/PrefKeys.h"
#include "support/EngineFixture.h"

using namespace kw::engine;
using kw::game::MenusScript;

namespace {

// Needs no scene: each test puts the component on an object of its own, and one frame runs its
// start code.
class MenusScriptTest : public kw::test::EngineFixture {};

TEST_F(MenusScriptTest, LevelsOneToFifteenNameTheirSceneAndOthersKeepTheScenesChoice) {
  struct Case {
    // Levels 1 to 15 map to the scene of the same number. 0, 16 and -2 lie outside and keep the
    // name given beforehand.
    int level;
    const char* scene;
  } cases[] = {{0, "1"}, {1, "1"}, {9, "9"}, {15, "15"}, {16, "1"}, {-2, "1"}};
  for (const Case& c : cases) {
    Prefs::SetInt(kw::game::keys::kLevel, c.level);
    // A new bar for each case, because the stored level is read when the component starts.
    auto* bar = Object::Create("Bar")->AddComponent<MenusScript>();
    // Set before the first frame, standing in for the name a scene would supply.
    bar->levelname = "1";
    Frame();
    EXPECT_EQ(bar->level, c.level);
    EXPECT_EQ(bar->levelname, c.scene) << c.level;
    EXPECT_TRUE(LogHas("leve" + std::to_string(c.level)));
    // The extra frame lets the removal finish before the next bar is made.
    Object::Destroy(&bar->gameObject());
    Frame();
  }
}

TEST_F(MenusScriptTest, EachButtonStoresItsOneBasedVehicleNumber) {
  auto* bar = Object::Create("Bar")->AddComponent<MenusScript>();
  bar->levelname = "1";
  Frame();
  const std::vector<std::function<void()>> ops = {
      [bar] { bar->car1(); },  [bar] { bar->car2(); },  [bar] { bar->car3(); },  [bar] { bar->car4(); },
      [bar] { bar->car5(); },  [bar] { bar->car6(); },  [bar] { bar->car7(); },  [bar] { bar->car8(); },
      [bar] { bar->car9(); },  [bar] { bar->car10(); }, [bar] { bar->car11(); }, [bar] { bar->car12(); }};
  for (int i = 0; i < 12; ++i) {
    // Listed in button order, so entry 0 stores 1 and entry 11 stores 12.
    ops[static_cast<size_t>(i)]();
    EXPECT_EQ(Prefs::GetInt(kw::game::keys::kCar), i + 1);
  }
}

}  // namespace
