#pragma once
// The level run controller: one per level scene. It builds the level (the layout of the
// saved "level" and the chosen vehicle at its spawn point), shows the level number and
// the hit allowance, switches the scene's canvases, answers their buttons, pays for a
// completion, presents failure, skips after a rewarded video, asks for interstitials at
// fixed moments and reports the run to analytics. Its public face is the level run's
// and the driving controls' fields and operations, by the names the game's design gives
// them; behind it the halves are classes of their own: the controls' layout
// (DrivingControls), the gear and vibration (GearPresentation), the canvases
// (LevelCanvases) and the ads and analytics moments (LevelRunReports). The controls'
// fields of the face are those halves' own, under the same names.
//
// The level start needs a few tables of the scene to match the saved entries; where
// one does not ("car" outside Cars, no layout for "level", a layout without a
// "Spawn_Point") it says so in one error line, drives vehicle 0 for an unknown vehicle,
// and returns to the main menu when no layout can be built.
#include <string>
#include <vector>

#include "game/level/run/DrivingControls.h"
#include "game/level/run/GearPresentation.h"
#include "game/level/run/LevelCanvases.h"
#include "game/level/run/LevelRunReports.h"
#include "api/carkit.h"
#include "api/engine.h"

namespace kw::game {

// Why a run was lost, for the failed dialog's first line.
enum class FailReason { None, Hits, Water, Other };
// That line in English (translated where it is drawn); empty where the dialog's title
// says all there is to say.
std::string FailReasonLine(FailReason why);

// The gameplay and failed canvases finishscript publishes, one pair per run.
struct finishscriptCanvases {
  Ref<Object> MainCanvas, FailedCanvas;
};

class finishscript : public Behaviour {
 private:
  // The halves behind the face (first, so that the names below can refer into them).
  DrivingControls controls_;
  GearPresentation gear_;
  LevelRunReports reports_;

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
  // Set by whatever fails the run first, before it brings up the failed canvas.
  FailReason failReason = FailReason::None;

  // Driving controls (DrivingControls) and the gear and vibration (GearPresentation).
  Object*& Race = controls_.Race;
  Object*& Break = controls_.Break;
  Object*& Left = controls_.Left;
  Object*& Right = controls_.Right;
  Object*& SteeringWheel = controls_.SteeringWheel;
  Object*& GearButtonImg = controls_.GearButtonImg;
  Vector3& TempRectTransRace = controls_.TempRectTransRace;
  Vector3& TempRectTransLeft = controls_.TempRectTransLeft;
  Vector3& TempRectTrannsRight = controls_.TempRectTrannsRight;
  Vector3& TempRectTransBreak = controls_.TempRectTransBreak;
  Vector3& TempRectTrannsSteer = controls_.TempRectTrannsSteer;
  Vector3& TempRectTransGear = controls_.TempRectTransGear;
  Object*& OrgLeftPos = controls_.OrgLeftPos;
  Object*& OrgRightPos = controls_.OrgRightPos;
  Object*& OrgBrakePos = controls_.OrgBrakePos;
  Object*& OrgGasPos = controls_.OrgGasPos;
  Object*& BrakePos2 = controls_.BrakePos2;
  Object*& OrgSteeringPos = controls_.OrgSteeringPos;
  Object*& OrgGearPos = controls_.OrgGearPos;
  SpritePtr& Selected = controls_.Selected;
  SpritePtr& UnSelected = controls_.UnSelected;
  Object*& Righsymetrtt = controls_.Righsymetrtt;
  Object*& Leftsymetrtt = controls_.Leftsymetrtt;
  Object*& Tilltyellow = controls_.Tilltyellow;
  Object*& touchyellow = controls_.touchyellow;
  Object*& steertyellow = controls_.steertyellow;
  Toggle*& VibrationToggle = gear_.VibrationToggle;
  Object*& VibrationOn = gear_.VibrationOn;
  Object*& GearUP = gear_.GearUP;
  Object*& GearDown = gear_.GearDown;
  Object*& BackMirror = gear_.BackMirror;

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
  int interstitialRequests() const { return reports_.interstitialRequests(); }
  // The level index this run plays ("level" as the start read it).
  int levelIndex() const { return levelIndex_; }
  // The level start has run and built the level.
  bool started() const { return started_; }

  KW_METHODS(finishscript, {"DelayComp", &finishscript::DelayComp}, {"CanvasOff", &finishscript::CanvasOff})

 private:
  void PlayClip(const AudioClipPtr& clip);
  bool BuildLevel();
  void LoadSceneOfLevel(int index);
  // Hands the layout's own components their controller (by reference, not by search).
  void AttachLayout();
  LevelCanvases canvases_{PauseCanvas, ClearCanvas, LoadingCanvas};
  int levelIndex_ = 0;
  bool started_ = false;
};

// The scene base of a level scene name: "1" 0, "2" 100, anything else 200.
int LevelSceneBase(const std::string& sceneName);
// The hit allowance of a level index: 4 below 30, 3 below 50, 2 below 150, then 1.
int HitAllowance(int levelIndex);

}  // namespace kw::game
