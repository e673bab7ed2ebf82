/*
 * Runs the main menu by way of the stored preferences: the button handlers write keys or start a
 * load, and the labels and pictures are redrawn from what is stored. Start fills in missing
 * defaults before anything reads them, then registers for a failed rewarded video. Asking for a
 * video pays nothing by itself; the outcome arrives later, either through that callback or through
 * the key that Update polls each frame. Both failure routes end in the same message, and the coins
 * are paid from Update.
 */
#include "game/menus/MenuController.h"

#include <string>
#include <vector>

#include "game/ads/AdsCallerManager.h"
#include "game/analytics/CustomAnalytics.h"
#include "game/garage/ModificationsController.h"
#include "game/state/PrefKeys.h"
#include "game/state/ShareLink.h"

namespace kw::game {

void MenuController::Start() {
  Log::Info("Level savestore {0}", Prefs::GetInt(keys::kLevel));
  Log::Info("Clear savestore {0}", Prefs::GetInt(keys::kClear));
  // An unwritten key reads 0, so this runs once per store. Without the marker, a player's stored
  // "off" would be switched back on at each start of the menu.
  if (Prefs::GetInt(keys::kSoundOnce) == 0) {
    Prefs::SetInt(keys::kSoundSwitch, 1);
    Prefs::SetInt(keys::kSoundOnce, 1);
  }
  // Has to follow the default above: on a first run the unwritten switch would read 0 and pause
  // the sound.
  ApplySoundSwitch();
  Prefs::SetInt(keys::kCheckPointMenu, 0);
  Time::timeScale = 1.0f;
  if (AdsCallerManager* ads = AdsCallerManager::Instance()) {
    // The callback can outlive this menu, so it holds a Ref and looks the menu up when called
    // instead of capturing a bare pointer.
    ads->rewardedVideoFailed = [self = Ref<MenuController>(this)] {
      if (MenuController* menu = self.Get()) menu->RewardedVideoFailed();
    };
  }
  ShowCoins();
  // Asks whether the key exists instead of comparing with 0, because 0 is a volume the player may
  // have chosen.
  if (!Prefs::HasKey(keys::kSoundVolume)) Prefs::SetFloat(keys::kSoundVolume, 1.0f);
  if (!Prefs::HasKey(keys::kMusicVolume)) Prefs::SetFloat(keys::kMusicVolume, 0.5f);
  Invoke("AnalyticsFuntion", kAnalyticsDelay);
  CustomAnalytics::LevelIsStarted(SceneManager::GetActiveScene().buildIndex);
}

void MenuController::Update() {
  if (Prefs::GetInt(keys::kRewardWacthed) == 1) {
    // The coins and the hand-back's reset are saved together: a reward pays once.
    PrefsTransaction reward;
    IncreaseCash();
    reward.SetInt(keys::kRewardWacthed, 0);
  }
  if (Prefs::GetInt(keys::kRewardWacthed) == 2) {
    RewardedVideoFailed();
    Prefs::SetInt(keys::kRewardWacthed, 0);
  }
}

// Only 1 counts as on. The toggle stores 2 for off, and an unwritten 0 is treated as off too.
void MenuController::ApplySoundSwitch() {
  bool on = Prefs::GetInt(keys::kSoundSwitch) == 1;
  AudioListener::SetPause(!on);
  if (Image* picture = SoundONOff.Get()) picture->sprite = on ? SoundIsOn : SoundIsOff;
}

void MenuController::ShowCoins() {
  if (Text* t = coins.Get()) t->text = std::to_string(Prefs::GetInt(keys::kCoins));
}

void MenuController::Message(const char* text, const Color* color) {
  if (Text* line = RewardedFailedText.Get()) {
    line->gameObject().SetActive(true);
    line->text = text;
    if (color) line->color = *color;
  }
  // Never cancelled: an earlier message's hide also hides a later one.
  Invoke("FialedTextDeactive", kMessageSeconds);
}

void MenuController::Click() {
  if (AudioSource* s = AudioSrce.Get()) s->Play();
}

void MenuController::StartGame() {
  Click();
  if (Object* o = QuitPanel.Get()) o->SetActive(false);
  if (Object* o = LoadongImagey.Get()) o->SetActive(true);
  SceneManager::LoadSceneAsync("levelSelect");
  // The level grid stores the button number less one, so after a choice there, 30 (button 31)
  // brings no ad and 31 (button 32) does.
  if (Prefs::GetInt(keys::kLevel) > kInterstitialAboveLevel)
    if (AdsCallerManager* ads = AdsCallerManager::Instance()) ads->LevelFailedAdCall();
}

void MenuController::Quit() {
  Click();
  if (Object* o = QuitPanel.Get()) o->SetActive(true);
  if (Object* o = MenuPanel.Get()) o->SetActive(false);
  if (AdsCallerManager* ads = AdsCallerManager::Instance()) ads->LevelFailedAdCall();
}

void MenuController::QuitYes() {
  Click();
  Application::Quit();
}

void MenuController::QuitNo() {
  Click();
  if (Object* o = QuitPanel.Get()) o->SetActive(false);
  if (Object* o = MenuPanel.Get()) o->SetActive(true);
}

void MenuController::SoundToggleValueChange() {
  Toggle* toggle = SoundToggle.Get();
  if (!toggle) return;
  Prefs::SetInt(keys::kSoundSwitch, toggle->isOn() ? 1 : 2);
  ApplySoundSwitch();
}

void MenuController::RewardedVideoFunc() {
  if (InternetStatus()) {
    if (AdsCallerManager* ads = AdsCallerManager::Instance()) ads->RewardedAdShowMultiple();
    return;
  }
  Message("Internet Disable.", nullptr);
}

// The stored balance changes before ShowCoins, which reads it back from the store.
void MenuController::IncreaseCash() {
  // Taken wide by the store's coin rule: a balance at the limit stays there.
  ModificationsController::SaveStoreManager_ChangeCoinsAmount(kRewardCoins);
  ShowCoins();
  Message("You've got 1000 coins successfully.", &kRewardColor);
}

void MenuController::RewardedVideoFailed() {
  Message("Video Not Available at this time! Try Again Later.", &kFailureColor);
}

void MenuController::FialedTextDeactive() {
  if (Text* line = RewardedFailedText.Get()) line->gameObject().SetActive(false);
}

void MenuController::AnalyticsFuntion() {
  if (Object* o = AnalyticsEvenGameobject.Get()) o->SetActive(true);
}

// A completed share ends silently. Otherwise white is passed explicitly, since the line would keep
// the green or red of an earlier video message.
void MenuController::shareText() {
  ShareResult r = ShareLink(links.storePage);
  if (r.shared) return;
  Log::Info("Share: {0}", r.why);
  const Color white = Color::White();
  Message("Link copied to the clipboard.", &white);
}

void MenuController::Open(const std::string& url) {
  if (url.empty()) return;
  Application::OpenURL(url);
}

// The key is set before the page opens and whether or not a link is filled in, so it records the
// press, not a rating.
void MenuController::Rate_us() {
  Prefs::SetInt(keys::kRate, 2);
  Open(links.storePage);
}
void MenuController::more() { Open(links.moreGames); }
void MenuController::PrivacyOPen() { Open(links.privacyPolicy); }
void MenuController::fb() { Open(links.facebook); }
void MenuController::insta() { Open(links.instagram); }
void MenuController::twitter() { Open(links.twitter); }

void MenuController::Pro() { SceneManager::LoadScene("Vertical"); }

bool MenuController::InternetStatus() const {
  return Application::internetReachability() != NetworkReachability::NotReachable;
}

}  // namespace kw::game
