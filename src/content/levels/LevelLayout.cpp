#include "content/levels/LevelLayout.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace kw::content::levels {

namespace {

using nlohmann::json;

// A bad entry: `where` is its path inside the layout ("obstacles[2].pos").
struct EntryError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string Join(const std::string& where, const std::string& key) { return where.empty() ? key : where + "." + key; }

// A finite number from `low` to `high` (a float beyond its range would read as inf).
float Number(const json& v, const std::string& where, double low = -kMaxRate, double high = kMaxRate) {
  if (!v.is_number()) throw EntryError(where + ": expected a number");
  const double d = v.get<double>();
  if (!std::isfinite(d) || d < low || d > high)
    throw EntryError(where + ": " + v.dump() + " is outside " + json(low).dump() + " to " + json(high).dump());
  return static_cast<float>(d);
}

// A whole number from `low` to `high`.
int Whole(const json& v, const std::string& where, long long low, long long high) {
  if (!v.is_number_integer()) throw EntryError(where + ": expected a whole number");
  const long long n = v.is_number_unsigned() && v.get<unsigned long long>() > static_cast<unsigned long long>(high)
                          ? high + 1
                          : v.get<long long>();
  if (n < low || n > high)
    throw EntryError(where + ": " + v.dump() + " is outside " + std::to_string(low) + " to " + std::to_string(high));
  return static_cast<int>(n);
}

const json* Member(const json& obj, const char* key) {
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

void CheckObject(const json& v, const std::string& where) {
  if (!v.is_object()) throw EntryError(where + ": expected an object");
}

float OptNumber(const json& obj, const char* key, float fallback, const std::string& where) {
  const json* v = Member(obj, key);
  return v ? Number(*v, Join(where, key)) : fallback;
}

Vector3 Vec3(const json& v, const std::string& where, float limit) {
  if (!v.is_array() || v.size() != 3) throw EntryError(where + ": expected 3 numbers");
  return {Number(v[0], where + "[0]", -limit, limit), Number(v[1], where + "[1]", -limit, limit),
          Number(v[2], where + "[2]", -limit, limit)};
}

Vector3 OptVec3(const json& obj, const char* key, Vector3 fallback, const std::string& where) {
  const json* v = Member(obj, key);
  return v ? Vec3(*v, Join(where, key), std::string_view(key) == "rot" ? kMaxAngle : kMaxExtent) : fallback;
}

Vector3 OptSize(const json& obj, Vector3 fallback, const std::string& where) {
  Vector3 s = OptVec3(obj, "size", fallback, where);
  if (!(s.x > 0 && s.y > 0 && s.z > 0)) throw EntryError(Join(where, "size") + ": every side must be above 0");
  return s;
}

Color ColorOf(const json& v, const std::string& where) {
  if (!v.is_array() || (v.size() != 3 && v.size() != 4)) throw EntryError(where + ": expected 3 or 4 numbers");
  for (const json& ch : v)
    if (ch.is_number() && !(ch.get<double>() >= 0 && ch.get<double>() <= 1))
      throw EntryError(where + ": colour channels run from 0 to 1");
  return {Number(v[0], where + "[0]", 0, 1), Number(v[1], where + "[1]", 0, 1), Number(v[2], where + "[2]", 0, 1),
          v.size() == 4 ? Number(v[3], where + "[3]", 0, 1) : 1.0f};
}

Color OptColor(const json& obj, const char* key, Color fallback, const std::string& where) {
  const json* v = Member(obj, key);
  return v ? ColorOf(*v, Join(where, key)) : fallback;
}

bool OptBool(const json& obj, const char* key, bool fallback, const std::string& where) {
  const json* v = Member(obj, key);
  if (!v) return fallback;
  if (!v->is_boolean()) throw EntryError(Join(where, key) + ": expected true or false");
  return v->get<bool>();
}

std::string OptString(const json& obj, const char* key, const std::string& where) {
  const json* v = Member(obj, key);
  if (!v) return {};
  if (!v->is_string()) throw EntryError(Join(where, key) + ": expected a text");
  return v->get<std::string>();
}

Pose PoseOf(const json& obj, const std::string& where, bool posRequired) {
  if (posRequired && !Member(obj, "pos")) throw EntryError(Join(where, "pos") + ": missing");
  return {OptVec3(obj, "pos", {}, where), OptVec3(obj, "rot", {}, where)};
}

Zone ZoneOf(const json& obj, Vector3 defaultSize, const std::string& where) {
  CheckObject(obj, where);
  return {PoseOf(obj, where, true), OptSize(obj, defaultSize, where)};
}

constexpr const char* kObstacleKinds[] = {"cone", "wall", "block", "bollard", "barrel", "car", "tyre"};
constexpr const char* kPropKinds[] = {"box", "cylinder", "cone", "sphere"};

template <class Kind, size_t N>
Kind KindOf(const json& obj, const char* const (&names)[N], Kind fallback, const std::string& where) {
  std::string k = OptString(obj, "kind", where);
  if (k.empty()) return fallback;
  for (size_t i = 0; i < N; ++i)
    if (k == names[i]) return static_cast<Kind>(i);
  std::string all;
  for (size_t i = 0; i < N; ++i) all += (i ? ", " : "") + std::string(names[i]);
  throw EntryError(Join(where, "kind") + ": unknown kind \"" + k + "\" (known: " + all + ")");
}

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
  return {1, 1, 1};
}

Obstacle ObstacleOf(const json& obj, const std::string& where) {
  CheckObject(obj, where);
  Obstacle o;
  o.kind = KindOf(obj, kObstacleKinds, ObstacleKind::Cone, where);
  o.pose = PoseOf(obj, where, true);
  o.size = OptSize(obj, DefaultSize(o.kind), where);
  o.tag = OptString(obj, "tag", where);
  if (!o.tag.empty() && !IsObstacleTag(o.tag))
    throw EntryError(Join(where, "tag") + ": \"" + o.tag + "\" is not an obstacle tag (Barrier, crash, hurdl, ray, cars)");
  if (Member(obj, "color")) o.color = OptColor(obj, "color", {}, where);
  o.fade = OptColor(obj, "fade", o.fade, where);
  return o;
}

Prop PropOf(const json& obj, const std::string& where) {
  CheckObject(obj, where);
  Prop p;
  p.kind = KindOf(obj, kPropKinds, PropKind::Box, where);
  p.pose = PoseOf(obj, where, true);
  p.size = OptSize(obj, p.size, where);
  p.color = OptColor(obj, "color", p.color, where);
  p.tag = OptString(obj, "tag", where);
  if (!p.tag.empty() && p.tag != "Untagged" && !IsObstacleTag(p.tag))
    throw EntryError(Join(where, "tag") + ": \"" + p.tag + "\" is not an obstacle tag");
  p.solid = OptBool(obj, "solid", true, where);
  if (const json* r = Member(obj, "RotateItAll")) {
    std::string w = Join(where, "RotateItAll");
    CheckObject(*r, w);
    RotateItAllValues v;
    p.rotateItAll = RotateItAllValues{OptNumber(*r, "x", v.x, w), OptNumber(*r, "y", v.y, w),
                                      OptNumber(*r, "z", v.z, w), OptNumber(*r, "speed", v.speed, w)};
  }
  if (const json* m = Member(obj, "MathScript")) {
    std::string w = Join(where, "MathScript");
    CheckObject(*m, w);
    MathScriptValues v;
    v.speed = OptNumber(*m, "speed", v.speed, w);
    v.magnitude = OptNumber(*m, "magnitude", v.magnitude, w);
    if (v.magnitude <= 0) throw EntryError(w + ".magnitude: must be above 0");
    p.mathScript = v;
  }
  p.rotattionScript = OptBool(obj, "RotattionScript", false, where);
  p.upDownMovements = OptBool(obj, "UpDownMovements", false, where);
  p.zerpos = OptBool(obj, "zerpos", false, where);
  return p;
}

template <class T, class F>
std::vector<T> ListOf(const json& layout, const char* key, size_t limit, F&& each) {
  std::vector<T> out;
  const json* list = Member(layout, key);
  if (!list) return out;
  if (!list->is_array()) throw EntryError(std::string(key) + ": expected a list");
  if (list->size() > limit)
    throw EntryError(std::string(key) + ": " + std::to_string(list->size()) + " entries, more than the limit of " +
                     std::to_string(limit));
  for (size_t i = 0; i < list->size(); ++i) out.push_back(each((*list)[i], std::string(key) + "[" + std::to_string(i) + "]"));
  return out;
}

LevelLayout LayoutOf(const json& obj, int index) {
  CheckObject(obj, "layout");
  LevelLayout l;
  l.index = index;
  l.name = OptString(obj, "name", "");
  l.hint = OptString(obj, "hint", "");
  if (const json* t = Member(obj, "theme")) {
    CheckObject(*t, "theme");
    Theme d;
    l.theme.ground = OptColor(*t, "ground", d.ground, "theme");
    l.theme.surroundings = OptColor(*t, "surroundings", d.surroundings, "theme");
    l.theme.sky = OptColor(*t, "sky", d.sky, "theme");
    l.theme.fog = OptColor(*t, "fog", d.fog, "theme");
    l.theme.fogDensity = OptNumber(*t, "fogDensity", d.fogDensity, "theme");
    if (l.theme.fogDensity < 0) throw EntryError("theme.fogDensity: must not be negative");
    if (const json* g = Member(*t, "groundSize")) {
      if (!g->is_array() || g->size() != 2) throw EntryError("theme.groundSize: expected 2 numbers");
      l.theme.groundSize = {Number((*g)[0], "theme.groundSize[0]", 0, kMaxExtent),
                            Number((*g)[1], "theme.groundSize[1]", 0, kMaxExtent)};
      if (l.theme.groundSize.x <= 0 || l.theme.groundSize.y <= 0)
        throw EntryError("theme.groundSize: both sides must be above 0");
    }
  }
  const json* spawn = Member(obj, "spawn");
  if (!spawn) throw EntryError("spawn: missing (every layout needs its Spawn_Point)");
  CheckObject(*spawn, "spawn");
  l.spawn = PoseOf(*spawn, "spawn", true);
  const json* finish = Member(obj, "finish");
  if (!finish) throw EntryError("finish: missing (every layout needs its Finish_Point)");
  l.finish = ZoneOf(*finish, l.finish.size, "finish");

  l.obstacles = ListOf<Obstacle>(obj, "obstacles", kMaxObstacles, ObstacleOf);
  l.props = ListOf<Prop>(obj, "props", kMaxProps, PropOf);
  l.failZones = ListOf<Zone>(obj, "failZones", kMaxProps,
                             [](const json& v, const std::string& w) { return ZoneOf(v, {6, 4, 6}, w); });
  l.checkpoints = ListOf<Checkpoint>(obj, "checkpoints", kMaxProps, [](const json& v, const std::string& w) {
    Checkpoint c{ZoneOf(v, {6, 4, 6}, w), 0};
    if (const json* n = Member(v, "indexno")) c.indexno = Whole(*n, w + ".indexno", -kMaxIndex, kMaxIndex);
    return c;
  });
  l.throwers = ListOf<Thrower>(obj, "throwers", kMaxProps, [](const json& v, const std::string& w) {
    return Thrower{ZoneOf(v, {4, 0.4f, 4}, w), OptNumber(v, "power", 10, w)};
  });
  l.switches = ListOf<SwitchTrigger>(obj, "switches", kMaxProps, [](const json& v, const std::string& w) {
    SwitchTrigger s{ZoneOf(v, {6, 4, 6}, w), {}};
    const json* linked = Member(v, "linked");
    if (!linked) throw EntryError(w + ".linked: missing (the object the switch turns on)");
    s.linked = PropOf(*linked, w + ".linked");
    return s;
  });
  size_t steps = 0;  // of all the layout's proof drives together
  l.proofDrives = ListOf<ProofDrive>(obj, "proofDrives", kMaxProofDrives, [&](const json& v, const std::string& w) {
    CheckObject(v, w);
    ProofDrive d;
    if (const json* veh = Member(v, "vehicle")) d.vehicle = Whole(*veh, w + ".vehicle", 0, 1000);
    d.inputs = OptString(v, "inputs", w);
    std::string err;
    auto decoded = DecodeInputs(d.inputs, &err, kMaxProofSteps - steps);
    if (!decoded) {
      if (steps > 0 && err.rfind("more than", 0) == 0)
        throw EntryError(w + ".inputs: the proof drives together take more than " + std::to_string(kMaxProofSteps) +
                         " steps");
      throw EntryError(w + ".inputs: " + err);
    }
    steps += decoded->size();
    return d;
  });
  return l;
}

json Arr(Vector3 v) { return json::array({v.x, v.y, v.z}); }
json Arr(Color c, bool alpha = false) {
  return alpha ? json::array({c.r, c.g, c.b, c.a}) : json::array({c.r, c.g, c.b});
}
json PoseJson(const Pose& p) {
  json j{{"pos", Arr(p.pos)}};
  if (p.rot.x != 0 || p.rot.y != 0 || p.rot.z != 0) j["rot"] = Arr(p.rot);
  return j;
}
json ZoneJson(const Zone& z) {
  json j = PoseJson(z.pose);
  j["size"] = Arr(z.size);
  return j;
}
json PropJson(const Prop& p) {
  json j = PoseJson(p.pose);
  j["kind"] = KindName(p.kind);
  j["size"] = Arr(p.size);
  j["color"] = Arr(p.color);
  if (!p.tag.empty()) j["tag"] = p.tag;
  if (!p.solid) j["solid"] = false;
  if (p.rotateItAll)
    j["RotateItAll"] = {{"x", p.rotateItAll->x}, {"y", p.rotateItAll->y}, {"z", p.rotateItAll->z},
                        {"speed", p.rotateItAll->speed}};
  if (p.rotattionScript) j["RotattionScript"] = true;
  if (p.upDownMovements) j["UpDownMovements"] = true;
  if (p.mathScript) j["MathScript"] = {{"speed", p.mathScript->speed}, {"magnitude", p.mathScript->magnitude}};
  if (p.zerpos) j["zerpos"] = true;
  return j;
}

}  // namespace

