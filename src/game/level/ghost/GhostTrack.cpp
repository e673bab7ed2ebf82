/*
 * Finish prepares the samples: it makes the yaw continuous and sums the signed distance into
 * travelled_. At then turns a time into a sample index and a fraction, and blends the samples
 * around it. Adding samples later needs another Finish, because At leaves the distance at 0 while
 * the two sizes differ.
 */
#include "game/level/ghost/GhostTrack.h"

#include <algorithm>
#include <cmath>

namespace kw::game {

namespace {

// Passes through p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the slopes there.
float CatmullRom(float p0, float p1, float p2, float p3, float t) {
  float t2 = t * t, t3 = t2 * t;
  return 0.5f * (2 * p1 + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 + (3 * p1 - p0 - 3 * p2 + p3) * t3);
}

Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
  return {CatmullRom(p0.x, p1.x, p2.x, p3.x, t), CatmullRom(p0.y, p1.y, p2.y, p3.y, t),
          CatmullRom(p0.z, p1.z, p2.z, p3.z, t)};
}

Vector3 Heading(float yawDegrees) {
  float r = yawDegrees * Mathf::Deg2Rad;
  return {std::sin(r), 0, std::cos(r)};
}

}  // namespace

void GhostTrack::Finish() {
  travelled_.assign(samples.size(), 0.0f);
  for (size_t i = 1; i < samples.size(); ++i) {
    // The nearest turn of the heading to the one before, so curves never spin round.
    float d = std::remainder(samples[i].yaw - samples[i - 1].yaw, 360.0f);
    // From 350 to 10 the raw difference is -340 and d is 20, so 370 is stored, and the next sample
    // unwraps from that.
    samples[i].yaw = samples[i - 1].yaw + d;
    Vector3 move = samples[i].position - samples[i - 1].position;
    move.y = 0;
    // The mean heading stands for the whole interval, so sideways movement adds nothing and
    // backward movement subtracts.
    Vector3 along = Heading((samples[i].yaw + samples[i - 1].yaw) * 0.5f);
    travelled_[i] = travelled_[i - 1] + Vector3::Dot(move, along);
  }
}

float GhostTrack::endSeconds() const {
  return samples.empty() ? 0.0f : static_cast<float>(samples.size() - 1) * sampleSeconds();
}

GhostTrack::Pose GhostTrack::At(float seconds) const {
  Pose p;
  if (samples.empty()) return p;
  const size_t last = samples.size() - 1;
  float f = std::max(seconds, 0.0f) / sampleSeconds();
  // At 10 steps per sample, 0.5 s gives f = 2.5, so i = 2 and t = 0.5; later times stop at the
  // last sample.
  size_t i = std::min(static_cast<size_t>(f), last);
  float t = i >= last ? 0.0f : f - static_cast<float>(i);
  size_t j = std::min(i + 1, last);
  // At either end the missing neighbour is replaced by the end sample itself.
  const Sample& a = samples[i == 0 ? 0 : i - 1];
  const Sample& b = samples[i];
  const Sample& c = samples[j];
  const Sample& d = samples[std::min(j + 1, last)];
  p.position = CatmullRom(a.position, b.position, c.position, d.position, t);
  float yaw = CatmullRom(a.yaw, b.yaw, c.yaw, d.yaw, t);
  float pitch = b.pitch + (c.pitch - b.pitch) * t;
  float roll = b.roll + (c.roll - b.roll) * t;
  p.rotation = Quaternion::Euler(pitch, yaw, roll);
  p.steer = b.steer + (c.steer - b.steer) * t;
  if (travelled_.size() == samples.size()) p.travelled = travelled_[i] + (travelled_[j] - travelled_[i]) * t;
  return p;
}

}  // namespace kw::game
