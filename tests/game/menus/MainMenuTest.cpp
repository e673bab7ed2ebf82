/*
 * Checks the main menu headless, from the defaults it writes on an empty store to the scenes,
 * links and panels behind its buttons. Most tests prepare stored entries, boot the menu and step
 * frames, then read the store, the log and the visible text. Rewards reach the menu through a
 * stored hand-back entry that it watches while running, so those tests write the entry and step
 * on. Tests that expect an advert come in through the splash, where the ad manager starts, while
 * the others boot the menu directly.
 */
#include <climits>

#include "game/ads/AdsCallerManager.h"
#include "game/menus/MenuController.h"
#include "game/state/PrefKeys.h"
#include "game/menus/MenuFixture.h"

using namespace kw::engine;
namespace keys = kw::game::keys;
using kw::game::MenuController;

namespace {

class MainMenuTest : public kw::test::MenuFixture {
 protected:
  MenuController* Menu() { return FindObjectOfType<MenuController>(); }
  Text* Line() { return TextOf("RewardedFailedText"); }
  // Asks for visibility in the hierarchy, so a line whose own flag is on but whose parent is
  // hidden counts as not shown.
  bool LineShown() { return Find("RewardedFailedText")->activeInHierarchy(); }
};

TEST_F(MainMenuTest, FirstStartOnAnEmptyStoreWritesTheDefaults) {
  ASSERT_TRUE(Boot("MainMenu"));
  StepFrames(2);
  EXPECT_EQ(Prefs::GetInt(keys::kSoundSwitch), 1);
  EXPECT_EQ(Prefs::GetInt(keys::kSoundOnce), 1);
  EXPECT_FALSE(AudioListener::pause());
  EXPECT_FLOAT_EQ(Prefs::GetFloat(keys::kSoundVolume), 1.0f);
  EXPECT_FLOAT_EQ(Prefs::GetFloat(keys::kMusicVolume), 0.5f);
  EXPECT_TRUE(Prefs::HasKey(keys::kCheckPointMenu));
  EXPECT_EQ(TextOf("coins")->text, "0");
  EXPECT_TRUE(LogHas("Level savestore 0"));
  EXPECT_TRUE(LogHas("Clear savestore 0"));
  EXPECT_TRUE(LogHas("Analytics: Level_1_S")) << "the menu reports a start under its build index";
  EXPECT_FALSE(Find("AnalyticsEvenGameobject")->activeSelf());
  // The object is switched on by a delay of about two seconds. The check above sees it still off,
  // and this step passes the delay by a small margin.
  StepSeconds(2.05f);
  EXPECT_TRUE(Find("AnalyticsEvenGameobject")->activeSelf());
}

TEST_F(MainMenuTest, StoredSoundOffPausesTheListenerAndShowsTheOffPicture) {
  // Stored as a first start leaves it, so this boot counts as a later one and the switch value 2,
  // sound off, is respected.
  Prefs::SetInt(keys::kSoundOnce, 1);
  Prefs::SetInt(keys::kSoundSwitch, 2);
  Prefs::SetFloat(keys::kMusicVolume, 0.2f);
  ASSERT_TRUE(Boot("MainMenu"));
  StepFrames(2);
  EXPECT_TRUE(AudioListener::pause());
  EXPECT_EQ(Find("SoundONOff")->GetComponent<Image>()->sprite, IconAtlas::Shared().Get("sound_off"));
  EXPECT_FLOAT_EQ(Prefs::GetFloat(keys::kMusicVolume), 0.2f) << "an existing volume is kept";
  // The switch turns sound on again.
  ASSERT_TRUE(Press("SoundToggle"));
  EXPECT_EQ(Prefs::GetInt(keys::kSoundSwitch), 1);
  EXPECT_FALSE(AudioListener::pause());
  EXPECT_EQ(Find("SoundONOff")->GetComponent<Image>()->sprite, IconAtlas::Shared().Get("sound_on"));
}

TEST_F(MainMenuTest, RewardHandBackIsTakenOnceAndReset) {
  struct Case {
    // Value 1 pays 1000 coins (500 becomes 1500) and 2 only reports the failure; both are reset to
    // 0. Value 3 must stay as it is, with no coins and no message.
    int handBack, coinsAfter, entryAfter;
    const char* message;
    Color colour;
  } cases[] = {
      {1, 1500, 0, "You've got 1000 coins successfully.", {0, 1, 0, 1}},
      {2, 500, 0, "Video Not Available at this time! Try Again Later.", {1, 0, 0, 1}},
      {3, 500, 3, nullptr, {}},  // the menu variant's failure is not the menu's to take
  };
  ASSERT_TRUE(Boot("MainMenu"));
  Frame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handBack);
    // Longer than a message stays, so that the pending hide of the previous case cannot remove the
    // line of this one.
    StepSeconds(3.1f);
    Prefs::SetInt(keys::kCoins, 500);
    Prefs::SetInt(keys::kRewardWacthed, c.handBack);
    // The menu is already running, so it has to notice the new entry in its own frames.
    StepFrames(3);
    EXPECT_EQ(Prefs::GetInt(keys::kCoins), c.coinsAfter);
    EXPECT_EQ(Prefs::GetInt(keys::kRewardWacthed), c.entryAfter);
    if (!c.message) {
      EXPECT_FALSE(LineShown());
      // The menu leaves this value alone, so the test clears it.
      Prefs::SetInt(keys::kRewardWacthed, 0);
      continue;
    }
    EXPECT_TRUE(LineShown());
    EXPECT_EQ(Line()->text, c.message);
    EXPECT_EQ(Line()->color, c.colour);
    if (c.handBack == 1) { EXPECT_EQ(TextOf("coins")->text, "1500"); }
    StepSeconds(3.0f);
    EXPECT_FALSE(LineShown()) << "a message stays three seconds";
  }
}

