#pragma once
// The main menu: first-run defaults, the coin balance, the sound switch, the way on to
// the level grid, free coins from a rewarded video, sharing and links, and the quit
// confirmation. A rewarded video's outcome comes back through "RewardWacthed", which
// the frame hook takes up (1 reward, 2 failure) and resets.
#include "game/menus/MenuLinks.h"
#include "api/engine.h"

namespace kw::game {

class MenuController : public Behaviour {
 public:
  static constexpr float kMessageSeconds = 3.0f;
  static constexpr float kAnalyticsDelay = 2.0f;
  static constexpr int kRewardCoins = 1000;
  static constexpr int kInterstitialAboveLevel = 30;
  static constexpr Color kRewardColor{0, 1, 0, 1};
  static constexpr Color kFailureColor{1, 0, 0, 1};

  Ref<Object> AnalyticsEvenGameobject;  // activated 2 s after the menu starts
  Ref<Object> LoadongImagey;            // shown while the level grid loads
  Ref<Image> SoundONOff;                // picture of the sound switch
  SpritePtr SoundIsOn, SoundIsOff;
  Ref<AudioSource> AudioSrce;           // the click
  Ref<Toggle> SoundToggle;
  Ref<Text> coins;
  Ref<Text> RewardedFailedText;         // the message line
  Ref<Object> QuitPanel, MenuPanel;
  MenuLinks links;

  void Start() override;
  void Update() override;

  void StartGame();
  void Quit();
  void QuitYes();
  void QuitNo();
  void SoundToggleValueChange();
  void RewardedVideoFunc();
  void IncreaseCash();
  void RewardedVideoFailed();
  void FialedTextDeactive();
  void AnalyticsFuntion();
  void shareText();
  void Rate_us();
  void more();
  void PrivacyOPen();
  void fb();
  void insta();
  void twitter();
  void Pro();
  bool InternetStatus() const;

  KW_METHODS(MenuController, {"FialedTextDeactive", &MenuController::FialedTextDeactive},
             {"AnalyticsFuntion", &MenuController::AnalyticsFuntion})

 private:
  void ApplySoundSwitch();
  void ShowCoins();
  // Shows the message line with `text`; a colour of null keeps the line's last one.
  void Message(const char* text, const Color* color);
  void Click();
  void Open(const std::string& url);
};

}  // namespace kw::game
