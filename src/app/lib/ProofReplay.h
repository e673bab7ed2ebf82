#pragma once
// Replays a level's proof drive through the running level scene, the way a player's
// keys would drive it: one input per 0.02 s frame (one physics step each) from the
// level start (SetProofKeys). Used by the `drive-proof` script command, the level tests and the
// replay benchmark.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "content/levels/LevelLayout.h"

namespace kw::app {

class GameSession;

struct ProofRun {
  bool finished = false;  // the vehicle reached the finish (the fail latch set by it)
  bool failed = false;    // a fatal hit or a fail zone
  int hitsLeft = -1;      // the run's remaining allowance
  int steps = 0;
};

inline constexpr float kProofStep = 0.02f;

// The keys of one recorded input: gas on the key that drives the way the player's
// gearbox is set (Up, or Down in reverse), brake on Space, steering on Left and Right,
// a gear change as one stroke of R (pressed when the step's flag rises).
void SetProofKeys(engine::InputState& s, uint8_t flags, uint8_t previous);

// Told of the player's vehicle before the first step (steps 0) and after every step:
// how the level generator records the drive's poses.
using ProofStepHook = std::function<void(int steps, engine::Object* car)>;

// The proof drive of the current level for the vehicle in use ("car"), else vehicle 0's.
const content::levels::ProofDrive* ProofFor(const content::levels::LevelLayout& layout, int vehicle);
// The layout of the saved level index, from its scene's level file; nullptr if none.
const content::levels::LevelLayout* CurrentLayout();

// Runs the inputs from now, stopping a second after the finish or a failure, or when
// the inputs run out. Call it right after the level scene has loaded.
ProofRun ReplayProof(GameSession& session, const std::vector<uint8_t>& inputs, const ProofStepHook& onStep = {});

// (Re)starts the saved level's scene and replays its proof drive from the level start
// (moving props follow the scene's own clock, so they start where they did when the
// proof was recorded). `error` names what is missing when there is no proof to drive.
ProofRun DriveProof(GameSession& session, std::string& error, const ProofStepHook& onStep = {});

}  // namespace kw::app