TEST_F(MainMenuTest, AnEarlierMessagesHideAlsoHidesALaterOne) {
  ASSERT_TRUE(Boot("MainMenu"));
  Frame();
  Menu()->RewardedVideoFailed();
  // The first message is due to hide at 3.0 seconds. The second appears at 2.0 and is checked at
  // 3.1, only 1.1 seconds old, yet already hidden by the first one's timer.
  StepSeconds(2.0f);
  Menu()->IncreaseCash();
  StepSeconds(1.1f);
  EXPECT_FALSE(LineShown());
}

TEST_F(MainMenuTest, FreeCoinsOfflineSaysSoInTheLastColourAndAsksForNothing) {
  Device::Headless().reachability = NetworkReachability::NotReachable;
  ASSERT_TRUE(Boot("MainMenu"));
  Frame();
  // Leaves the line red. The offline message sets no colour of its own, so red is what the check
  // below expects.
  Menu()->RewardedVideoFailed();  // red
  // Lets the red message hide first, so that a visible line afterwards comes from the button
  // press.
  StepSeconds(3.1f);
  ASSERT_TRUE(Press("RewardedVideoFunc"));
  EXPECT_TRUE(LineShown());
  EXPECT_EQ(Line()->text, "Internet Disable.");
  EXPECT_EQ(Line()->color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(Prefs::GetInt(keys::kRewardWacthed), 0);
}

TEST_F(MainMenuTest, CoinBalanceAtTheIntegerLimits) {
  for (int balance : {INT_MAX, INT_MIN}) {
    SCOPED_TRACE(balance);
    Prefs::SetInt(keys::kCoins, balance);
    ASSERT_TRUE(Boot("MainMenu"));
    StepFrames(2);
    EXPECT_EQ(TextOf("coins")->text, std::to_string(balance));
    Prefs::SetInt(keys::kRewardWacthed, 1);
    StepFrames(2);
    // Computed in 64 bits, because INT_MAX + 1000 does not fit an int. INT_MAX stays at
    // 2147483647, while INT_MIN rises normally to -2147482648.
    long long expected = std::min<long long>(static_cast<long long>(balance) + 1000, INT_MAX);
    EXPECT_EQ(Prefs::GetInt(keys::kCoins), expected) << "no wrap round to the other sign";
    EXPECT_EQ(TextOf("coins")->text, std::to_string(expected));
  }
}

TEST_F(MainMenuTest, LinksOpenTheirPagesAndShareFallsBackToTheClipboard) {
  ASSERT_TRUE(Boot("MainMenu"));
  Frame();
  const auto& links = Menu()->links;
  struct Case {
    const char* button;
    std::string url;
  } cases[] = {{"Rate_us", links.storePage},   {"more", links.moreGames}, {"PrivacyOPen", links.privacyPolicy},
               {"fb", links.facebook},         {"insta", links.instagram}, {"twitter", links.twitter}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Emptied for each button, so that exactly one entry proves this press opened one page.
    Device::Headless().openedUrls.clear();
    ASSERT_TRUE(Press(c.button));
    ASSERT_EQ(Device::Headless().openedUrls.size(), 1u);
    EXPECT_EQ(Device::Headless().openedUrls[0], c.url);
    EXPECT_TRUE(c.url.starts_with("https://"));
  }
  // Written by the rating button, the first one pressed in the loop.
  EXPECT_EQ(Prefs::GetInt(keys::kRate), 2);

  ASSERT_TRUE(Press("shareText"));
  // Headless there is no Android share sheet, so the store link goes to the clipboard and the
  // player is told on the message line.
  EXPECT_EQ(Device::Headless().clipboard, links.storePage);
  EXPECT_EQ(Line()->text, "Link copied to the clipboard.");
  EXPECT_TRUE(LogHas("Share: Android bridge unavailable"));
}

TEST_F(MainMenuTest, QuitPanelAsksForAnInterstitialEveryTimeAndNoGoesBack) {
  ASSERT_TRUE(ThroughSplash());
  StepSeconds(0.5f);
  // Without this, an advert left from the start could be mistaken for the one the quit button asks
  // for.
  ASSERT_FALSE(AdShowing());
  ASSERT_TRUE(Press("Quit"));
  EXPECT_TRUE(Find("QuitPanel")->activeSelf());
  EXPECT_FALSE(Find("MenuPanel")->activeSelf());
  EXPECT_TRUE(AdShowing());
  // The advert is closed first, as a player would have to do before answering the panel.
  CloseAd();
  ASSERT_TRUE(Press("QuitNo"));
  EXPECT_FALSE(Find("QuitPanel")->activeSelf());
  EXPECT_TRUE(Find("MenuPanel")->activeSelf());
  ASSERT_TRUE(Press("Quit"));
  ASSERT_TRUE(Press("QuitYes"));
  EXPECT_TRUE(Application::isQuitting());
}

TEST_F(MainMenuTest, StartGameAsksForAnInterstitialOnlyAboveLevel30) {
  // Both sides of the limit: 30 must give no advert and 31 must give one.
  for (int level : {30, 31}) {
    SCOPED_TRACE(level);
    ASSERT_TRUE(ThroughSplash());
    StepSeconds(0.5f);
    // Written after the menu has started, so the button has to read the entry when pressed.
    Prefs::SetInt(keys::kLevel, level);
    ASSERT_TRUE(Press("StartGame"));
    EXPECT_TRUE(Find("LoadongImagey")->activeSelf());
    EXPECT_EQ(AdShowing(), level > 30);
    EXPECT_TRUE(WaitForScene("levelSelect", 1.0f)) << "the grid loads behind the advert";
  }
}

TEST_F(MainMenuTest, ShowroomAndFreeDriveButtons) {
  ASSERT_TRUE(Boot("MainMenu"));
  Frame();
  ASSERT_TRUE(Press("OnPressButton"));
  Frame();
  EXPECT_EQ(SceneName(), "garage");
  // The first press left for the garage, so the menu is booted again before the second button.
  ASSERT_TRUE(Boot("MainMenu"));
  Frame();
  ASSERT_TRUE(Press("Pro"));
  Frame();
  EXPECT_EQ(SceneName(), "Vertical");
}

}  // namespace