const LevelLayout* LevelFile::Find(int levelIndex) const {
  long slot = static_cast<long>(levelIndex) - firstIndex;
  if (slot < 0 || slot >= static_cast<long>(layouts.size()) || !layouts[slot]) return nullptr;
  return &*layouts[slot];
}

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

bool IsObstacleTag(std::string_view tag) {
  return tag == "Barrier" || tag == "crash" || tag == "hurdl" || tag == "ray" || tag == "cars";
}

const char* KindName(ObstacleKind kind) { return kObstacleKinds[static_cast<int>(kind)]; }
const char* KindName(PropKind kind) { return kPropKinds[static_cast<int>(kind)]; }

LevelFile ParseLevelFile(std::string_view text, const std::string& file) {
  LevelFile out;
  out.file = file;
  json doc;
  try {
    doc = json::parse(text.begin(), text.end());
  } catch (const json::exception& e) {
    out.errors.push_back(file + ": not valid JSON: " + e.what());
    return out;
  }
  if (!doc.is_object()) {
    out.errors.push_back(file + ": expected an object with \"layouts\"");
    return out;
  }
  try {
    out.scene = OptString(doc, "scene", "");
    if (const json* first = Member(doc, "firstIndex")) out.firstIndex = Whole(*first, "firstIndex", 0, kMaxIndex);
  } catch (const EntryError& e) {
    out.errors.push_back(file + ": " + e.what());
    return out;
  }
  const json* list = Member(doc, "layouts");
  if (!list || !list->is_array()) {
    out.errors.push_back(file + ": \"layouts\": expected a list of layouts");
    return out;
  }
  if (list->size() > kMaxLayouts) {
    out.errors.push_back(file + ": \"layouts\": " + std::to_string(list->size()) + " layouts, more than the limit of " +
                         std::to_string(kMaxLayouts));
    return out;
  }
  for (size_t i = 0; i < list->size(); ++i) {
    const json& entry = (*list)[i];
    int index = out.firstIndex + static_cast<int>(i);
    std::string name = "layout " + std::to_string(i);
    try {
      if (entry.is_object()) {
        if (const json* n = Member(entry, "index")) index = Whole(*n, "index", 0, kMaxIndex);
      }
      name += " (index " + std::to_string(index) + ")";
      if (index < out.firstIndex || index > out.firstIndex + 1000)
        throw EntryError("index: " + std::to_string(index) + " does not belong to this file (first index " +
                         std::to_string(out.firstIndex) + ")");
      LevelLayout l = LayoutOf(entry, index);
      size_t slot = static_cast<size_t>(index - out.firstIndex);
      if (slot >= out.layouts.size()) out.layouts.resize(slot + 1);
      if (out.layouts[slot]) throw EntryError("index: " + std::to_string(index) + " appears twice");
      out.layouts[slot] = std::move(l);
    } catch (const EntryError& e) {
      out.errors.push_back(file + ": " + name + ": " + e.what());
    } catch (const json::exception& e) {
      out.errors.push_back(file + ": " + name + ": " + e.what());
    }
  }
  return out;
}

