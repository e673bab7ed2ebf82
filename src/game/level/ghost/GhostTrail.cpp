#include "game/level/ghost/GhostTrail.h"

#include <algorithm>
#include <cmath>

#include "game/level/run/finishscript.h"

namespace kw::game {

namespace {

constexpr float kPointSpacing = 0.25f;  // metres between the ribbon's cross sections
constexpr float kLookStep = 0.05f;      // seconds between looks along the drive

// White with soft sides: the shade's colour gives the tint and the fade.
TexturePtr SoftEdge() {
  static TexturePtr t = [] {
    auto tex = std::make_shared<Texture>(32, 2);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 32; ++x) {
        float u = (static_cast<float>(x) + 0.5f) / 32.0f * 2.0f - 1.0f;
        float a = Mathf::Clamp01((1.0f - std::fabs(u)) * 3.0f);
        uint8_t* p = &tex->pixels[static_cast<size_t>((y * 32 + x) * 4)];
        p[0] = p[1] = p[2] = 255;
        p[3] = static_cast<uint8_t>(a * 255.0f + 0.5f);
      }
    return tex;
  }();
  return t;
}

}  // namespace

void GhostTrail::Start() {
  if (!track || track->samples.size() < 2) return;
  // Cross sections along the drive from where the ghost sets off, one every few
  // centimetres of path; standing still adds none.
  std::vector<GhostTrack::Pose> points;
  for (float t = track->startSeconds();; t += kLookStep) {
    t = std::min(t, track->endSeconds());
    GhostTrack::Pose p = track->At(t);
    p.position.y = 0;
    if (points.empty() || Vector3::Distance(p.position, points.back().position) >= kPointSpacing) points.push_back(p);
    if (t >= track->endSeconds()) break;
  }
  if (points.size() < 2) return;

  mesh_ = std::make_shared<Mesh>();
  mesh_->name = "Ghost trail";
  mesh_->subMeshes.clear();
  float run = 0, pieceStart = 0;
  Vector3 centreSum{};
  int centreCount = 0;
  auto addSection = [&](const GhostTrack::Pose& p) {
    // Across the vehicle's heading, which stays defined where the drive turns back.
    Vector3 f = p.rotation * Vector3::Forward();
    f.y = 0;
    f = f.Magnitude() > 1e-4f ? f.Normalized() : Vector3::Forward();
    Vector3 right{f.z, 0, -f.x};
    Vector3 c = p.position + Vector3{0, lift, 0};
    mesh_->vertices.push_back(c - right * (width * 0.5f));
    mesh_->vertices.push_back(c + right * (width * 0.5f));
    mesh_->normals.push_back(Vector3::Up());
    mesh_->normals.push_back(Vector3::Up());
    mesh_->uv.push_back({0, run});
    mesh_->uv.push_back({1, run});
  };
  auto newPiece = [&]() {
    mesh_->subMeshes.emplace_back();
    auto m = Material::Create("Ghost trail", color);
    m->transparent = true;
    m->sortingOrder = -1;  // a mark on the ground: under the ghost and all else see-through
    m->emission = 1.0f;
    m->glossiness = 0;
    m->mainTexture = SoftEdge();
    shades_.push_back(m);
  };
  newPiece();
  addSection(points[0]);
  for (size_t i = 1; i < points.size(); ++i) {
    run += Vector3::Distance(points[i].position, points[i - 1].position);
    addSection(points[i]);
    auto a = static_cast<uint32_t>(mesh_->vertices.size() - 4);  // left, right of the section before
    auto& tris = mesh_->subMeshes.back();
    tris.insert(tris.end(), {a, a + 2, a + 3, a, a + 3, a + 1});
    centreSum = centreSum + points[i].position;
    ++centreCount;
    if (run - pieceStart >= pieceLength && i + 1 < points.size()) {
      centres_.push_back(centreSum * (1.0f / static_cast<float>(centreCount)));
      centreSum = {};
      centreCount = 0;
      pieceStart = run;
      newPiece();
    }
  }
  centres_.push_back(centreCount ? centreSum * (1.0f / static_cast<float>(centreCount)) : points.back().position);
  mesh_->MarkChanged();
  auto* r = gameObject().AddComponent<MeshRenderer>();
  r->mesh = mesh_;
  r->materials = shades_;
  r->castShadows = false;
  Update();
}

void GhostTrail::Update() {
  if (shades_.empty() || !fss || !fss->CarPlayer) return;
  Vector3 at = fss->CarPlayer->transform().position();
  at.y = 0;
  for (size_t i = 0; i < shades_.size(); ++i) {
    float k = Mathf::Clamp01((Vector3::Distance(centres_[i], at) - fadeFrom) / std::max(fadeTo - fadeFrom, 0.01f));
    Color c = color;
    c.a = nearAlpha + (farAlpha - nearAlpha) * k;
    shades_[i]->SetColor(c);
  }
}

}  // namespace kw::game
