// One run of a level through the real level scenes, headless.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <iostream>
#include <string>

#include "game/level/triggers/FailAndComplete.h"
#include "game/level/triggers/LoadRestart.h"
#include "game/level/props/Fade.h"
#include "game/level/run/HitThump.h"
#include "game/level/props/WarningSprite.h"
#include "game/level/run/finishscript.h"
#include "game/state/LevelScenes.h"
#include "game/state/PrefKeys.h"
#include "app/lib/ScriptRunner.h"
#include "engine/audio/HeadlessAudio.h"
#include "platforms/headless/HeadlessInput.h"
#include "api/carkit.h"
#include "support/GameFixture.h"

namespace kw::test {
namespace {

namespace keys = game::keys;
using engine::Prefs;
using game::finishscript;

// Runs real level scenes frame by frame with no screen. A test writes saved preferences, boots a
// level through StartLevel, then presses buttons, queues key states or calls finishscript
// directly, and reads the outcome from preferences, canvases, HUD text and the log. Preferences
// last from one StartLevel to the next within a test, so several cases build on what earlier ones
// stored. A finishscript pointer belongs to the scene it was fetched from and has to be fetched
// again after a load. The last test drives the same session from a script text.
class LevelRunTest : public GameFixture {
 protected:
  // Boots level scene `scene` for level index `level` and runs its start.
  finishscript* StartLevel(int level, const char* scene = nullptr) {
    // The index is stored before the boot because the scene reads its level from this preference.
    // Passing `scene` overrides the scene that belongs to the index, which lets a test pair a
    // level with the wrong scene.
    Prefs::SetInt(keys::kLevel, level);
    std::string name = scene ? scene : game::LevelSceneName(level);
    // EXPECT and not ASSERT, since gtest's ASSERT macros only work in functions returning void.
    // After a failed boot the code goes on, and the result may be null.
    EXPECT_TRUE(Boot(name));
    StepFrames(2);
    return fs();
  }
  // Looks the object up on each call, so it stays right after a button has loaded another scene.
  finishscript* fs() { return engine::FindObjectOfType<finishscript>(); }
  std::string Text(const char* name) {
    auto* o = Find(name);
    auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
    return t ? t->text : "<none>";
  }
  // An object that cannot be found counts as inactive, so a false result does not prove that the
  // object exists.
  bool Active(const char* name) {
    auto* o = Find(name);
    return o && o->activeInHierarchy();
  }
  // One press and release of a key, a frame each.
  void Tap(engine::KeyCode k) {
    // The press gets a frame of its own before the release is queued, so the game sees one frame
    // with the key down and one with it up.
    session().headlessInput()->Queue([k](engine::InputState& s) { s.SetKey(k, true); });
    Frame();
    session().headlessInput()->Queue([k](engine::InputState& s) { s.SetKey(k, false); });
    Frame();
  }
  // The control whose focus outline shows, by name.
  static std::string Focused() {
    // Asks for the control whose outline is visible. Before the first key on a dialog there may be
    // none, which gives "(none)".
    engine::Selectable* f = engine::UiSystem::Current()->focus().Shown();
    return f ? f->gameObject().name() : std::string("(none)");
  }
  // Holds keys until `done` or the time runs out; true when done.
  template <class F>
  bool DriveUntil(std::initializer_list<engine::KeyCode> ks, float seconds, F done) {
    auto* input = session().headlessInput();
    std::vector<engine::KeyCode> held(ks);
    // The keys are captured by value, so the queued function owns its list whenever it runs. They
    // are set once and stay down until the matching release below.
    input->Queue([held](engine::InputState& s) {
      for (auto k : held) s.SetKey(k, true);
    });
    bool ok = false;
    // `done` is asked before each frame, so a condition that already holds costs no driving frame.
    // One that comes true only in the last frame is not seen and the result is false. A predicate
    // that always returns false turns this into a plain hold for `seconds`.
    for (float t = 0; t < seconds && !(ok = done()); t += kFrame) Frame();
    input->Queue([held](engine::InputState& s) {
      for (auto k : held) s.SetKey(k, false);
    });
    // The release needs a frame too, otherwise a following press of the same key would not count
    // as a new one.
    Frame();
    return ok;
  }
};

TEST_F(LevelRunTest, HitAllowanceByIndexAndOnTheHud) {
  // The indices sit on both sides of each step: 29 still allows 4 and 30 allows 3, 49 and 50 part
  // 3 from 2, 149 and 150 part 2 from 1.
  struct Case {
    int index, allowance;
  } cases[] = {{0, 4}, {29, 4}, {30, 3}, {49, 3}, {50, 2}, {149, 2}, {150, 1}, {431, 1}};
  for (auto c : cases) EXPECT_EQ(game::HitAllowance(c.index), c.allowance) << c.index;
  for (auto c : {Case{0, 4}, Case{99, 2}, Case{199, 1}}) {
    StartLevel(c.index);
    EXPECT_EQ(Text("hitCountText"), "HITS: " + std::to_string(c.allowance));
    // The stored index counts from 0 and the label from 1, so index 99 reads "Level: 100".
    EXPECT_EQ(Text("LevelNo"), "Level: " + std::to_string(c.index + 1));
  }
}

TEST_F(LevelRunTest, FirstLevelEverDefaultsToTheWheelOnTheLeft) {
  StartLevel(0);
  // Only the level index was written above, so these values come from the level's own start. They
  // are the numbers the settings buttons store: 3 for steering, 2 for the left side.
  EXPECT_EQ(Prefs::GetInt(keys::kControl), 3);
  EXPECT_EQ(Prefs::GetInt(keys::kLeftOrRight), 2);
  EXPECT_EQ(Prefs::GetInt(keys::kVibration), 1);
  auto* f = fs();
  auto at = [](engine::Object* o) { return o->transform().localPosition(); };
  // With the wheel on the left, each control rests on the anchor named for it. Local positions are
  // compared, so a control and its anchor must share a parent frame for this to mean the same
  // place.
  EXPECT_EQ(at(f->SteeringWheel), at(f->OrgSteeringPos));
  EXPECT_EQ(at(f->Race), at(f->OrgGasPos));
  EXPECT_EQ(at(f->Break), at(f->OrgBrakePos));
  EXPECT_EQ(at(f->GearButtonImg), at(f->OrgGearPos));
  ASSERT_NE(f->CarPlayer, nullptr);
  EXPECT_TRUE(f->CarPlayer->activeSelf());
  EXPECT_EQ(f->CarPlayer, f->Cars[0]);
  EXPECT_TRUE(LogHas("Level_1_S"));
}

// Which anchor each control sits on, by scheme and side; "-" keeps the side switch's place.
TEST_F(LevelRunTest, AnchorTableBySchemeAndSide) {
  // `control` is 1 for tilt, 2 for buttons and 3 for the wheel; `side` is 1 after USeRightSymmtery
  // and 2 after USeLeftSymmetry. Row {3, 1} thus reads: wheel on the right, its place taken from
  // BrakePos2, with the brake moved over to OrgLeftPos.
  struct Case {
    int control, side;
    const char *race, *brk, *left, *right, *wheel;
  } cases[] = {
      {1, 1, "OrgLeftPos", "OrgGasPos", "-", "-", "-"},
      {1, 2, "OrgGasPos", "OrgLeftPos", "-", "-", "-"},
      {2, 1, "OrgRightPos", "OrgLeftPos", "BrakePos2", "OrgGasPos", "-"},
      {2, 2, "OrgGasPos", "OrgBrakePos", "OrgLeftPos", "OrgRightPos", "-"},
      {3, 1, "OrgRightPos", "OrgLeftPos", "-", "-", "BrakePos2"},
      {3, 2, "OrgGasPos", "OrgBrakePos", "-", "-", "OrgSteeringPos"},
  };
  for (const auto& c : cases) {
    // Both choices are written before StartLevel because the level places its controls while
    // starting.
    Prefs::SetInt(keys::kControl, c.control);
    Prefs::SetInt(keys::kLeftOrRight, c.side);
    auto* f = StartLevel(0);
    auto check = [&](engine::Object* control, const char* anchor) {
      if (std::string(anchor) == "-") return;
      EXPECT_EQ(control->transform().localPosition(), Find(anchor)->transform().localPosition())
          << control->name() << " on " << anchor << " for control " << c.control << " side " << c.side;
    };
    check(f->Race, c.race);
    check(f->Break, c.brk);
    check(f->Left, c.left);
    check(f->Right, c.right);
    check(f->SteeringWheel, c.wheel);
    check(f->GearButtonImg, "OrgGearPos");
    if (c.control == 1 && c.side == 1) {
      // A side switch later in the run: neither steering control is re-anchored, so
      // they share the captured brake's x.
      f->USeRightSymmtery();
      EXPECT_FLOAT_EQ(f->Left->transform().position().x, f->TempRectTransBreak.x);
      EXPECT_FLOAT_EQ(f->SteeringWheel->transform().position().y, f->Right->transform().position().y + 10);
    }
  }
}

TEST_F(LevelRunTest, SettingsChooseSchemeSideAndVibration) {
  StartLevel(0);
  ASSERT_TRUE(Press("pause"));
  ASSERT_TRUE(Press("SettingOPen"));
  EXPECT_TRUE(Active("SettingPanel"));
  // The kit numbers its modes differently from the stored scheme: tilt is 1 in both, buttons are
  // stored as 2 but are kit mode 0, and steering is stored as 3 but is kit mode 2. The stored
  // number cannot be handed to the kit as it is.
  struct Case {
    const char* button;
    int control, kitMode;
    const char* marker;
  } cases[] = {{"ChangeControlsTilt", 1, 1, "Tilltyellow"},
               {"ChangeControlsButtons", 2, 0, "touchyellow"},
               {"ChangeControlsSteering", 3, 2, "steertyellow"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(Press(c.button)) << c.button;
    EXPECT_EQ(Prefs::GetInt(keys::kControl), c.control);
    EXPECT_EQ(kit::CarKit::MobileControlMode(), c.kitMode);
    // Wraps the marker in a std::string so that text is compared and not pointers. Exactly one of
    // the three markers may be lit.
    for (const char* m : {"Tilltyellow", "touchyellow", "steertyellow"}) EXPECT_EQ(Active(m), m == std::string(c.marker));
  }
  fs()->ChangeControls("steering");  // not a scheme name: nothing stored
  // The 3 is left from the last round of the loop, which shows that the unknown name did not
  // overwrite it.
  EXPECT_EQ(Prefs::GetInt(keys::kControl), 3);
  ASSERT_TRUE(Press("USeRightSymmtery"));
  EXPECT_EQ(Prefs::GetInt(keys::kLeftOrRight), 1);
  // The wheel moves at once, with no reload, to the place the anchor table gives for control 3,
  // side 1.
  EXPECT_EQ(fs()->SteeringWheel->transform().localPosition(), Find("BrakePos2")->transform().localPosition());
  ASSERT_TRUE(Press("USeLeftSymmetry"));
  EXPECT_EQ(Prefs::GetInt(keys::kLeftOrRight), 2);
  ASSERT_TRUE(Press("VibrationToggle"));
  // Vibration started at its default of 1, and one press of the toggle stores 2.
  EXPECT_EQ(Prefs::GetInt(keys::kVibration), 2);
  ASSERT_TRUE(Press("SettingClose"));
  EXPECT_FALSE(Active("SettingPanel"));
  ASSERT_TRUE(Press("Resume"));
  EXPECT_EQ(engine::Time::timeScale, 1.0f);
  EXPECT_TRUE(Active("MainCanvass"));
}

// Level number 4 asks for no interstitial at pause, clear or fatal hit; 5 asks at each.
TEST_F(LevelRunTest, InterstitialMomentsStartAtLevelNumberFive) {
  for (int index : {3, 4}) {
    // Index 3 is level number 4 and expects 0; index 4 is number 5 and expects 1.
    int want = index >= 4 ? 1 : 0;
    auto* f = StartLevel(index);
    ASSERT_TRUE(Press("pause"));
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    EXPECT_TRUE(Active("PauseCanvas"));
    EXPECT_EQ(f->interstitialRequests(), want) << index;
    ASSERT_TRUE(Press("Resume"));
    f->finishWork();
    // The cleared canvas comes up after a delay, so time has to pass before it is checked.
    StepSeconds(1.1f);
    EXPECT_TRUE(Active("ClearCanvas"));
    // The counter adds up over the run: for index 4 it reads 1 after the pause, 2 after the clear
    // and 3 after the failure, while for index 3 it stays at 0.
    EXPECT_EQ(f->interstitialRequests(), 2 * want) << index;
    f->levelFailedForAnalytics();
    EXPECT_EQ(f->interstitialRequests(), 3 * want) << index;
  }
}

TEST_F(LevelRunTest, NextAndSkipByIndexAndScene) {
  // `scene` is where the following level lives. Index 99 leads to 100, which is in scene "2", and
  // 199 leads to 200 in scene "3", so two of the rows cross from one scene to another.
  struct Case {
    int index;
    const char* scene;
  } cases[] = {{3, "1"}, {99, "2"}, {199, "3"}};
  for (auto c : cases) {
    StartLevel(c.index);
    ASSERT_TRUE(Find("nextlevel"));
    fs()->DelayComp();
    ASSERT_TRUE(Press("nextlevel"));
    StepFrames(2);
    EXPECT_EQ(SceneName(), c.scene) << c.index;
    EXPECT_EQ(Prefs::GetInt(keys::kLevel), c.index + 1);
    EXPECT_EQ(Prefs::GetInt(keys::kOnce), 1);

    // Clear equal to the index puts the player at the frontier, the case in which a skip also
    // raises clear.
    Prefs::SetInt(keys::kClear, c.index);
    StartLevel(c.index);
    // Set after the start because the running level watches this flag. Within two frames it moves
    // on and puts the flag back to 0, so one reward pays for one skip.
    Prefs::SetInt(keys::kRewardWacthed, 1);
    StepFrames(2);
    EXPECT_EQ(SceneName(), c.scene) << c.index;
    EXPECT_EQ(Prefs::GetInt(keys::kLevel), c.index + 1);
    EXPECT_EQ(Prefs::GetInt(keys::kClear), c.index + 1);  // a skip at the frontier raises it
    EXPECT_EQ(Prefs::GetInt(keys::kRewardWacthed), 0);
  }
  // The line holds the values from before the skip, 199 and 199, although clear has become 200 by
  // now.
  EXPECT_TRUE(LogHas("Level 199 was Skipped with Level clear 199"));
}

TEST_F(LevelRunTest, CompletionPaysAndRaisesClearOnlyBeyondIt) {
  // Each completion pays 600: 100 becomes 700 on the replay and 1300 after the second level. The
  // replay pays in full but leaves clear alone.
  Prefs::SetInt(keys::kClear, 2);
  Prefs::SetInt(keys::kCoins, 100);
  StartLevel(2)->finishWork();  // index == clear: replay
  EXPECT_EQ(Prefs::GetInt(keys::kClear), 2);
  EXPECT_EQ(Prefs::GetInt(keys::kCoins), 700);
  StartLevel(4)->finishWork();
  // Clear goes up by one and is not set to the finished index: finishing index 4 with clear at 2
  // gives 3.
  EXPECT_EQ(Prefs::GetInt(keys::kClear), 3);
  EXPECT_EQ(Prefs::GetInt(keys::kCoins), 1300);
  EXPECT_EQ(Prefs::GetInt(keys::kLevel), 4);  // completion never moves "level"
}

TEST_F(LevelRunTest, SkipWithoutInternetShowsTheNoticeAndChangesNothing) {
  auto& device = engine::Device::Headless();
  // The headless device is a shared object, so its reachability is remembered here and put back at
  // the end for whatever runs next.
  auto saved = device.reachability;
  device.reachability = engine::NetworkReachability::NotReachable;
  StartLevel(1);
  fs()->FailGamePlease();
  ASSERT_TRUE(Press("SkipThisLevel"));
  EXPECT_TRUE(Active("NoAdAvailable"));
  // The notice takes itself down again within this time.
  StepSeconds(1.6f);
  EXPECT_FALSE(Active("NoAdAvailable"));
  EXPECT_EQ(Prefs::GetInt(keys::kLevel), 1);
  device.reachability = saved;
}

TEST_F(LevelRunTest, MainMenuCounterAlternatesAndRestartKeepsTheLevel) {
  // The preference outlives each scene load, so every trip to the menu flips what the previous one
  // stored: 1, 0, then 1 again.
  for (int want : {1, 0, 1}) {
    StartLevel(0);
    ASSERT_TRUE(Press("pause"));
    ASSERT_TRUE(Press("GoToMainMenu"));
    StepFrames(1);
    EXPECT_EQ(Prefs::GetInt(keys::kGoToMainMenu), want);
    EXPECT_EQ(SceneName(), "MainMenu");
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
  }
  StartLevel(2)->FailGamePlease();
  ASSERT_TRUE(Press("Restart"));
  StepFrames(2);
  EXPECT_EQ(SceneName(), "1");
  EXPECT_EQ(Prefs::GetInt(keys::kLevel), 2);
}

TEST_F(LevelRunTest, AKeyboardPlayersFirstKeyOnADialogLandsOnItsYellowButton) {
  StartLevel(2);
  Tap(engine::KeyCode::Escape);
  ASSERT_TRUE(Active("PauseCanvas")) << "Esc pauses";
  // The first arrow only brings up the outline on the dialog's starting control and does not move
  // past it.
  Tap(engine::KeyCode::Down);
  EXPECT_EQ(Focused(), "Resume");
  Tap(engine::KeyCode::Return);
  EXPECT_TRUE(fs()->driving());

  fs()->FailGamePlease();
  // Gives the failed dialog a frame to open before the next key arrives.
  Frame();
  Tap(engine::KeyCode::Down);
  EXPECT_EQ(Focused(), "Restart") << "Enter after a failure tries again, it does not leave the level";
  Tap(engine::KeyCode::Return);
  StepFrames(2);
  EXPECT_EQ(SceneName(), "1");
  EXPECT_EQ(Prefs::GetInt(keys::kLevel), 2);
}

// The arrows move the focus over a dialog of the level to the control the player sees
// in that direction: each dialog opened as the game opens it, the focus walked from its
// first control by a row of keys, the control focused after each.
TEST_F(LevelRunTest, TheArrowsOnTheLevelsDialogsMoveToTheNeighbourInThatDirection) {
  using K = engine::KeyCode;
  struct Move {
    K key;
    const char* to;
  };
  struct Case {
    const char* dialog;
    std::function<void()> open;
    std::vector<Move> moves;  // the first key shows the focus where it starts
  };
  // The pause dialog has two rows: GameSettingsOpen and SettingOPen above GoToMainMenu, Restart
  // and Resume. Up from GoToMainMenu therefore lands on GameSettingsOpen, and Down from
  // SettingOPen on Resume. The lambdas fetch fs() when they run, because each case starts a new
  // level.
  const std::vector<Case> cases = {
      {"pause by Esc", [&] { Tap(K::Escape); },
       {{K::Left, "Resume"}, {K::Left, "Restart"}, {K::Left, "GoToMainMenu"}, {K::Up, "GameSettingsOpen"},
        {K::Right, "SettingOPen"}, {K::Down, "Resume"}, {K::Left, "Restart"}, {K::Right, "Resume"},
        {K::Up, "SettingOPen"}, {K::Left, "GameSettingsOpen"}, {K::Down, "GoToMainMenu"}}},
      {"failed", [&] { fs()->FailGamePlease(); },
       {{K::Left, "Restart"}, {K::Left, "SkipThisLevel"}, {K::Left, "GoToMainMenu"}, {K::Right, "SkipThisLevel"},
        {K::Right, "Restart"}}},
      {"cleared", [&] { fs()->finishWork(); },
       {{K::Left, "nextlevel"}, {K::Left, "Restart"}, {K::Left, "GoToMainMenu"}, {K::Right, "Restart"}}},
      {"settings", [&] { fs()->SettingOPen(); },
       {{K::Down, "SettingClose"}, {K::Left, "Rate_us"}, {K::Up, "ShowFps"}, {K::Up, "VibrationToggle"},
        {K::Up, "USeLeftSymmetry"}, {K::Right, "USeRightSymmtery"}, {K::Up, "ChangeControlsButtons"},
        {K::Left, "ChangeControlsTilt"}, {K::Right, "ChangeControlsButtons"}, {K::Right, "ChangeControlsSteering"},
        {K::Down, "USeRightSymmtery"}, {K::Down, "VibrationToggle"}, {K::Down, "ShowFps"}, {K::Down, "Rate_us"},
        {K::Right, "SettingClose"}}},
  };
  struct Size {
    int w, h;
  };
  // The sizes have different proportions, 5:3, 16:9 and 20:9, since a neighbour found by position
  // could change when the layout stretches. The size is set before StartLevel so that the scene is
  // laid out for it.
  for (Size size : {Size{800, 480}, Size{1280, 720}, Size{2400, 1080}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.dialog) + " at " + std::to_string(size.w) + "x" + std::to_string(size.h));
      engine::Device::Headless().width = size.w;
      engine::Device::Headless().height = size.h;
      StartLevel(2);
      // Hides the focus, so the first key of each row shows it where it starts. Without this the
      // walk could begin one step further on.
      engine::UiSystem::Current()->focus().PointerUsed();  // as a player who last tapped the screen
      c.open();
      StepSeconds(2.5f);  // the cleared canvas waits a moment
      std::string walked;
      for (const Move& m : c.moves) {
        Tap(m.key);
        // Each step starts where the last one ended, so one wrong move can throw off the rest. The
        // whole route goes into the message to show where it first went astray.
        walked += std::string(" > ") + Focused();
        EXPECT_EQ(Focused(), m.to) << "walked" << walked;
      }
    }
  }
  // The size belongs to the shared device and not to the level, so it is set back for later tests.
  engine::Device::Headless().width = 1920;
  engine::Device::Headless().height = 1080;
}

TEST_F(LevelRunTest, ClickIsSilentOverTheBeeperAndAJingleLoopsWithIt) {
  auto* f = StartLevel(0);
  f->ReverseMoving();
  EXPECT_TRUE(Active("BackMirror"));
  EXPECT_TRUE(f->CarPlayer->transform().GetChild(3)->gameObject().activeSelf());
  f->ButtonClickSound();
  // The click would play through the same source as the reversing beeper, and changing its clip
  // would cut the beeper off.
  EXPECT_EQ(f->AudioSrce->clip, f->ReverseSound);
  f->finishWork();
  // Finishing swaps the clip but leaves the loop flag the beeper had set, so the jingle repeats
  // until ForwardMoving clears it.
  EXPECT_TRUE(f->AudioSrce->loop);
  EXPECT_NE(f->AudioSrce->clip, f->ReverseSound);
  f->ForwardMoving();
  EXPECT_FALSE(Active("BackMirror"));
  EXPECT_FALSE(f->AudioSrce->loop);
}

// Forgiven hits count down the HUD; the same obstacle again changes nothing; the hit
// after the allowance fails; after it the finish is ignored.
TEST_F(LevelRunTest, ObstacleHitsAgainstTheAllowance) {
  auto* f = StartLevel(0);
  auto* fc = f->CarPlayer->GetComponent<game::FailAndComplete>();
  StepFrames(1);
  std::vector<engine::Object*> cones = engine::Object::FindGameObjectsWithTag("Barrier");
  // Four obstacles use up the allowance of index 0 and the fifth is the fatal one.
  ASSERT_GE(cones.size(), 5u);
  // Calls the collision handler directly with only the object filled in, so the count is tested
  // without driving or physics contacts.
  auto hit = [&](engine::Object* o) {
    engine::Collision c;
    c.gameObject = o;
    fc->OnCollisionEnter(c);
  };
  int vibrations = engine::Device::Headless().vibrations;
  for (int i = 0; i < 4; ++i) {
    hit(cones[i]);
    // The HUD shows what is left: 3 after the first hit and 0 after the fourth. Reaching 0 does
    // not fail the run yet.
    EXPECT_EQ(Text("hitCountText"), "HITS: " + std::to_string(3 - i));
    // Losing the "Barrier" tag is what keeps a second touch of the same obstacle from counting, as
    // the repeated hit on cones[0] below shows.
    EXPECT_EQ(cones[i]->tag(), "Untagged");
    EXPECT_TRUE(cones[i]->GetComponent<game::Fade>()->enabled());
  }
  hit(cones[0]);
  EXPECT_EQ(f->hitCount, 0);
  EXPECT_TRUE(Active("MainCanvass"));
  hit(cones[4]);
  EXPECT_TRUE(fc->onceTimeFailAndComp);
  EXPECT_TRUE(Active("FailedCanvass"));
  EXPECT_FALSE(Active("MainCanvass"));
  // Four forgiven hits and the fatal one make five; the repeated touch added none.
  EXPECT_EQ(engine::Device::Headless().vibrations, vibrations + 5);
  StepSeconds(1.0f);  // each forgiven obstacle put up one sign
  EXPECT_EQ(engine::Object::FindGameObjectsWithTag("Untagged").size() > 0, true);
  EXPECT_EQ(engine::FindObjectsOfType<game::WarningSprite>().size(), 4u);
  // The run is already decided and onceTimeFailAndComp is set, so reaching the finish must not
  // open the cleared canvas on top of the failure.
  fc->OnTriggerEnter(*engine::Object::FindWithTag("Finish_Point")->GetComponent<engine::Collider>());
  EXPECT_FALSE(Active("ClearCanvas"));
  EXPECT_TRUE(LogHas("Level_1_F"));
}

// The failed dialog names why the run was lost, whichever way it was lost, and keeps
// its message: from the second failure in a row that message offers the line.
TEST_F(LevelRunTest, TheFailedDialogSaysWhyTheRunWasLost) {
  struct Case {
    const char* how;
    std::function<void(finishscript*)> fail;
    const char* reason;
    const char* message;
  };
  const char* retry = "Try again, or skip it with a short video.";
  const char* offer = "Stuck? Show the line: a ghost drives it ahead of you.";
  // The order matters. The count of failures in a row carries over from case to case, so the first
  // expects `retry` and the later two `offer`.
  const Case cases[] = {
      {"the hit over the allowance",
       [](finishscript* f) {
         // With nothing left in the allowance, the next touch is the one that loses the run.
         f->hitCount = 0;
         engine::Collision c;
         c.gameObject = engine::Object::FindGameObjectsWithTag("Barrier").at(0);
         f->CarPlayer->GetComponent<game::FailAndComplete>()->OnCollisionEnter(c);
       },
       "Too many hits", retry},
      {"the vehicle put down in a fail zone",
       [](finishscript* f) {
         auto zones = f->LevelObj->GetComponentsInChildren<game::LoadRestart>(true);
         // An ASSERT inside this lambda leaves only the lambda. The test then goes on and stops at
         // the check for the failed dialog.
         ASSERT_FALSE(zones.empty());
         engine::Vector3 at = zones[0]->transform().position();
         // Takes the zone's place on the map but the spawn's height, so the vehicle is set down at
         // driving level.
         at.y = f->Startpoint->position().y;
         f->CarPlayer->transform().SetPosition(at);
       },
       "Into the water", offer},
      {"a failure asked for from outside", [](finishscript* f) { f->FailGamePlease(); }, "", offer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    auto* f = StartLevel(59, "1");
    ASSERT_TRUE(f && f->LevelObj);
    StepSeconds(0.3f);
    ASSERT_FALSE(Active("FailedCanvass"));
    c.fail(f);
    // A failure asked for directly may show at once, but the fail zone needs some frames to notice
    // the vehicle, so up to 30 are allowed.
    for (int i = 0; i < 30 && !Active("FailedCanvass"); ++i) Frame();
    ASSERT_TRUE(Active("FailedCanvass"));
    EXPECT_EQ(Text("Reason"), c.reason);
    EXPECT_EQ(Text("Message"), c.message);
  }
}

// From the spawn point to the finish with the keyboard, through the real physics.
TEST_F(LevelRunTest, DrivesTheFirstLevelFromSpawnToFinish) {
  // Starting from 0 makes the 600 checked below exactly the payment for this run.
  Prefs::SetInt(keys::kCoins, 0);
  StartLevel(0);
  StepSeconds(0.3f);  // the vehicle registers with the kit 0.1 s after it wakes
  ASSERT_TRUE(kit::CarKit::GetPlayerVehicle());
  bool cleared = DriveUntil({engine::KeyCode::Up}, 20.0f, [&] { return Active("ClearCanvas"); });
  // DriveUntil does not look again after its last frame, so the canvas gets a little longer before
  // the real check.
  if (!cleared) StepSeconds(1.5f);
  EXPECT_TRUE(Active("ClearCanvas"));
  // A full allowance shows that the car touched no obstacle on the way.
  EXPECT_EQ(Text("hitCountText"), "HITS: 4");
  EXPECT_EQ(Prefs::GetInt(keys::kCoins), 600);
  EXPECT_TRUE(fs()->CarPlayer->GetComponent<engine::Rigidbody>()->isKinematic());
  ASSERT_TRUE(Press("nextlevel"));
  StepFrames(3);
  EXPECT_EQ(Prefs::GetInt(keys::kLevel), 1);
  EXPECT_EQ(Text("LevelNo"), "Level: 2");
}

// The fatal hit on a real contact: with the allowance used up, into a parked car.
TEST_F(LevelRunTest, FatalHitOnARealContactFreezesAndFails) {
  auto* f = StartLevel(2);
  StepSeconds(0.3f);
  // Skips the forgiven hits, so the first real contact with an obstacle ends the run.
  f->hitCount = 0;
  // The predicate never holds, so this is three seconds straight ahead. The next call adds Left to
  // steer into the obstacle.
  DriveUntil({engine::KeyCode::Up}, 3.0f, [] { return false; });
  bool failed = DriveUntil({engine::KeyCode::Up, engine::KeyCode::Left}, 15.0f, [&] { return Active("FailedCanvass"); });
  EXPECT_TRUE(failed) << "car at " << f->CarPlayer->transform().position().x << ", "
                      << f->CarPlayer->transform().position().z << " after " << engine::Time::time << " s";
  auto* body = f->CarPlayer->GetComponent<engine::Rigidbody>();
  EXPECT_EQ(body->constraints(), engine::RigidbodyConstraints::FreezeAll);
  // Counted from the physical contact, which a direct call to the failure method would not show.
  EXPECT_GE(f->CarPlayer->GetComponent<game::HitThump>()->thumps(), 1);
  EXPECT_TRUE(LogHas("Level_3_F"));
}

TEST_F(LevelRunTest, EscPausesAndResumesAndFocusLossPausesWithoutAnAdvert) {
  // Index 4 is the first that asks for an interstitial at pause, so a count that stays at 1 later
  // proves that the automatic pauses asked for none.
  auto* f = StartLevel(4);
  // A short hold serves as a tap. DriveUntil releases the key and runs a frame, so the second
  // Escape is a new press and resumes.
  DriveUntil({engine::KeyCode::Escape}, 0.05f, [] { return false; });
  EXPECT_TRUE(Active("PauseCanvas"));
  EXPECT_EQ(f->interstitialRequests(), 1);
  DriveUntil({engine::KeyCode::Escape}, 0.05f, [] { return false; });
  EXPECT_FALSE(Active("PauseCanvas"));
  EXPECT_EQ(engine::Time::timeScale, 1.0f);
  // The platform says the app went to the background, then came back: sound holds
  // while away and resumes, the run stays paused.
  auto& window = session().headlessInput()->windowState;
  window.background = true;
  StepFrames(2);
  EXPECT_TRUE(engine::Audio::Recorder().backgroundPaused());
  window.background = false;
  StepFrames(1);
  EXPECT_FALSE(engine::Audio::Recorder().backgroundPaused());
  EXPECT_TRUE(Active("PauseCanvas"));
  EXPECT_EQ(engine::Time::timeScale, 0.0f);
  EXPECT_EQ(f->interstitialRequests(), 1);
  f->Resume();
  window.focused = false;  // another window took the focus
  StepFrames(1);
  window.focused = true;
  StepFrames(1);
  EXPECT_TRUE(Active("PauseCanvas"));
  // Losing focus pauses just as going to the background does, again without a request.
  EXPECT_EQ(f->interstitialRequests(), 1);
  f->Resume();
  f->FailGamePlease();
  // Return with no arrow pressed first still triggers Restart, so the same level loads again with
  // its index unchanged.
  DriveUntil({engine::KeyCode::Return}, 0.05f, [] { return false; });
  StepFrames(2);
  EXPECT_EQ(SceneName(), "1");
  EXPECT_EQ(Prefs::GetInt(keys::kLevel), 4);
}

// Tables that do not hold what the saved entries ask for: one error line, vehicle 0
// for an unknown vehicle, the main menu where no layout can be built; never a crash.
TEST_F(LevelRunTest, UnknownVehicleDrivesVehicleZero) {
  // With 13 vehicles the valid numbers are 0 to 12, so 13 is the first one past the end and -1 the
  // first one before the start.
  for (int car : {-1, 13, 999}) {
    Prefs::SetInt(keys::kCar, car);
    auto* f = StartLevel(0);
    ASSERT_NE(f->CarPlayer, nullptr);
    EXPECT_EQ(f->CarPlayer, f->Cars[0]);
    EXPECT_TRUE(LogHas("Vehicle " + std::to_string(car) + " is not among the 13 vehicles"));
  }
}

TEST_F(LevelRunTest, NoLayoutForTheLevelReturnsToTheMainMenu) {
  struct Case {
    int level;
    // Each scene holds only its own range of levels. Scene "2" begins at index 100, so 100 in "1"
    // is one step too far and 50 in "2" comes too early.
    const char* scene;
  } cases[] = {{250, "2"}, {150, "1"}, {100, "1"}, {50, "2"}};
  for (auto c : cases) {
    StartLevel(c.level, c.scene);
    StepFrames(1);
    EXPECT_EQ(SceneName(), "MainMenu") << c.level;
    EXPECT_TRUE(LogHas("Level " + std::to_string(c.level) + " has no layout in scene " + c.scene));
  }
  StartLevel(600, "3");  // clamped to 500, and the main menu asked for at once
  StepFrames(1);
  EXPECT_EQ(SceneName(), "MainMenu");
}

}  // namespace
}  // namespace kw::test

namespace kw::test {
namespace {

// A script drives a level with the driving inputs and reads the canvases.
TEST_F(GameFixture, ScriptDrivesALevelToTheClearedCanvas) {
  // Repeats the first level's drive as script lines: choose the level, check the canvases before
  // the start, drive, wait for the delayed cleared canvas, then check hits and coins.
  std::string script = R"(pref set level int 0
scene 1
frames 3
expect-text LevelNo Level: 1
expect-active MainCanvass
expect-inactive ClearCanvas
drive g 12
wait 1.5
expect-active ClearCanvas
expect-text hitCountText HITS: 4
pref expect coins 600
)";
  // The script expects 600 coins in total and not a gain of 600, so the purse has to be empty
  // first.
  engine::Prefs::SetInt("coins", 0);
  EXPECT_EQ(app::RunScriptText(script, "drive.kws", session(), log(), kFrame, std::cerr), 0);
  // A drive line the runner does not accept gives 2, where a script that passes gives 0.
  EXPECT_EQ(app::RunScriptText("drive q 1\n", "bad.kws", session(), log(), kFrame, std::cerr), 2);
}

}  // namespace
}  // namespace kw::test
