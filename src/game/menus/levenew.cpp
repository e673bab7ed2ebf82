/*
 * Runs the paged level grid, from laying out the buttons to loading the chosen level. Start picks
 * the page holding the stored level, stacks the later pages on the first page's positions, numbers
 * the buttons, collects their lock pictures and then opens the levels reached. Paging only
 * switches buttons on and off. A click is recognised by the button's name, which Start sets, and
 * travels to the loader through the stored level.
 */
#include "game/menus/levenew.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

#include "game/ads/AdsCallerManager.h"
#include "game/analytics/CustomAnalytics.h"
#include "game/state/LevelScenes.h"
#include "game/state/PrefKeys.h"

namespace kw::game {

namespace {

// Looks at direct children only and returns the first text found, or null.
Text* LabelOf(Object& button) {
  for (Transform* child : button.transform().children())
    if (auto* t = child->gameObject().GetComponent<Text>()) return t;
  return nullptr;
}

}  // namespace

void levenew::Start() {
  if (Prefs::GetInt(keys::kSoundSwitch) != 1) AudioListener::SetPause(true);
  CheckIndexStart();
  LevelLogicPos();
  // A stored level that is negative or beyond the last page falls back to the first page.
  if (index < 0 || index >= kPages) index = 0;
  ShowPage();
  for (int k = 0; k < static_cast<int>(btn.size()); ++k) {
    Button* button = btn[static_cast<size_t>(k)].Get();
    if (!button) continue;
    Object& o = button->gameObject();
    std::string number = std::to_string(k + 1);
    if (Text* label = LabelOf(o)) {
      label->text = number;
      label->transform().SetAsLastSibling();  // above the lock overlay
    }
    // levelclickall reads the level from this name, so it must stay a plain number.
    o.SetName(number);
    if (k >= 1) {
      // Depends on the label having been moved to the end above: child 0 is then the lock picture.
      // Button k keeps its lock at k - 1, as the first button has none.
      Image* overlay = o.transform().childCount() > 0 ? o.transform().GetChild(0)->gameObject().GetComponent<Image>() : nullptr;
      if (img.size() < static_cast<size_t>(k)) img.resize(static_cast<size_t>(k));
      img[static_cast<size_t>(k - 1)] = Ref<Image>(overlay);
    }
  }
  if (!Prefs::HasKey(keys::kLevel)) Prefs::SetInt(keys::kLevel, 1);
  // Taken wide: a "clear" at the top of the range must not wrap round when one is added.
  int64_t open = static_cast<int64_t>(Prefs::GetInt(keys::kClear)) + (Prefs::GetInt(keys::kOnce) != 0 ? 1 : 0);
  // Highest 0-based button to open. With "clear" 4 and the once key set, open is 5, so Locking
  // frees the buttons numbered 2 to 6. The cap keeps the result inside the grid and within int.
  Clearupto = static_cast<int>(std::min<int64_t>(open, kButtons - 1));
  Locking();
  if (Text* t = Coinss.Get()) t->text = std::to_string(Prefs::GetInt(keys::kCoins));
  if (AdsCallerManager* ads = AdsCallerManager::Instance()) ads->ShowBanner();
  CustomAnalytics::LevelIsStarted(SceneManager::GetActiveScene().buildIndex);
}

void levenew::CheckIndexStart() { index = Prefs::GetInt(keys::kLevel) / kPerPage; }

// Button q of the first page lends its place to button q + kPerPage * e on each later page.
// Anchors and pivot are copied before the position, which is measured relative to them.
void levenew::LevelLogicPos() {
  for (q = 0; q < kPerPage && q < static_cast<int>(btn.size()); ++q) {
    RectTransform* slot = btn[static_cast<size_t>(q)] ? btn[static_cast<size_t>(q)]->gameObject().GetComponent<RectTransform>() : nullptr;
    if (!slot) continue;
    POs1 = slot->anchoredPosition();
    for (e = 1; e < kPages; ++e) {
      size_t k = static_cast<size_t>(q + kPerPage * e);
      if (k >= btn.size() || !btn[k]) continue;
      auto* rt = btn[k]->gameObject().GetComponent<RectTransform>();
      if (!rt) continue;
      rt->anchorMin = slot->anchorMin;
      rt->anchorMax = slot->anchorMax;
      rt->pivot = slot->pivot;
      rt->SetAnchoredPosition(POs1);
    }
  }
}

// The pages lie on top of each other, so all buttons are hidden before the range from temp2 up to,
// but not including, temp1 is shown. A short last page ends at the list's size.
void levenew::ShowPage() {
  for (auto& button : btn)
    if (button) button->gameObject().SetActive(false);
  temp2 = index * kPerPage;
  temp1 = temp2 + kPerPage;
  temp3 = index + 1;
  for (j = temp2; j < temp1 && j < static_cast<int>(btn.size()); ++j)
    if (Button* button = btn[static_cast<size_t>(j)].Get()) button->gameObject().SetActive(true);
}

// Only opens, never locks again, and must run after Start has filled img.
void levenew::Locking() {
  for (int i = 1; i <= Clearupto && i < static_cast<int>(btn.size()); ++i) {
    if (static_cast<size_t>(i - 1) < img.size())
      if (Image* lock = img[static_cast<size_t>(i - 1)].Get()) lock->SetEnabled(false);
    if (Button* button = btn[static_cast<size_t>(i)].Get()) button->interactable = true;
  }
}

void levenew::NExtLEvel() {
  index = index + 1 >= kPages ? 0 : index + 1;
  ShowPage();
}

void levenew::PreviouisLEvel() {
  index = index - 1 < 0 ? kPages - 1 : index - 1;
  ShowPage();
}

void levenew::Click() {
  if (AudioSource* s = AudioSrce.Get()) s->Play();
}

void levenew::levelclickall() {
  Object* chosen = EventSystem::currentSelectedGameObject();
  const std::string name = chosen ? chosen->name() : std::string();
  int n = 0;
  // The whole name has to be a number: "12" is accepted and stored as 11, while "12a" stops early
  // and is refused, as are an empty name and a number too large for int.
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
  if (ec != std::errc() || end != name.data() + name.size() || n < 1 || n > kButtons) {
    // Nothing is loading: keep the grid as it is rather than show the loading image.
    Log::Error("Level button {0} is not named after a level number; no level chosen.",
               name.empty() ? std::string("(none)") : name);
    return;
  }
  if (Object* o = LoadingObj.Get()) o->SetActive(true);
  Click();
  // Must be stored before play, which takes the level from the store.
  Prefs::SetInt(keys::kLevel, n - 1);
  play();
  if (Prefs::GetInt(keys::kLevel) > kInterstitialAboveLevel)
    if (AdsCallerManager* ads = AdsCallerManager::Instance()) ads->LevelFailedAdCall();
}

void levenew::play() { SceneManager::LoadSceneAsync(LevelSceneName(Prefs::GetInt(keys::kLevel))); }

void levenew::back() {
  Click();
  SceneManager::LoadSceneAsync("MainMenu");
}

}  // namespace kw::game
