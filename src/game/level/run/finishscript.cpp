/*
 * Builds the saved level when the scene starts and takes the run through to its cleared, failed,
 * paused or skipped end. Start reads the preferences, lays out the controls, then has BuildLevel
 * place the layout and the vehicle; the canvases are published and the start is reported only if
 * that succeeds. The triggers and buttons then call in, and a move to another level stores the new
 * index before loading a scene, because the next run's Start reads it from there. A rewarded skip
 * arrives as a stored flag that Update polls.
 */
#include "game/level/run/finishscript.h"

#include <random>

#include "game/level/triggers/FailAndComplete.h"
#include "game/level/props/Fade.h"
#include "game/level/triggers/LoadRestart.h"
#include "game/level/run/LevelAttempts.h"
#include "game/level/run/LevelWidgets.h"
#include "game/level/triggers/RespawnLogic.h"
#include "game/state/Counters.h"
#include "game/state/PrefKeys.h"

namespace kw::game {

namespace {

constexpr int kMaxLevelIndex = 500;
constexpr int kLastLevelIndex = 432;
constexpr float kLayoutScale = 0.34f;

bool IsLevelScene(const std::string& name) { return name == "1" || name == "2" || name == "3"; }

std::string ActiveSceneName() { return SceneManager::GetActiveScene().name; }

}  // namespace

int LevelSceneBase(const std::string& sceneName) {
  if (sceneName == "1") return 0;
  if (sceneName == "2") return 100;
  return 200;
}

std::string FailReasonLine(FailReason why) {
  switch (why) {
    case FailReason::Hits: return "Too many hits";
    case FailReason::Water: return "Into the water";
    default: return "";
  }
}

// The result is the number of hits that are forgiven, not the number that ends the run. The limits
// are exclusive: index 49 still gets 3, index 50 gets 2.
int HitAllowance(int levelIndex) {
  if (levelIndex < 30) return 4;
  if (levelIndex < 50) return 3;
  if (levelIndex < 150) return 2;
  return 1;
}

// --- the level start -----------------------------------------------------------------

void finishscript::Start() {
  levelIndex_ = Prefs::GetInt(keys::kLevel);
  const int L = levelIndex_;
  hitCount = HitAllowance(L);
  // A stored 0 counts as no choice made, here and for the control scheme below. Both defaults are
  // written before the controls are restored from the saved settings.
  if (Prefs::GetInt(keys::kLeftOrRight) == 0) Prefs::SetInt(keys::kLeftOrRight, 2);
  if (Prefs::GetInt(keys::kControl) == 0) Prefs::SetInt(keys::kControl, 3);
  SavedControls();
  if (hitCountText) hitCountText->text = "HITS: " + std::to_string(hitCount);
  ChecCurrentControl();
  geartoogleGun();
  // The listener runs only when the switch is exactly 1; every other stored value mutes the game.
  AudioListener::SetPause(Prefs::GetInt(keys::kSoundSwitch) != 1);
  // The key's presence is tested, not its value: 0 is a player's choice to keep vibration off and
  // must not be turned back to 1.
  if (!Prefs::HasKey(keys::kVibration)) {
    Prefs::SetInt(keys::kVibration, 1);
    if (VibrationToggle) VibrationToggle->SetIsOn(true, false);
  }
  TootleCheckForVibration();
  controls_.CapturePositions();
  if (vehicleCamera) {
    vehicleCamera->distance = 3.5f;
    vehicleCamera->height = 2.3f;
    vehicleCamera->orbit = true;
    vehicleCamera->pitch = 20.0f;
  }
  // The number shown and reported is one above the stored index: index 0 is "Level: 1". The
  // adverts' limit is compared with this number too.
  LevelNum = SaturatingAdd(L, 1);
  if (LevelNo) LevelNo->text = "Level: " + std::to_string(LevelNum);
  if (AudioSrce) AudioSrce->SetVolume(Prefs::GetFloat(keys::kSoundVolume));
  LevelSceneCheck = L;
  if (LevelSceneCheck > kMaxLevelIndex) {
    LevelSceneCheck = kMaxLevelIndex;
    SceneManager::LoadScene("MainMenu");
  }
  if (LevelSceneCheck <= 0) LevelSceneCheck = 0;
  // After a failed build the way to the main menu is already under way, so no canvases are
  // published, started_ stays false and no start is reported.
  if (!BuildLevel()) return;
  // A pause sets the time scale to 0 and Restart does not raise it again, so a level restarted
  // from the pause canvas relies on this line to run.
  Time::timeScale = 1;
  MainCanvas = Ref<Object>(MainCanvass);
  FailedCanvas = Ref<Object>(FailedCanvass);
  started_ = true;
  ShowObject(FailedCanvas.Get(), false);
  ChecCurrentControl();
  LevelRunReports::Started(LevelNum);
}

// Steps 14 to 16: the layout, the spawn point and the vehicle. A table that does not
// hold what the saved entries ask for is named in one error line; without a layout or a
// spawn point there is no level to play, so the player goes back to the main menu.
bool finishscript::BuildLevel() {
  std::string scene = ActiveSceneName();
  // The slot is the index within this scene: index 105 in scene "2" gives 105 - 100 = 5. Index 5
  // in that scene would give -95, which the signed type keeps negative so that the range test
  // below catches it.
  long slot = static_cast<long>(LevelSceneCheck) - LevelSceneBase(scene);
  if (slot < 0 || slot >= static_cast<long>(LevelsTwenty.size()) || !LevelsTwenty[slot]) {
    Log::Error("Level {0} has no layout in scene {1} (layout {2} of {3}); back to the main menu.", LevelSceneCheck,
               scene, slot, LevelsTwenty.size());
    Time::timeScale = 1;
    SceneManager::LoadScene("MainMenu");
    return false;
  }
  LevelObj = Object::Instantiate(LevelsTwenty[slot]);
  LevelObj->transform().SetLocalScale({kLayoutScale, kLayoutScale, kLayoutScale});
  AttachLayout();
  // Searched for only after the layout has been instantiated, since the spawn point comes with it.
  Object* spawn = Object::FindWithTag("Spawn_Point");
  if (!spawn) {
    Log::Error("Level {0} has no object tagged Spawn_Point; back to the main menu.", LevelSceneCheck);
    Time::timeScale = 1;
    SceneManager::LoadScene("MainMenu");
    return false;
  }
  Startpoint = &spawn->transform();
  int car = Prefs::GetInt(keys::kCar);
  if (car < 0 || car >= static_cast<int>(Cars.size()) || !Cars[car]) {
    Log::Error("Vehicle {0} is not among the {1} vehicles of this level; vehicle 0 drives instead.", car,
               Cars.size());
    car = 0;
  }
  // The fallback vehicle 0 may be missing as well. The empty test has to come first, as Cars[0]
  // must not be read from an empty list.
  if (Cars.empty() || !Cars[car]) {
    Log::Error("This level scene has no vehicles; back to the main menu.");
    SceneManager::LoadScene("MainMenu");
    return false;
  }
  CarPlayer = Cars[car];
  // The vehicle is moved to the spawn point before it is switched on, so it is never active at its
  // old place, and its velocity is cleared so that it starts at rest.
  CarPlayer->transform().SetPositionAndRotation(Startpoint->position(), Startpoint->rotation());
  CarPlayer->SetActive(true);
  if (auto* body = CarPlayer->GetComponent<Rigidbody>()) body->SetVelocity({0, 0, 0});
  return true;
}

// The reward of a skip video comes back as a stored 1, not as a call, so it is looked for on each
// frame.
void finishscript::Update() {
  if (Prefs::GetInt(keys::kRewardWacthed) == 1) {
    // The skip and the hand-back's reset are saved together: a reward is used once.
    PrefsTransaction reward;
    SkipLevelAction();
    reward.SetInt(keys::kRewardWacthed, 0);
  }
}

// Shows the cleared canvas and nothing more: coins, progress and the completion report come from
// finishWork. The player's box collider is switched off first, so that box sets off no further
// triggers.
void finishscript::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  if (auto* box = other.gameObject().GetComponent<BoxCollider>()) box->SetEnabled(false);
  canvases_.ShowCleared(MainCanvas.Get(), FailedCanvas.Get());
}

