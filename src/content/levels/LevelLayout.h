#pragma once
// Level layouts as data, and the files that hold them.
//
// One JSON file per level scene under assets/levels/: "1.json" (level indices 0-99),
// "2.json" (100-199), "3.json" (200-500). A file is
//
//   { "scene": "1", "firstIndex": 0, "layouts": [ LAYOUT, ... ] }
//
// and a LAYOUT is
//
//   { "index": 0,                          level index (optional: firstIndex + position)
//     "name": "First bay",                 optional, for people reading the file
//     "hint": "Reverse into the bay",      optional text shown at the level start
//     "theme": { "ground": RGB, "surroundings": RGB, "sky": RGB, "fog": RGB,
//                "fogDensity": 0.004, "groundSize": [W, D] },
//     "spawn":  { "pos": XYZ, "rot": XYZ },                  required: "Spawn_Point"
//     "finish": { "pos": XYZ, "rot": XYZ, "size": XYZ },      required: "Finish_Point"
//     "obstacles":   [ { "kind": "cone", "tag": "Barrier", "pos": XYZ, "rot": XYZ,
//                        "size": XYZ, "color": RGB, "fade": RGBA }, ... ],
//     "props":       [ { "kind": "box", "pos": XYZ, "rot": XYZ, "size": XYZ, "color": RGB,
//                        "tag": "Barrier", "solid": true,
//                        "RotateItAll": { "x": 0, "y": 1, "z": 0, "speed": 2 },
//                        "RotattionScript": true, "UpDownMovements": true,
//                        "MathScript": { "speed": 1, "magnitude": 4 }, "zerpos": true }, ... ],
//     "failZones":   [ { "pos": XYZ, "rot": XYZ, "size": XYZ }, ... ],
//     "checkpoints": [ { "pos": XYZ, "rot": XYZ, "size": XYZ, "indexno": 1 }, ... ],
//     "throwers":    [ { "pos": XYZ, "rot": XYZ, "size": XYZ, "power": 10 }, ... ],
//     "switches":    [ { "pos": XYZ, "rot": XYZ, "size": XYZ,
//                        "linked": { "kind": "box", "pos": XYZ, ... a prop ... } }, ... ],
//     "proofDrives": [ { "vehicle": 0, "inputs": "90g 30gl 40g 20b" }, ... ] }
//
// XYZ is [x, y, z]; RGB is [r, g, b] and RGBA [r, g, b, a], channels 0-1; "rot" is Euler
// degrees (pitch about x, yaw about y, roll about z). Every entry but "spawn" and
// "finish" is optional, and so is every field with a default below.
//
// Units: positions and sizes are layout units. A level scene scales the whole layout to
// 0.34, so one unit is 0.34 m of the world: a vehicle of about 4.2 m is about 12.4 units
// long and a 3 m lane is about 9 units wide. Rotations are not scaled. y is up; "pos" of
// an obstacle, prop or zone is the centre of its base (it stands on the ground at y 0).
// The spawn point's forward (+z after "rot") is the way the vehicle faces at the start.
//
// Components act in world space where they were designed to: UpDownMovements sets world
// y to a 0-3-0 m sweep, MathScript puts the prop at world (sweep, 0, 0), zerpos at the
// world origin. Place such props with that in mind.
//
// Obstacle tags: "Barrier", "crash", "hurdl", "ray", "cars"; a contact with any of them is
// a hit. Each kind has a default tag (see DefaultTag) used when "tag" is absent.
//
// A proof drive is the input of a run that finishes the level without a hit, one input
// per fixed physics step (0.02 s) from the level start, run-length encoded: whitespace
// separated runs "<steps><flags>", flags any of g (gas), b (brake), l (steer left),
// r (steer right), or "-" for no input; x in a run's flags shifts gear once at the
// run's first step. "90g 30gl" is 90 steps of gas, then 30 of gas and left.
//
// Errors: a file that cannot be read or parsed is one error naming the file; a layout
// with a bad entry is skipped with an error naming the file, the layout and the entry
// ("levels/1.json: layout 3 (index 3): obstacles[2].pos: expected 3 numbers"), and
// the other layouts of the file still load.
//
// Limits, about ten times what the committed layouts use, so a hostile file costs no
// more than a big real one: every number finite and within its range (positions and
// sizes within kMaxExtent layout units), the counts and proof steps below, the file at
// most kMaxLevelFileBytes. A layout over a limit is one error naming the entry.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"

