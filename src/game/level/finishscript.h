#pragma once
// The level run controller: one per level scene. It builds the level (the layout of the
// saved "level" and the chosen vehicle at its spawn point), shows the level number and
// the hit allowance, switches the scene's canvases, answers their buttons, pays for a
// completion, presents failure, skips after a rewarded video, asks for interstitials at
// fixed moments and reports the run to analytics. It also carries the driving controls:
// the control scheme, the side they sit on, their anchors, the gear presentation and the
// vibration switch.
//
// The level start needs a few tables of the scene to match the saved entries; where
// one does not ("car" outside Cars, no layout for "level", a layout without a
// "Spawn_Point") it says so in one error line, drives vehicle 0 for an unknown vehicle,
// and returns to the main menu when no layout can be built.
#include <string>
#include <vector>

#include "platform/carkit.h"
#include "platform/engine.h"

namespace kw::game {

// The gameplay and failed canvases finishscript publishes, one pair per run.
struct finishscriptCanvases {
  Ref<Object> MainCanvas, FailedCanvas;
};

class finishscript : public Behaviour {
 public:
  // Level run.
  std::vector<Prefab> LevelsTwenty;   // layouts of this scene, level index - scene base
  Object* LevelObj = nullptr;
  int LevelSceneCheck = 0;
  int LevelNum = 0;
  std::vector<Object*> Cars;          // by "car"; inactive until chosen
  Object* CarPlayer = nullptr;
  Transform* Startpoint = nullptr;
  int hitCount = 4;
  Text* hitCountText = nullptr;
  Text* LevelNo = nullptr;
  Object* MainCanvass = nullptr;
  Object* FailedCanvass = nullptr;
  Object* PauseCanvas = nullptr;
  Object* ClearCanvas = nullptr;
  Object* LoadingCanvas = nullptr;
  Object* NoAdAvailable = nullptr;
  Object* SettingPanel = nullptr;
  // Class-wide for the run (the triggers switch them).
  static inline PerRunField<&finishscriptCanvases::MainCanvas> MainCanvas;
  static inline PerRunField<&finishscriptCanvases::FailedCanvas> FailedCanvas;
  AudioSource* AudioSrce = nullptr;
  AudioClipPtr UiSound, ReverseSound, LevelFail;
  std::vector<AudioClipPtr> LevelClear;
  kit::VehicleCamera* vehicleCamera = nullptr;
  Prefab warningPrefab;

  // Driving controls.
  Object* Race = nullptr;
  Object* Break = nullptr;
  Object* Left = nullptr;
  Object* Right = nullptr;
  Object* SteeringWheel = nullptr;
  Object* GearButtonImg = nullptr;
  Vector3 TempRectTransRace, TempRectTransLeft, TempRectTrannsRight, TempRectTransBreak, TempRectTrannsSteer,
      TempRectTransGear;
  Object* OrgLeftPos = nullptr;
  Object* OrgRightPos = nullptr;
  Object* OrgBrakePos = nullptr;
  Object* OrgGasPos = nullptr;
  Object* BrakePos2 = nullptr;
  Object* OrgSteeringPos = nullptr;
  Object* OrgGearPos = nullptr;
  SpritePtr Selected, UnSelected;
  Object* Righsymetrtt = nullptr;
  Object* Leftsymetrtt = nullptr;
  Object* Tilltyellow = nullptr;
  Object* touchyellow = nullptr;
  Object* steertyellow = nullptr;
  Toggle* VibrationToggle = nullptr;
  Object* VibrationOn = nullptr;
  Object* GearUP = nullptr;
  Object* GearDown = nullptr;
  Object* BackMirror = nullptr;

  // The store page Rate_us opens.
  std::string storeUrl = "https://play.google.com/store/apps/details?id=com.kerbwise.game";

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;

  // Level run operations.
  void finishWork();
  void DelayComp();
  void levelFailedForAnalytics();
  void FailGamePlease();
  void pause();
  void Resume();
  void Restart();
  void nextlevel();
  void GoToMainMenu();
  void SkipThisLevel();
  void SkipLevelAction();
  void RewardAfterVideo() { SkipLevelAction(); }
  // Restarts the level with the ghost of its proof drive ahead of the player.
  void ShowTheLine();
  void CanvasOff();
  void SettingOPen();
  void SettingClose();
  void ButtonClickSound();
  void Rate_us();
  void levelcheckincrrease();
  void ChangeColorOfVehicle();
  void Unfrze();
  void DelayForward();
  bool InternetStatus() const;

  // Driving controls.
  void ChangeControls(const std::string& ControlName);
  void ChecCurrentControl();
  void SavedControls();
  void USeLeftSymmetry();
  void USeRightSymmtery();
  void AdjustUI();
  void geartoogleGun();
  void ForwardMoving();
  void ReverseMoving();
  void ChangeGearOfCarForward();
  void TootleCheckForVibration();

  // The pause presentation without the interstitial the pause button asks for: for a
  // window that loses focus while the level is being driven.
  void PauseWithoutAdvert();
  // True while the gameplay canvas is up and the game runs (not paused, failed or cleared).
  bool driving() const;
  // Interstitials asked of the ad manager in this run (pause, cleared, fatal hit).
  int interstitialRequests() const { return interstitialRequests_; }
  // The level index this run plays ("level" as the start read it).
  int levelIndex() const { return levelIndex_; }
  // The level start has run and built the level.
  bool started() const { return started_; }

  KW_METHODS(finishscript, {"DelayComp", &finishscript::DelayComp}, {"CanvasOff", &finishscript::CanvasOff})

 private:
  void AskForInterstitial();
  void PlayClip(const AudioClipPtr& clip);
  bool BuildLevel();
  void LoadSceneOfLevel(int index);
  void Show(Object* o, bool on);
  void ShowSprite(Object* o, const SpritePtr& s);
  static void MoveTo(Object* o, Vector3 world);
  static void Anchor(Object* control, Object* anchor);
  int levelIndex_ = 0;
  int interstitialRequests_ = 0;
  bool started_ = false;
};

// The scene base of a level scene name: "1" 0, "2" 100, anything else 200.
int LevelSceneBase(const std::string& sceneName);
// The hit allowance of a level index: 4 below 30, 3 below 50, 2 below 150, then 1.
int HitAllowance(int levelIndex);

}  // namespace kw::game
