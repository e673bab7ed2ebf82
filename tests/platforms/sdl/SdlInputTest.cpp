// SDL events as the game reads them: mouse in pixels from the bottom left, buttons and
// the wheel, keys, fingers with phases and deltas, window focus and minimising, and
// the tilt stand-in when the machine has no accelerometer. A window on SDL's offscreen
// driver gives the sizes; no display and no OpenGL are needed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platforms/sdl/SdlInput.h"
#include "platforms/sdl/SdlWindow.h"
#include "engine/input/Input.h"
#include "engine/input/KeyBindings.h"
#include "engine/prefs/UserSettings.h"

namespace kw::test {
namespace {

using namespace engine;

// Gives each test its own offscreen window and input object. Most tests hand events straight to
// Apply through Send, without SDL's queue, so a check can follow each event. Input's state is
// global, so it is reset before and after every test.
class SdlInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come before the window opens, because SDL chooses its video driver when its video
    // part starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    sdl::SdlWindow::Settings ws;
    ws.width = 640;
    ws.height = 360;
    ws.openGl = false;  // input needs no context, and the GL driver stays unloaded
    std::string error;
    // A skip leaves SetUp here, but TearDown still runs, so Shutdown and Close must also cope with
    // an input and a window that never started.
    if (!window.Open(ws, error)) GTEST_SKIP() << "no offscreen window here: " << error;
    input.Init();
    Input::State() = {};
    Input::State().BeginFrame();
  }
  void TearDown() override {
    input.Shutdown();
    window.Close();
    unsetenv("SDL_VIDEODRIVER");
    Input::State() = {};
  }
  void Send(SDL_Event e) { input.Apply(e, window); }
  // SDL_Event is a union, so the type decides which member is filled. A motion always carries a
  // step of 4 right and 10 down, and the axis checks rest on those numbers.
  SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
      e.motion.xrel = 4;
      e.motion.yrel = 10;
    } else {
      e.button.x = x;
      e.button.y = y;
      e.button.button = button;
    }
    return e;
  }
  // The scancode is looked up from the key code, so the two agree under the current layout. A test
  // that needs them to differ builds its own event.
  SDL_Event Key(Uint32 type, SDL_Keycode k, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(k);
    e.key.repeat = repeat ? 1 : 0;
    return e;
  }
  // SDL gives finger positions and movement as fractions of the window, with y growing downwards.
  SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y, float dx = 0, float dy = 0) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.dx = dx;
    e.tfinger.dy = dy;
    return e;
  }
  SDL_Event WindowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    return e;
  }

  sdl::SdlWindow window;
  sdl::SdlInput input;
};

TEST_F(SdlInputTest, MouseIsInPixelsFromTheBottomLeftWithButtonsAndWheel) {
  // SDL counts y from the top in window units and the game from the bottom in pixels. At a ratio
  // of 1 and a height of 360, y 60 becomes 300.
  float h = static_cast<float>(window.drawableHeight());
  Send(Mouse(SDL_MOUSEMOTION, 100, 60));
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 100.0f * window.pixelRatioX());
  EXPECT_FLOAT_EQ(Input::mousePosition().y, h - 60.0f * window.pixelRatioY());
  // The axis is a tenth of the movement in pixels: 4 to the right gives 0.4 and 10 down gives
  // -1.0, before the pixel ratio.
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.4f * window.pixelRatioX());
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -1.0f * window.pixelRatioY()) << "down the screen is negative";

  // The numbering differs: SDL has middle as 2 and right as 3, while the game has right as 1 and
  // middle as 2. Passing SDL's number through unchanged would mix them up.
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 100, 60, SDL_BUTTON_RIGHT));
  EXPECT_TRUE(Input::GetButton("Fire2"));
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 100, 60, SDL_BUTTON_MIDDLE));
  EXPECT_TRUE(Input::GetMouseButton(2));
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  // Two wheel steps read as 0.2, a tenth for each.
  wheel.wheel.y = 2;
  Send(wheel);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.2f);

  Input::State().BeginFrame();  // the next frame: edges and movement are gone, held buttons stay
  EXPECT_FALSE(Input::GetMouseButtonDown(1));
  EXPECT_TRUE(Input::GetButton("Fire2"));
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.0f);
}

