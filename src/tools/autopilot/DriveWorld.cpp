/*
 * Runs one drive at a time through the real level and reports how it ended. Autodrive and Replay
 * share one shape: Begin opens a session with the layout swapped in, Step presses the keys of one
 * frame and reads the outcome back from the scene, and Finish gives the verdict and tears
 * everything down. Autodrive closes a loop by feeding the vehicle's state to the autopilot before
 * each step, while Replay takes its flags from a list. Session, vehicle facts and hit allowance
 * live in Impl, so Begin must succeed before anything else there is used.
 */
#include "tools/autopilot/DriveWorld.h"

#include <cmath>
#include <deque>
#include <optional>
#include <cstdio>
#include <cstdlib>

#include "app/lib/GameSession.h"
#include "platforms/headless/HeadlessInput.h"
#include "platforms/headless/NullRenderer.h"
#include "app/lib/ProofReplay.h"
#include "content/levels/LayoutBuilder.h"
#include "content/levels/SurfaceClass.h"
#include "game/level/triggers/FailAndComplete.h"
#include "game/level/run/finishscript.h"
#include "game/state/LevelScenes.h"
#include "game/state/PrefKeys.h"
#include "api/carkit.h"
#include "api/engine.h"
#include "tools/autopilot/Vehicles.h"

namespace kw::tools {

using namespace kw::engine;
namespace lv = content::levels;

namespace {
// A kerb costs a player no hit, but a certified drive touches nothing: this counts the
// vehicle's contacts with layout obstacles that carry no obstacle tag.
class KerbTouches : public Behaviour {
 public:
  int count = 0;
  void OnCollisionEnter(const Collision& c) override {
    // Tagged obstacles are left to the level's own hit count, which Step adds to this one.
    if (!c.gameObject || game::IsObstacleTag(c.gameObject->tag())) return;
    auto k = lv::SurfaceClassOf(*c.gameObject);
    // Relies on the enum order: whatever is declared from Cone to Car counts as a kerb touch.
    if (k && *k >= lv::SurfaceClass::Cone && *k <= lv::SurfaceClass::Car) ++count;
  }
};
}  // namespace

struct DriveWorld::Impl {
  std::unique_ptr<app::GameSession> session;
  VehicleFacts facts;
  // Hits the level permits at its start; Step subtracts what is left of them to get the hits
  // taken.
  int allowance = 4;
  int coinsBefore = 0;
  std::optional<lv::ScopedSceneLayout> drivenLayout;  // the level's own entry is back after the run

  // Ends any earlier run first, so its layout is put back before the new one goes in. On false
  // nothing is left open.
  bool Begin(const lv::LevelLayout& layout, int vehicle, StartShift shift) {
    End();
    app::Options options;
    options.headless = true;
    std::string error;
    session = app::GameSession::Open(
        options, app::GameSession::Setup{.logToStderr = false, .logToFile = false, .memoryStore = true}, error);
    if (!session) return false;
    // Nothing looks at a picture of these drives: the headless renderer's scene walk
    // would be a third of each step.
    session->runtime().RemoveService(session->nullRenderer());
    Log::ClearSinks();
    lv::LevelLayout l = layout;
    // The shift is in metres and the layout in its own units, hence the division. Right is +x at
    // yaw 0 and -z at yaw 90, so there 0.5 m to the right takes 0.5 / kLayoutScale off z. The
    // sideways move uses the yaw from before the turn.
    if (shift.sideways != 0 || shift.degrees != 0) {
      float yaw = l.spawn.rot.y * Mathf::Deg2Rad;
      l.spawn.pos.x += std::cos(yaw) * shift.sideways / lv::kLayoutScale;
      l.spawn.pos.z -= std::sin(yaw) * shift.sideways / lv::kLayoutScale;
      l.spawn.rot.y += shift.degrees;
    }
    std::string scene = game::LevelSceneName(l.index);
    // Must be in place before Boot, which starts the level by its scene name.
    drivenLayout.emplace(l);
    Prefs::SetInt(game::keys::kLevel, l.index);
    Prefs::SetInt(game::keys::kCar, vehicle);
    // From 0, a balance of 600 in Step tells of this run's completion and not of earlier savings.
    Prefs::SetInt(game::keys::kCoins, 0);
    facts = FactsOf(vehicle);
    allowance = game::HitAllowance(l.index);
    if (session->runtime().Boot(scene)) return true;
    End();
    return false;
  }

  // The session goes first, while the layout it was started with is still in place. Harmless when
  // no run is open.
  void End() {
    session.reset();
    drivenLayout.reset();
  }

  // Looked up afresh on each call because the scene can change under a run; null when the level
  // script, its vehicle or the controller is gone.
  kit::CarController* Car() const {
    auto* fs = FindObjectOfType<game::finishscript>();
    return fs && fs->CarPlayer ? fs->CarPlayer->GetComponent<kit::CarController>() : nullptr;
  }

  // Without a vehicle only the time is filled in.
  CarState State() const {
    CarState s;
    kit::CarController* car = Car();
    s.time = Time::timeSinceLevelLoad;
    if (!car) return s;
    const Transform& t = car->transform();
    Vector3 f = t.forward();
    // The path is planned for the rear axle, not the body centre. rearAxleZ is negative behind the
    // centre: -1.25 moves the point 1.25 m back.
    Vector3 p = t.position() + f * facts.rearAxleZ;
    // The arguments are x then z so that 0 faces +z and +x gives a quarter turn, the convention of
    // Path.
    s.rearAxle = {p.x, p.z, std::atan2(f.x, f.z)};
    s.speed = car->speedKmh() / 3.6f;
    s.steerDegrees = car->wheelState(kit::WheelPosition::FrontLeft).steerDegrees;
    s.direction = car->direction();
    s.changingGear = car->changingGear();
    return s;
  }

