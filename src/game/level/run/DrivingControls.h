#pragma once
// The driving controls' layout, behind the level run controller: the scheme (tilt,
// buttons, steering wheel), the side of the screen the controls sit on, and the anchors
// each control is placed on for that pair. The choice is saved in "control" and
// "LeftorRight" and re-applied at every level start.
#include <string>

#include "api/engine.h"

namespace kw::game {

class DrivingControls {
 public:
  Object* Race = nullptr;
  Object* Break = nullptr;
  Object* Left = nullptr;
  Object* Right = nullptr;
  Object* SteeringWheel = nullptr;
  Object* GearButtonImg = nullptr;
  // Captured world positions of the six controls (the scene's until the level start).
  Vector3 TempRectTransRace, TempRectTransLeft, TempRectTrannsRight, TempRectTransBreak, TempRectTrannsSteer,
      TempRectTransGear;
  // Anchors: placeholders whose local positions the controls are moved to.
  Object* OrgLeftPos = nullptr;
  Object* OrgRightPos = nullptr;
  Object* OrgBrakePos = nullptr;
  Object* OrgGasPos = nullptr;
  Object* BrakePos2 = nullptr;
  Object* OrgSteeringPos = nullptr;
  Object* OrgGearPos = nullptr;
  SpritePtr Selected, UnSelected;  // a chosen and an unchosen option button
  Object* Righsymetrtt = nullptr;
  Object* Leftsymetrtt = nullptr;
  Object* Tilltyellow = nullptr;
  Object* touchyellow = nullptr;
  Object* steertyellow = nullptr;

  // A scheme by its exact name stores "control" and the kit's mode; any name then
  // re-synchronises the highlight and the placement.
  void ChangeControls(const std::string& ControlName);
  // The highlight of the kit's mode, then the placement; a mode outside 0-2 does nothing.
  void ChecCurrentControl();
  void SavedControls();
  void USeLeftSymmetry();
  void USeRightSymmtery();
  void AdjustUI();
  // Reads the six controls' world positions into the captured positions.
  void CapturePositions();

 private:
  static void MoveTo(Object* o, Vector3 world);
  static void Anchor(Object* control, Object* anchor);
};

}  // namespace kw::game
