/*
 * Turns the argument list into an Options value, or into nothing plus one sentence saying what is
 * wrong. ParseCommandLine makes one pass over the arguments, checking each value as it is read,
 * and then checks the combinations that depend on several options, so their order does not matter.
 * Its number helpers accept a text only when the whole of it is a number in range. A repeated
 * option overwrites the earlier one, and parsing stops at the first error.
 */
#include "app/lib/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace kw::app {

// Both bounds are inclusive. "1e3" reads as 1000, while "1-2" passes the character check but is
// refused later because strtof stops after the "1".
std::optional<float> ParseSeconds(std::string_view text, float low, float high) {
  // Digits, one point, an exponent: what strtof also reads as "inf", "nan" or hex is
  // refused before it is read.
  if (text.empty() || text.size() > 32) return std::nullopt;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != 'e' && c != 'E' && c != '-' && c != '+')
      return std::nullopt;
  // A string_view need not end in a null character, which strtof relies on, hence the copy.
  std::string s(text);
  char* end = nullptr;
  // strtof sets errno on a range error but does not clear it on success; a stale ERANGE from an
  // earlier call would refuse a good number.
  errno = 0;
  const float out = std::strtof(s.c_str(), &end);
  // ERANGE also catches values too small for a float, such as "1e-50", which would otherwise pass
  // as roughly zero.
  if (end != s.c_str() + s.size() || errno == ERANGE || !std::isfinite(out) || out < low || out > high)
    return std::nullopt;
  return out;
}

namespace {
// Writes a bound for an error message without trailing zeros. to_string gives six decimals, so
// 0.0001 goes from "0.000100" to "0.0001", and 1000000 loses its decimals and then the point. The
// point stops the trimming before it reaches the zeros of the whole part.
std::string Number(float f) {
  std::string s = std::to_string(f);
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  return s;
}
// from_chars skips no spaces and takes no leading plus, and it reports overflow through ec.
// Requiring p at the end refuses trailing text such as "10s"; empty text and negative numbers fail
// too.
bool ToLong(const std::string& s, long& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && out >= 0;
}
}  // namespace

std::string VersionLine() { return std::string("kerbwise ") + KW_VERSION + "\n"; }

// The limits and defaults are written out by hand here, so a change to the constants or to the
// defaults in Options must be repeated in this text.
std::string Usage() {
  return "usage: kerbwise [--headless] [--data-dir DIR] [--scene NAME|NUMBER]\n"
         "                [--seconds S | --frames N] [--script FILE]\n"
         "                [--screenshot FILE [--screenshot-at SECONDS]]\n"
         "                [--offline] [--ads SETTINGS] [--consent SETTINGS]\n"
         "                [--frame-time SECONDS] [--size WxH] [--fullscreen]\n"
         "                [--gles] [--no-shadows] [--show-line]\n"
         "       kerbwise --help | --version\n"
         "  --headless        run without a window or sound\n"
         "  --data-dir DIR    keep saved progress and logs in DIR\n"
         "  --scene NAME      start in scene NAME (or build index NUMBER) instead of the splash\n"
         "  --seconds S       stop after S seconds of game time\n"
         "  --frames N        stop after N frames\n"
         "  --script FILE     run an automation script (in the window, or headless)\n"
         "  --screenshot FILE write a PNG of the window and exit\n"
         "  --screenshot-at S when to take it (default 1)\n"
         "  --offline         behave as if there were no internet\n"
         "  --ads SETTINGS    ads service settings, e.g. fill=0.8,latency=0.5\n"
         "  --consent SETTINGS consent service settings, e.g. region=eea\n"
         "  --frame-time S    frame length, 0.0001 to 1 (headless default 1/60); a window run\n"
         "                    given one repeats itself exactly (tests, screenshots)\n"
         "  --size WxH        window size, 320x240 to 16384x16384\n"
         "  --fullscreen      start in fullscreen (F11 toggles)\n"
         "  --gles            draw through OpenGL ES 3.0, as on a phone\n"
         "  --no-shadows      draw without the sun's shadows\n"
         "  --show-line       the saved level's first start shows the ghost of its proof drive\n"
         "  --version         print the version and exit\n"
         "exit status: 0 done, 1 a failed script expectation or a runtime failure (no display,\n"
         "OpenGL too old, no screenshot written), 2 a usage error, 128+N stopped by signal N\n";
}

