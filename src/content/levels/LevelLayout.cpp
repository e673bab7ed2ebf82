/*
 * Reads and writes the text files that hold level layouts and their proof drives. ParseLayout
 * walks the text line by line, splits each into words and lets a small reader per line type fill
 * the layout; a bad field throws a LineError, which gains the line number and file name on its way
 * out and leaves as an error string, not an exception. WriteLayout is the reverse and leaves out
 * several fields that equal their defaults, so both sides must share those defaults. LoadLayout
 * and LoadLevels add the files around this, and DecodeInputs and EncodeInputs convert the run text
 * of a drive to one flag byte per step and back.
 */
#include "content/levels/LevelLayout.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>


#include "api/engine/core.h"

namespace kw::content::levels {

namespace {

// A bad line: the message names the field ("pos: expected 3 numbers").
struct LineError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The position of a word is the number of its enumerator: KindOf casts the index to the enum and
// KindName indexes with the enum. Both lists must keep the order of their enums, and a new kind
// needs its word at the matching place.
constexpr const char* kObstacleKinds[] = {"cone", "wall", "block", "bollard", "barrel", "car", "tyre"};
constexpr const char* kPropKinds[] = {"box", "cylinder", "cone", "sphere"};
// The first two words of every layout file. ParseLayout refuses a file whose header differs, so
// changing either constant shuts out the files already written.
constexpr const char* kFormat = "kerbwise-level";
constexpr int kVersion = 1;

// The size of an obstacle whose line has no size field. ObstacleOf starts from it and WriteLayout
// omits a size equal to it, so changing a number here resizes the obstacles in existing files that
// rely on it.
Vector3 DefaultSize(ObstacleKind k) {
  switch (k) {
    case ObstacleKind::Cone: return {1.2f, 2.0f, 1.2f};
    case ObstacleKind::Wall: return {12, 3, 1};
    case ObstacleKind::Block: return {3, 3, 3};
    case ObstacleKind::Bollard: return {0.8f, 3, 0.8f};
    case ObstacleKind::Barrel: return {2, 3, 2};
    case ObstacleKind::Car: return {5.4f, 4.4f, 12.6f};
    case ObstacleKind::Tyre: return {2, 1, 2};
  }
  // Reached only by a value outside the enumerators.
  return {1, 1, 1};
}

// The words of one line after its head, read field by field.
class Fields {
 public:
  // Splits at white space once, up front. The words are views into `line`, so the text must
  // outlive this object and the views it hands out.
  explicit Fields(std::string_view line) {
    size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
      size_t start = i;
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
      if (i > start) words_.push_back(line.substr(start, i - start));
    }
  }
  bool Done() const { return at_ >= words_.size(); }
  std::string_view Word(const char* what) {
    if (Done()) throw LineError(std::string("expected ") + what);
    return words_[at_++];
  }
  // A field name is read like any other word; only the message differs when the line has ended.
  std::string_view Key() { return Word("a field"); }
  // A finite number from -limit to limit (read as a double: a float beyond its range
  // would read as inf).
  float Number(std::string_view key, double limit = kMaxRate) {
    // The word is looked at without moving on; at_ advances only after the checks below have
    // passed.
    if (Done()) throw LineError(std::string(key) + ": expected a number");
    std::string_view w = words_[at_];
    double v = 0;
    auto [end, ec] = engine::ReadDouble(w.data(), w.data() + w.size(), v);
    // Text after the number, as in "12abc", fails on the end pointer. A value too large for a
    // double is let through here so that the next check can report it as out of range, not as no
    // number.
    if ((ec != std::errc() && ec != std::errc::result_out_of_range) || end != w.data() + w.size())
      throw LineError(std::string(key) + ": \"" + std::string(w) + "\" is not a number");
    if (ec == std::errc::result_out_of_range || !std::isfinite(v) || v < -limit || v > limit)
      throw LineError(std::string(key) + ": " + std::string(w) + " is outside " + Limit(-limit) + " to " + Limit(limit));
    ++at_;
    return static_cast<float>(v);
  }
  // `n` numbers, with the message a short list gives.
  void Numbers(std::string_view key, float* out, int n, double limit = kMaxRate) {
    for (int i = 0; i < n; ++i) {
      // Checks the form first, so that too few values, or a field name where a number belongs,
      // gives the message with the expected count. "pos 1 2 rot" stops at "rot" with "pos:
      // expected 3 numbers". A number that is merely out of range passes on to Number, which names
      // the limits.
      if (Done() || !IsNumber(words_[at_]))
        throw LineError(std::string(key) + ": expected " + std::to_string(n) + " numbers");
      out[i] = Number(key, limit);
    }
  }
  Vector3 Vec3(std::string_view key, double limit = kMaxExtent) {
    float v[3];
    Numbers(key, v, 3, limit);
    return {v[0], v[1], v[2]};
  }
  Vector3 Size(std::string_view key) {
    Vector3 s = Vec3(key);
    // Zero is refused as well as negative sides.
    if (!(s.x > 0 && s.y > 0 && s.z > 0)) throw LineError(std::string(key) + ": every side must be above 0");
    return s;
  }
  Color Rgb(std::string_view key, int n) {
    // With n = 3 the alpha stays 1; with n = 4 the fourth number replaces it.
    float v[4] = {0, 0, 0, 1};
    Numbers(key, v, n);
    for (int i = 0; i < n; ++i)
      if (v[i] < 0 || v[i] > 1) throw LineError(std::string(key) + ": colour channels run from 0 to 1");
    return {v[0], v[1], v[2], v[3]};
  }
  // A whole number from `low` to `high`; one that does not fit is refused, never wrapped.
  int Whole(std::string_view key, long long low = -kMaxIndex, long long high = kMaxIndex) {
    if (Done()) throw LineError(std::string(key) + ": expected a whole number");
    std::string_view w = words_[at_];
    long long v = 0;
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if ((ec != std::errc() && ec != std::errc::result_out_of_range) || end != w.data() + w.size())
      throw LineError(std::string(key) + ": expected a whole number");
    // The range is tested on the long long, before the cast to int, so `low` and `high` must
    // themselves fit in an int for the cast to keep the value.
    if (ec == std::errc::result_out_of_range || v < low || v > high)
      throw LineError(std::string(key) + ": " + std::string(w) + " is outside " + std::to_string(low) + " to " +
                      std::to_string(high));
    ++at_;
    return static_cast<int>(v);
  }
  // What is left of the line, from the current word on.
  std::vector<std::string_view> Rest() const { return {words_.begin() + static_cast<long>(at_), words_.end()}; }

