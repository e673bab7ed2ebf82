#pragma once
// The chassis poses of proof drives, for the ghost that shows the line: each proof is
// driven through the drive-proof replay in the real level scene and the player's
// vehicle is sampled every few steps.
#include <string>
#include <vector>

#include "app/lib/GameSession.h"
#include "content/levels/GhostPoses.h"
#include "content/levels/LevelLayout.h"

namespace kw::tools {

// One proof drive of `layout`; false with `why` when it does not finish.
bool RecordPoses(app::GameSession& session, const content::levels::LevelLayout& layout,
                 const content::levels::ProofDrive& proof, content::levels::PoseRecord& out, std::string& why);

// Every proof drive of the layouts of `file` with indices from..to, beside the records
// of `keep` for the other layouts; writes `path`. Returns the number of proofs that
// could not be recorded (each named on stderr).
int RecordScenePoses(const content::levels::LevelFile& file, int from, int to,
                     const std::vector<content::levels::PoseRecord>& keep, const std::string& path);

}  // namespace kw::tools