TEST_F(SdlInputTest, KeysMapToKeyCodesIgnoringRepeatsAndF11TogglesFullscreen) {
  struct Case {
    SDL_Keycode sdl;
    KeyCode key;
  };
  // The keypad's Enter is expected as Return, so the game needs no separate check for it.
  const Case cases[] = {{SDLK_UP, KeyCode::Up},       {SDLK_a, KeyCode::A},       {SDLK_SPACE, KeyCode::Space},
                        {SDLK_r, KeyCode::R},         {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_KP_ENTER, KeyCode::Return},
                        {SDLK_LSHIFT, KeyCode::LeftShift}};
  for (const Case& c : cases) {
    Input::State().BeginFrame();
    Send(Key(SDL_KEYDOWN, c.sdl));
    EXPECT_TRUE(Input::GetKeyDown(c.key)) << SDL_GetKeyName(c.sdl);
    // The new frame clears the first press's edge; without it the repeat check would still see
    // that press.
    Input::State().BeginFrame();
    Send(Key(SDL_KEYDOWN, c.sdl, true));
    EXPECT_FALSE(Input::GetKeyDown(c.key)) << "a repeat is not a new press";
    // Sent in the same frame as the repeat: the release edge shows at once and the key no longer
    // counts as held.
    Send(Key(SDL_KEYUP, c.sdl));
    EXPECT_TRUE(Input::GetKeyUp(c.key));
    EXPECT_FALSE(Input::GetKey(c.key));
  }
  EXPECT_FALSE(window.fullscreen());
  Send(Key(SDL_KEYDOWN, SDLK_F11));
  EXPECT_TRUE(window.fullscreen());
}

// The key's position counts, not its label: on an AZERTY layout the key at W's place
// says "Z" and still accelerates. A rebound action moves to its new key, and the key
// binding screen's capture takes the next press without the game seeing it.
TEST_F(SdlInputTest, KeysCountByPositionAndFollowTheirBindings) {
  // Bindings are saved through UserSettings, so an in-memory store keeps this test's changes off
  // the disk.
  UserSettings::OpenInMemory();
  // Starts a frame, sends the key down and returns the matching release unsent. The caller checks
  // the press first and then sends the release, so no key stays held into the next step.
  auto press = [&](SDL_Scancode sc, SDL_Keycode printed) {
    Input::State().BeginFrame();
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = printed;
    Send(e);
    e.type = SDL_KEYUP;
    SDL_Event up = e;
    return up;
  };
  SDL_Event up = press(SDL_SCANCODE_W, SDLK_z);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::W)) << "W's place accelerates whatever it prints";
  Send(up);
  up = press(SDL_SCANCODE_Z, SDLK_w);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::W)) << "a key printed W elsewhere does not";
  Send(up);

  ASSERT_TRUE(KeyBindings::Bind("gas", SDL_SCANCODE_I));
  up = press(SDL_SCANCODE_I, SDLK_i);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
  Send(up);
  EXPECT_EQ(UserSettings::Get("key.gas"), std::to_string(SDL_SCANCODE_I));

  // A capture lasts for one press: the first G is swallowed and becomes the binding for "gear",
  // and the second G reaches the game as R.
  KeyBindings::Capture("gear");
  up = press(SDL_SCANCODE_G, SDLK_g);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::R)) << "the capture's press is not the game's";
  Send(up);
  EXPECT_TRUE(KeyBindings::capturing().empty());
  up = press(SDL_SCANCODE_G, SDLK_g);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::R)) << "G now changes gear";
  Send(up);
  // The fixture does not reset bindings, so they are put back here before later tests run.
  KeyBindings::ResetAll();
  EXPECT_EQ(KeyBindings::Map(SDL_SCANCODE_R), KeyCode::R);
}

