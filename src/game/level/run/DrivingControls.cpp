/*
 * Places the driving controls for the stored scheme and side, and highlights the chosen options. A
 * choice is written to the preferences first; AdjustUI then reads both entries back and picks the
 * anchors, which override the world positions the symmetry methods have just set. CapturePositions
 * has to run before the symmetry methods, since they move the controls to what it recorded.
 */
#include "game/level/run/DrivingControls.h"

#include "game/level/run/LevelWidgets.h"
#include "game/state/PrefKeys.h"
#include "api/carkit.h"

namespace kw::game {

void DrivingControls::ChangeControls(const std::string& ControlName) {
  struct Scheme {
    const char* name;
    int control, kitMode;
    Object* DrivingControls::*marker;
  };
  static const Scheme kSchemes[] = {
      {"tilt", 1, 1, &DrivingControls::Tilltyellow},
      {"Button Touch", 2, 0, &DrivingControls::touchyellow},
      {"Steering", 3, 2, &DrivingControls::steertyellow},
  };
  // An unknown name matches no row, so nothing is stored. Rows are compared by address, so a match
  // lights its own marker and darkens the other two.
  for (const Scheme& s : kSchemes) {
    if (ControlName != s.name) continue;
    Prefs::SetInt(keys::kControl, s.control);
    kit::CarKit::SetMobileControlMode(s.kitMode);
    for (const Scheme& other : kSchemes) ShowObject(this->*other.marker, &other == &s);
  }
  ChecCurrentControl();
}

void DrivingControls::ChecCurrentControl() {
  int mode = kit::CarKit::MobileControlMode();
  if (mode < 0 || mode > 2) return;
  ShowObject(steertyellow, mode == 2);
  ShowObject(Tilltyellow, mode == 1);
  ShowObject(touchyellow, mode == 0);
  // The placement goes by the stored scheme, not by the kit's mode read above, so ChangeControls
  // sets both before it comes here.
  AdjustUI();
}

// Any stored value but 1 counts as left, and the call then writes 2 back.
void DrivingControls::SavedControls() {
  if (Prefs::GetInt(keys::kLeftOrRight) == 1) USeRightSymmtery();
  else USeLeftSymmetry();
}

void DrivingControls::MoveTo(Object* o, Vector3 world) {
  if (o) o->transform().SetPosition(world);
}

void DrivingControls::USeLeftSymmetry() {
  Prefs::SetInt(keys::kLeftOrRight, 2);
  ShowSprite(Righsymetrtt, UnSelected);
  ShowSprite(Leftsymetrtt, Selected);
  // These positions last only for controls that AdjustUI does not anchor: under tilt, that is
  // Left, Right and SteeringWheel.
  MoveTo(Race, TempRectTransRace);
  MoveTo(Left, TempRectTransLeft);
  MoveTo(Right, TempRectTrannsRight);
  MoveTo(Break, TempRectTransBreak);
  MoveTo(SteeringWheel, TempRectTrannsSteer);
  MoveTo(GearButtonImg, TempRectTransGear);
  AdjustUI();
}

void DrivingControls::USeRightSymmtery() {
  Prefs::SetInt(keys::kLeftOrRight, 1);
  ShowSprite(Righsymetrtt, Selected);
  ShowSprite(Leftsymetrtt, UnSelected);
  MoveTo(Race, TempRectTrannsRight);
  MoveTo(Left, TempRectTransBreak);
  MoveTo(Right, TempRectTransRace);
  // Right has just been moved to the captured Race position, so this is that height: with Race at
  // y 80, Left goes to 80 and the wheel to 90. Without a Right the height is 0.
  float rightY = Right ? Right->transform().position().y : 0.0f;
  MoveTo(Left, {TempRectTransBreak.x, rightY, TempRectTransBreak.z});
  MoveTo(SteeringWheel, {TempRectTransBreak.x, rightY + 10, TempRectTransBreak.z});
  AdjustUI();
}

// Copies local coordinates, so the control lands on its anchor only if their parents are placed
// alike. If either is missing, the control stays where it is.
void DrivingControls::Anchor(Object* control, Object* anchor) {
  if (control && anchor) control->transform().SetLocalPosition(anchor->transform().localPosition());
}

void DrivingControls::AdjustUI() {
  bool right = Prefs::GetInt(keys::kLeftOrRight) == 1;
  switch (Prefs::GetInt(keys::kControl)) {
    case 1:
      if (right) {
        Anchor(Break, OrgGasPos);
        Anchor(Race, OrgLeftPos);
      } else {
        Anchor(Race, OrgGasPos);
        Anchor(Break, OrgLeftPos);
      }
      break;
    // Changing sides rotates the anchors: Right takes the gas anchor that Race leaves, and Break
    // takes the left anchor that Left gives up.
    case 2:
      if (right) {
        Anchor(Left, BrakePos2);
        Anchor(Right, OrgGasPos);
        Anchor(Break, OrgLeftPos);
        Anchor(Race, OrgRightPos);
      } else {
        Anchor(Race, OrgGasPos);
        Anchor(Break, OrgBrakePos);
        Anchor(Right, OrgRightPos);
        Anchor(Left, OrgLeftPos);
      }
      break;
    case 3:
      if (right) {
        Anchor(SteeringWheel, BrakePos2);
        Anchor(Break, OrgLeftPos);
        Anchor(Race, OrgRightPos);
      } else {
        Anchor(SteeringWheel, OrgSteeringPos);
        Anchor(Race, OrgGasPos);
        Anchor(Break, OrgBrakePos);
      }
      break;
    default:
      break;
  }
  // The gear button has one place for both sides and all schemes, an unknown one included.
  Anchor(GearButtonImg, OrgGearPos);
}

// Records where the controls stand now, so a call after a symmetry change would take the moved
// places as the originals. A missing control keeps its earlier value.
void DrivingControls::CapturePositions() {
  if (Race) TempRectTransRace = Race->transform().position();
  if (Left) TempRectTransLeft = Left->transform().position();
  if (Right) TempRectTrannsRight = Right->transform().position();
  if (Break) TempRectTransBreak = Break->transform().position();
  if (SteeringWheel) TempRectTrannsSteer = SteeringWheel->transform().position();
  if (GearButtonImg) TempRectTransGear = GearButtonImg->transform().position();
}

}  // namespace kw::game
