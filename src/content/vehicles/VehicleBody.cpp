/*
 * Turns a vehicle design into two meshes: the body with its fittings, and a rear set of extra
 * lamps with the parking guide. Two side profiles are extruded across the width, then boxes, bars
 * and a tyre are collected in a Parts list and merged by material slot. Positions come from the
 * same few helpers for the top line, the end faces and the arch radius, so fittings follow a
 * changed shape. The body is centred on x and z with y = 0 at the ground, and every Vector2 holds
 * (z, y), so its x member is a z.
 */
#include "content/vehicles/VehicleBody.h"

#include <cmath>

namespace kw::content {

namespace {

constexpr float kArchGap = 0.06f;     // arch radius beyond the tyre
constexpr float kArchMargin = 0.05f;  // metal kept above an arch
constexpr int kArchSegments = 10;
constexpr int kCornerSegments = 4;

// Collects placed meshes, each tagged with a material slot, until Merge joins them. Merging leaves
// the list as it was.
struct Parts {
  std::vector<MeshInstance> list;
  void Add(MeshPtr mesh, Vector3 at, int slot, Quaternion rotation = {}) {
    list.push_back({std::move(mesh), at, rotation, {1, 1, 1}, slot});
  }
  void Box(Vector3 size, Vector3 at, int slot, Quaternion rotation = {}) {
    Add(MeshFactory::Box(size), at, slot, rotation);
  }
  // A bar of `across` x `thick` between two points of one side plane (constant x).
  void Bar(Vector2 fromZY, Vector2 toZY, float x, float across, float thick, int slot) {
    float dz = toZY.x - fromZY.x, dy = toZY.y - fromZY.y;
    float len = std::sqrt(dz * dz + dy * dy);
    // A positive turn about +X tips +Z downwards, hence the negated dy. A pillar going back 0.5
    // and up 0.5 gets atan2(-0.5, -0.5), which is -135 degrees, and points up and to the rear.
    float pitch = std::atan2(-dy, dz) * Mathf::Rad2Deg;  // turns +Z onto the bar
    Vector3 mid{x, (fromZY.y + toZY.y) * 0.5f, (fromZY.x + toZY.x) * 0.5f};
    Box({across, thick, len}, mid, slot, Quaternion::AngleAxis(pitch, Vector3::Right()));
  }
  MeshPtr Merge(const char* name) const { return MeshFactory::Merge(list, name); }
};

// Arc over an axle from the rear end of the arch to its front end, starting and ending
// on the underside line.
void AppendArch(std::vector<Vector2>& out, const BodyShape& s, float axleZ) {
  // The radius must not be zero, as the next step but one divides by it.
  float r = ArchRadius(s, axleZ);
  float c = s.wheelRadius;  // arch centre height: the hub
  // Angle at which the circle meets the underside. With hub height 0.3, clearance 0.2 and r 0.36
  // the sine is -0.278, so a0 is about -16 degrees and the arc runs from 196 over the top to -16.
  // The clamp keeps asin defined when the circle does not reach the underside.
  float a0 = std::asin(Mathf::Clamp((s.clearance - c) / r, -1.0f, 1.0f));
  float from = Mathf::PI - a0, to = a0;
  for (int i = 0; i <= kArchSegments; ++i) {
    float a = from + (to - from) * static_cast<float>(i) / kArchSegments;
    out.push_back({axleZ + r * std::cos(a), c + r * std::sin(a)});
  }
}

// Quarter circle of radius r about `centre` from angle a to angle b (degrees).
void AppendCorner(std::vector<Vector2>& out, Vector2 centre, float r, float a, float b) {
  // Both ends are included, so a quarter turn gives five points 22.5 degrees apart.
  for (int i = 0; i <= kCornerSegments; ++i) {
    float t = (a + (b - a) * static_cast<float>(i) / kCornerSegments) * Mathf::Deg2Rad;
    out.push_back({centre.x + r * std::cos(t), centre.y + r * std::sin(t)});
  }
}

float FrontZ(const BodyShape& s) { return s.length * 0.5f; }
float RearZ(const BodyShape& s) { return -s.length * 0.5f; }
// The inset is taken off each side, not shared between them.
float CabinWidth(const BodyShape& s) { return s.width - 2.0f * s.cabinInset; }

// Depth of the nose or tail face at height y, following the rounded top corner.
float FaceZ(const BodyShape& s, float y, bool front) {
  float top = front ? s.noseHeight : s.tailHeight;
  float r = front ? s.noseRound : s.tailRound;
  float inset = 0.0f;
  if (y > top - r) {
    // With top 0.8, r 0.2 and y 0.72, dy is 0.12 and the face lies 0.2 - 0.16 = 0.04 in from the
    // end. Above the top, dy stops at r and the inset stays at the full radius.
    float dy = std::min(y - (top - r), r);
    inset = r - std::sqrt(std::max(0.0f, r * r - dy * dy));
  }
  return front ? FrontZ(s) - inset : RearZ(s) + inset;
}

// Adds the shell, its trim and the model fittings. Parts overlap or stand slightly proud of each
// other on purpose: faces in exactly the same plane would flicker.
void AddBody(Parts& p, const VehicleDesign& d) {
  const BodyShape& s = d.body;
  const float zf = FrontZ(s), zr = RearZ(s), w = s.width, c = s.clearance, cw = CabinWidth(s);
  p.Add(MeshFactory::Extrude(LowerBodyProfile(s), w, 30.0f), {}, kBodyPaint);
  p.Add(MeshFactory::Extrude(CabinProfile(s), cw, 0.0f), {}, kBodyGlass);

  // Roof panel and pillars, in paint, over the glass edges.
  const float roofLen = s.roofFrontZ - s.roofRearZ;
  // Overhangs the glass by 0.01 at each side and 0.02 at each end, and rises 0.005 above it.
  p.Box({cw + 0.02f, 0.05f, roofLen + 0.04f}, {0, s.roofHeight - 0.02f, (s.roofFrontZ + s.roofRearZ) * 0.5f},
        kBodyPaint);
  const Vector2 aFoot{s.windscreenZ, s.bonnetHeight}, aTop{s.roofFrontZ, s.roofHeight};
  const Vector2 cFoot{s.rearWindowZ, s.beltRear}, cTop{s.roofRearZ, s.roofHeight};
  for (float side : {-1.0f, 1.0f}) {
    float x = side * cw * 0.5f;
    p.Bar(aFoot, aTop, x, 0.07f, 0.07f, kBodyPaint);
    p.Bar(cFoot, cTop, x, 0.07f, 0.09f, kBodyPaint);
    // Only the pillars between windows are added here, so three side windows give two, at 1/3 and
    // 2/3 of the way back. One window gives none.
    for (int k = 1; k < s.sideWindows; ++k) {
      float t = static_cast<float>(k) / static_cast<float>(s.sideWindows);
      float footZ = s.windscreenZ + (s.rearWindowZ - s.windscreenZ) * t;
      // The foot is sunk 0.02 into the body so that no gap opens beneath the pillar.
      Vector2 foot{footZ, BodyTopAt(s, footZ) - 0.02f};
      Vector2 top{s.roofFrontZ + (s.roofRearZ - s.roofFrontZ) * t, s.roofHeight};
      p.Bar(foot, top, x + side * 0.005f, 0.03f, 0.09f, kBodyPaint);
    }
  }

  // Bumpers, grille, side skirts.
  p.Box({w + 0.04f, 0.2f, 0.18f}, {0, c + 0.14f, zf - 0.04f}, kBodyTrim);
  p.Box({w + 0.04f, 0.2f, 0.18f}, {0, c + 0.14f, zr + 0.04f}, kBodyTrim);
  // The bumper's top is at c + 0.24. The grille centre lies 0.08 above that, which leaves 0.015
  // between the two.
  float grilleY = c + 0.24f + 0.08f;
  p.Box({w * 0.42f, 0.13f, 0.05f}, {0, grilleY, FaceZ(s, grilleY, true)}, kBodyTrim);
  // An arch is widest at hub height, so a full radius from each axle keeps the skirt out of both
  // wheel openings.
  float skirtFront = s.frontAxleZ - ArchRadius(s, s.frontAxleZ), skirtRear = s.rearAxleZ + ArchRadius(s, s.rearAxleZ);
  // A single box runs through the whole body and shows on both sides, standing out 0.006 at each.
  p.Box({w + 0.012f, 0.07f, skirtFront - skirtRear}, {0, c + 0.035f, (skirtFront + skirtRear) * 0.5f}, kBodyTrim);
  // The bumper's front face is at zf - 0.04 + 0.09 = zf + 0.05, exactly where the back of this
  // plate lies.
  p.Box({0.52f, 0.12f, 0.02f}, {0, c + 0.15f, zf + 0.06f}, kBodyPlate);
  float rearPlateY = c + 0.36f;
  // On a strongly rounded tail the face recedes with height. The limit of zr + 0.07 stops the
  // plate from following it too far in.
  p.Box({0.52f, 0.12f, 0.02f}, {0, rearPlateY, std::min(FaceZ(s, rearPlateY, false), zr + 0.07f) - 0.015f},
        kBodyPlate);

  // Door-side liveries between the arches, below the belt line.
  const float doorFront = s.frontAxleZ - ArchRadius(s, s.frontAxleZ) - 0.05f;
  const float doorRear = s.rearAxleZ + ArchRadius(s, s.rearAxleZ) + 0.05f;
  if (d.extras & kLiveryBand) {
    float y0 = c + 0.25f, y1 = std::min(s.bonnetHeight, s.beltRear) - 0.08f;
    p.Box({w + 0.012f, y1 - y0, doorFront - doorRear}, {0, (y0 + y1) * 0.5f, (doorFront + doorRear) * 0.5f},
          kBodyLivery);
    // The stripe is 0.004 wider than the band, so it stands 0.002 in front of it on each side.
    p.Box({w + 0.016f, 0.05f, doorFront - doorRear}, {0, y0 + 0.06f, (doorFront + doorRear) * 0.5f}, kBodyTrim);
  }
  if (d.extras & kChequerBand) {
    const float sq = 0.07f, y = (c + s.bonnetHeight) * 0.5f + 0.05f;
    // Whole squares only: a span of 1.5 holds 21 of them, the rest being dropped.
    int n = static_cast<int>((doorFront - doorRear) / sq);
    p.Box({w + 0.012f, sq * 2.0f, sq * static_cast<float>(n)}, {0, y, (doorFront + doorRear) * 0.5f}, kBodyLivery);
    for (int i = 0; i < n; ++i) {
      float z = doorRear + sq * (static_cast<float>(i) + 0.5f);
      // Even squares fill the lower row and odd ones the upper. The livery box behind shows
      // through in the places between, which completes the chequer.
      p.Box({w + 0.016f, sq, sq}, {0, y + ((i % 2) ? 0.5f : -0.5f) * sq, z}, kBodyTrim);
    }
  }

  // Model fittings.
  if (s.bedFloor > 0.0f) {
    // A positive bedFloor marks an open load bed. The lower body stops at that floor, so the side
    // walls and tailgate up to tailHeight are added here as boxes.
    float bedLen = s.rearWindowZ - zr, wallH = s.tailHeight - s.bedFloor;
    float midZ = (s.rearWindowZ + zr) * 0.5f, midY = (s.bedFloor + s.tailHeight) * 0.5f;
    for (float side : {-1.0f, 1.0f}) p.Box({0.07f, wallH, bedLen}, {side * (w * 0.5f - 0.035f), midY, midZ}, kBodyPaint);
    p.Box({w, wallH, 0.07f}, {0, midY, zr + 0.035f}, kBodyPaint);
    // Fits between the 0.07 walls, and is shortened and moved forward to begin at the tailgate's
    // inner face.
    p.Box({w - 0.14f, 0.02f, bedLen - 0.07f}, {0, s.bedFloor + 0.01f, midZ + 0.035f}, kBodyTrim);
  }
  if (d.extras & kSpoiler) {
    float z = zr + 0.25f, y = BodyTopAt(s, z);
    p.Box({w * 0.92f, 0.04f, 0.28f}, {0, y + 0.22f, z}, kBodyPaint);
    // The struts reach from 0.01 below the body top to 0.01 inside the blade, so they join both.
    for (float side : {-1.0f, 1.0f}) p.Box({0.05f, 0.22f, 0.08f}, {side * w * 0.3f, y + 0.1f, z}, kBodyTrim);
  }
  if (d.extras & kBonnetScoop) {
    float z0 = (s.windscreenZ + zf) * 0.5f + 0.1f, z1 = z0 - 0.6f;
    // Taking the body height at both ends tilts the scoop with the bonnet. Its centre line is 0.03
    // up and it is 0.1 thick, so about 0.02 is sunk in the paint.
    Vector2 a{z1, BodyTopAt(s, z1) + 0.03f}, b{z0, BodyTopAt(s, z0) + 0.03f};
    p.Bar(a, b, 0, 0.5f, 0.1f, kBodyPaint);
    p.Box({0.42f, 0.06f, 0.02f}, {0, b.y, b.x + 0.01f}, kBodyTrim);
  }
  if (d.extras & kRoofRails) {
    for (float side : {-1.0f, 1.0f}) {
      float x = side * (cw * 0.5f - 0.08f);
      p.Box({0.04f, 0.04f, roofLen - 0.1f}, {x, s.roofHeight + 0.07f, (s.roofFrontZ + s.roofRearZ) * 0.5f},
            kBodyTrim);
      // The feet end 0.06 above the roof, and the rail's underside is at 0.05, so they meet.
      for (float z : {s.roofFrontZ - 0.1f, s.roofRearZ + 0.1f})
        p.Box({0.04f, 0.06f, 0.06f}, {x, s.roofHeight + 0.03f, z}, kBodyTrim);
    }
  }
  if (d.extras & kBullBar) {
    for (float y : {c + 0.4f, c + 0.65f}) p.Box({w * 0.8f, 0.06f, 0.06f}, {0, y, zf + 0.16f}, kBodyTrim);
    // The uprights span c + 0.2 to c + 0.7, covering both cross bars.
    for (float side : {-1.0f, 1.0f}) p.Box({0.06f, 0.5f, 0.06f}, {side * w * 0.3f, c + 0.45f, zf + 0.16f}, kBodyTrim);
  }
  if (d.extras & kSpareWheel) {
    // Adding r to the height keeps the tyre's lowest point at c + 0.25 whatever the wheel size.
    float r = s.wheelRadius * 0.95f, y = c + 0.25f + r;
    p.Add(MeshFactory::Tyre(r, s.wheelWidth, r * 0.65f), {0, y, zr - s.wheelWidth * 0.5f - 0.02f}, kBodyTrim,
          Quaternion::AngleAxis(90.0f, Vector3::Up()));
  }
}

void AddAccessories(Parts& p, const VehicleDesign& d) {
  const BodyShape& s = d.body;
  const float cw = CabinWidth(s);
  for (float side : {-1.0f, 1.0f}) {
    float z = s.windscreenZ - 0.12f, y = BodyTopAt(s, z) + 0.1f;
    // The housing's inner face is flush with the body side, and the arm below it reaches 0.05
    // either way across that side.
    p.Box({0.12f, 0.1f, 0.16f}, {side * (s.width * 0.5f + 0.06f), y, z}, kBodyPaint);
    p.Box({0.1f, 0.03f, 0.05f}, {side * (s.width * 0.5f), y - 0.03f, z + 0.02f}, kBodyTrim);
  }
  const float roofMidZ = (s.roofFrontZ + s.roofRearZ) * 0.5f;
  if (d.extras & kTaxiSign) {
    p.Box({0.2f, 0.04f, 0.08f}, {0, s.roofHeight + 0.02f, roofMidZ}, kBodyTrim);
    p.Box({0.56f, 0.16f, 0.22f}, {0, s.roofHeight + 0.12f, roofMidZ}, kBodyLampA);
  }
  if (d.extras & kLightBar) {
    p.Box({cw * 0.8f, 0.06f, 0.24f}, {0, s.roofHeight + 0.03f, roofMidZ}, kBodyTrim);
    // The lamps run from 0.01 to 0.39 of the cabin width on either side of the middle, leaving a
    // narrow gap. Separate slots let each half have its own material.
    p.Box({cw * 0.38f, 0.1f, 0.2f}, {-cw * 0.2f, s.roofHeight + 0.11f, roofMidZ}, kBodyLampA);
    p.Box({cw * 0.38f, 0.1f, 0.2f}, {cw * 0.2f, s.roofHeight + 0.11f, roofMidZ}, kBodyLampB);
  }
}

// Height of the rear lamps: high on the tall tails of vans and pickups.
bool TallTail(const BodyShape& s) { return s.tailHeight - s.clearance > 0.9f; }
// A tall tail of 1.3 puts the lamps at 1.0. On a low one they sit below the rounded corner, but
// never under c + 0.33, which keeps them clear of the bumper's top at c + 0.24.
float TailLampY(const BodyShape& s) {
  return TallTail(s) ? s.tailHeight - 0.3f : std::max(s.tailHeight - s.tailRound - 0.09f, s.clearance + 0.33f);
}
float TailFaceZ(const BodyShape& s, float y) {
  // A pickup's lamps sit on the tailgate, which stands out of the lower body.
  return s.bedFloor > 0.0f ? RearZ(s) : FaceZ(s, y, false);
}

void AddLamps(Parts& p, const BodyShape& s) {
  // Places the lamps just under the nose rounding. The lower limit puts their bottom edge at c +
  // 0.245, a hair above the bumper.
  float headY = std::max(s.noseHeight - s.noseRound - 0.07f, s.clearance + 0.31f);
  float headZ = FaceZ(s, headY, true);
  float tailY = TailLampY(s), tailZ = TailFaceZ(s, tailY);
  Vector3 tailSize = TallTail(s) ? Vector3{0.14f, 0.34f, 0.06f} : Vector3{0.34f, 0.12f, 0.06f};
  for (float side : {-1.0f, 1.0f}) {
    p.Box({0.34f, 0.13f, 0.06f}, {side * (s.width * 0.5f - 0.27f), headY, headZ}, kBodyHeadlamp);
    // Its inner edge is 0.09 from the body side and the headlamp's outer edge 0.10, so the two do
    // not touch.
    p.Box({0.08f, 0.06f, 0.05f}, {side * (s.width * 0.5f - 0.05f), headY, FaceZ(s, headY, true) - 0.02f},
          kBodyIndicator);
    float tx = side * (s.width * 0.5f - (TallTail(s) ? 0.1f : 0.22f));
    p.Box(tailSize, {tx, tailY, tailZ}, kBodyTailLamp);
  }
}

MeshPtr MakeRearView(const BodyShape& s) {
  Parts p;
  // These lamps go under the tall tail lamps, or inboard of the low ones. Changing the tail lamp
  // sizes or offsets in AddLamps means changing the numbers here too.
  float y = TailLampY(s) - (TallTail(s) ? 0.24f : 0.0f);
  float z = TailFaceZ(s, y);
  float x = s.width * 0.5f - (TallTail(s) ? 0.1f : 0.46f);
  for (float side : {-1.0f, 1.0f}) p.Box({0.12f, 0.07f, 0.06f}, {side * x, y, z - 0.005f}, kRearLamp);
  // Parking guide on the ground behind the tail: near (red), middle (yellow), far (green).
  const float start = RearZ(s) - 0.3f, half = s.width * 0.5f;
  struct Band {
    float from, to;
    int slot;
  };
  // Distances count from the start line, 0.3 behind the tail, so the near band covers 0.3 to 0.8
  // behind it.
  const Band bands[] = {{0.0f, 0.5f, kGuideNear}, {0.5f, 1.2f, kGuideMid}, {1.2f, 2.0f, kGuideFar}};
  for (const Band& b : bands) {
    float len = b.to - b.from, zc = start - (b.from + b.to) * 0.5f;
    for (float side : {-1.0f, 1.0f}) p.Add(MeshFactory::ParkingLine(len, 0.05f, 0.01f), {side * half, 0, zc}, b.slot);
    // Cross marks at the far end of each band, reaching inwards from the side line to half its
    // distance from the middle.
    for (float side : {-1.0f, 1.0f})
      p.Add(MeshFactory::ParkingLine(half * 0.5f, 0.05f, 0.01f), {side * half * 0.75f, 0, start - b.to}, b.slot,
            Quaternion::AngleAxis(90.0f, Vector3::Up()));
  }
  return p.Merge("RearView");
}

}  // namespace

// The closed outline runs along the underside from rear to front, up the nose, back over the top
// and down the tail. CabinProfile goes round the same way, and new points must keep that order.
// The rear arch must end before the front one starts, or the outline crosses itself.
std::vector<Vector2> LowerBodyProfile(const BodyShape& s) {
  const float zf = FrontZ(s), zr = RearZ(s), c = s.clearance;
  std::vector<Vector2> out;
  out.push_back({zr + 0.08f, c});
  AppendArch(out, s, s.rearAxleZ);
  AppendArch(out, s, s.frontAxleZ);
  out.push_back({zf - 0.1f, c});
  out.push_back({zf, c + 0.1f});
  AppendCorner(out, {zf - s.noseRound, s.noseHeight - s.noseRound}, s.noseRound, 0.0f, 90.0f);
  out.push_back({s.windscreenZ, s.bonnetHeight});
  out.push_back({s.rearWindowZ, s.beltRear});
  if (s.bedFloor > 0.0f) {
    // Two points at the same z make the upright step behind the cabin down to the bed.
    out.push_back({s.rearWindowZ, s.bedFloor});
    out.push_back({zr, s.bedFloor});
  } else {
    AppendCorner(out, {zr + s.tailRound, s.tailHeight - s.tailRound}, s.tailRound, 90.0f, 180.0f);
  }
  out.push_back({zr, c + 0.08f});
  return out;
}

std::vector<Vector2> CabinProfile(const BodyShape& s) {
  // The foot sits a little inside the lower body so no seam shows.
  return {{s.rearWindowZ, s.beltRear - 0.03f},
          {s.windscreenZ, s.bonnetHeight - 0.03f},
          {s.roofFrontZ, s.roofHeight},
          {s.roofRearZ, s.roofHeight}};
}

// Height of the top line at z, by straight interpolation between its corner points; the roof is
// not part of it. Rounded corners count as straight slopes here, while FaceZ follows the curve.
// The shape's z values must rise from tail to nose, as the search takes the first point at or
// beyond z.
float BodyTopAt(const BodyShape& s, float z) {
  // The top line from the tail to the nose, as (z, y) with z rising.
  std::vector<Vector2> line;
  if (s.bedFloor > 0.0f) {
    // The bed floor ends 0.001 short of the rear window, so the step up to the belt line is steep
    // but still has a width.
    line = {{RearZ(s), s.bedFloor}, {s.rearWindowZ - 0.001f, s.bedFloor}};
  } else {
    line = {{RearZ(s), s.tailHeight - s.tailRound}, {RearZ(s) + s.tailRound, s.tailHeight}};
  }
  line.push_back({s.rearWindowZ, s.beltRear});
  line.push_back({s.windscreenZ, s.bonnetHeight});
  line.push_back({FrontZ(s) - s.noseRound, s.noseHeight});
  line.push_back({FrontZ(s), s.noseHeight - s.noseRound});
  if (z <= line.front().x) return line.front().y;
  for (size_t i = 1; i < line.size(); ++i) {
    if (z <= line[i].x) {
      float t = (z - line[i - 1].x) / std::max(line[i].x - line[i - 1].x, 1e-6f);
      // Between a windscreen foot at z 0.8, height 0.9, and a nose point at z 1.8, height 0.7, z
      // 1.3 gives t 0.5 and height 0.8.
      return line[i - 1].y + (line[i].y - line[i - 1].y) * t;
    }
  }
  return line.back().y;
}

// The arch is centred at hub height, so its top is at wheelRadius plus this. For a 0.35 wheel
// under a body top of 0.78 the gap asks for 0.41, but the metal kept above allows only 0.38.
float ArchRadius(const BodyShape& s, float axleZ) {
  return std::min(s.wheelRadius + kArchGap, BodyTopAt(s, axleZ) - kArchMargin - s.wheelRadius);
}

BodyMeshes MakeBodyMeshes(const VehicleDesign& design) {
  // The fixed parts in one mesh, one sub-mesh per material: each material is one draw
  // for the whole vehicle.
  Parts p;
  AddBody(p, design);
  AddAccessories(p, design);
  AddLamps(p, design.body);
  BodyMeshes m;
  m.body = p.Merge("Body");
  // A design may leave the last slots without parts. Empty sub-meshes fill them up, so every slot
  // number remains a valid index.
  if (m.body->subMeshCount() < kBodySlotCount) m.body->subMeshes.resize(kBodySlotCount);
  m.rearView = MakeRearView(design.body);
  return m;
}

}  // namespace kw::content