// The layout copy is this run's own: its components that call back are given their
// controller here, before any of them starts.
void finishscript::AttachLayout() {
  // The true argument takes in inactive objects as well, so a part of the layout that is switched
  // on later already has its controller.
  for (RespawnLogic* r : LevelObj->GetComponentsInChildren<RespawnLogic>(true)) r->fnscript = this;
  for (LoadRestart* r : LevelObj->GetComponentsInChildren<LoadRestart>(true)) r->fss = this;
  for (Fade* f : LevelObj->GetComponentsInChildren<Fade>(true)) f->fss = this;
}

// --- completion, next, restart, leaving ---------------------------------------------

void finishscript::finishWork() {
  LevelAttempts::Completed(levelIndex_);
  if (levelIndex_ == kLastLevelIndex) GoToMainMenu();
  if (!LevelClear.empty()) {
    // Four jingles; a scene with fewer draws among those it has.
    struct JingleDice {
      std::mt19937 rng{std::random_device{}()};
    };
    // The upper bound of the draw is inclusive, hence n - 1: two clips give 0 or 1, and six clips
    // are cut to the first four, 0 to 3.
    int n = static_cast<int>(std::min<size_t>(LevelClear.size(), 4));
    PlayClip(LevelClear[std::uniform_int_distribution<int>(0, n - 1)(PerRun<JingleDice>().rng)]);
  }
  {
    // The progress and the reward reach the file together.
    PrefsTransaction completion;
    // Finishing index 5 with 4 stored raises the progress to 5; finishing it again leaves 5 in
    // place, because 5 > 5 fails. The 600 coins are paid each time.
    int clear = completion.GetInt(keys::kClear);
    if (IsLevelScene(ActiveSceneName()) && levelIndex_ > clear)
      completion.SetInt(keys::kClear, SaturatingAdd(clear, 1));
    completion.SetInt(keys::kCoins, SaturatingAdd(completion.GetInt(keys::kCoins), 600));
  }
  // Invoke finds its method by this text through the KW_METHODS table in the class, so a renamed
  // method needs both changed.
  Invoke("DelayComp", 1.0f);
  LevelRunReports::Completed(LevelNum);
}

