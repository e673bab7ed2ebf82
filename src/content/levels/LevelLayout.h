#pragma once
// Level layouts as data, and the files that hold them.
//
// One text file per level under assets/levels/layouts/ ("007.level" for level index 7),
// one entity a line, so that a change to one layout is a few lines of a diff and the
// game reads only the level it plays. Proof drives live apart, one file per level under
// assets/levels/proofs/ ("007.proof"): only drive-proof, the ghost and certification
// read them. A layout file is
//
//   kerbwise-level 1                       first line: the format and its version
//   index 7                                level index (required)
//   name First bay                         optional, the rest of the line
//   hint Reverse into the bay              optional text shown at the level start
//   theme ground R G B surroundings R G B sky R G B fog R G B fogDensity D groundSize W D
//   spawn pos X Y Z rot P Y R              required: "Spawn_Point"
//   finish pos X Y Z rot P Y R size X Y Z  required: "Finish_Point"
//   course from X Z H straight 4 arc 9.5 90 back straight 2   the planned drive, for the
//                                          tools only (see docs/levels.md); the game skips it
//   obstacle cone pos X Y Z rot P Y R size X Y Z tag Barrier color R G B fade R G B A
//   prop box pos X Y Z size X Y Z color R G B tag crash solid 0 RotateItAll X Y Z SPEED
//        RotattionScript UpDownMovements MathScript SPEED MAGNITUDE zerpos
//   failZone pos X Y Z size X Y Z
//   checkpoint pos X Y Z size X Y Z indexno 1
//   thrower pos X Y Z size X Y Z power 10
//   switch pos X Y Z size X Y Z linked box pos X Y Z ...    (the rest is a prop)
//
// and a proof file holds one proof drive a line: "vehicle 0 90g 30gl 40g 20b". Blank
// lines and lines starting with # are skipped. After its first word (and the kind of an
// obstacle or prop) a line is a list of fields, each a key and its values, in any order;
// every field is optional but "pos", and so are all lines but "index", "spawn" and
// "finish". "rot" is Euler degrees (pitch about x, yaw about y, roll about z); colours
// are channels 0-1. The writer puts positions and sizes to 0.001 units, angles to 0.01
// degree and colours to 0.001, and leaves out what equals its default.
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
// a hit. Each kind has a default tag (see DefaultTag) used when "tag" is absent. An
// obstacle tagged "Untagged" is a kerb: as solid as its kind, but touching it is no hit
// (the low walls that close a course are kerbs, so scraping one costs nothing).
//
// A proof drive is the input of a run that finishes the level without a hit, one input
// per fixed physics step (0.02 s) from the level start, run-length encoded: whitespace
// separated runs "<steps><flags>", flags any of g (gas), b (brake), l (steer left),
// r (steer right), or "-" for no input; x in a run's flags shifts gear once at the
// run's first step. "90g 30gl" is 90 steps of gas, then 30 of gas and left.
//
// Errors: a layout file with a bad line is not loaded, and its one error names the
// file, the line and the field ("layouts/003.level: line 9 (obstacle): pos: expected 3
// numbers"); a missing or unreadable file is one error naming its path. Every other
// level still loads.
//
// Limits, about ten times what the committed layouts use, so a hostile file costs no
// more than a big real one: every number finite and within its range (positions and
// sizes within kMaxExtent layout units), the counts and proof steps below, a layout or
// proof file at most kMaxLevelFileBytes. A layout over a limit is one error naming the
// line.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/engine.h"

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
  std::string tag;                  // an obstacle tag or kUntagged; empty: DefaultTag(kind)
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
  std::string course;   // the planned drive as text, for the level tools; the game ignores it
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

// The layouts of one level scene, as the level generator and its checks see them.
// `layouts[i]` is the layout of level index firstIndex + i; a slot is empty where the
// scene has no valid layout.
struct LevelFile {
  std::string dir;      // the levels folder they were read from, for messages
  std::string scene;
  int firstIndex = 0;
  std::vector<std::optional<LevelLayout>> layouts;
  std::vector<std::string> errors;   // one line each, already naming file, line and field

  const LevelLayout* Find(int levelIndex) const;
};

inline constexpr size_t kMaxLevelFileBytes = 1u << 20;  // a layout or proof file
inline constexpr size_t kMaxPosesFileBytes = 32u << 20;
inline constexpr float kMaxExtent = 100000;     // |pos|, size, groundSize
inline constexpr float kMaxAngle = 36000;       // |rot| in degrees
inline constexpr float kMaxRate = 1e7;          // speeds, powers, magnitudes
inline constexpr int kMaxIndex = 100000;        // level indices, indexno
inline constexpr size_t kMaxObstacles = 2000;   // per layout
inline constexpr size_t kMaxProps = 500;        // per layout; also zones, checkpoints, throwers, switches each
inline constexpr size_t kMaxProofDrives = 64;   // per layout
inline constexpr size_t kMaxProofSteps = 120000;  // per layout, all its proof drives together

// The scale a level scene gives its layout.
inline constexpr float kLayoutScale = 0.34f;

// The tag of what is no obstacle; on an obstacle, a kerb.
inline constexpr const char* kUntagged = "Untagged";
const char* DefaultTag(ObstacleKind kind);
bool IsObstacleTag(std::string_view tag);
const char* KindName(ObstacleKind kind);
const char* KindName(PropKind kind);

// The text of a layout file (its proof drives are not part of it) and back. `file`
// names it in the error; nullopt on the first bad line. Never throws.
std::string WriteLayout(const LevelLayout& layout);
std::optional<LevelLayout> ParseLayout(std::string_view text, const std::string& file, std::string& error);
// The text of a proof file and back.
std::string WriteProofs(const std::vector<ProofDrive>& proofs);
std::optional<std::vector<ProofDrive>> ParseProofs(std::string_view text, const std::string& file, std::string& error);
// The layout as its file keeps it: positions, angles and colours rounded as written.
// Certification drives this, so what is certified is what is committed.
LevelLayout Quantized(const LevelLayout& layout);

// Files of a levels folder: "<dir>/layouts/007.level", "<dir>/proofs/007.proof".
std::string LayoutFileName(const std::string& dir, int levelIndex);
std::string ProofFileName(const std::string& dir, int levelIndex);
// Reads one level's layout (with its proof drives when `proofs`). A missing, unreadable
// or bad proof file is an error naming it; an empty one holds no drives.
std::optional<LevelLayout> LoadLayout(const std::string& dir, int levelIndex, bool proofs, std::string& error);
// Every layout of level indices first..last of a folder, for the tools.
LevelFile LoadLevels(const std::string& dir, std::string_view scene, int first, int last, bool proofs);
// Writes the layout and proof files of every layout present; false names the first
// file that could not be written in `error`.
bool WriteLevels(const std::string& dir, const LevelFile& file, std::string& error);

// The game's levels folder: "<assets>/levels", the assets folder being the folder set by
// SetAssetsDir, else for a binary inside the build tree the source tree's assets folder
// (recorded at configure time), else the installed game's share/kerbwise beside its
// bin/. The working folder is never looked at.
std::string LevelsDir();
void SetAssetsDir(std::string dir);

// Proof drives: run-length text to one input per fixed step and back. A malformed run,
// or more than `maxSteps` steps, gives nullopt and sets `error` to a message naming it.
std::optional<std::vector<uint8_t>> DecodeInputs(std::string_view runs, std::string* error = nullptr,
                                                 size_t maxSteps = kMaxProofSteps);
std::string EncodeInputs(const std::vector<uint8_t>& steps);

}  // namespace kw::content::levels