 private:
  // Accepts the same words as the form check in Number, out-of-range ones included. The two must
  // stay alike, or Numbers would give the wrong message.
  static bool IsNumber(std::string_view w) {
    double v = 0;
    auto [end, ec] = engine::ReadDouble(w.data(), w.data() + w.size(), v);
    return (ec == std::errc() || ec == std::errc::result_out_of_range) && end == w.data() + w.size();
  }
  static std::string Limit(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
  }
  // Views into the caller's line; at_ is the index of the next unread word.
  std::vector<std::string_view> words_;
  size_t at_ = 0;
};

[[noreturn]] void Unknown(std::string_view key) { throw LineError("unknown field \"" + std::string(key) + "\""); }

// The array reference lets the compiler supply N, so the loop always covers the whole list. The
// comparison is exact, upper and lower case included, and a failure lists every known word.
template <class Kind, size_t N>
Kind KindOf(std::string_view k, const char* const (&names)[N]) {
  for (size_t i = 0; i < N; ++i)
    if (k == names[i]) return static_cast<Kind>(i);
  std::string all;
  for (size_t i = 0; i < N; ++i) all += (i ? ", " : "") + std::string(names[i]);
  throw LineError("unknown kind \"" + std::string(k) + "\" (known: " + all + ")");
}

// An obstacle tag or "Untagged" (a kerb: solid, but touching it is no hit).
std::string Tag(Fields& f) {
  std::string t(f.Word("tag: a tag"));
  if (t != kUntagged && !IsObstacleTag(t))
    throw LineError("tag: \"" + t + "\" is neither an obstacle tag (Barrier, crash, hurdl, ray, cars) nor Untagged");
  return t;
}

// A pose or zone field; false when `key` is neither.
bool PoseField(std::string_view key, Fields& f, Pose& pose, bool& hasPos) {
  // Only a field recognised here has its numbers read. On false nothing more has been taken from
  // the line, so the caller can go on to compare `key` with its own fields.
  if (key == "pos") {
    pose.pos = f.Vec3(key);
    hasPos = true;
    return true;
  }
  if (key == "rot") {
    pose.rot = f.Vec3(key, kMaxAngle);
    return true;
  }
  return false;
}

// Called after the whole line is read, because the fields may come in any order. A position of 0 0
// 0 is valid, which is why a flag records it and not the value.
void NeedPos(bool hasPos) {
  if (!hasPos) throw LineError("pos: missing");
}

// Reads pose and size, starting from the `size` the caller gives as default. One more numeric
// field may be allowed through `extra`; the two pointers go together, since extraValue is written
// whenever that field appears. Thrower lines use this for "power".
Zone ZoneOf(Fields& f, Vector3 size, const char* extra = nullptr, float* extraValue = nullptr) {
  Zone z{{}, size};
  bool hasPos = false;
  while (!f.Done()) {
    std::string_view key = f.Key();
    if (PoseField(key, f, z.pose, hasPos)) continue;
    if (key == "size") z.size = f.Size(key);
    else if (extra && key == extra) *extraValue = f.Number(key);
    else Unknown(key);
  }
  NeedPos(hasPos);
  return z;
}

// Takes every remaining word of the line. It serves both prop lines and the object after "linked"
// in a switch line, which is why "linked" has to be the last field there.
Prop PropOf(Fields& f) {
  Prop p;
  p.kind = KindOf<PropKind>(f.Word("a prop kind"), kPropKinds);
  bool hasPos = false;
  while (!f.Done()) {
    std::string_view key = f.Key();
    if (PoseField(key, f, p.pose, hasPos)) continue;
    if (key == "size") p.size = f.Size(key);
    else if (key == "color") p.color = f.Rgb(key, 3);
    else if (key == "tag") {
      p.tag = Tag(f);
      // For a prop "Untagged" becomes the empty tag, which PropText leaves out. ObstacleOf keeps
      // the word, so there it is written back and stays distinct from an empty tag.
      if (p.tag == kUntagged) p.tag.clear();
    }
    else if (key == "solid") p.solid = f.Whole(key) != 0;
    else if (key == "RotateItAll") {
      float v[4];
      f.Numbers(key, v, 4);
      // The four numbers are x, y, z and speed, in the order PropText writes them.
      p.rotateItAll = RotateItAllValues{v[0], v[1], v[2], v[3]};
    } else if (key == "MathScript") {
      float v[2];
      f.Numbers(key, v, 2);
      if (v[1] <= 0) throw LineError("MathScript: the magnitude must be above 0");
      p.mathScript = MathScriptValues{v[0], v[1]};
    } else if (key == "RotattionScript") p.rotattionScript = true;
    else if (key == "UpDownMovements") p.upDownMovements = true;
    else if (key == "zerpos") p.zerpos = true;
    else Unknown(key);
  }
  NeedPos(hasPos);
  return p;
}

Obstacle ObstacleOf(Fields& f) {
  Obstacle o;
  o.kind = KindOf<ObstacleKind>(f.Word("an obstacle kind"), kObstacleKinds);
  // Set before the fields are read, so a size field overrides it; it depends on the kind, which is
  // therefore the first word after "obstacle".
  o.size = DefaultSize(o.kind);
  bool hasPos = false;
  while (!f.Done()) {
    std::string_view key = f.Key();
    if (PoseField(key, f, o.pose, hasPos)) continue;
    if (key == "size") o.size = f.Size(key);
    else if (key == "tag") o.tag = Tag(f);
    else if (key == "color") o.color = f.Rgb(key, 3);
    else if (key == "fade") o.fade = f.Rgb(key, 4);
    else Unknown(key);
  }
  NeedPos(hasPos);
  return o;
}

// Starts from a fresh Theme, so a field left out keeps the default of that type. Unlike the other
// readers it has no required field.
Theme ThemeOf(Fields& f) {
  Theme t;
  while (!f.Done()) {
    std::string_view key = f.Key();
    if (key == "ground") t.ground = f.Rgb(key, 3);
    else if (key == "surroundings") t.surroundings = f.Rgb(key, 3);
    else if (key == "sky") t.sky = f.Rgb(key, 3);
    else if (key == "fog") t.fog = f.Rgb(key, 3);
    else if (key == "fogDensity") {
      t.fogDensity = f.Number(key);
      if (t.fogDensity < 0) throw LineError("fogDensity: must not be negative");
    } else if (key == "groundSize") {
      float v[2];
      f.Numbers(key, v, 2, kMaxExtent);
      if (v[0] <= 0 || v[1] <= 0) throw LineError("groundSize: both sides must be above 0");
      t.groundSize = {v[0], v[1]};
    } else Unknown(key);
  }
  return t;
}

// The rest of a line after its first word, trimmed.
std::string RestOfLine(std::string_view line, std::string_view head) {
  // Works on the raw line and not on its words, so spacing inside a name or hint survives.
  // EachLine has removed leading blanks, so the first match of `head` is at the start of the line.
  std::string_view r = line.substr(line.find(head) + head.size());
  while (!r.empty() && std::isspace(static_cast<unsigned char>(r.front()))) r.remove_prefix(1);
  while (!r.empty() && std::isspace(static_cast<unsigned char>(r.back()))) r.remove_suffix(1);
  return std::string(r);
}

// Lines of a text, each with its number; blank and comment lines left out.
template <class F>
void EachLine(std::string_view text, F&& each) {
  int number = 0;
  size_t at = 0;
  // The last line counts even without a line break after it. After a final line break `at` equals
  // the text size, which gives one empty line that is skipped.
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    // Counted before blank and comment lines are dropped, so the numbers in messages match what an
    // editor shows.
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    size_t first = line.find_first_not_of(" \t");
    // A # starts a comment only as the first visible character; later in a line it is data, so a
    // name may contain one.
    if (first != std::string_view::npos && line[first] != '#') each(number, line.substr(first));
    if (end == text.size()) break;
    at = end + 1;
  }
}

