#pragma once
// The command line shared by the desktop player and the headless runner.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kw::app {

// What a run may ask for. A million seconds (over eleven days) of game time bounds
// every duration (--seconds, --screenshot-at, a script's waits); the frame length keeps
// time moving and the frame count of the longest run within reach; the window fits any
// display's limits.
constexpr float kMaxRunSeconds = 1000000.0f;
constexpr float kMinFrameTime = 0.0001f;
constexpr float kMaxFrameTime = 1.0f;
constexpr long kMinWidth = 320, kMinHeight = 240, kMaxSide = 16384;

// The one reading of a duration, for every option and script command that takes
// seconds: a plain decimal number from `low` to `high`. "inf", "nan", what overflows a
// float, signs of nothing, hex and trailing text are not durations.
std::optional<float> ParseSeconds(std::string_view text, float low = 0.0f, float high = kMaxRunSeconds);

struct Options {
  bool headless = false;
  std::string dataDir;         // empty: $XDG_DATA_HOME/kerbwise or ~/.local/share/kerbwise
  std::optional<float> seconds;
  std::optional<long> frames;
  std::string scene;           // first scene instead of the splash
  std::string script;          // automation script (window or headless)
  std::string screenshot;      // PNG to write (desktop)
  float screenshotAt = 1.0f;
  bool offline = false;        // internet reads unreachable
  std::string ads;             // ads SDK settings, "fill=0.8,latency=0.5,..."
  std::string consent;         // consent SDK settings, "region=eea,..."
  float frameTime = 1.0f / 60.0f;  // headless frame length
  bool frameTimeGiven = false;     // --frame-time: a window run takes fixed frames too
  int width = 1280, height = 720;
  bool fullscreen = false;
  bool gles = false;           // OpenGL ES 3.0 context, as on a phone (desktop)
  bool shadows = true;         // the sun's shadows (desktop)
  bool showLine = false;       // the saved level starts with its ghost (testing, screenshots)
  bool help = false;
  bool version = false;
  // Options given on the command line, so settings remembered from an earlier run do not
  // override them.
  bool sizeGiven = false;
};

// "kerbwise 0.1.0": what --version prints.
std::string VersionLine();

// Parses argv. On a bad option, returns nothing and sets `error` to a sentence naming it.
std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error);
std::string Usage();

}  // namespace kw::app
