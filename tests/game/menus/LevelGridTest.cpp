/*
 * Checks the level-choice screen headless: 432 buttons laid out as 18 pages of 24. The stored
 * entries for the last level, the cleared count and the Once flag go in before the scene starts,
 * since the grid takes its page and its locks from them at that point. The tests then read the
 * grid component's public fields, press buttons by object name and compare what was stored, logged
 * or loaded. The last test drives the compact selection component found in the same scene, which
 * stores its choice by a different numbering.
 */
#include <array>
#include <climits>
#include <string>

#include "game/menus/levelSelect.h"
#include "game/menus/levenew.h"
#include "game/state/PrefKeys.h"
#include "game/menus/MenuFixture.h"

using namespace kw::engine;
namespace keys = kw::game::keys;
using kw::game::levenew;

namespace {

class LevelGridTest : public kw::test::MenuFixture {
 protected:
  // Looked up afresh on each call, because many tests boot the scene repeatedly and a kept pointer
  // would belong to an earlier boot.
  levenew* Grid() { return FindObjectOfType<levenew>(); }
  // Stored entries must be written before this call. The two frames let the start code run, and a
  // false result covers both a failed boot and a scene without a grid, so callers assert it before
  // dereferencing Grid().
  bool OpenGrid() {
    if (!Boot("levelSelect")) return false;
    StepFrames(2);
    return Grid() != nullptr;
  }
  // The indices of the buttons shown now.
  std::vector<int> Shown() {
    // Walks the buttons in index order, so the result is ascending and can be compared directly
    // with Page().
    std::vector<int> out;
    auto& btn = Grid()->btn;
    for (size_t k = 0; k < btn.size(); ++k)
      if (btn[k]->gameObject().activeSelf()) out.push_back(static_cast<int>(k));
    return out;
  }
  static std::vector<int> Page(int p) {
    std::vector<int> out;
    // Page 17 gives 408 to 431, so the last page is as full as the others: 18 x 24 = 432.
    for (int k = p * 24; k < p * 24 + 24; ++k) out.push_back(k);
    return out;
  }
};

TEST_F(LevelGridTest, FirstVisitOnAnEmptyStore) {
  ASSERT_TRUE(OpenGrid());
  EXPECT_EQ(Grid()->index, 0);
  EXPECT_EQ(Shown(), Page(0));
  EXPECT_TRUE(Grid()->btn[0]->interactable);
  // With nothing cleared, level 1 alone is playable.
  EXPECT_FALSE(Grid()->btn[1]->interactable);
  EXPECT_EQ(Prefs::GetInt(keys::kLevel), 1) << "an absent level is written as 1";
  EXPECT_EQ(TextOf("Coinss")->text, "0");
  EXPECT_TRUE(LogHas("Analytics: Level_2_S")) << "the grid reports a start under its build index";
  // Every button carries its level number as label and name; all pages share page 0's slots.
  auto& btn = Grid()->btn;
  ASSERT_EQ(btn.size(), 432u);
  // The two ends of page 0, the first button of page 1 and the very last button.
  for (int k : {0, 23, 24, 431}) {
    EXPECT_EQ(btn[static_cast<size_t>(k)]->gameObject().name(), std::to_string(k + 1));
    Transform& t = btn[static_cast<size_t>(k)]->transform();
    EXPECT_EQ(t.GetChild(t.childCount() - 1)->gameObject().GetComponent<Text>()->text, std::to_string(k + 1))
        << "the label draws last, above the lock";
  }
  auto pos = [&](int k) { return btn[static_cast<size_t>(k)]->gameObject().GetComponent<RectTransform>()->anchoredPosition(); };
  // Button 413 is slot 5 of page 17, and button 30 is slot 6 of page 1 (30 - 24).
  EXPECT_EQ(pos(5 + 24 * 17), pos(5));
  EXPECT_EQ(pos(30), pos(6));
}

TEST_F(LevelGridTest, UnlocksByClearAndOnce) {
  struct Case {
    // The expected count is clear + once + 1, held within 1 to 432. The limit applies to the sum:
    // -4 and 1 give -2 and so 1 level, where raising clear to 0 first would give 2. INT_MAX with 1
    // checks that the addition does not overflow.
    int clear, once, open;  // open: how many levels from level 1 are playable
  } cases[] = {{0, 0, 1}, {0, 1, 2}, {5, 0, 6}, {5, 1, 7}, {430, 1, 432}, {431, 1, 432}, {900, 0, 432},
               {INT_MAX, 1, 432}, {-4, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "clear " << c.clear << " Once " << c.once);
    Prefs::SetInt(keys::kClear, c.clear);
    Prefs::SetInt(keys::kOnce, c.once);
    // Emptied for each case, so the start event checked below must come from this boot and not an
    // earlier one.
    log().Clear();
    ASSERT_TRUE(OpenGrid());
    auto& btn = Grid()->btn;
    for (int k = 0; k < 432; ++k) {
      bool open = k < c.open;
      ASSERT_EQ(btn[static_cast<size_t>(k)]->interactable, open) << "button " << k;
      // Level 1 has no lock picture, so the lock of button k sits at img[k - 1]. The guard also
      // keeps k - 1 from going below zero.
      if (k > 0) { ASSERT_EQ(Grid()->img[static_cast<size_t>(k - 1)]->enabled(), !open) << "lock of " << k; }
    }
    EXPECT_LE(Grid()->Clearupto, 431);
    EXPECT_TRUE(LogHas("Analytics: Level_2_S")) << "the rest of the start still runs";
  }
}

TEST_F(LevelGridTest, OpensOnThePageOfTheLastChosenLevel) {
  struct Case {
    // An index from 0 to 431 opens page index / 24, for example 100 / 24 = 4. Anything else falls
    // back to page 0: 432 would give a nineteenth page, and -30 / 24 truncates to -1.
    int level, page;
  } cases[] = {{0, 0}, {23, 0}, {24, 1}, {100, 4}, {431, 17}, {432, 0}, {100000, 0}, {-1, 0}, {-30, 0}, {INT_MIN, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Prefs::SetInt(keys::kLevel, c.level);
    ASSERT_TRUE(OpenGrid());
    EXPECT_EQ(Grid()->index, c.page);
    EXPECT_EQ(Shown(), Page(c.page));
    EXPECT_EQ(TextOf("Page")->text, "Page " + std::to_string(c.page + 1) + " of 18");
  }
}

TEST_F(LevelGridTest, PagingWrapsRoundAndLeavesLocksAlone) {
  // Once is not set, so 30 cleared levels open 31 buttons, 0 to 30.
  Prefs::SetInt(keys::kClear, 30);
  ASSERT_TRUE(OpenGrid());
  ASSERT_TRUE(Press("PreviouisLEvel"));
  EXPECT_EQ(Grid()->index, 17);
  EXPECT_EQ(Shown(), Page(17));
  ASSERT_TRUE(Press("NExtLEvel"));
  EXPECT_EQ(Shown(), Page(0));
  ASSERT_TRUE(Press("NExtLEvel"));
  ASSERT_TRUE(Press("NExtLEvel"));
  EXPECT_EQ(Grid()->index, 2);
  EXPECT_EQ(Shown(), Page(2));
  // Buttons 30 and 31 are on page 1, hidden by now. Their state still matches the stored progress,
  // so paging changes visibility only.
  EXPECT_TRUE(Grid()->btn[30]->interactable);
  EXPECT_FALSE(Grid()->btn[31]->interactable);
}

TEST_F(LevelGridTest, ChoosingALevelPicksItsSceneAndTheInterstitial) {
  struct Case {
    // Numbers 1 to 100 share scene 1, 101 to 200 scene 2 and 201 upward scene 3. The advert begins
    // at number 32, which is stored as index 31.
    int number;
    const char* scene;
    bool advert;
  } cases[] = {{1, "1", false}, {31, "1", false}, {32, "1", true}, {100, "1", true},
               {101, "2", true}, {200, "2", true}, {201, "3", true}, {432, "3", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    ASSERT_TRUE(ThroughSplash());  // the ad manager starts in the splash
    // Opens all 432 levels, so that no case meets a locked button.
    Prefs::SetInt(keys::kClear, 431);
    if (AdShowing()) CloseAd();  // the app-open advert of the start
    ASSERT_TRUE(Press("StartGame"));
    Prefs::SetInt(keys::kLevel, c.number - 1);  // the grid, starting next, opens on its page
    ASSERT_TRUE(WaitForScene("levelSelect"));
    // An advert shown before is closed, and the next one has loaded (the ad manager
    // lives on from case to case).
    if (AdShowing()) CloseAd();
    StepSeconds(6.0f);
    // The same index was stored above to open the right page. Resetting it means the check after
    // the press sees what the press wrote.
    Prefs::SetInt(keys::kLevel, 0);
    ASSERT_FALSE(AdShowing());
    ASSERT_TRUE(Press(std::to_string(c.number)));
    EXPECT_EQ(Prefs::GetInt(keys::kLevel), c.number - 1);
    EXPECT_TRUE(Find("LoadingObj")->activeSelf());
    // Read before any further frame, so the advert has to come from the press itself. The scene
    // must then load even while the advert is up.
    EXPECT_EQ(AdShowing(), c.advert);
    EXPECT_TRUE(WaitForScene(c.scene, 1.0f));
  }
}

TEST_F(LevelGridTest, AButtonNamedOtherThanALevelNumberChoosesNothing) {
  Prefs::SetInt(keys::kLevel, 7);
  ASSERT_TRUE(OpenGrid());
  // A word, a number with trailing text, an empty name, and the values just outside 1 to 432.
  for (const char* name : {"Level", "12a", "", "0", "433"}) {
    SCOPED_TRACE(name);
    log().Clear();
    Grid()->btn[0]->gameObject().SetName(name);
    // Pressed through the button itself, as its object has just been renamed.
    Grid()->btn[0]->Press();
    EXPECT_EQ(log().Count("no level chosen"), 1);
    EXPECT_EQ(Prefs::GetInt(keys::kLevel), 7);
    EXPECT_FALSE(Find("LoadingObj")->activeSelf());
    // Gives a wrongly requested scene change the chance to happen before the scene name is
    // checked.
    Frame();
    EXPECT_EQ(SceneName(), "levelSelect");
  }
}

TEST_F(LevelGridTest, BackGoesToTheMainMenu) {
  ASSERT_TRUE(OpenGrid());
  ASSERT_TRUE(Press("back"));
  EXPECT_TRUE(WaitForScene("MainMenu", 1.0f));
}

TEST_F(LevelGridTest, CompactSelectionWritesLevelNumbersAndOpensTheGarage) {
  ASSERT_TRUE(OpenGrid());
  auto* compact = FindObjectOfType<kw::game::levelSelect>();
  ASSERT_NE(compact, nullptr);
  using kw::game::levelSelect;
  // Kept in level order, since the loop below derives each expected number from the position.
  const std::array<void (levelSelect::*)(), 9> ops = {&levelSelect::level1, &levelSelect::level2, &levelSelect::level3,
                                                       &levelSelect::level4, &levelSelect::level5, &levelSelect::level6,
                                                       &levelSelect::level7, &levelSelect::level8, &levelSelect::level9};
  int number = 1;
  for (auto op : ops) {
    (compact->*op)();
    // These operations store the level number itself, 1 to 9, while the grid stores the number
    // less one.
    EXPECT_EQ(Prefs::GetInt(keys::kLevel), number++);
  }
  compact->next();
  Frame();
  EXPECT_EQ(SceneName(), "garage");
}

}  // namespace