TEST_F(SdlInputTest, FingersKeepTheirIdsPhasesAndDeltas) {
  float w = static_cast<float>(window.drawableWidth()), h = static_cast<float>(window.drawableHeight());
  Send(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f));
  Send(Finger(SDL_FINGERDOWN, 9, 0.75f, 0.5f));
  ASSERT_EQ(Input::touchCount(), 2);
  Touch t = Input::GetTouch(0);
  EXPECT_EQ(t.fingerId, 7);
  EXPECT_EQ(t.phase, TouchPhase::Began);
  EXPECT_FLOAT_EQ(t.position.x, 0.25f * w);
  // A quarter of the way down from the top is three quarters of the height up from the bottom.
  EXPECT_FLOAT_EQ(t.position.y, 0.75f * h);

  Input::State().BeginFrame();
  Send(Finger(SDL_FINGERMOTION, 7, 0.35f, 0.20f, 0.1f, -0.05f));
  t = Input::GetTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Moved);
  EXPECT_FLOAT_EQ(t.deltaPosition.x, 0.1f * w);
  // The sign flips along with the axis: -0.05 is upwards in SDL and becomes +18 pixels at a height
  // of 360.
  EXPECT_FLOAT_EQ(t.deltaPosition.y, 0.05f * h);
  // Finger 9 sent nothing in this frame, so it has moved on from Began without an event of its
  // own.
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);

  // A lifted finger stays in the list until the next BeginFrame, so the game has one frame in
  // which to see it end.
  Send(Finger(SDL_FINGERUP, 9, 0.75f, 0.5f));
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
  Input::State().BeginFrame();
  ASSERT_EQ(Input::touchCount(), 1) << "an ended finger is gone the next frame";
  EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
  Send(Finger(SDL_FINGERMOTION, 42, 0.5f, 0.5f));  // never went down: ignored
  EXPECT_EQ(Input::touchCount(), 1);
}

TEST_F(SdlInputTest, WindowFocusMinimiseAndClose) {
  Send(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_FALSE(input.window().focused);
  Send(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
  EXPECT_TRUE(input.window().minimized);
  // Restoring and regaining focus are separate events, each clearing its own state, so both have
  // to be sent.
  Send(WindowEvent(SDL_WINDOWEVENT_RESTORED));
  Send(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_FALSE(input.window().minimized);
  EXPECT_TRUE(input.window().focused);
  EXPECT_FALSE(input.window().quit);
  Send(WindowEvent(SDL_WINDOWEVENT_CLOSE));
  EXPECT_TRUE(input.window().quit);
}

TEST_F(SdlInputTest, WithoutAnAccelerometerTheArrowKeysTiltTheDevice) {
  if (input.hasAccelerometer()) GTEST_SKIP() << "this machine has a real accelerometer";
  SDL_Event right = Key(SDL_KEYDOWN, SDLK_RIGHT);
  // Queued and pumped, not handed to Apply, so the tilt is checked after a whole pump.
  SDL_PushEvent(&right);
  input.Pump(window);
  Vector3 a = Input::acceleration();
  // Half a g sideways leaves sqrt(1 - 0.25), about 0.87, for the other axes; the total must stay
  // at 1 as it would for a device held still.
  EXPECT_FLOAT_EQ(a.x, 0.5f);
  EXPECT_NEAR(a.SqrMagnitude(), 1.0f, 1e-5f) << "still one g";
  SDL_Event up = Key(SDL_KEYUP, SDLK_RIGHT);
  SDL_PushEvent(&up);
  input.Pump(window);
  EXPECT_EQ(Input::acceleration(), (Vector3{0, 0, -1})) << "flat, screen up";
}

}  // namespace
}  // namespace kw::test
