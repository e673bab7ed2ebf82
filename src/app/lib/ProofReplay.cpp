/*
 * Turns a level's recorded input bytes into key states and steps the scene with them until an
 * outcome shows. DriveProof picks and decodes the saved level's drive, loads the scene and hands
 * over to ReplayProof, which queues the keys before each frame and reads the scene after it. The
 * outcome is judged from the fail canvas, the car's latch and the coin balance.
 */
#include "app/lib/ProofReplay.h"

#include <algorithm>

#include "app/lib/GameSession.h"
#include "platforms/headless/HeadlessInput.h"
#include "content/levels/LayoutBuilder.h"
#include "game/level/triggers/FailAndComplete.h"
#include "game/level/run/finishscript.h"
#include "game/state/LevelScenes.h"
#include "game/state/PrefKeys.h"
#include "api/carkit.h"

namespace kw::app {

using namespace kw::engine;
namespace lv = content::levels;

// An exact vehicle match wins at once; otherwise the first drive is kept until one for vehicle 0
// replaces it. With drives for 2, 0 and 3, vehicle 5 gets that of 0. Null when the layout has no
// drives.
const lv::ProofDrive* ProofFor(const lv::LevelLayout& layout, int vehicle) {
  const lv::ProofDrive* first = nullptr;
  for (const lv::ProofDrive& p : layout.proofDrives) {
    if (p.vehicle == vehicle) return &p;
    if (!first || p.vehicle == 0) first = &p;
  }
  return first;
}

const lv::LevelLayout* CurrentLayout() {
  int index = std::max(Prefs::GetInt(game::keys::kLevel), 0);
  if (index > 500) return nullptr;  // the level start sends such an index to the main menu
  return lv::SceneLayout(index, true);
}

void SetProofKeys(InputState& s, uint8_t flags, uint8_t previous) {
  KeyCode gas = kit::CarKit::GasKey(kit::CarKit::GetPlayerVehicle());
  // The key that is not gas is let go, since a gear change swaps the two and the old one would
  // stay down.
  s.SetKey(gas == KeyCode::Up ? KeyCode::Down : KeyCode::Up, false);
  s.SetKey(gas, (flags & lv::kGas) != 0);
  s.SetKey(KeyCode::Space, (flags & lv::kBrake) != 0);
  s.SetKey(KeyCode::Left, (flags & lv::kLeft) != 0);
  s.SetKey(KeyCode::Right, (flags & lv::kRight) != 0);
  // With the shift flag on in steps 5 to 7, R is down in step 5 only.
  s.SetKey(KeyCode::R, (flags & lv::kShift) != 0 && (previous & lv::kShift) == 0);
}

ProofRun ReplayProof(GameSession& session, const std::vector<uint8_t>& inputs, const ProofStepHook& onStep) {
  ProofRun run;
  auto* input = session.headlessInput();
  if (!input) {
    Log::Error("A proof drive can be replayed only in a headless run.");
    return run;
  }
  auto keys = [input](uint8_t flags, uint8_t previous) {
    input->Queue([flags, previous](InputState& s) { SetProofKeys(s, flags, previous); });
  };
  uint8_t previous = 0;
  const int coins = Prefs::GetInt(game::keys::kCoins);
  int after = -1;  // frames run since the outcome
  // Found once: a search of the scene every step would cost more than the step.
  Ref<game::finishscript> fs;
  Ref<game::FailAndComplete> car;
  if (onStep) {
    fs = Ref<game::finishscript>(FindObjectOfType<game::finishscript>());
    onStep(0, fs ? fs->CarPlayer : nullptr);
  }
  for (size_t i = 0; after < 50 && !session.runtime().quitRequested(); ++i) {
    uint8_t flags = i < inputs.size() ? inputs[i] : static_cast<uint8_t>(lv::kBrake);
    // Past the inputs the brake is held for 50 more frames: 100 inputs without an outcome end
    // after 150 steps.
    if (i >= inputs.size() + 50 && after < 0) break;
    keys(flags, previous);
    previous = flags;
    session.runtime().Frame(kProofStep);
    ++run.steps;
    if (!fs) fs = Ref<game::finishscript>(FindObjectOfType<game::finishscript>());
    if (fs && !car && fs->CarPlayer) car = Ref<game::FailAndComplete>(fs->CarPlayer->GetComponent<game::FailAndComplete>());
    if (fs) run.hitsLeft = fs->hitCount;
    if (onStep) onStep(run.steps, fs ? fs->CarPlayer : nullptr);
    Object* failed = game::finishscript::FailedCanvas.Get();
    // Tested before the latch, so a latch set along with the fail canvas does not count as a
    // finish. Once `after` leaves -1, neither flag changes.
    if (after < 0 && failed && failed->activeSelf()) run.failed = true;
    if (after < 0 && car && car->onceTimeFailAndComp && !run.failed) run.finished = true;
    // The last level's completion leaves for the main menu at once: its pay tells.
    if (after < 0 && !fs && Prefs::GetInt(game::keys::kCoins) >= coins + 600) run.finished = true;
    if (!fs && !run.finished) break;
    // Goes from -1 to 0 in the frame of the outcome, so up to 50 further frames (1 s) follow.
    if (after >= 0 || run.finished || run.failed) ++after;
  }
  // Lifts the proof keys; the extra frame takes up the queued release and is not counted in steps.
  keys(0, previous);
  session.runtime().Frame(kProofStep);
  return run;
}

ProofRun DriveProof(GameSession& session, std::string& error, const ProofStepHook& onStep) {
  const lv::LevelLayout* layout = CurrentLayout();
  if (!layout) {
    error = "no layout for level index " + std::to_string(Prefs::GetInt(game::keys::kLevel));
    return {};
  }
  const lv::ProofDrive* proof = ProofFor(*layout, Prefs::GetInt(game::keys::kCar));
  auto inputs = proof ? lv::DecodeInputs(proof->inputs, &error) : std::nullopt;
  if (!inputs) {
    error = "level index " + std::to_string(layout->index) + " has no usable proof drive" +
            (error.empty() ? "" : ": " + error);
    return {};
  }
  SceneManager::LoadScene(game::LevelSceneName(layout->index));
  session.runtime().Frame(kProofStep);
  return ReplayProof(session, *inputs, onStep);
}

}  // namespace kw::app
