#include "app/lib/ClassPicture.h"

#include <optional>
#include <utility>
#include <vector>

#include "app/lib/GameSession.h"
#include "app/lib/ProofReplay.h"
#include "content/levels/GhostPoses.h"
#include "content/levels/SurfaceClass.h"
#include "game/level/run/finishscript.h"
#include "game/state/LevelScenes.h"
#include "game/state/PrefKeys.h"
#include "api/carkit.h"

namespace kw::app {

using namespace kw::engine;
namespace lv = content::levels;

namespace {

// The player's vehicle and its proof drive's recorded poses in the current level.
struct Placing {
  Object* car = nullptr;
  std::shared_ptr<const game::GhostTrack> track;
};
std::optional<Placing> Find(std::string& error) {
  const lv::LevelLayout* layout = CurrentLayout();
  auto* fs = FindObjectOfType<game::finishscript>();
  if (!layout || !fs || !fs->CarPlayer) {
    error = "no level with a player's vehicle is running";
    return std::nullopt;
  }
  auto track = lv::SceneGhostTrack(game::LevelSceneName(layout->index), *layout, Prefs::GetInt(game::keys::kCar));
  if (!track || track->samples.empty()) {
    error = "level index " + std::to_string(layout->index) + " has no recorded poses";
    return std::nullopt;
  }
  return Placing{fs->CarPlayer, std::move(track)};
}

void Put(Object& car, const game::GhostTrack::Pose& pose) {
  car.transform().SetPositionAndRotation(pose.position, pose.rotation);
  if (auto* body = car.GetComponent<Rigidbody>()) {
    body->SetVelocity({0, 0, 0});
    body->SetAngularVelocity({0, 0, 0});
  }
  // The camera where it would be had it followed the vehicle there.
  if (auto* camera = FindObjectOfType<kit::VehicleCamera>()) camera->SnapToTarget();
}

}  // namespace

bool PlaceOnProof(float share, std::string& error) {
  auto p = Find(error);
  if (!p) return false;
  float from = p->track->startSeconds(), to = p->track->endSeconds();
  Put(*p->car, p->track->At(from + share * (to - from)));
  return true;
}

bool PlaceNearFinish(float metres, std::string& error) {
  auto p = Find(error);
  if (!p) return false;
  Object* finish = Object::FindWithTag("Finish_Point");
  if (!finish) {
    error = "the level has no finish";
    return false;
  }
  Vector3 at = finish->transform().position();
  for (float t = p->track->startSeconds(); t <= p->track->endSeconds(); t += 0.05f) {
    game::GhostTrack::Pose pose = p->track->At(t);
    float dx = pose.position.x - at.x, dz = pose.position.z - at.z;
    if (dx * dx + dz * dz <= metres * metres) {
      Put(*p->car, pose);
      return true;
    }
  }
  error = "the proof drive never comes within " + ToText(metres) + " m of the finish";
  return false;
}

namespace {

// Everything the class picture changes, put back when it goes out of scope.
class ClassPaint {
 public:
  ClassPaint() {
    for (int i = 0; i < lv::kSurfaceClasses; ++i) flat_[i] = Flat(lv::SurfaceClassColor(static_cast<lv::SurfaceClass>(i)));
    MaterialPtr unclassed = Flat(lv::kUnclassedColor);
    for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>()) {
      auto c = lv::SurfaceClassOf(r->gameObject());
      MaterialPtr m = c ? flat_[static_cast<int>(*c)] : unclassed;
      saved_.emplace_back(Ref<MeshRenderer>(r), r->materials);
      for (auto& slot : r->materials) slot = m;
    }
    // Beyond the judged distance everything turns to the sky's black: what is that far
    // off is judged again as the player comes nearer.
    RenderSettings& rs = RenderSettings::Scene();
    fog_ = rs;
    rs.fog = true;
    rs.fogColor = lv::kSkyClassColor;
    rs.fogStart = lv::kClassPictureMetres;
    rs.fogEnd = lv::kClassPictureMetres + 0.01f;
    for (Camera* c : FindObjectsOfType<Camera>()) {
      skies_.emplace_back(Ref<Camera>(c), c->backgroundColor);
      c->backgroundColor = lv::kSkyClassColor;
    }
  }
  ~ClassPaint() {
    for (auto& [r, mats] : saved_)
      if (r) r->materials = std::move(mats);
    RenderSettings::Scene() = fog_;
    for (auto& [c, sky] : skies_)
      if (c) c->backgroundColor = sky;
  }
  ClassPaint(const ClassPaint&) = delete;
  ClassPaint& operator=(const ClassPaint&) = delete;

 private:
  static MaterialPtr Flat(Color c) {
    auto m = Material::Create("Class", c);
    m->emission = 1;  // unlit: the colour as it is
    m->glossiness = 0;
    return m;
  }
  MaterialPtr flat_[lv::kSurfaceClasses];
  std::vector<std::pair<Ref<MeshRenderer>, std::vector<MaterialPtr>>> saved_;
  std::vector<std::pair<Ref<Camera>, Color>> skies_;
  RenderSettings fog_;
};

// The canvases off while the world is photographed: a panel over the road would tint
// both pictures and make one class's colour read as another's.
class HiddenUi {
 public:
  HiddenUi() {
    for (Canvas* c : FindObjectsOfType<Canvas>())
      if (c->enabled()) {
        hidden_.emplace_back(c);
        c->SetEnabled(false);
      }
  }
  ~HiddenUi() {
    for (auto& c : hidden_)
      if (c) c->SetEnabled(true);
  }
  HiddenUi(const HiddenUi&) = delete;
  HiddenUi& operator=(const HiddenUi&) = delete;

 private:
  std::vector<Ref<Canvas>> hidden_;
};

}  // namespace

bool WriteClassPictures(GameSession& session, const std::string& shot, const std::string& classes, std::string& error) {
  engine::Backends& b = session.host().backends();
  {
    HiddenUi world;
    b.renderer().Render();
    if (!b.SaveScreenshot(shot, error)) return false;
    ClassPaint paint;
    b.renderer().Render();
    if (!b.SaveScreenshot(classes, error)) return false;
  }
  b.renderer().Render();  // the window shows the level as it is again
  return true;
}

}  // namespace kw::app