std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i on to the value, so the loop does not read it as an option. The next argument is
    // taken whatever it looks like: "--scene --offline" asks for a scene named "--offline".
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = "option " + a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--offline") {
      o.offline = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--gles") {
      o.gles = true;
    } else if (a == "--no-shadows") {
      o.shadows = false;
    } else if (a == "--show-line") {
      o.showLine = true;
    } else if (a == "--help" || a == "-h") {
      // Only sets a flag: parsing goes on, so an unknown option after --help is still an error.
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return std::nullopt;
    } else if (a == "--scene") {
      if (!value(o.scene)) return std::nullopt;
    } else if (a == "--script") {
      if (!value(o.script)) return std::nullopt;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return std::nullopt;
    } else if (a == "--ads") {
      if (!value(o.ads)) return std::nullopt;
    } else if (a == "--consent") {
      if (!value(o.consent)) return std::nullopt;
    } else if (a == "--seconds" || a == "--screenshot-at" || a == "--frame-time") {
      if (!value(v)) return std::nullopt;
      const bool frame = a == "--frame-time";
      // The range depends on the option: "--seconds 2" is fine, but "--frame-time 2" is refused
      // with a message giving 0.0001 to 1.
      const float low = frame ? kMinFrameTime : 0.0f, high = frame ? kMaxFrameTime : kMaxRunSeconds;
      const std::optional<float> seconds = ParseSeconds(v, low, high);
      if (!seconds) {
        error = "option " + a + " takes a number of seconds from " + Number(low) + " to " + Number(high) +
                ", not '" + v + "'";
        return std::nullopt;
      }
      const float f = *seconds;
      if (a == "--seconds") o.seconds = f;
      else if (a == "--screenshot-at") o.screenshotAt = f;
      else {
        o.frameTime = f;
        o.frameTimeGiven = true;
      }
    } else if (a == "--frames") {
      long n;
      if (!value(v)) return std::nullopt;
      if (!ToLong(v, n)) {
        error = "option --frames takes a whole number, not '" + v + "'";
        return std::nullopt;
      }
      // Zero counts as given: a headless run then stops before its first frame, a window run after
      // its first update.
      o.frames = n;
    } else if (a == "--size") {
      if (!value(v)) return std::nullopt;
      size_t x = v.find('x');
      long w = 0, h = 0;
      // "1280x720" splits at index 4 into 1280 and 720. A second x stays in the height part, which
      // ToLong refuses. The limits are checked on the long values, so the casts to int below
      // cannot overflow.
      if (x == std::string::npos || !ToLong(v.substr(0, x), w) || !ToLong(v.substr(x + 1), h) || w < kMinWidth ||
          h < kMinHeight || w > kMaxSide || h > kMaxSide) {
        error = "option --size takes WIDTHxHEIGHT of at least 320x240 and at most 16384x16384, not '" + v + "'";
        return std::nullopt;
      }
      o.width = static_cast<int>(w);
      o.height = static_cast<int>(h);
      o.sizeGiven = true;
    } else {
      error = "unknown option '" + a + "'";
      return std::nullopt;
    }
  }
  // Tests whether each was given, not its value, so "--seconds 0 --frames 0" is refused too.
  if (o.seconds && o.frames) {
    error = "give --seconds or --frames, not both";
    return std::nullopt;
  }
  // What only a window can do has no meaning without one.
  if (o.headless) {
    // Each row pairs "was it asked for" with the name to report; shadows is inverted because its
    // option turns it off. With several given, the first row that applies is named.
    const std::pair<bool, const char*> windowOnly[] = {{!o.screenshot.empty(), "--screenshot"},
                                                       {o.sizeGiven, "--size"},
                                                       {o.fullscreen, "--fullscreen"},
                                                       {o.gles, "--gles"},
                                                       {!o.shadows, "--no-shadows"}};
    for (auto& [given, name] : windowOnly)
      if (given) {
        error = std::string(name) + " is for a window and cannot work with --headless";
        return std::nullopt;
      }
  }
  // screenshotAt starts at 1, so its value cannot tell whether the option was given; the arguments
  // are searched instead.
  const bool atGiven = std::find(args.begin(), args.end(), "--screenshot-at") != args.end();
  if (atGiven && o.screenshot.empty()) {
    error = "--screenshot-at needs --screenshot FILE";
    return std::nullopt;
  }
  return o;
}

}  // namespace kw::app
