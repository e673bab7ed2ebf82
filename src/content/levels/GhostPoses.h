#pragma once
// The chassis poses of the proof drives, for the ghost that shows a stuck player the
// line. One binary file per level scene beside its level file ("levels/1.poses"),
// written by kerbwise-levelgen when it certifies a layout (or by its "poses" command,
// which replays the committed proof drives). Little-endian:
//
//   "KWPOSES" 1        magic and version (8 bytes)
//   u16 steps          physics steps (0.02 s) between samples; u16 0
//   u32 records
//   per record:  i32 level index, i32 vehicle, u32 hash of the proof's inputs text,
//                u32 first step with an input, u32 samples, then per sample (13 bytes):
//                i16 x, i16 z (cm), i16 y (mm), u16 yaw (1/65536 turn),
//                i16 pitch, i16 roll (1/100 degree), i8 front steer (1/2 degree)
//
// Sample k is the chassis after k x steps frames of the drive from the level start. The
// hash ties a record to its proof drive: poses of a proof that has since changed are not
// shown. A missing or malformed file, or a layout without poses, means no ghost, with
// one log line naming the file and the layout.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/levels/LevelLayout.h"
#include "game/level/ghost/GhostTrack.h"

namespace kw::content::levels {

inline constexpr int kPoseStepsPerSample = 10;  // 0.2 s

struct PoseRecord {
  int levelIndex = 0;
  int vehicle = 0;
  uint32_t proofHash = 0;
  int startStep = 0;
  std::vector<game::GhostTrack::Sample> samples;
};

// FNV-1a of a proof drive's inputs text.
uint32_t ProofHash(std::string_view inputs);
// The first step of a proof drive with any input.
int FirstInputStep(const std::vector<uint8_t>& steps);
// "<assets>/levels/<scene>.poses", beside the scene's level file.
std::string GhostPosesPath(std::string_view scene);

// The bytes of a pose file; positions and angles are quantised as above.
std::string WriteGhostPoses(const std::vector<PoseRecord>& records, int stepsPerSample = kPoseStepsPerSample);
// Reads a pose file's bytes; false, with `error` saying what is wrong, for a file that
// is not one.
bool ParseGhostPoses(std::string_view bytes, std::vector<PoseRecord>& records, int& stepsPerSample,
                     std::string& error);

// The track the ghost drives in `layout` of `scene` for the player's `vehicle`: the proof
// drive of the vehicle nearest it in size, from the scene's pose file (read once, on
// first use). Null when there is none, after one log line naming the file and layout.
std::shared_ptr<const game::GhostTrack> SceneGhostTrack(std::string_view scene, const LevelLayout& layout, int vehicle);
// Forgets the pose files read so far (after new ones were written).
void ForgetGhostPoses();

}  // namespace kw::content::levels