namespace kw::content::levels {

// Where a thing stands: the centre of its base, its Euler angles in degrees.
struct Pose {
  Vector3 pos{};
  Vector3 rot{};
};

enum class ObstacleKind { Cone, Wall, Block, Bollard, Barrel, Car, Tyre };
enum class PropKind { Box, Cylinder, Cone, Sphere };

struct Obstacle {
  ObstacleKind kind = ObstacleKind::Cone;
  Pose pose;
  Vector3 size{1.2f, 2.0f, 1.2f};   // layout units; the default suits a cone
  std::string tag;                  // one of the five obstacle tags; empty: DefaultTag(kind)
  std::optional<Color> color;       // empty: the kind's own colour
  Color fade{1.0f, 0.15f, 0.1f, 1}; // blink colour once the hit is forgiven
};

struct RotateItAllValues {
  float x = 0, y = 1, z = 0, speed = 1;
};
struct MathScriptValues {
  float speed = 1, magnitude = 3;
};

struct Prop {
  PropKind kind = PropKind::Box;
  Pose pose;
  Vector3 size{2, 2, 2};
  Color color{0.7f, 0.7f, 0.72f, 1};
  std::string tag;     // empty: "Untagged"; an obstacle tag makes a moving obstacle
  bool solid = true;   // has a collider
  std::optional<RotateItAllValues> rotateItAll;
  bool rotattionScript = false;
  bool upDownMovements = false;
  std::optional<MathScriptValues> mathScript;
  bool zerpos = false;
};

// A trigger volume standing on the ground.
struct Zone {
  Pose pose;
  Vector3 size{6, 4, 6};
};

struct Checkpoint {
  Zone zone;
  int indexno = 0;
};

struct Thrower {
  Zone zone{{}, {4, 0.4f, 4}};
  float power = 10;
};

struct SwitchTrigger {
  Zone zone;
  Prop linked;   // hidden until the player enters the zone
};

struct Theme {
  Color ground{0.24f, 0.25f, 0.27f, 1};
  Color surroundings{0.3f, 0.46f, 0.22f, 1};
  Color sky{0.55f, 0.72f, 0.9f, 1};
  Color fog{0.7f, 0.78f, 0.86f, 1};
  float fogDensity = 0.004f;
  Vector2 groundSize{160, 160};   // paved area, layout units; the surroundings go beyond
};

// One input per fixed step, as flags.
enum ProofInput : uint8_t { kGas = 1, kBrake = 2, kLeft = 4, kRight = 8, kShift = 16 };

struct ProofDrive {
  int vehicle = 0;
  std::string inputs;   // run-length encoded, see above
};

struct LevelLayout {
  int index = 0;        // level index
  std::string name;
  std::string hint;
  Theme theme;
  Pose spawn;
  Zone finish{{}, {10, 4, 14}};
  std::vector<Obstacle> obstacles;
  std::vector<Prop> props;
  std::vector<Zone> failZones;
  std::vector<Checkpoint> checkpoints;
  std::vector<Thrower> throwers;
  std::vector<SwitchTrigger> switches;
  std::vector<ProofDrive> proofDrives;
};

// The layouts of one level scene. `layouts[i]` is the layout of level index
// firstIndex + i; a slot is empty when the file has no valid layout for it.
struct LevelFile {
  std::string file;     // as given to the loader, for messages
  std::string scene;
  int firstIndex = 0;
  std::vector<std::optional<LevelLayout>> layouts;
  std::vector<std::string> errors;   // one line each, already naming file, layout and entry

  const LevelLayout* Find(int levelIndex) const;
};

inline constexpr size_t kMaxLevelFileBytes = 128u << 20;
inline constexpr size_t kMaxPosesFileBytes = 32u << 20;
inline constexpr float kMaxExtent = 100000;     // |pos|, size, groundSize
inline constexpr float kMaxAngle = 36000;       // |rot| in degrees
inline constexpr float kMaxRate = 1e7;          // speeds, powers, magnitudes
inline constexpr int kMaxIndex = 100000;        // level indices, firstIndex, indexno
inline constexpr size_t kMaxObstacles = 2000;   // per layout
inline constexpr size_t kMaxProps = 500;        // per layout; also zones, checkpoints, throwers, switches each
inline constexpr size_t kMaxLayouts = 1001;     // per file
inline constexpr size_t kMaxProofDrives = 64;   // per layout
inline constexpr size_t kMaxProofSteps = 120000;  // per layout, all its proof drives together

// The scale a level scene gives its layout.
inline constexpr float kLayoutScale = 0.34f;

const char* DefaultTag(ObstacleKind kind);
bool IsObstacleTag(std::string_view tag);
const char* KindName(ObstacleKind kind);
const char* KindName(PropKind kind);

// Parses the text of a level file; `file` names it in errors. Never throws.
LevelFile ParseLevelFile(std::string_view text, const std::string& file);
// Reads and parses a file. A missing or unreadable file gives an empty LevelFile whose
// one error names the path.
LevelFile LoadLevelFile(const std::string& path);
// The JSON text of `file` (every layout present), which ParseLevelFile reads back.
std::string WriteLevelFile(const LevelFile& file);

// The level file of a scene name: "<assets>/levels/<scene>.json", the assets folder
// being the folder set by SetAssetsDir, else for a binary inside the build tree the
// source tree's assets folder (recorded at configure time), else the installed game's
// share/kerbwise beside its bin/. The working folder is never looked at.
std::string LevelFilePath(std::string_view scene);
void SetAssetsDir(std::string dir);

// Proof drives: run-length text to one input per fixed step and back. A malformed run
// gives nullopt and sets `error` to a message naming it.
// More than `maxSteps` steps is malformed too, found before any is stored.
std::optional<std::vector<uint8_t>> DecodeInputs(std::string_view runs, std::string* error = nullptr,
                                                 size_t maxSteps = kMaxProofSteps);
std::string EncodeInputs(const std::vector<uint8_t>& steps);

}  // namespace kw::content::levels