// Numbers as the files keep them: fixed decimals, no trailing zeros, no "-0".
std::string Num(float v, int decimals) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
  std::string s = buf;
  // Zeros are stripped only behind a decimal point, so 100 printed with no decimals would stay
  // 100. With three decimals 12.5 goes from "12.500" to "12.5", and 3 from "3.000" to "3".
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  // A small negative value such as -0.0001 prints as "-0.000" with three decimals and is stripped
  // to "-0".
  if (s == "-0") s = "0";
  return s;
}
constexpr int kPlaces = 3;       // positions and sizes: 0.001 units
constexpr int kAnglePlaces = 2;  // 0.01 degree
constexpr int kColourPlaces = 3;

// Starts with a blank, as Rgb below does, so the pieces of a line can be joined without
// separators.
std::string V3(const char* key, Vector3 v, int places = kPlaces) {
  return std::string(" ") + key + " " + Num(v.x, places) + " " + Num(v.y, places) + " " + Num(v.z, places);
}
std::string Rgb(const char* key, Color c, bool alpha = false) {
  std::string s = std::string(" ") + key + " " + Num(c.r, kColourPlaces) + " " + Num(c.g, kColourPlaces) + " " +
                  Num(c.b, kColourPlaces);
  if (alpha) s += " " + Num(c.a, kColourPlaces);
  return s;
}
// Exact comparison on purpose narrow: a value that differs from its default at all is written out,
// even if rounding then prints the same digits.
bool Same(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool Same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

std::string PoseText(const Pose& p) {
  std::string s = V3("pos", p.pos);
  // The rotation is left out when it is zero; the position is always written, since the parser
  // demands it.
  if (!Same(p.rot, {})) s += V3("rot", p.rot, kAnglePlaces);
  return s;
}
std::string ZoneText(const Zone& z) { return PoseText(z.pose) + V3("size", z.size); }

std::string PropText(const Prop& p) {
  // A default Prop to compare with, so the omitted size and colour follow the type's own defaults,
  // the ones PropOf starts from.
  Prop d;
  std::string s = std::string(KindName(p.kind)) + PoseText(p.pose);
  if (!Same(p.size, d.size)) s += V3("size", p.size);
  if (!Same(p.color, d.color)) s += Rgb("color", p.color);
  if (!p.tag.empty()) s += " tag " + p.tag;
  if (!p.solid) s += " solid 0";
  if (p.rotateItAll)
    s += " RotateItAll " + Num(p.rotateItAll->x, kPlaces) + " " + Num(p.rotateItAll->y, kPlaces) + " " +
         Num(p.rotateItAll->z, kPlaces) + " " + Num(p.rotateItAll->speed, kPlaces);
  if (p.rotattionScript) s += " RotattionScript";
  if (p.upDownMovements) s += " UpDownMovements";
  if (p.mathScript) s += " MathScript " + Num(p.mathScript->speed, kPlaces) + " " + Num(p.mathScript->magnitude, kPlaces);
  if (p.zerpos) s += " zerpos";
  return s;
}

// One line of text with no line break in it, for names and hints.
std::string OneLine(std::string s) {
  // A line break inside a name would end its line, and ParseLayout would take the remainder for a
  // line of its own.
  for (char& c : s)
    if (c == '\n' || c == '\r') c = ' ';
  return s;
}

// A layout or proof file, read safely (a regular file of at most kMaxLevelFileBytes);
// `why` says what kept it out.
std::optional<std::string> ReadFile(const std::string& path, std::string& why) {
  return ReadRegularFile(path, kMaxLevelFileBytes, why);
}

// At least three digits: 7 gives "007" and 1234 gives "1234".
std::string Padded(int index) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%03d", index);
  return buf;
}

}  // namespace