LevelFile LoadLevelFile(const std::string& path) {
  std::string why;
  std::optional<std::string> text = ReadRegularFile(path, kMaxLevelFileBytes, why);
  if (!text) {
    LevelFile out;
    out.file = path;
    out.errors.push_back(path + ": cannot be read (" + why + ")");
    return out;
  }
  return ParseLevelFile(*text, path);
}

std::string WriteLevelFile(const LevelFile& file) {
  json doc{{"scene", file.scene}, {"firstIndex", file.firstIndex}, {"layouts", json::array()}};
  for (const auto& slot : file.layouts) {
    if (!slot) continue;
    const LevelLayout& l = *slot;
    json j{{"index", l.index}};
    if (!l.name.empty()) j["name"] = l.name;
    if (!l.hint.empty()) j["hint"] = l.hint;
    j["theme"] = {{"ground", Arr(l.theme.ground)},
                  {"surroundings", Arr(l.theme.surroundings)},
                  {"sky", Arr(l.theme.sky)},
                  {"fog", Arr(l.theme.fog)},
                  {"fogDensity", l.theme.fogDensity},
                  {"groundSize", json::array({l.theme.groundSize.x, l.theme.groundSize.y})}};
    j["spawn"] = PoseJson(l.spawn);
    j["finish"] = ZoneJson(l.finish);
    for (const auto& o : l.obstacles) {
      json e = PoseJson(o.pose);
      e["kind"] = KindName(o.kind);
      e["size"] = Arr(o.size);
      if (!o.tag.empty()) e["tag"] = o.tag;
      if (o.color) e["color"] = Arr(*o.color);
      e["fade"] = Arr(o.fade, true);
      j["obstacles"].push_back(e);
    }
    for (const auto& p : l.props) j["props"].push_back(PropJson(p));
    for (const auto& z : l.failZones) j["failZones"].push_back(ZoneJson(z));
    for (const auto& c : l.checkpoints) {
      json e = ZoneJson(c.zone);
      e["indexno"] = c.indexno;
      j["checkpoints"].push_back(e);
    }
    for (const auto& t : l.throwers) {
      json e = ZoneJson(t.zone);
      e["power"] = t.power;
      j["throwers"].push_back(e);
    }
    for (const auto& s : l.switches) {
      json e = ZoneJson(s.zone);
      e["linked"] = PropJson(s.linked);
      j["switches"].push_back(e);
    }
    for (const auto& d : l.proofDrives) j["proofDrives"].push_back({{"vehicle", d.vehicle}, {"inputs", d.inputs}});
    doc["layouts"].push_back(j);
  }
  return doc.dump(1) + "\n";
}

