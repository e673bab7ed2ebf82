#include "game/level/ghost/GhostDriver.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "game/level/run/finishscript.h"

namespace kw::game {

namespace {

bool IsWheel(std::string_view name) { return name.size() == 7 && name.substr(0, 5) == "Wheel"; }

MaterialPtr GhostFinish(const char* name, Color c) {
  auto m = Material::Create(name, c);
  m->transparent = true;
  m->glossiness = 0.5f;
  m->emission = 0.35f;  // a faint glow keeps it readable on the shaded side
  return m;
}

}  // namespace

bool GhostDriver::Build() {
  if (!track || track->samples.empty() || !fss || !fss->CarPlayer || !fss->CarPlayer->activeInHierarchy()) return false;
  body_ = GhostFinish("Ghost", tint);
  wheels_ = GhostFinish("Ghost wheels", wheelTint);
  CopyLook(fss->CarPlayer->transform(), gameObject());
  spawn_ = fss->CarPlayer->transform().position();
  clock_ = track->startSeconds();
  built_ = true;
  Place(track->At(clock_));
  return true;
}

// The shown parts of the vehicle, as they hang on it: each renderer's meshes with the
// ghost's finishes, no other component. The wheels keep their mounts and get their
// turn from the drive.
void GhostDriver::CopyLook(const Transform& from, Object& to) {
  for (Transform* child : from.children()) {
    const Object& src = child->gameObject();
    if (!src.activeSelf()) continue;  // the rear view, rims not fitted
    Object* copy = Object::Create(src.name(), &to);
    Transform& t = copy->transform();
    t.SetLocalPosition(child->localPosition());
    t.SetLocalRotation(child->localRotation());
    t.SetLocalScale(child->localScale());
    bool wheel = IsWheel(src.name()) && &from == &fss->CarPlayer->transform();
    if (const auto* mr = src.GetComponent<MeshRenderer>()) {
      auto* r = copy->AddComponent<MeshRenderer>();
      r->mesh = mr->mesh;
      r->lowDetailMesh = mr->lowDetailMesh;
      r->lowDetailBelow = mr->lowDetailBelow;
      r->castShadows = false;
      bool onWheel = false;
      for (const Transform* p = child; p; p = p->parent()) onWheel = onWheel || IsWheel(p->gameObject().name());
      r->materials.assign(mr->materials.size(), onWheel ? wheels_ : body_);
      renderers_.push_back(r);
    }
    CopyLook(*child, *copy);
    if (wheel && wheelCount_ < 4) {
      if (Transform* visual = t.Find("Visual")) {
        // The kit places the visual wheel in world space each step; the ghost sets it
        // from the mount instead.
        visual->SetLocalPosition({});
        visual->SetLocalRotation(Quaternion::Identity());
        wheel_[static_cast<size_t>(wheelCount_++)] = {visual, child->localPosition(), src.name()[5] == 'F'};
      }
    }
  }
}

void GhostDriver::Update() {
  if (!built_ && !Build()) return;
  // It leaves the spawn with the level start, so it drives ahead of the player.
  started_ = true;
  if (started_ && clock_ < track->endSeconds()) clock_ = std::min(clock_ + Time::deltaTime, track->endSeconds());
  GhostTrack::Pose pose = track->At(clock_);
  Place(pose);
  Fade(pose);
}

void GhostDriver::Place(const GhostTrack::Pose& pose) {
  transform().SetPositionAndRotation(pose.position, pose.rotation);
  float spin = std::fmod(pose.travelled / std::max(wheelRadius, 0.05f) * Mathf::Rad2Deg, 360.0f);
  Quaternion roll = Quaternion::AngleAxis(spin, Vector3::Right());
  Vector3 up = pose.rotation * Vector3::Up();
  for (int i = 0; i < wheelCount_; ++i) {
    Wheel& w = wheel_[static_cast<size_t>(i)];
    // Down from its mount to the ground (flat, at height 0), within the travel a
    // suspension has.
    float mountHeight = (pose.position + pose.rotation * w.mount).y;
    float drop = Mathf::Clamp((mountHeight - wheelRadius) / std::max(up.y, 0.5f), -0.15f, 0.3f);
    w.visual->SetLocalPosition({0, -drop, 0});
    w.visual->SetLocalRotation(w.front ? Quaternion::AngleAxis(pose.steer, Vector3::Up()) * roll : roll);
  }
}

namespace {
// 0 at `near` metres or closer, 1 from `far`, smooth between.
float Visibility(float metres, float near, float far) {
  float k = Mathf::Clamp01((metres - near) / std::max(far - near, 0.01f));
  return k * k * (3 - 2 * k);
}
}  // namespace

void GhostDriver::Fade(const GhostTrack::Pose& pose) {
  Vector3 d = pose.position - fss->CarPlayer->transform().position();
  d.y = 0;
  float k = Visibility(d.Magnitude(), fadeNear, fadeFar);
  // Never a see-through box over the picture: it fades out near the camera too.
  if (Object* cam = Object::FindWithTag("MainCamera"))
    k = std::min(k, Visibility(Vector3::Distance(pose.position, cam->transform().position()), cameraFadeNear, cameraFadeFar));
  Color b = tint, w = wheelTint;
  b.a *= k;
  w.a *= k;
  body_->SetColor(b);
  wheels_->SetColor(w);
}

}  // namespace kw::game
