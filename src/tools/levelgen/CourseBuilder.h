#pragma once
// One level, built from its path: the generator lays the course out as straights and
// arcs (within the largest vehicle's turning circle), asks for obstacles beside it,
// and then pushes every obstacle out until it clears the ground all vehicles sweep by
// the level's clearance. Whatever cannot be placed is left out.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "content/levels/LevelLayout.h"
#include "tools/autopilot/Autopilot.h"
#include "tools/autopilot/Path.h"

namespace kw::tools {

// How hard a level index is.
struct Difficulty {
  float clearance = 1.2f;   // metres between the swept ground and any obstacle
  int modules = 1;          // course pieces before the final manoeuvre
  float minRadius = 9.0f;   // tightest arc
  bool easy = false;        // a breather after a hard one
};
// The curve runs from index 0 to kLastLevel; clearance falls to kClearanceFloor there.
inline constexpr int kLastLevel = 500;
inline constexpr float kClearanceFloor = 0.38f;
Difficulty DifficultyOf(int index);
int HitAllowance(int index);
// Kerbs bound every course: this much further from the swept ground than the level's
// clearance, this high (metres). They are untagged walls, so touching one costs no hit,
// and high enough that no vehicle climbs one: at 0.25 m the pickup and the SUV drove
// over one head-on and the off-roader backed over it; 0.35 m was the least that held
// every vehicle at every angle.
inline constexpr float kKerbExtra = 0.25f;
inline constexpr float kKerbHeight = 0.45f;
// The nearest a finish may lie to the spawn, metres.
inline constexpr float kMinFinishDistance = 15.0f;

struct LevelPlan {
  content::levels::LevelLayout layout;  // layout units, ready to write
  Path path;                            // world metres, rear axle of the longest-tailed vehicle
  std::vector<TimedGate> gates;
  std::string kind;                     // the pieces, joined by "+"
  float clearance = 0;
  int manoeuvres = 0;                   // pieces plus gear changes
  bool valid = true;
  std::string why;                      // when not valid
};

// Deterministic: the same index, seed and attempt give the same plan.
LevelPlan BuildLevel(int index, uint32_t seed, int attempt);

}  // namespace kw::tools