  // One step; true once the run is over.
  bool Step(uint8_t flags, uint8_t previous, DriveResult& r) {
    // Queued before the frame so that the frame runs with these keys; `previous` must be the flags
    // of the step before.
    session->headlessInput()->Queue([flags, previous](InputState& s) { app::SetProofKeys(s, flags, previous); });
    r.inputs.push_back(flags);
    session->runtime().Frame(app::kProofStep);
    ++r.steps;
    // Completion pays 600 coins; the last level's completion also leaves for the main
    // menu at once, so the coins are what tells.
    if (Prefs::GetInt(game::keys::kCoins) >= 600) r.reachedFinish = true;
    auto* fs = FindObjectOfType<game::finishscript>();
    // The level script is gone once the scene has been left; the hits of the last step then stand.
    if (!fs) return true;
    int kerbs = 0;
    if (fs->CarPlayer) {
      auto* touches = fs->CarPlayer->GetComponent<KerbTouches>();
      // Attached on the first step that has a vehicle; the count then lives on the vehicle, so it
      // is read, not summed, here.
      if (!touches) touches = fs->CarPlayer->AddComponent<KerbTouches>();
      kerbs = touches->count;
    }
    // An allowance of 4 with 3 left and one kerb touch gives 4 - 3 + 1 = 2 hits.
    r.hits = allowance - fs->hitCount + kerbs;
    Object* failed = game::finishscript::FailedCanvas.Get();
    if (failed && failed->activeSelf()) r.failZone = true;
    auto* judge = fs->CarPlayer ? fs->CarPlayer->GetComponent<game::FailAndComplete>() : nullptr;
    // This flag alone is not taken as a finish: the failed canvas has to be read first, so that a
    // fail zone is not reported as one.
    if (judge && judge->onceTimeFailAndComp && !r.failZone) r.reachedFinish = true;
    return r.reachedFinish || r.failZone || r.hits > 0;
  }

  void Finish(DriveResult& r) {
    // Finish and hit can come in the same step, so reaching the finish is not enough.
    r.finished = r.reachedFinish && r.hits == 0 && !r.failZone;
    End();
  }
};

DriveWorld::DriveWorld() : impl_(std::make_unique<Impl>()) {}
DriveWorld::~DriveWorld() = default;

DriveResult DriveWorld::Autodrive(const lv::LevelLayout& layout, int vehicle, const Path& path,
                                  const std::vector<TimedGate>& gates, StartShift shift, float maxSeconds,
                                  Driver driver) {
  Impl& w = *impl_;
  DriveResult r;
  // A run that could not start returns the default result: no steps, not finished.
  if (!w.Begin(layout, vehicle, shift)) return r;
  Autopilot pilot(path, w.facts.drive);
  pilot.gates = gates;
  uint8_t previous = 0;
  // KW_AUTOPILOT_TRACE=1 prints the drive twice a second, for finding where a plan fails.
  static const bool trace = std::getenv("KW_AUTOPILOT_TRACE") != nullptr;
  const int maxSteps = static_cast<int>(maxSeconds / app::kProofStep);
  // A lag of 0.2 s is 10 steps of 0.02 s.
  const size_t lag = static_cast<size_t>(std::lround(driver.lagSeconds / app::kProofStep));
  std::deque<CarState> seen;  // the last `lag` states, oldest first
  while (r.steps < maxSteps) {
    seen.push_back(w.State());
    // Keeps lag + 1 states, so the front one is `lag` steps old. With a lag of 10, steps 0 to 10
    // all act on the first state and step 11 on the second.
    if (seen.size() > lag + 1) seen.pop_front();
    CarState st = seen.front();
    uint8_t flags = w.Car() ? pilot.Step(st) : static_cast<uint8_t>(0);
    if (trace && r.steps % 25 == 0)
      std::fprintf(stderr, "t %.2f x %.2f z %.2f h %.1f v %.2f steer %.1f dir %d group %d off %.2f flags %d\n", st.time,
                   st.rearAxle.x, st.rearAxle.z, st.rearAxle.heading * Mathf::Rad2Deg, st.speed, st.steerDegrees,
                   st.direction, pilot.group(), pilot.crossTrackError(), flags);
    // Steps 0 to 10 do not count towards the worst error.
    if (r.steps > 10) r.maxError = std::max(r.maxError, pilot.crossTrackError());
    if (w.Step(flags, previous, r)) break;
    previous = flags;
  }
  w.Finish(r);
  return r;
}

DriveResult DriveWorld::Replay(const lv::LevelLayout& layout, int vehicle, const std::vector<uint8_t>& inputs) {
  Impl& w = *impl_;
  DriveResult r;
  if (!w.Begin(layout, vehicle, {})) return r;
  uint8_t previous = 0;
  for (size_t i = 0; i < inputs.size() + 50; ++i) {
    // Past the recording the brake is held for up to 50 steps, one second, so a finish just after
    // the last input still counts. These steps are added to the result's inputs too.
    uint8_t flags = i < inputs.size() ? inputs[i] : static_cast<uint8_t>(lv::kBrake);
    if (w.Step(flags, previous, r)) break;
    previous = flags;
  }
  w.Finish(r);
  return r;
}

}  // namespace kw::tools