const LevelLayout* LevelFile::Find(int levelIndex) const {
  // The place in layouts is the distance from firstIndex: with firstIndex 10, level 12 is in slot
  // 2. A slot can exist and be empty, where LoadLevels found a gap or a bad file. The returned
  // pointer lies inside layouts and does not survive a resize of it.
  long slot = static_cast<long>(levelIndex) - firstIndex;
  if (slot < 0 || slot >= static_cast<long>(layouts.size()) || !layouts[slot]) return nullptr;
  return &*layouts[slot];
}

// Every tag returned here is one that IsObstacleTag accepts. The parser does not apply it: an
// obstacle line without a tag field leaves the tag as the type sets it.
const char* DefaultTag(ObstacleKind kind) {
  switch (kind) {
    case ObstacleKind::Cone: return "Barrier";
    case ObstacleKind::Wall: return "crash";
    case ObstacleKind::Block: return "crash";
    case ObstacleKind::Bollard: return "hurdl";
    case ObstacleKind::Barrel: return "hurdl";
    case ObstacleKind::Car: return "cars";
    case ObstacleKind::Tyre: return "ray";
  }
  return "Barrier";
}

// The error message in Tag spells out this same list, so a new tag has to be added in both places.
bool IsObstacleTag(std::string_view tag) {
  return tag == "Barrier" || tag == "crash" || tag == "hurdl" || tag == "ray" || tag == "cars";
}

const char* KindName(ObstacleKind kind) { return kObstacleKinds[static_cast<int>(kind)]; }
const char* KindName(PropKind kind) { return kPropKinds[static_cast<int>(kind)]; }