namespace {
std::string& AssetsOverride() {
  static std::string dir;
  return dir;
}
}  // namespace

void SetAssetsDir(std::string dir) { AssetsOverride() = std::move(dir); }

std::string LevelFilePath(std::string_view scene) {
  namespace fs = std::filesystem;
  std::string name = "levels/" + std::string(scene) + ".json";
  if (!AssetsOverride().empty()) return (fs::path(AssetsOverride()) / name).string();
  // Never the working folder: whatever lies there is not the game's. A binary of the
  // build tree reads the sources' assets, by the path the build recorded; any other is
  // installed and reads its prefix (bin/../share/kerbwise, as packaging/ installs it),
  // so an installed game never reads a source tree either.
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
#if defined(KW_BUILD_TREE) && defined(KW_SOURCE_ASSETS)
  const std::string tree = fs::path(KW_BUILD_TREE).lexically_normal().string() + "/";
  if (ec || exe.lexically_normal().string().rfind(tree, 0) == 0) return (fs::path(KW_SOURCE_ASSETS) / name).string();
#endif
  return (exe.parent_path().parent_path() / "share/kerbwise" / name).string();
}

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
        case '-': break;
        default: return fail(std::string("unknown input '") + runs[i] + "' at " + std::to_string(i));
      }
      any = true;
      ++i;
    }
    if (!any) return fail("run at " + std::to_string(start) + " has no inputs (use - for none)");
    if (static_cast<size_t>(count) > maxSteps - steps.size())
      return fail("more than " + std::to_string(maxSteps) + " steps (run at " + std::to_string(start) + ")");
    for (long k = 0; k < count; ++k) steps.push_back(k == 0 ? flags : static_cast<uint8_t>(flags & ~kShift));
  }
  return steps;
}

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
