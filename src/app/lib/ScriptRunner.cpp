/*
 * Runs a text script of one command per line against a live session and turns the result into an
 * exit code. RunSessionScript boots the game and captures its log, RunScript reads the file,
 * RunScriptText numbers the lines, and Script executes them in order through a HeadlessDriver. The
 * first command that returns non-zero ends the script: 1 for an expectation that did not hold, 2
 * for a line that cannot be understood. A stop signal ends it between commands and replaces the
 * code with 128 plus the signal. Commands share the scene, the prefs and a mark in the captured
 * log, so their order matters.
 */
#include "app/lib/ScriptRunner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <vector>

#include "app/lib/ClassPicture.h"
#include "app/lib/CommandLine.h"
#include "app/lib/GameSession.h"
#include "app/lib/StopSignal.h"
#include "app/lib/HeadlessDriver.h"
#include "app/lib/ProofReplay.h"
#include "game/level/ghost/GhostDriver.h"
#include "game/level/run/LevelAttempts.h"
#include "game/state/LevelScenes.h"
#include "game/state/PrefKeys.h"

namespace kw::app {

using namespace kw::engine;

namespace {

// A source line with its number counted from 1, kept together so that messages can quote both.
struct Line {
  int number;
  std::string text;
};

// Splits at spaces and tabs into at most maxWords words. Callers with a fixed count ask for one
// more than they need: "Play 2 x" split with a limit of 3 gives three words, so a check for
// exactly two refuses the surplus.
std::vector<std::string> Words(const std::string& s, size_t maxWords) {
  // The last word takes the rest of the line, so texts may contain spaces.
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i >= s.size()) break;
    // Only the last permitted word loses its trailing blanks and carriage return. Execute splits
    // off the command this way, so its arguments arrive already trimmed.
    if (out.size() + 1 == maxWords) {
      size_t end = s.find_last_not_of(" \t\r");
      out.push_back(s.substr(i, end - i + 1));
      break;
    }
    size_t j = i;
    while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
    out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

// The whole text must be used up, so "2s" is refused. strtof also takes "nan" and "inf", and turns
// "1e99" into infinity, so callers test the range themselves. `out` is written even when the
// result is false.
bool ParseFloat(const std::string& s, float& out) {
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size();
}
// from_chars takes no leading blank or plus sign and reports a number too large for int as an
// error. "12x" is refused because reading stops before the x.
bool ParseInt(const std::string& s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// The state of one script run. Apart from the session itself, what carries over from line to line
// is logMark_, and line_ is there for the messages.
class Script {
 public:
  Script(std::string source, GameSession& session, CaptureSink& log, float frameTime, std::ostream& err)
      : source_(std::move(source)), log_(log), session_(session), driver_(session, frameTime), err_(err) {}

  // line_ points into `lines`, which must therefore outlive the call. The stop test comes after
  // each command, so a command cut short by a signal is still reported if it failed.
  int Run(const std::vector<Line>& lines) {
    for (auto& l : lines) {
      line_ = &l;
      int rc = Execute(l.text);
      if (rc != 0) return rc;
      if (StopRequested()) return 0;  // the caller reports the signal
    }
    return 0;
  }

 private:
  inline static const std::string kSecondsRange = " (a number from 0 to " + std::to_string(long(kMaxRunSeconds)) + ")";

  // Every command that takes seconds reads them here; they become a whole number of
  // frames without overflow.
  bool Seconds(const std::string& text, float& out) const {
    const std::optional<float> s = ParseSeconds(text);
    // The same limit as in StepSeconds, which runs no frames at all beyond it: here such a wait
    // becomes a malformed line instead of passing unnoticed. The frame time is tested first
    // because it is the divisor.
    if (!s || driver_.frameTime() <= 0 || static_cast<double>(*s) / driver_.frameTime() > 1e12) return false;
    out = *s;
    return true;
  }

  // For a line that cannot be carried out as written. Needs line_ set, as Run does before each
  // Execute.
  int Malformed(const std::string& why) {
    err_ << source_ << ":" << line_->number << ": malformed line: " << why << "\n  " << line_->text << "\n";
    return 2;
  }
  // For a well-formed line whose result differs from what the script asked; the code 1 keeps it
  // apart from a malformed line's 2.
  int Failed(const std::string& expected, const std::string& found) {
    err_ << source_ << ":" << line_->number << ": expectation failed\n  " << line_->text << "\n  expected: "
         << expected << "\n  found:    " << found << "\n";
    return 1;
  }

  // Carries out one line and returns 0, 1 or 2. Blank lines and those whose first visible
  // character is # do nothing. The commands that change the scene run a frame before returning, so
  // the next line sees the effect.
  int Execute(const std::string& raw) {
    std::string text = raw;
    size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos || text[first] == '#') return 0;
    auto head = Words(text, 2);
    const std::string& cmd = head[0];
    std::string rest = head.size() > 1 ? head[1] : "";

    if (cmd == "scene") {
      if (rest.empty()) return Malformed("scene needs a NAME");
      // The name is resolved before the load, then compared with the scene that is active one
      // frame later. A load that leaves another scene active fails here rather than in some later
      // command.
      std::string wanted = SceneManager::ResolveName(rest);
      SceneManager::LoadScene(rest);
      driver_.Frame();
      std::string now = SceneManager::GetActiveScene().name;
      if (wanted.empty() || now != wanted) return Failed("scene " + rest + " loaded", "scene " + now);
      return 0;
    }
    if (cmd == "wait") {
      float s;
      if (!Seconds(rest, s)) return Malformed("wait needs SECONDS" + kSecondsRange);
      driver_.StepSeconds(s);
      return 0;
    }
    if (cmd == "frames") {
      int n;
      // Zero is allowed and runs no frames.
      if (!ParseInt(rest, n) || n < 0) return Malformed("frames needs a whole number N");
      driver_.StepFrames(n);
      return 0;
    }
    if (cmd == "press") {
      if (rest.empty()) return Malformed("press needs a NAME");
      auto r = driver_.Press(rest);
      if (r != HeadlessDriver::PressResult::Done) return Failed("a control " + rest + " to press", HeadlessDriver::Describe(r));
      // Press itself runs no frame; this one lets the game respond to the click.
      driver_.Frame();
      return 0;
    }
    if (cmd == "show") {
      // A panel or canvas as its screen shows it (for screenshots of every state).
      if (rest.empty()) return Malformed("show needs a NAME");
      Object* o = driver_.Find(rest);
      if (!o) return Failed("an object " + rest + " to show", "no such object");
      o->SetActive(true);
      driver_.Frame();
      return 0;
    }
    if (cmd == "hold") {
      float s;
      // A name may not contain spaces; the seconds follow it.
      auto parts = Words(rest, 3);
      // The seconds are the second of exactly two words, so a name with a space gives three and is
      // refused.
      if (parts.size() != 2 || !Seconds(parts[1], s)) return Malformed("hold needs NAME SECONDS" + kSecondsRange);
      auto r = driver_.Hold(parts[0], s);
      if (r != HeadlessDriver::PressResult::Done) return Failed("a control " + parts[0] + " to hold", HeadlessDriver::Describe(r));
      return 0;
    }
    if (cmd == "key") {
      auto parts = Words(rest, 3);
      float s;
      if (parts.size() != 2 || !Seconds(parts[1], s)) return Malformed("key needs KEY SECONDS" + kSecondsRange);
      auto key = ParseKeyCode(parts[0]);
      if (!key) return Malformed("unknown key '" + parts[0] + "'");
      driver_.HoldKey(*key, s);
      return 0;
    }
    if (cmd == "drive") {
      // The driving inputs through the kit's input path: g gas, b brake, l left,
      // r right, x gear (pressed at the start), - none.
      auto parts = Words(rest, 3);
      float s;
      if (parts.size() != 2 || !Seconds(parts[1], s)) return Malformed("drive needs INPUTS SECONDS" + kSecondsRange);
      std::vector<KeyCode> held;
      // "gl" holds Up and Left together; "-" alone leaves the list empty, so the time passes with
      // no keys. Gas is Up here whatever the gear, unlike SetProofKeys, which asks the kit for the
      // key.
      for (char c : parts[0]) {
        if (c == 'g') held.push_back(KeyCode::Up);
        else if (c == 'b') held.push_back(KeyCode::Space);
        else if (c == 'l') held.push_back(KeyCode::Left);
        else if (c == 'r') held.push_back(KeyCode::Right);
        else if (c == 'x') held.push_back(KeyCode::R);
        else if (c != '-') return Malformed(std::string("drive: unknown input '") + c + "' (g b l r x -)");
      }
      // Adds one frame for the release: 1 second at 0.02 s a frame is 50 frames with the keys down
      // and one with them up.
      driver_.HoldKeys(held, s);
      return 0;
    }
    if (cmd == "screenshot") {
      if (rest.empty()) return Malformed("screenshot needs a FILE");
      std::string why;
      if (!driver_.Screenshot(rest, why))
        return Failed("a screenshot written to " + rest,
                      why + (driver_.windowed() ? "" : " (a headless run has none: run the script without --headless)"));
      Log::Info("Screenshot written to {0}", rest);
      return 0;
    }
    if (cmd == "screenshot-classes") {
      auto parts = Words(rest, 3);
      if (parts.size() != 2) return Malformed("screenshot-classes needs FILE CLASSES");
      std::string why = driver_.windowed() ? "" : "a headless run has none: run the script without --headless";
      // A headless run has its reason filled in already, so the pictures are not attempted.
      if (!why.empty() || !WriteClassPictures(session_, parts[0], parts[1], why))
        return Failed("pictures written to " + parts[0] + " and " + parts[1], why);
      return 0;
    }
    if (cmd == "place") {
      float share;
      // Written as a negated range so that nan, which fails both comparisons, is refused too.
      if (!ParseFloat(rest, share) || !(share >= 0 && share <= 1)) return Malformed("place needs a SHARE from 0 to 1");
      std::string why;
      if (!PlaceOnProof(share, why)) return Failed("the vehicle placed on its proof drive", why);
      driver_.Frame();
      return 0;
    }
    if (cmd == "pref") return Pref(rest);
    if (cmd == "drive-proof") {
      std::string why;
      ProofRun run = DriveProof(session_, why);
      // A reason means that no drive could be started, so it is tested before the outcome of the
      // run, which would be empty.
      if (!why.empty()) return Failed("a proof drive for the current level", why);
      if (!run.finished)
        return Failed("the proof drive to reach the finish",
                      run.failed ? "the level failed" : "no finish after " + std::to_string(run.steps) + " steps");
      return 0;
    }
    if (cmd == "show-line") {
      // What "Show the line" does, without failing twice first.
      int level = std::max(Prefs::GetInt(game::keys::kLevel), 0);
      // The request goes in before the load, so it already stands when the level starts; the ghost
      // is looked for one frame later.
      game::LevelAttempts::RequestLine(level);
      SceneManager::LoadScene(game::LevelSceneName(level));
      driver_.Frame();
      if (!FindObjectOfType<game::GhostDriver>())
        return Failed("the ghost of level index " + std::to_string(level) + "'s proof drive", "no ghost (the log says why)");
      return 0;
    }
    if (cmd == "expect-log") {
      if (rest.empty()) return Malformed("expect-log needs TEXT");
      auto lines = log_.Lines();
      for (size_t i = logMark_; i < lines.size(); ++i) {
        if (lines[i].text.find(rest) != std::string::npos) {
          // A match moves the mark past everything captured so far, not just past the matching
          // line. With 10 lines and a match at index 3, the next expect-log starts at index 10, so
          // two texts logged by the same command cannot be expected one after the other.
          logMark_ = lines.size();
          return 0;
        }
      }
      std::string last = lines.size() > logMark_ ? lines.back().text : "nothing logged";
      return Failed("a log line containing \"" + rest + "\"", std::to_string(lines.size() - logMark_) +
                                                                   " new lines, the last: " + last);
    }
    if (cmd == "expect-active" || cmd == "expect-inactive") {
      if (rest.empty()) return Malformed(cmd + " needs a NAME");
      Object* o = driver_.Find(rest);
      // An object that is not found counts as inactive, so expect-inactive also holds for
      // something the scene does not have.
      bool active = o && o->activeInHierarchy();
      bool want = cmd == "expect-active";
      if (active != want)
        return Failed(rest + (want ? " active" : " inactive or absent"),
                      o ? (active ? "active" : "inactive") : "no such object");
      return 0;
    }
    if (cmd == "expect-text") {
      auto parts = Words(rest, 2);
      if (parts.size() != 2) return Malformed("expect-text needs NAME TEXT");
      Object* o = driver_.Find(parts[0]);
      Text* t = o ? o->GetComponent<Text>() : nullptr;
      // The object's own text comes first, then one among its children, so a button can be named
      // to check its label.
      if (!t) t = o ? o->GetComponentInChildren<Text>(true) : nullptr;
      if (!t) return Failed(parts[0] + " with a text", o ? "no text on it" : "no such object");
      // The match is exact, spaces within the text included.
      if (t->text != parts[1]) return Failed("\"" + parts[1] + "\"", "\"" + t->text + "\"");
      return 0;
    }
    if (cmd == "expect-scene") {
      if (rest.empty()) return Malformed("expect-scene needs a NAME");
      // Runs no frame and loads nothing: it compares the scene active at this moment.
      std::string now = SceneManager::GetActiveScene().name;
      std::string wanted = SceneManager::ResolveName(rest);
      if (wanted.empty() || wanted != now) return Failed("scene " + rest, "scene " + now);
      return 0;
    }
    return Malformed("unknown command '" + cmd + "'");
  }

  // Writes a pref or compares one with an expected value. The kind is named when setting but
  // worked out from the stored entry when expecting.
  int Pref(const std::string& rest) {
    // The fourth word takes the rest of the line, so "set KEY int 5 6" has the value "5 6", which
    // ParseInt refuses.
    auto w = Words(rest, 4);
    if (w.size() >= 1 && w[0] == "set") {
      if (w.size() != 4) return Malformed("pref set needs KEY int|float VALUE");
      if (w[2] == "int") {
        int v;
        if (!ParseInt(w[3], v)) return Malformed("'" + w[3] + "' is not a whole number");
        Prefs::SetInt(w[1], v);
      } else if (w[2] == "float") {
        float v;
        // The store cannot keep nan or infinity: SQLite has no such value.
        if (!ParseFloat(w[3], v) || !std::isfinite(v)) return Malformed("'" + w[3] + "' is not a finite number");
        Prefs::SetFloat(w[1], v);
      } else {
        return Malformed("pref set takes int or float, not '" + w[2] + "'");
      }
      return 0;
    }
    if (w.size() >= 1 && w[0] == "expect") {
      // Split again with a limit of three, because expect has no kind word and its value comes
      // third.
      auto e = Words(rest, 3);
      if (e.size() != 3) return Malformed("pref expect needs KEY VALUE");
      const std::string& key = e[1];
      if (!Prefs::HasKey(key)) return Failed(key + " = " + e[2], "no entry");
      // An entry holds one kind: an int reads back through GetInt whatever the default,
      // a float reads the default there.
      int iv = Prefs::GetInt(key, 0);
      std::string found;
      bool match;
      // A stored int 7 reads 7 both times and is compared as an int. A stored float 2.5 reads 0
      // and then 1, and the difference sends it to the float branch.
      if (iv == Prefs::GetInt(key, 1)) {
        int want;
        match = ParseInt(e[2], want) && want == iv;
        found = std::to_string(iv);
      } else {
        float fv = Prefs::GetFloat(key);
        float want;
        // The tolerance is 0.000001 for values up to 1 and grows with larger ones: for 250 it is
        // 0.00025.
        match = ParseFloat(e[2], want) && std::abs(want - fv) <= 1e-6f * std::max(1.0f, std::abs(want));
        found = ToText(fv);
      }
      if (!match) return Failed(key + " = " + e[2], found);
      return 0;
    }
    return Malformed("pref takes set or expect");
  }

  std::string source_;
  CaptureSink& log_;
  GameSession& session_;
  HeadlessDriver driver_;
  std::ostream& err_;
  const Line* line_ = nullptr;
  // Index of the first captured log line that expect-log has not yet passed.
  size_t logMark_ = 0;
};

}  // namespace

// Keeps blank and comment lines in the list, so that the numbers in messages match the source. The
// session and the log are borrowed for the length of the call.
int RunScriptText(const std::string& text, const std::string& sourceName, GameSession& session, CaptureSink& log,
                  float frameTime, std::ostream& err) {
  std::vector<Line> lines;
  std::istringstream in(text);
  std::string l;
  int n = 0;
  while (std::getline(in, l)) lines.push_back({++n, l});
  Script script(sourceName, session, log, frameTime, err);
  return script.Run(lines);
}

// Reads the script whole before running any of it; a file that cannot be read gives 2, the same
// code as a malformed line.
int RunScript(const std::string& path, GameSession& session, CaptureSink& log, float frameTime, std::ostream& err) {
  // A script is a small text file; a folder, a device or a pipe is not one.
  constexpr size_t kMaxScriptBytes = 1 << 20;
  std::string why;
  std::optional<std::string> text = ReadRegularFile(path, kMaxScriptBytes, why);
  if (!text) {
    // Tells the reasons apart by how ReadRegularFile's text begins. A reason with any other
    // beginning gets the general message, so a change of wording there loses the specific one.
    if (why.rfind("not a regular file", 0) == 0) err << "kerbwise: script " << path << " is " << why << "\n";
    else if (why.rfind("larger", 0) == 0) err << "kerbwise: script " << path << " is larger than 1 MiB\n";
    else err << "kerbwise: cannot read script " << path << " (" << why << ")\n";
    return 2;
  }
  return RunScriptText(*text, path, session, log, frameTime, err);
}

// Boots the session, runs the script its options name and returns the process's exit code. A
// failed boot gives 2 without reading the script.
int RunSessionScript(GameSession& session, std::ostream& err) {
  CatchStopSignals();
  auto capture = std::make_shared<CaptureSink>();
  // Added before Boot, so expect-log can also find what loading the first scene logs.
  Log::AddSink(capture);
  int rc = session.Boot() ? RunScript(session.options().script, session, *capture, session.options().frameTime, err) : 2;
  Log::RemoveSink(capture);
  // A signal outranks the script's own result, because Run returns 0 when stopped. Signal 15 gives
  // 143.
  if (int signal = StopSignal()) {
    Log::Info("Stopped by signal {0}.", signal);
    return 128 + signal;
  }
  return rc;
}

}  // namespace kw::app