// Objects are written in the order of their vectors, which ParseLayout restores by appending.
// Proof drives are not part of this text; WriteProofs handles them.
std::string WriteLayout(const LevelLayout& l) {
  std::string out = std::string(kFormat) + " " + std::to_string(kVersion) + "\n";
  out += "index " + std::to_string(l.index) + "\n";
  if (!l.name.empty()) out += "name " + OneLine(l.name) + "\n";
  if (!l.hint.empty()) out += "hint " + OneLine(l.hint) + "\n";
  const Theme& t = l.theme;
  // Fog density gets five decimals because it can be small: 0.00125 would shrink to 0.001 with
  // three.
  out += "theme" + Rgb("ground", t.ground) + Rgb("surroundings", t.surroundings) + Rgb("sky", t.sky) + Rgb("fog", t.fog) +
         " fogDensity " + Num(t.fogDensity, 5) + " groundSize " + Num(t.groundSize.x, kPlaces) + " " +
         Num(t.groundSize.y, kPlaces) + "\n";
  out += "spawn" + PoseText(l.spawn) + "\n";
  out += "finish" + ZoneText(l.finish) + "\n";
  if (!l.course.empty()) out += "course " + OneLine(l.course) + "\n";
  for (const Obstacle& o : l.obstacles) {
    out += std::string("obstacle ") + KindName(o.kind) + PoseText(o.pose);
    if (!Same(o.size, DefaultSize(o.kind))) out += V3("size", o.size);
    if (!o.tag.empty()) out += " tag " + o.tag;
    if (o.color) out += Rgb("color", *o.color);
    if (!Same(o.fade, Obstacle{}.fade)) out += Rgb("fade", o.fade, true);
    out += "\n";
  }
  for (const Prop& p : l.props) out += "prop " + PropText(p) + "\n";
  // Zones always carry their size, so the default sizes in ParseLayout matter only for lines that
  // were written without one.
  for (const Zone& z : l.failZones) out += "failZone" + ZoneText(z) + "\n";
  for (const Checkpoint& c : l.checkpoints) out += "checkpoint" + ZoneText(c.zone) + " indexno " + std::to_string(c.indexno) + "\n";
  for (const Thrower& th : l.throwers) out += "thrower" + ZoneText(th.zone) + " power " + Num(th.power, kPlaces) + "\n";
  for (const SwitchTrigger& s : l.switches) out += "switch" + ZoneText(s.zone) + " linked " + PropText(s.linked) + "\n";
  return out;
}

std::optional<LevelLayout> ParseLayout(std::string_view text, const std::string& file, std::string& error) {
  LevelLayout l;
  bool header = false, index = false, spawn = false, finish = false;
  int counts[6] = {};  // obstacles, props, fail zones, checkpoints, throwers, switches: for messages
  try {
    EachLine(text, [&](int number, std::string_view line) {
      Fields f(line);
      std::string head(f.Word("a line"));
      // The label for messages; counted() extends it from "obstacle" to "obstacle 3", so a mistake
      // can be found by its number too.
      std::string what = head;
      try {
        // The first line that is neither blank nor a comment must be the header, and nothing else
        // is interpreted before it has passed.
        if (!header) {
          if (head != kFormat) throw LineError(std::string("not a level file (its first line is not \"") + kFormat + " " +
                                               std::to_string(kVersion) + "\")");
          if (f.Whole("version") != kVersion) throw LineError("version: this game reads version " + std::to_string(kVersion));
          header = true;
          return;
        }
        auto counted = [&](int k) {
          static constexpr const char* kWhat[] = {"obstacles", "props", "fail zones", "checkpoints", "throwers", "switches"};
          // Checked before the object is read and stored, so a file cannot grow a vector beyond
          // the limit. Obstacles have their own limit; the other five kinds each get kMaxProps.
          const size_t limit = k == 0 ? kMaxObstacles : kMaxProps;
          if (static_cast<size_t>(counts[k]) >= limit)
            throw LineError(std::string("more ") + kWhat[k] + " than the limit of " + std::to_string(limit));
          what += " " + std::to_string(++counts[k]);
        };
        if (head == "index") {
          l.index = f.Whole("index", 0, kMaxIndex);
          index = true;
        } else if (head == "name") {
          l.name = RestOfLine(line, head);
          // Returns at once because free text has no fields to read.
          return;
        } else if (head == "hint") {
          l.hint = RestOfLine(line, head);
          return;
        } else if (head == "course") {
          l.course = RestOfLine(line, head);
          return;
        } else if (head == "theme") {
          l.theme = ThemeOf(f);
        } else if (head == "spawn") {
          bool hasPos = false;
          while (!f.Done()) {
            std::string_view key = f.Key();
            if (!PoseField(key, f, l.spawn, hasPos)) Unknown(key);
          }
          NeedPos(hasPos);
          spawn = true;
        } else if (head == "finish") {
          l.finish = ZoneOf(f, l.finish.size);
          finish = true;
        } else if (head == "obstacle") {
          counted(0);
          l.obstacles.push_back(ObstacleOf(f));
        } else if (head == "prop") {
          counted(1);
          l.props.push_back(PropOf(f));
        } else if (head == "failZone") {
          counted(2);
          l.failZones.push_back(ZoneOf(f, {6, 4, 6}));
        } else if (head == "checkpoint") {
          counted(3);
          Checkpoint c;
          c.zone.size = {6, 4, 6};
          bool hasPos = false;
          while (!f.Done()) {
            std::string_view key = f.Key();
            if (PoseField(key, f, c.zone.pose, hasPos)) continue;
            if (key == "size") c.zone.size = f.Size(key);
            else if (key == "indexno") c.indexno = f.Whole(key);
            else Unknown(key);
          }
          NeedPos(hasPos);
          l.checkpoints.push_back(c);
        } else if (head == "thrower") {
          counted(4);
          Thrower t;
          // The thrower's own size and power are the defaults, kept when the line does not give
          // them.
          t.zone = ZoneOf(f, t.zone.size, "power", &t.power);
          l.throwers.push_back(t);
        } else if (head == "switch") {
          counted(5);
          SwitchTrigger s;
          s.zone.size = {6, 4, 6};
          bool hasPos = false, linked = false;
          while (!f.Done()) {
            std::string_view key = f.Key();
            if (PoseField(key, f, s.zone.pose, hasPos)) continue;
            if (key == "size") {
              s.zone.size = f.Size(key);
            } else if (key == "linked") {
              // PropOf reads to the end of the line, so a "pos" after "linked" belongs to the
              // linked object. The switch's own pos and size must stand before it, as WriteLayout
              // puts them.
              s.linked = PropOf(f);
              linked = true;
            } else {
              Unknown(key);
            }
          }
          NeedPos(hasPos);
          if (!linked) throw LineError("linked: missing (the object the switch turns on)");
          l.switches.push_back(s);
        } else {
          throw LineError("unknown line \"" + head + "\"");
        }
      } catch (const LineError& e) {
        // Caught inside the loop because only here are the line number and label known; the outer
        // handler adds the file name.
        throw LineError("line " + std::to_string(number) + " (" + what + "): " + e.what());
      }
    });
    if (!header) throw LineError("empty: not a level file");
    if (!index) throw LineError("index: missing");
    if (!spawn) throw LineError("spawn: missing (every layout needs its Spawn_Point)");
    if (!finish) throw LineError("finish: missing (every layout needs its Finish_Point)");
  } catch (const LineError& e) {
    error = file + ": " + e.what();
    return std::nullopt;
  }
  return l;
}