void finishscript::DelayComp() {
  canvases_.ShowCleared(MainCanvas.Get(), FailedCanvas.Get());
  // Levels 1 to 4 ask for no advert; level 5, index 4, is the first that does. Pause and failure
  // use the same limit.
  if (LevelNum > 4) reports_.AskForInterstitial();
}

// The limits match the bases in LevelSceneBase. Going from index 99 to 100 loads scene "2", where
// BuildLevel computes slot 0; below 100 the active scene is simply loaded again.
void finishscript::LoadSceneOfLevel(int n) {
  if (n < 100) SceneManager::LoadScene(ActiveSceneName());
  else if (n < 200) SceneManager::LoadScene("2");
  else SceneManager::LoadScene("3");
}

void finishscript::nextlevel() {
  PrefsTransaction next;
  if (next.GetInt(keys::kOnce) == 0) next.SetInt(keys::kOnce, 1);
  ShowObject(LoadingCanvas, true);
  ButtonClickSound();
  int n = SaturatingAdd(next.GetInt(keys::kLevel), 1);
  next.SetInt(keys::kLevel, n);
  // Committed before the load, because the next scene's Start reads the level from the preferences
  // to choose its layout.
  next.Commit();
  LoadSceneOfLevel(n);
}

void finishscript::Restart() {
  ShowObject(LoadingCanvas, true);
  ButtonClickSound();
  SceneManager::LoadScene(ActiveSceneName());
}

