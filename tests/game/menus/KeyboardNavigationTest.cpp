/*
 * Drives the menus, the level grid, the showroom and the garage by keys and gamepad buttons alone,
 * and follows the focus by the name of the control that shows it. The first key or button only
 * brings the outline up; later ones move it, press the control or go back. Each expected name
 * therefore depends on all the presses before it, and a control added to or moved in a scene can
 * shift a whole sequence.
 */
#include "engine/render/RenderQuality.h"
#include "game/state/PrefKeys.h"
#include "game/menus/MenuFixture.h"

using namespace kw::engine;
namespace keys = kw::game::keys;

namespace {

class KeyboardNavigationTest : public kw::test::MenuFixture {
 protected:
  void Key(KeyCode k) { driver().HoldKey(k, kFrame); Frame(); }
  // The button is released for a frame of its own, so that two calls with the same button count as
  // two presses. The gamepad stays connected afterwards.
  void Pad(GamepadButton b) {
    Input::State().gamepadConnected = true;
    Input::State().gamepadButtons[static_cast<size_t>(b)] = true;
    Frame();
    Input::State().gamepadButtons[static_cast<size_t>(b)] = false;
    Frame();
  }
  // Gives "(none)" while no outline is drawn, as before the first key or after a pointer press.
  std::string Focused() {
    Selectable* s = UiSystem::Current()->focus().Shown();
    return s ? s->gameObject().name() : "(none)";
  }
};

TEST_F(KeyboardNavigationTest, ArrowsMoveTheFocusAndEnterPresses) {
  ASSERT_TRUE(Boot("MainMenu"));
  StepFrames(2);
  EXPECT_EQ(Focused(), "(none)") << "no outline until a key is used";
  Key(KeyCode::Down);
  EXPECT_EQ(Focused(), "StartGame") << "the first key shows the screen's first control";
  Key(KeyCode::Down);
  EXPECT_EQ(Focused(), "OnPressButton");
  Key(KeyCode::Down);
  EXPECT_EQ(Focused(), "Pro");
  Key(KeyCode::Up);
  Key(KeyCode::Up);
  // Three steps up from "Pro" pass "OnPressButton" and "StartGame" and end on the control above
  // them.
  Key(KeyCode::Up);
  EXPECT_EQ(Focused(), "RewardedVideoFunc");
  Key(KeyCode::Right);
  EXPECT_EQ(Focused(), "Quit");
  Key(KeyCode::Return);
  EXPECT_TRUE(Find("QuitPanel")->activeSelf());
  Frame();
  EXPECT_EQ(Focused(), "QuitNo") << "the focus moves into the panel that covers it";
  Key(KeyCode::Right);
  EXPECT_EQ(Focused(), "QuitYes");
  Key(KeyCode::Escape);
  EXPECT_FALSE(Find("QuitPanel")->activeSelf()) << "Esc is the panel's no";
  Key(KeyCode::Escape);
  EXPECT_TRUE(Find("QuitPanel")->activeSelf()) << "Esc in the menu is the quit button";
}

TEST_F(KeyboardNavigationTest, ThePointerHidesTheOutlineAndASliderTakesLeftAndRight) {
  ASSERT_TRUE(Boot("MainMenu"));
  StepFrames(2);
  Key(KeyCode::Down);
  ASSERT_EQ(Focused(), "StartGame");
  ASSERT_TRUE(Press("Settings"));
  EXPECT_EQ(Focused(), "(none)");
  Key(KeyCode::Down);
  EXPECT_EQ(Focused(), "soundSlider");
  float before = Prefs::GetFloat(keys::kSoundVolume);
  // On a slider, Left changes the value by a tenth and leaves the focus where it is.
  Key(KeyCode::Left);
  EXPECT_NEAR(Prefs::GetFloat(keys::kSoundVolume), before - 0.1f, 1e-4f);
  EXPECT_EQ(Focused(), "soundSlider");
  Key(KeyCode::Down);
  EXPECT_EQ(Focused(), "musicSlider");
  Key(KeyCode::Down);
  EXPECT_EQ(Focused(), "QualityButton");
  Key(KeyCode::Return);  // Auto to Low, stored and shown
  EXPECT_EQ(Prefs::GetInt(keys::kGraphics), 1);
  EXPECT_EQ(Find("QualityButton")->transform().GetChild(0)->gameObject().GetComponent<Text>()->text, "Low");
  EXPECT_EQ(RenderQuality::choice(), QualityChoice::Low);
  Key(KeyCode::Down);
  EXPECT_EQ(Focused(), "CloseSettings");
  Key(KeyCode::Return);
  EXPECT_FALSE(Find("SettingsPanel")->activeSelf());
}

TEST_F(KeyboardNavigationTest, GamepadReachesTheGridAndChoosesALevel) {
  Prefs::SetInt(keys::kClear, 20);  // levels 1 to 21 open
  // The store counts levels from 0 and the buttons from 1, so 5 is the button "6".
  Prefs::SetInt(keys::kLevel, 5);
  ASSERT_TRUE(Boot("levelSelect"));
  StepFrames(2);
  Pad(GamepadButton::DpadRight);
  EXPECT_EQ(Focused(), "6") << "the grid starts on the level chosen last";
  Pad(GamepadButton::DpadDown);
  EXPECT_EQ(Focused(), "12");
  Pad(GamepadButton::DpadDown);
  EXPECT_EQ(Focused(), "18");
  // Down moves by a row of six: 6, 12, 18. The next would be 24, which is locked, so the focus
  // lands on 21, stored below as 20.
  Pad(GamepadButton::DpadDown);
  EXPECT_EQ(Focused(), "21") << "locked levels are passed over for the nearest open one";
  Pad(GamepadButton::A);
  EXPECT_EQ(Prefs::GetInt(keys::kLevel), 20);
  EXPECT_TRUE(WaitForScene("1", 1.0f));
}

TEST_F(KeyboardNavigationTest, GamepadBGoesBackFromTheGrid) {
  ASSERT_TRUE(Boot("levelSelect"));
  StepFrames(2);
  Pad(GamepadButton::B);
  EXPECT_TRUE(WaitForScene("MainMenu", 1.0f));
}

}  // namespace

namespace {

// The showroom and the garage by keyboard alone: the focus starts on Select, Esc leaves
// the garage (its prompt first when something is pending) and then the showroom.
TEST_F(KeyboardNavigationTest, TheShowroomAndGarageAnswerEnterAndEsc) {
  Prefs::SetInt(keys::kCoins, 5000);
  ASSERT_TRUE(Boot("garage"));
  StepFrames(3);
  Key(KeyCode::Down);
  EXPECT_EQ(Focused(), "NextRace");
  Key(KeyCode::Left);
  EXPECT_EQ(Focused(), "GoToModification");
  Key(KeyCode::Return);
  StepFrames(2);
  auto garageShown = [this] { return Find("Garage")->GetComponent<Canvas>()->isActiveAndEnabled(); };
  ASSERT_TRUE(garageShown()) << "Enter opened the garage";
  Key(KeyCode::Escape);
  // The garage takes a moment to close; the next Esc is meant for the showroom behind it.
  StepSeconds(1.2f);
  EXPECT_FALSE(garageShown()) << "Esc is the garage's Back";
  Key(KeyCode::Escape);
  StepFrames(3);
  EXPECT_EQ(SceneName(), "MainMenu") << "Esc in the showroom is its Back";
}

}  // namespace