std::string WriteProofs(const std::vector<ProofDrive>& proofs) {
  std::string out;
  for (const ProofDrive& p : proofs) out += "vehicle " + std::to_string(p.vehicle) + " " + p.inputs + "\n";
  return out;
}

// An empty text is valid and gives an empty list. One bad line rejects the whole file.
std::optional<std::vector<ProofDrive>> ParseProofs(std::string_view text, const std::string& file, std::string& error) {
  std::vector<ProofDrive> out;
  size_t steps = 0;  // of all the drives together
  try {
    EachLine(text, [&](int number, std::string_view line) {
      try {
        Fields f(line);
        if (f.Word("vehicle") != "vehicle") throw LineError("expected \"vehicle N INPUTS\"");
        ProofDrive d;
        d.vehicle = f.Whole("vehicle", 0, 1000);
        // The words are joined again with single blanks, so positions in DecodeInputs messages
        // count from the start of this text and not of the line.
        for (std::string_view w : f.Rest()) d.inputs += (d.inputs.empty() ? "" : " ") + std::string(w);
        std::string err;
        if (d.inputs.empty()) throw LineError("inputs: missing");
        if (out.size() >= kMaxProofDrives)
          throw LineError("more proof drives than the limit of " + std::to_string(kMaxProofDrives));
        // Each drive may use only what the earlier ones left of the common budget. DecodeInputs
        // never returns more than its limit, so the subtraction cannot go below zero. The result
        // serves only as a check and a count; the drive keeps its text.
        auto decoded = DecodeInputs(d.inputs, &err, kMaxProofSteps - steps);
        if (!decoded) {
          // Recognises the limit message by its opening words, so the wording in DecodeInputs must
          // keep starting with "more than". For the first drive the original message is already
          // right, as the whole budget was its own.
          if (steps > 0 && err.rfind("more than", 0) == 0)
            throw LineError("inputs: the proof drives together take more than " + std::to_string(kMaxProofSteps) + " steps");
          throw LineError("inputs: " + err);
        }
        steps += decoded->size();
        out.push_back(std::move(d));
      } catch (const LineError& e) {
        throw LineError("line " + std::to_string(number) + ": " + e.what());
      }
    });
  } catch (const LineError& e) {
    error = file + ": " + e.what();
    return std::nullopt;
  }
  return out;
}