void finishscript::ShowTheLine() {
  // The request goes out before the restart, because reloading the scene ends this run.
  LevelAttempts::RequestLine(levelIndex_);
  Restart();
}

void finishscript::GoToMainMenu() {
  ShowObject(LoadingCanvas, true);
  int count = SaturatingAdd(Prefs::GetInt(keys::kGoToMainMenu), 1);
  // The stored counter alternates: 0 becomes 1, and the next visit turns 1 back into 0.
  Prefs::SetInt(keys::kGoToMainMenu, count >= 2 ? 0 : count);
  ButtonClickSound();
  SceneManager::LoadScene("mainmenu");
  // Leaving from the pause canvas would otherwise take the zero time scale along.
  Time::timeScale = 1;
}

// --- skipping -------------------------------------------------------------------------

void finishscript::SkipThisLevel() {
  // Being online only starts the video. The level is skipped later, when Update finds the reward
  // flag set; without a network a notice appears instead.
  if (InternetStatus()) {
    LevelRunReports::AskForRewardedSkip();
    return;
  }
  ShowObject(NoAdAvailable, true);
  Invoke("CanvasOff", 1.5f);
}

// Works from the stored level, not from levelIndex_, and pays no coins. The new index is committed
// before the scene loads: a stored 99 becomes 100 and leads to scene "2".
void finishscript::SkipLevelAction() {
  PrefsTransaction skip;
  int level = skip.GetInt(keys::kLevel), clear = skip.GetInt(keys::kClear);
  Log::Info("Level {0} was Skipped with Level clear {1}", level, clear);
  LevelRunReports::Skipped(LevelNum);
  if (IsLevelScene(ActiveSceneName()) && level >= clear) skip.SetInt(keys::kClear, SaturatingAdd(clear, 1));
  const int next = SaturatingAdd(level, 1);
  skip.SetInt(keys::kLevel, next);
  skip.Commit();
  LoadSceneOfLevel(next);
}

void finishscript::CanvasOff() { ShowObject(NoAdAvailable, false); }

// --- failure, pause -----------------------------------------------------------------------

void finishscript::levelFailedForAnalytics() {
  if (LevelNum > 4) reports_.AskForInterstitial();
  LevelRunReports::Failed(LevelNum);
}

void finishscript::FailGamePlease() {
  // A reason set earlier is kept. Other is for failures that bring no cause of their own, and its
  // line in the failed dialog is empty.
  if (failReason == FailReason::None) failReason = FailReason::Other;
  PlayClip(LevelFail);
  canvases_.ShowFailed(MainCanvas.Get(), FailedCanvas.Get());
}

void finishscript::pause() {
  ButtonClickSound();
  // Pausing comes before the advert request, so the time scale is already 0 when the ad manager is
  // called.
  PauseWithoutAdvert();
  if (LevelNum > 4) reports_.AskForInterstitial();
}

void finishscript::PauseWithoutAdvert() {
  canvases_.ShowPaused(MainCanvas.Get(), FailedCanvas.Get());
  Time::timeScale = 0;
}

void finishscript::Resume() {
  ButtonClickSound();
  Time::timeScale = 1;
  canvases_.ShowDriving(MainCanvas.Get(), FailedCanvas.Get());
}

// Both tests are needed: a pause stops the time scale, while a fatal hit hides the gameplay canvas
// without setting the scale.
bool finishscript::driving() const { return Time::timeScale > 0 && canvases_.Driving(MainCanvas.Get()); }

// --- small operations -----------------------------------------------------------------

void finishscript::SettingOPen() {
  ButtonClickSound();
  ShowObject(SettingPanel, true);
}

