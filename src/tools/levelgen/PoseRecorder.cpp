/*
 * Replays proof drives in a headless game session and stores where the vehicle was at regular
 * steps. RecordPoses handles one drive: it sets the prefs and the scene's layout, then collects
 * samples in the callback that DriveProof calls as it runs. RecordScenePoses shares one session
 * among all drives of a file, joins the new records with the kept ones and writes them sorted.
 */
#include "tools/levelgen/PoseRecorder.h"

#include <algorithm>
#include <fstream>
#include <iostream>

#include "app/lib/ProofReplay.h"
#include "content/levels/LayoutBuilder.h"
#include "game/state/LevelScenes.h"
#include "game/state/PrefKeys.h"
#include "api/carkit.h"
#include "api/engine.h"

namespace kw::tools {

using namespace kw::engine;
namespace lv = content::levels;

bool RecordPoses(app::GameSession& session, const lv::LevelLayout& layout, const lv::ProofDrive& proof,
                 lv::PoseRecord& out, std::string& why) {
  // Decoded before anything is touched, so a bad proof leaves prefs and scene as they were.
  auto inputs = lv::DecodeInputs(proof.inputs, &why);
  if (!inputs) return false;
  // The session serves many drives, so level, vehicle and coins are set anew for each one.
  Prefs::SetInt(game::keys::kLevel, layout.index);
  Prefs::SetInt(game::keys::kCar, proof.vehicle);
  Prefs::SetInt(game::keys::kCoins, 0);
  lv::ReplaceSceneLayout(layout);
  out = {layout.index, proof.vehicle, lv::ProofHash(proof.inputs), lv::FirstInputStep(*inputs), {}};
  // Sample k is the vehicle after k x steps frames; before the level start has placed
  // it (the scene switches in the first frame), the spawn pose it is about to get.
  int missing = 0;
  app::ProofRun run = app::DriveProof(session, why, [&](int steps, Object* car) {
    if (steps % lv::kPoseStepsPerSample != 0) return;
    // Counted, not skipped: leaving the sample out would shift all later ones to an earlier time.
    if (!car) {
      ++missing;
      return;
    }
    const Transform& t = car->transform();
    Vector3 e = t.rotation().EulerAngles();
    float steer = 0;
    if (auto* c = car->GetComponent<kit::CarController>()) steer = c->wheelState(kit::WheelPosition::FrontLeft).steerDegrees;
    // If the vehicle is absent for two samples, the third call pushes its pose three times: twice
    // for the gaps, once for itself.
    for (; missing > 0; --missing) out.samples.push_back({t.position(), e.y, e.x, e.z, steer});
    out.samples.push_back({t.position(), e.y, e.x, e.z, steer});
  });
  if (!why.empty()) return false;
  if (!run.finished || out.samples.size() < 2) {
    why = run.failed ? "the proof drive fails" : "the proof drive does not finish";
    return false;
  }
  return true;
}

int RecordScenePoses(const lv::LevelFile& file, int from, int to, const std::vector<lv::PoseRecord>& keep,
                     const std::string& path) {
  app::Options options;
  options.headless = true;
  std::string error;
  auto session = app::GameSession::Open(options, {.logToStderr = false, .logToFile = false, .memoryStore = true}, error);
  if (!session) {
    std::cerr << "kerbwise-levelgen: " << error << "\n";
    return 1;
  }
  Log::ClearSinks();
  std::vector<lv::PoseRecord> records;
  // Old records within from..to are dropped even if their drive then fails, so no outdated pose
  // survives.
  for (const lv::PoseRecord& r : keep)
    if (r.levelIndex < from || r.levelIndex > to) records.push_back(r);
  int bad = 0;
  for (const auto& l : file.layouts) {
    if (!l || l->index < from || l->index > to) continue;
    for (const lv::ProofDrive& p : l->proofDrives) {
      lv::PoseRecord r;
      std::string why;
      // A failed drive is counted and gets no record; the others go on.
      if (!RecordPoses(*session, *l, p, r, why)) {
        ++bad;
        std::cerr << "level " << l->index << " vehicle " << p.vehicle << ": no poses (" << why << ")\n";
        continue;
      }
      records.push_back(std::move(r));
    }
  }
  std::stable_sort(records.begin(), records.end(), [](const lv::PoseRecord& a, const lv::PoseRecord& b) {
    return a.levelIndex != b.levelIndex ? a.levelIndex < b.levelIndex : a.vehicle < b.vehicle;
  });
  std::ofstream(path, std::ios::binary) << lv::WriteGhostPoses(records);
  lv::ForgetGhostPoses();
  return bad;
}

}  // namespace kw::tools