// Rounds a layout to what its file would hold by writing and parsing it in memory: a position of
// 1.23456 comes back as 1.235. Whoever tests the result tests the same numbers a later load will
// give.
LevelLayout Quantized(const LevelLayout& layout) {
  std::string error;
  std::optional<LevelLayout> q = ParseLayout(WriteLayout(layout), "quantized", error);
  if (!q) return layout;  // cannot happen for a layout the writer wrote
  // The layout text has no proof drives, so the parsed copy lacks them.
  q->proofDrives = layout.proofDrives;
  return *q;
}

std::string LayoutFileName(const std::string& dir, int levelIndex) {
  return dir + "/layouts/" + Padded(levelIndex) + ".level";
}
std::string ProofFileName(const std::string& dir, int levelIndex) {
  return dir + "/proofs/" + Padded(levelIndex) + ".proof";
}

std::optional<LevelLayout> LoadLayout(const std::string& dir, int levelIndex, bool proofs, std::string& error) {
  std::string path = LayoutFileName(dir, levelIndex);
  engine::FetchShippedFile(path);  // on platforms that bring level files on demand
  std::string why;
  std::optional<std::string> text = ReadFile(path, why);
  if (!text) {
    error = path + ": cannot be read (" + why + ")";
    return std::nullopt;
  }
  std::optional<LevelLayout> l = ParseLayout(*text, path, error);
  if (!l) return l;
  // Catches a file saved or copied under another level's name, which would otherwise play as the
  // wrong level.
  if (l->index != levelIndex) {
    error = path + ": holds level index " + std::to_string(l->index) + ", not " + std::to_string(levelIndex);
    return std::nullopt;
  }
  // Without `proofs` the proof file is not touched, so a missing or bad one does not stop the
  // level from loading.
  if (!proofs) return l;
  std::string proofPath = ProofFileName(dir, levelIndex);
  engine::FetchShippedFile(proofPath);
  // Every written layout has its proof file (empty where it has no drives): one that is
  // missing is lost data, never a level without proofs.
  std::optional<std::string> proofText = ReadFile(proofPath, why);
  if (!proofText) {
    error = proofPath + ": cannot be read (" + why + ")";
    return std::nullopt;
  }
  auto drives = ParseProofs(*proofText, proofPath, error);
  if (!drives) return std::nullopt;
  l->proofDrives = std::move(*drives);
  return l;
}

LevelFile LoadLevels(const std::string& dir, std::string_view scene, int first, int last, bool proofs) {
  LevelFile out;
  out.dir = dir;
  out.scene = std::string(scene);
  out.firstIndex = first;
  for (int i = first; i <= last; ++i) {
    std::string error;
    std::optional<LevelLayout> l = LoadLayout(dir, i, proofs, error);
    // Tells an absent level from a bad one: absent is passed over in silence, while a layout that
    // exists but fails, also through its proofs, is reported. Asked after LoadLayout, which may
    // first have had to fetch the file.
    if (!l && !std::filesystem::exists(LayoutFileName(dir, i))) continue;  // not part of this folder
    // Grows up to this level and leaves empty slots for the gaps. With first = 1 and files for 1
    // and 3, the third round resizes to 3 and slot 1 stays empty. A bad file also keeps its empty
    // slot, so later levels do not shift.
    out.layouts.resize(static_cast<size_t>(i - first + 1));
    if (l) out.layouts.back() = std::move(l);
    else out.errors.push_back(error);
  }
  return out;
}

bool WriteLevels(const std::string& dir, const LevelFile& file, std::string& error) {
  // Passing ec keeps these calls from throwing; a folder that could not be made shows up below,
  // when its file cannot be opened.
  std::error_code ec;
  std::filesystem::create_directories(dir + "/layouts", ec);
  std::filesystem::create_directories(dir + "/proofs", ec);
  for (const auto& slot : file.layouts) {
    if (!slot) continue;
    // Names come from the layout's own index, not from its slot. The proof file is written even
    // when there are no drives, since LoadLayout treats a missing one as an error.
    for (auto [path, text] : {std::pair{LayoutFileName(dir, slot->index), WriteLayout(*slot)},
                              std::pair{ProofFileName(dir, slot->index), WriteProofs(slot->proofDrives)}}) {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << text;
      // Also true when the file could not be opened, because the stream then stays failed. Files
      // written before the failure remain on disk.
      if (!out.flush()) {
        error = path + ": cannot be written";
        return false;
      }
    }
  }
  return true;
}

namespace {
std::string& AssetsOverride() {
  // A static inside the function is built at first use, so the setter works however early it is
  // called.
  static std::string dir;
  return dir;
}
}  // namespace

void SetAssetsDir(std::string dir) { AssetsOverride() = std::move(dir); }