void finishscript::SettingClose() {
  ButtonClickSound();
  ShowObject(SettingPanel, false);
}

void finishscript::ButtonClickSound() {
  if (!AudioSrce) return;
  if (ReverseSound && AudioSrce->clip == ReverseSound) return;  // no click over the reverse beeper
  PlayClip(UiSound);
}

void finishscript::Rate_us() {
  ButtonClickSound();
  Prefs::SetInt(keys::kRate, 2);
  Application::OpenURL(storeUrl);
}

// Moves only the stored level. The run in progress keeps its own levelIndex_ and LevelNum.
void finishscript::levelcheckincrrease() { Prefs::SetInt(keys::kLevel, SaturatingAdd(Prefs::GetInt(keys::kLevel), 1)); }

// The colour is that of the UI object selected at the moment, so this must be called from the
// swatch itself. The vehicle's FailAndComplete names the body and which of its materials to paint;
// a missing piece or an index out of range changes nothing.
void finishscript::ChangeColorOfVehicle() {
  Object* swatch = EventSystem::currentSelectedGameObject();
  Image* image = swatch ? swatch->GetComponent<Image>() : nullptr;
  auto* fc = CarPlayer ? CarPlayer->GetComponent<FailAndComplete>() : nullptr;
  if (!image || !fc || !fc->BodyOfVehicle) return;
  auto& mats = fc->BodyOfVehicle->materials;
  if (fc->index < 0 || fc->index >= static_cast<int>(mats.size()) || !mats[fc->index]) return;
  mats[fc->index]->SetColor(image->color);
}

// Lifts every constraint on the vehicle's body, including the full freeze of a fatal hit. The
// latch in FailAndComplete is not reset by it.
void finishscript::Unfrze() {
  if (auto* body = CarPlayer ? CarPlayer->GetComponent<Rigidbody>() : nullptr)
    body->SetConstraints(RigidbodyConstraints::None);
}

void finishscript::DelayForward() {
  if (vehicleCamera) vehicleCamera->distance = 3.5f;
}

// Tells only that some network can be reached, not that a video is ready to play.
bool finishscript::InternetStatus() const {
  return Application::internetReachability() != NetworkReachability::NotReachable;
}

// The audio rule: the clip is replaced and started; the loop flag stays as the gear
// presentation last left it.
void finishscript::PlayClip(const AudioClipPtr& clip) {
  if (!AudioSrce) return;
  // A null clip still replaces the old one, so a missing sound does not start the previous one
  // again.
  AudioSrce->clip = clip;
  if (clip) AudioSrce->Play();
}

// --- driving controls, gear and vibration: the halves behind the face -------------------

void finishscript::ChangeControls(const std::string& ControlName) {
  ButtonClickSound();
  controls_.ChangeControls(ControlName);
}
void finishscript::ChecCurrentControl() { controls_.ChecCurrentControl(); }
void finishscript::SavedControls() { controls_.SavedControls(); }
void finishscript::USeLeftSymmetry() { controls_.USeLeftSymmetry(); }
void finishscript::USeRightSymmtery() { controls_.USeRightSymmtery(); }
void finishscript::AdjustUI() { controls_.AdjustUI(); }
// Start calls this before BuildLevel has chosen the vehicle, so CarPlayer can still be null here.
void finishscript::geartoogleGun() { gear_.geartoogleGun(CarPlayer, AudioSrce, ReverseSound); }
void finishscript::ForwardMoving() { gear_.ForwardMoving(CarPlayer, AudioSrce); }
void finishscript::ReverseMoving() { gear_.ReverseMoving(CarPlayer, AudioSrce, ReverseSound); }
void finishscript::ChangeGearOfCarForward() { GearPresentation::ChangeGearOfCarForward(CarPlayer); }
void finishscript::TootleCheckForVibration() { gear_.TootleCheckForVibration(Selected, UnSelected); }

}  // namespace kw::game