std::string LevelsDir() {
  namespace fs = std::filesystem;
  // Asked on each call, so a new SetAssetsDir takes effect for the next lookup; an empty one
  // returns to the search below.
  if (!AssetsOverride().empty()) return (fs::path(AssetsOverride()) / "levels").string();
  // Never the working folder: whatever lies there is not the game's. A binary of the
  // build tree reads the sources' assets, by the path the build recorded; any other is
  // installed and reads its prefix (bin/../share/kerbwise, as packaging/ installs it),
  // so an installed game never reads a source tree either.
  std::error_code ec;
#if defined(KW_WEB_ASSETS) && defined(KW_SOURCE_ASSETS)
  // The browser build: under node the machine's own files hold the sources' assets; in a
  // page, the server's folder does, each file fetched when first opened.
  if (fs::is_directory(KW_SOURCE_ASSETS, ec)) return (fs::path(KW_SOURCE_ASSETS) / "levels").string();
  return (fs::path(KW_WEB_ASSETS) / "levels").string();
#endif
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
#if defined(KW_BUILD_TREE) && defined(KW_SOURCE_ASSETS)
  // The closing slash keeps a neighbour such as /src/build2 from matching the tree /src/build.
  const std::string tree = fs::path(KW_BUILD_TREE).lexically_normal().string() + "/";
  // Also taken when the path of the running program cannot be read.
  if (ec || exe.lexically_normal().string().rfind(tree, 0) == 0) return (fs::path(KW_SOURCE_ASSETS) / "levels").string();
#endif
  // Drops the program name and its folder: /usr/bin/game leads to /usr/share/kerbwise/levels.
  return (exe.parent_path().parent_path() / "share/kerbwise/levels").string();
}

// Expands runs of a step count followed by input letters: "3xg 2-" gives shift with gas, gas, gas,
// then two steps with nothing. `error` may be null. Text without runs gives an empty list, not a
// failure.
std::optional<std::vector<uint8_t>> DecodeInputs(std::string_view runs, std::string* error, size_t maxSteps) {
  std::vector<uint8_t> steps;
  size_t i = 0;
  auto fail = [&](const std::string& what) -> std::optional<std::vector<uint8_t>> {
    if (error) *error = what;
    return std::nullopt;
  };
  while (i < runs.size()) {
    if (std::isspace(static_cast<unsigned char>(runs[i]))) {
      ++i;
      continue;
    }
    size_t start = i;
    long count = 0;
    while (i < runs.size() && std::isdigit(static_cast<unsigned char>(runs[i]))) {
      count = count * 10 + (runs[i] - '0');
      // Tested after every digit, so a long row of digits stops here before `count` can overflow.
      if (count > 1000000) return fail("run at " + std::to_string(start) + " is too long");
      ++i;
    }
    if (i == start || count == 0) return fail("run at " + std::to_string(start) + " has no step count");
    uint8_t flags = 0;
    bool any = false;
    while (i < runs.size() && !std::isspace(static_cast<unsigned char>(runs[i]))) {
      switch (runs[i]) {
        case 'g': flags |= kGas; break;
        case 'b': flags |= kBrake; break;
        case 'l': flags |= kLeft; break;
        case 'r': flags |= kRight; break;
        case 'x': flags |= kShift; break;
        // Sets no flag but still counts as an input, which is how a run of idle steps is told from
        // a run whose letters were forgotten.
        case '-': break;
        default: return fail(std::string("unknown input '") + runs[i] + "' at " + std::to_string(i));
      }
      any = true;
      ++i;
    }
    if (!any) return fail("run at " + std::to_string(start) + " has no inputs (use - for none)");
    // Compares with the room left before anything is added, so steps never exceeds maxSteps and
    // the subtraction cannot wrap.
    if (static_cast<size_t>(count) > maxSteps - steps.size())
      return fail("more than " + std::to_string(maxSteps) + " steps (run at " + std::to_string(start) + ")");
    // Shift is a single press: only the first step of a run has it, the others get the same flags
    // without it.
    for (long k = 0; k < count; ++k) steps.push_back(k == 0 ? flags : static_cast<uint8_t>(flags & ~kShift));
  }
  return steps;
}

// The inverse of DecodeInputs for the steps it yields: shift with gas, gas, gas becomes "3xg"
// again. The letters come out in a fixed order, so "2gx" is rewritten as "2xg".
std::string EncodeInputs(const std::vector<uint8_t>& steps) {
  std::string out;
  auto flagText = [](uint8_t f) {
    std::string s;
    if (f & kShift) s += 'x';
    if (f & kGas) s += 'g';
    if (f & kBrake) s += 'b';
    if (f & kLeft) s += 'l';
    if (f & kRight) s += 'r';
    return s.empty() ? std::string("-") : s;
  };
  size_t i = 0;
  while (i < steps.size()) {
    // Two steps in a row that both have shift end up in separate runs, because the second differs
    // from `rest`; merging them would lose a press.
    uint8_t f = steps[i];
    size_t n = 1;
    // A shift only starts a run; the steps after it carry the same inputs without it.
    uint8_t rest = static_cast<uint8_t>(f & ~kShift);
    while (i + n < steps.size() && steps[i + n] == rest) ++n;
    if (!out.empty()) out += ' ';
    out += std::to_string(n) + flagText(f);
    i += n;
  }
  return out;
}

}  // namespace kw::content::levels
