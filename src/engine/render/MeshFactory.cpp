/*
 * Builds render geometry in code: primitives, extruded prisms, tyres and rims, and a merge that
 * bakes placed parts into one mesh. Shapes are generated through Builder, which keeps positions,
 * normals and UVs parallel and settles winding from the normals. Round shapes pass a profile to
 * Revolve(); wheels are assembled by Merge(), whose Append() copies indices without the checks in
 * Tri(), so parts must arrive correctly wound. Tyres and rims are modelled about Y and turned onto
 * X last.
 */
#include "engine/render/MeshFactory.h"

#include <cmath>
#include <numeric>

namespace kw::engine {

namespace {

// Appends vertices and triangles to a mesh. Tri() winds each triangle to agree with its
// vertices' normals and drops zero-area ones (poles, duplicated seam rings), so every
// generator only has to get the normals right.
struct Builder {
  Mesh& m;
  // Sub-mesh that Tri() appends to; it must already exist. NewMesh() starts with one empty list,
  // so 0 is valid.
  int sub = 0;

  // Pushes to the three arrays together so that one index addresses position, normal and UV. A
  // position that needs two normals takes two vertices.
  uint32_t V(Vector3 p, Vector3 n, Vector2 t) {
    m.vertices.push_back(p);
    m.normals.push_back(n.Normalized());
    m.uv.push_back(t);
    return static_cast<uint32_t>(m.vertices.size() - 1);
  }
  void Tri(uint32_t a, uint32_t b, uint32_t c) {
    const Vector3 &pa = m.vertices[a], &pb = m.vertices[b], &pc = m.vertices[c];
    // The length of this cross product is twice the area. A dropped triangle still leaves its
    // vertices in the mesh.
    Vector3 cr = Vector3::Cross(pb - pa, pc - pa);
    if (cr.SqrMagnitude() < 1e-20f) return;
    // The summed normals stand for the outward side; swapping b and c reverses a face that points
    // against them.
    Vector3 n = m.normals[a] + m.normals[b] + m.normals[c];
    if (Vector3::Dot(cr, n) < 0) std::swap(b, c);
    auto& s = m.subMeshes[static_cast<size_t>(sub)];
    s.push_back(a);
    s.push_back(b);
    s.push_back(c);
  }
  // Takes the corners in ring order and splits along a-c. Each half is checked by itself, so a
  // quad with one edge collapsed at a pole still yields its one real triangle.
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Tri(a, b, c);
    Tri(a, c, d);
  }
};

MeshPtr NewMesh(std::string name) {
  auto m = std::make_shared<Mesh>();
  m->name = std::move(name);
  return m;
}

// A point of a profile revolved about Y: radius, height, the outward normal in the
// (radius, height) plane, and its v texture coordinate. Cap points take planar UVs.
struct ProfilePoint {
  float r, y;
  Vector2 n;
  float v;
  bool cap = false;
};

void Revolve(Builder& b, const std::vector<ProfilePoint>& prof, int segments, float capRadius) {
  segments = std::max(segments, 3);
  const uint32_t base = static_cast<uint32_t>(b.m.vertices.size());
  // The seam is stored twice, with u = 0 and u = 1, so the texture does not run backwards across
  // the last segment: 24 segments give rows of 25.
  const uint32_t row = static_cast<uint32_t>(segments) + 1;
  for (const auto& p : prof) {
    for (int j = 0; j <= segments; ++j) {
      float th = 2.0f * Mathf::PI * static_cast<float>(j) / static_cast<float>(segments);
      float c = std::cos(th), s = std::sin(th);
      if (j == segments) c = 1.0f, s = 0.0f;  // close the seam exactly
      Vector2 uv = p.cap ? Vector2{0.5f + 0.5f * c * p.r / capRadius, 0.5f + 0.5f * s * p.r / capRadius}
                         : Vector2{static_cast<float>(j) / static_cast<float>(segments), p.v};
      b.V({p.r * c, p.y, p.r * s}, {p.n.x * c, p.n.y, p.n.x * s}, uv);
    }
  }
  // Two profile points at the same place with different normals make a crisp edge: the band
  // between them has no area, so Tri() drops it. Testing i + 1 also keeps an empty profile from
  // underflowing.
  for (uint32_t i = 0; i + 1 < prof.size(); ++i) {
    for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) {
      uint32_t a = base + i * row + j, c = base + (i + 1) * row + j;
      b.Quad(a, a + 1, c + 1, c);
    }
  }
}

// Appends `src` transformed into the builder's mesh.
void Append(Mesh& dst, const MeshInstance& part) {
  const Mesh& src = *part.mesh;
  const Vector3 s = part.scale;
  // An odd number of negative axes mirrors the part and reverses its winding, so two indices are
  // swapped below. Two negative axes amount to a rotation and need no swap.
  const bool flip = s.x * s.y * s.z < 0;
  auto inv = [](float v) { return std::fabs(v) > 1e-12f ? 1.0f / v : 0.0f; };
  const Vector3 invS{inv(s.x), inv(s.y), inv(s.z)};
  // The part's indices count from its own first vertex: with 24 vertices already present, its
  // index 3 becomes 27.
  const uint32_t base = static_cast<uint32_t>(dst.vertices.size());
  for (size_t i = 0; i < src.vertices.size(); ++i) {
    dst.vertices.push_back(part.position + part.rotation * Vector3::Scale(src.vertices[i], s));
    Vector3 n = i < src.normals.size() ? src.normals[i] : Vector3::Up();
    // Normals take the inverse scale so they stay perpendicular under stretching.
    dst.normals.push_back((part.rotation * Vector3::Scale(n, invS)).Normalized());
    dst.uv.push_back(i < src.uv.size() ? src.uv[i] : Vector2{});
  }
  for (size_t si = 0; si < src.subMeshes.size(); ++si) {
    size_t target = part.slot < 0 ? si : static_cast<size_t>(part.slot);
    // Slot 1 on a new mesh leaves sub-mesh 0 empty and adds sub-mesh 1. The resize can move the
    // lists, so the reference is taken after it.
    if (dst.subMeshes.size() <= target) dst.subMeshes.resize(target + 1);
    auto& out = dst.subMeshes[target];
    const auto& in = src.subMeshes[si];
    for (size_t t = 0; t + 2 < in.size(); t += 3) {
      out.push_back(base + in[t]);
      out.push_back(base + in[t + (flip ? 2 : 1)]);
      out.push_back(base + in[t + (flip ? 1 : 2)]);
    }
  }
}

float Cross2(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// Shoelace sum, positive for a counter-clockwise outline: the unit square from (0,0) via (1,0)
// adds 0 + 1 + 1 + 0, halved to 1.
float SignedArea(const std::vector<Vector2>& p) {
  float a = 0;
  for (size_t i = 0; i < p.size(); ++i) a += Cross2(p[i], p[(i + 1) % p.size()]);
  return a * 0.5f;
}

// Profile without repeated points and without a closing copy of the first point.
std::vector<Vector2> CleanPolygon(const std::vector<Vector2>& in) {
  std::vector<Vector2> out;
  for (auto p : in) {
    if (out.empty() || (p - out.back()).Magnitude() > 1e-6f) out.push_back(p);
  }
  while (out.size() > 1 && (out.front() - out.back()).Magnitude() <= 1e-6f) out.pop_back();
  return out;
}

// Rotation taking local +X onto the direction d of the XZ plane.
Quaternion YawTo(Vector3 d) {
  return Quaternion::AngleAxis(std::atan2(-d.z, d.x) * Mathf::Rad2Deg, Vector3::Up());
}

// Maps X to Y, Y to Z and Z to X: lays an Extrude() profile flat in the XZ plane.
Quaternion CyclicXYZ() { return Quaternion::AngleAxis(120.0f, {1, 1, 1}); }

// Y-axis meshes become X-axis (axle) meshes.
Quaternion YToX() { return Quaternion::AngleAxis(-90.0f, Vector3::Forward()); }

}  // namespace

MeshPtr MeshFactory::Box(Vector3 size) {
  auto mesh = NewMesh("Box");
  Builder b{*mesh};
  const Vector3 h = size * 0.5f;
  struct Face {
    Vector3 n, u, v;
  };
  const Face faces[] = {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
                        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}};
  for (const auto& f : faces) {
    auto corner = [&](float su, float sv) {
      Vector3 p = Vector3::Scale(f.n + f.u * su + f.v * sv, h);
      return b.V(p, f.n, {su * 0.5f + 0.5f, sv * 0.5f + 0.5f});
    };
    uint32_t a = corner(-1, -1), c1 = corner(1, -1), c2 = corner(1, 1), d = corner(-1, 1);
    b.Quad(a, c1, c2, d);
  }
  return mesh;
}

MeshPtr MeshFactory::Plane(float width, float depth) {
  auto mesh = NewMesh("Plane");
  Builder b{*mesh};
  float hx = width * 0.5f, hz = depth * 0.5f;
  Vector3 up = Vector3::Up();
  uint32_t a = b.V({-hx, 0, -hz}, up, {0, 0}), c1 = b.V({hx, 0, -hz}, up, {1, 0});
  uint32_t c2 = b.V({hx, 0, hz}, up, {1, 1}), d = b.V({-hx, 0, hz}, up, {0, 1});
  b.Quad(a, c1, c2, d);
  return mesh;
}

MeshPtr MeshFactory::ParkingLine(float length, float width, float lift) {
  auto mesh = Plane(width, length);
  for (auto& v : mesh->vertices) v.y += lift;
  mesh->name = "ParkingLine";
  return mesh;
}

// The profile runs from the bottom centre out, up the wall and back to the top centre, with both
// rims doubled for crisp edges. With 24 segments that gives 6 * 25 = 150 vertices and 24 + 48 + 24
// = 96 triangles.
MeshPtr MeshFactory::Cylinder(float radius, float height, int segments) {
  auto mesh = NewMesh("Cylinder");
  Builder b{*mesh};
  float h = height * 0.5f;
  Revolve(b,
          {{0, -h, {0, -1}, 0, true},
           {radius, -h, {0, -1}, 0, true},
           {radius, -h, {1, 0}, 0},
           {radius, h, {1, 0}, 1},
           {radius, h, {0, 1}, 1, true},
           {0, h, {0, 1}, 1, true}},
          segments, radius);
  return mesh;
}

MeshPtr MeshFactory::Cone(float radius, float height, int segments) {
  auto mesh = NewMesh("Cone");
  Builder b{*mesh};
  float h = height * 0.5f;
  // The slant runs along (-radius, height), so (height, radius) is perpendicular to it and points
  // outwards. Radius 3 and height 4 give (0.8, 0.6).
  Vector2 side = Vector2{height, radius} / std::max(1e-6f, Vector2{height, radius}.Magnitude());
  Revolve(b,
          {{0, -h, {0, -1}, 0, true},
           {radius, -h, {0, -1}, 0, true},
           {radius, -h, side, 0},
           {0, h, side, 1}},
          segments, radius);
  return mesh;
}

MeshPtr MeshFactory::Sphere(float radius, int segments, int rings) {
  auto mesh = NewMesh("Sphere");
  Builder b{*mesh};
  rings = std::max(rings, 2);
  std::vector<ProfilePoint> prof;
  for (int i = 0; i <= rings; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(rings);
    float phi = (t - 0.5f) * Mathf::PI;
    // Forces the pole radius to exactly 0, as a rounded cosine could leave a tiny ring instead of
    // a point.
    float c = (i == 0 || i == rings) ? 0.0f : std::cos(phi);
    prof.push_back({radius * c, radius * std::sin(phi), {c, std::sin(phi)}, t});
  }
  Revolve(b, prof, segments, radius);
  return mesh;
}

MeshPtr MeshFactory::Capsule(float radius, float height, int segments) {
  auto mesh = NewMesh("Capsule");
  Builder b{*mesh};
  // A height under two radii would put the hemisphere centres in the wrong order, so it is raised
  // to give a sphere.
  height = std::max(height, 2.0f * radius);
  const float half = height * 0.5f - radius;  // centre of each hemisphere
  const int q = std::max(2, segments / 4);
  std::vector<ProfilePoint> prof;
  // Runs from the bottom pole to the top one. Each hemisphere has its own equator ring, and the
  // band between the two is the straight wall. Radius 0.5 and height 2 put them at y = -0.5 and
  // 0.5; at height 2 r they coincide and the band is dropped.
  for (int hemi = 0; hemi < 2; ++hemi) {
    for (int i = 0; i <= q; ++i) {
      float phi = hemi == 0 ? -Mathf::PI * 0.5f * (1.0f - static_cast<float>(i) / q)
                            : Mathf::PI * 0.5f * static_cast<float>(i) / q;
      bool pole = (hemi == 0 && i == 0) || (hemi == 1 && i == q);
      float c = pole ? 0.0f : std::cos(phi), s = std::sin(phi);
      float y = (hemi == 0 ? -half : half) + radius * s;
      prof.push_back({radius * c, y, {c, s}, (y + height * 0.5f) / height});
    }
  }
  Revolve(b, prof, segments, radius);
  return mesh;
}

// Repeatedly cuts an ear, a convex corner whose triangle holds no other vertex, until three
// vertices remain. A strictly convex outline of n points gives n - 2 triangles; fewer than three
// points give an empty list.
std::vector<uint32_t> MeshFactory::Triangulate(const std::vector<Vector2>& poly) {
  std::vector<uint32_t> out;
  const size_t n = poly.size();
  if (n < 3) return out;
  std::vector<uint32_t> idx(n);
  std::iota(idx.begin(), idx.end(), 0u);
  // Reverses the indices rather than the points, so the output still refers to the caller's order
  // while the tests below can assume counter-clockwise.
  if (SignedArea(poly) < 0) std::reverse(idx.begin(), idx.end());

  Vector2 lo = poly[0], hi = poly[0];
  for (auto p : poly) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  // Cross products grow with the square of the size, so the tolerance does too: a 10 x 10 outline
  // has a squared diagonal of 200 and an eps of 2e-7.
  const float eps = 1e-9f * std::max(1e-12f, (hi - lo).x * (hi - lo).x + (hi - lo).y * (hi - lo).y);

  auto inside = [&](Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return Cross2(b - a, p - a) >= -eps && Cross2(c - b, p - b) >= -eps && Cross2(a - c, p - c) >= -eps;
  };
  // Compares positions, not indices: besides the candidate's own corners it skips other vertices
  // lying on them, which would otherwise block it as border points.
  auto same = [](Vector2 a, Vector2 b) { return (a - b).Magnitude() <= 1e-7f; };

  while (idx.size() > 3) {
    const size_t m = idx.size();
    bool clipped = false;
    for (size_t k = 0; k < m && !clipped; ++k) {
      uint32_t i0 = idx[(k + m - 1) % m], i1 = idx[k], i2 = idx[(k + 1) % m];
      Vector2 a = poly[i0], b = poly[i1], c = poly[i2];
      if (Cross2(b - a, c - b) <= eps) continue;  // reflex or flat: not an ear
      bool blocked = false;
      for (size_t t = 0; t < m && !blocked; ++t) {
        Vector2 p = poly[idx[t]];
        if (same(p, a) || same(p, b) || same(p, c)) continue;
        blocked = inside(p, a, b, c);
      }
      if (blocked) continue;
      out.insert(out.end(), {i0, i1, i2});
      // The erase makes m stale; clipped ends the scan before it is used again, and the next pass
      // starts over on the shortened list.
      idx.erase(idx.begin() + static_cast<long>(k));
      clipped = true;
    }
    if (clipped) continue;
    // No ear: drop a vertex that lies on the line of its neighbours (no area lost);
    // a self-intersecting outline ends here with the part clipped so far.
    bool dropped = false;
    for (size_t k = 0; k < m && !dropped; ++k) {
      Vector2 a = poly[idx[(k + m - 1) % m]], b = poly[idx[k]], c = poly[idx[(k + 1) % m]];
      if (std::fabs(Cross2(b - a, c - b)) <= eps) {
        idx.erase(idx.begin() + static_cast<long>(k));
        dropped = true;
      }
    }
    if (!dropped) return out;
  }
  if (Cross2(poly[idx[1]] - poly[idx[0]], poly[idx[2]] - poly[idx[1]]) > eps)
    out.insert(out.end(), {idx[0], idx[1], idx[2]});
  return out;
}

MeshPtr MeshFactory::Extrude(const std::vector<Vector2>& profileZY, float width, float smoothAngleDeg) {
  auto mesh = NewMesh("Extrusion");
  Builder b{*mesh};
  std::vector<Vector2> p = CleanPolygon(profileZY);
  if (p.size() < 3) return mesh;
  if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());
  const size_t n = p.size();
  const float hx = width * 0.5f;

  Vector2 lo = p[0], hi = p[0];
  for (auto q : p) {
    lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
    hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
  }
  const Vector2 span{std::max(hi.x - lo.x, 1e-6f), std::max(hi.y - lo.y, 1e-6f)};

  // Caps: profile point (z, y) sits at (x, y, z).
  const auto tris = Triangulate(p);
  // One index list serves both caps; Tri() reverses it on the side where it faces inwards. The
  // caps have their own vertices, so their edges with the walls stay crisp.
  for (float side : {1.0f, -1.0f}) {
    const uint32_t base = static_cast<uint32_t>(mesh->vertices.size());
    for (auto q : p) b.V({side * hx, q.y, q.x}, {side, 0, 0}, {(q.x - lo.x) / span.x, (q.y - lo.y) / span.y});
    for (size_t t = 0; t + 2 < tris.size(); t += 3) b.Tri(base + tris[t], base + tris[t + 1], base + tris[t + 2]);
  }

  // Walls. For a counter-clockwise outline the outside is to the right of each edge.
  std::vector<Vector3> edgeN(n);
  std::vector<float> perim(n + 1, 0.0f);
  for (size_t i = 0; i < n; ++i) {
    Vector2 e = p[(i + 1) % n] - p[i];
    float len = std::max(e.Magnitude(), 1e-9f);
    // In (z, y) the right of edge (dz, dy) is (dy, -dz). The bottom edge of a square runs towards
    // +z and gets (0, -1, 0).
    edgeN[i] = Vector3{0, -e.x / len, e.y / len};
    perim[i + 1] = perim[i] + len;
  }
  // A larger cosine means a smaller turn: at 30 degrees the limit is 0.866, so a 20-degree turn
  // (0.940) is smoothed and a 45-degree one (0.707) stays crisp.
  const float cosSmooth = std::cos(smoothAngleDeg * Mathf::Deg2Rad);
  // The normal edge i uses at its start (s) and end (e) vertex.
  auto cornerNormal = [&](size_t vertex, size_t edge) {
    // Edge i runs from vertex i to i + 1, so a vertex joins the edge before it and the one sharing
    // its index. Both walls run the same test and get the same averaged normal, which hides the
    // joint.
    size_t prev = (vertex + n - 1) % n, next = vertex;
    float c = Vector3::Dot(edgeN[prev], edgeN[next]);
    if (smoothAngleDeg > 0 && c > cosSmooth) return (edgeN[prev] + edgeN[next]).Normalized();
    return edgeN[edge];
  };
  for (size_t i = 0; i < n; ++i) {
    size_t j = (i + 1) % n;
    Vector3 ns = cornerNormal(i, i), ne = cornerNormal(j, i);
    float u0 = perim[i] / perim[n], u1 = perim[i + 1] / perim[n];
    uint32_t a = b.V({-hx, p[i].y, p[i].x}, ns, {u0, 0});
    uint32_t c1 = b.V({hx, p[i].y, p[i].x}, ns, {u0, 1});
    uint32_t c2 = b.V({hx, p[j].y, p[j].x}, ne, {u1, 1});
    uint32_t d = b.V({-hx, p[j].y, p[j].x}, ne, {u1, 0});
    b.Quad(a, c1, c2, d);
  }
  return mesh;
}

MeshPtr MeshFactory::Tyre(float radius, float width, float rimRadius, int segments, int shoulderSteps) {
  auto local = NewMesh("Tyre");
  Builder b{*local};
  const float ri = std::min(rimRadius, radius * 0.95f), ro = radius, hw = width * 0.5f;
  // At 35% of the shorter side, opposite corner centres cannot cross. Radius 0.4, rim 0.26 and
  // width 0.2 give 0.35 * 0.14 = 0.049.
  const float c = 0.35f * std::min(width, ro - ri);  // rounded shoulder
  // Rounded rectangle in (radius, axle) walked corner by corner.
  struct Corner {
    float cr, cy, a0;
  };
  // A corner sweeps 90 degrees from a0 and ends at the normal the next one starts with, so the
  // bands between corners form the flat tread, sidewalls and inner face.
  const Corner corners[] = {{ro - c, hw - c, 0.0f},
                            {ri + c, hw - c, 90.0f},
                            {ri + c, -hw + c, 180.0f},
                            {ro - c, -hw + c, 270.0f}};
  std::vector<ProfilePoint> prof;
  const int kSteps = std::max(shoulderSteps, 1);
  for (const auto& k : corners) {
    for (int s = 0; s <= kSteps; ++s) {
      float a = (k.a0 + 90.0f * static_cast<float>(s) / kSteps) * Mathf::Deg2Rad;
      Vector2 nrm{std::cos(a), std::sin(a)};
      prof.push_back({k.cr + c * nrm.x, k.cy + c * nrm.y, nrm, 0});
    }
  }
  // Closes the loop with a second copy of the first point, which ends at v = 1 while the original
  // keeps 0.
  prof.push_back(prof.front());
  float total = 0;
  for (size_t i = 1; i < prof.size(); ++i) {
    total += Vector2{prof[i].r - prof[i - 1].r, prof[i].y - prof[i - 1].y}.Magnitude();
    prof[i].v = total;
  }
  for (auto& q : prof) q.v /= std::max(total, 1e-6f);
  Revolve(b, prof, segments, ro);
  auto mesh = Merge({{local, {}, YToX()}}, "Tyre");
  return mesh;
}

// Collects separate solids that overlap where they meet; hidden faces are not removed. The outer
// side is at +Y until the final turn brings it to +X. Spoke counts outside 3..12 are clamped.
MeshPtr MeshFactory::Rim(RimStyle style, int spokes, float radius, float width, int segments) {
  spokes = std::clamp(spokes, 3, 12);
  std::vector<MeshInstance> parts;
  const float t = radius * 0.08f;         // barrel wall
  const float rh = radius * 0.2f;         // hub radius
  const float ro = radius - t * 0.5f;     // spokes reach into the barrel
  const float face = width * 0.2f;        // spokes sit towards the outer (+X) side
  const float th = width * 0.14f;         // spoke thickness along the axle
  const Vector3 faceUp{0, face, 0};

  // Barrel: a tube with crisp edges.
  {
    auto barrel = NewMesh("Barrel");
    Builder b{*barrel};
    float hw = width * 0.5f, ri = radius - t;
    Revolve(b,
            {{radius, -hw, {1, 0}, 0},
             {radius, hw, {1, 0}, 0.25f},
             {radius, hw, {0, 1}, 0.25f},
             {ri, hw, {0, 1}, 0.5f},
             {ri, hw, {-1, 0}, 0.5f},
             {ri, -hw, {-1, 0}, 0.75f},
             {ri, -hw, {0, -1}, 0.75f},
             {radius, -hw, {0, -1}, 1.0f}},
            segments, radius);
    parts.push_back({barrel});
  }
  // For width w the hub spans -0.175 w to 0.375 w, past the spoke face at 0.27 w and short of the
  // barrel's edge at 0.5 w.
  parts.push_back({Cylinder(rh, width * 0.55f, 16), faceUp * 0.5f});

  auto dirOf = [&](float deg) {
    float a = deg * Mathf::Deg2Rad;
    return Vector3{std::cos(a), 0, std::sin(a)};
  };
  // A straight bar from radius r0 to r1 along direction d, offset sideways by `side`.
  auto bar = [&](Vector3 from, Vector3 to, float barWidth, float barThick, Quaternion twist = {}) {
    // The box's long side is X, which YawTo() lays along the bar. The twist is applied before
    // that, so it turns about the bar's own length.
    Vector3 d = to - from;
    float len = d.Magnitude();
    parts.push_back({Box({len, barThick, barWidth}), faceUp + (from + to) * 0.5f, YawTo(d) * twist});
  };
  const float step = 360.0f / static_cast<float>(spokes);
  for (int i = 0; i < spokes; ++i) {
    const float ang = step * static_cast<float>(i);
    const Vector3 d = dirOf(ang);
    const Vector3 side = Vector3::Cross(Vector3::Up(), d);  // tangential
    switch (style) {
      case RimStyle::Classic:
        bar(d * rh, d * ro, radius * 0.06f, th);
        break;
      case RimStyle::Star: {
        float wHub = radius * 0.2f, wEnd = radius * 0.07f;
        // The profile holds distance from the axle, then sideways offset, and the extrusion width
        // is the spoke's thickness. CyclicXYZ() moves these to X, Z and Y, and YawTo() then turns
        // X onto d.
        auto spoke = Extrude({{rh, -wHub}, {ro, -wEnd}, {ro, wEnd}, {rh, wHub}}, th);
        parts.push_back({spoke, faceUp, YawTo(d) * CyclicXYZ()});
        break;
      }
      case RimStyle::Twin: {
        float off = radius * 0.05f;
        bar(d * rh + side * off, d * ro + side * off, radius * 0.035f, th);
        bar(d * rh - side * off, d * ro - side * off, radius * 0.035f, th);
        break;
      }
      case RimStyle::Disc: {
        // A broad web between the centre plate and the outer ring; the gaps between
        // webs read as round-cornered windows. A bolt sits on the plate in line.
        bar(d * (radius * 0.4f), d * (radius * 0.76f), radius * 0.3f, th);
        // Rises 1.1 th above the face, 0.4 th clear of the plate. At radius 1 its inner edge is at
        // 0.255, just outside the cap's 0.24.
        parts.push_back({Cylinder(radius * 0.045f, th * 2.2f, 10), faceUp + d * (radius * 0.3f)});
        break;
      }
      case RimStyle::Turbine:
        bar(d * rh, d * ro, radius * 0.16f, th * 0.4f, Quaternion::AngleAxis(35.0f, Vector3::Right()));
        break;
      case RimStyle::Split: {
        const float rm = (rh + ro) * 0.5f;
        const float fork = radius * 0.12f;
        bar(d * rh, d * rm, radius * 0.07f, th);
        bar(d * rm, d * ro + side * fork, radius * 0.045f, th);
        bar(d * rm, d * ro - side * fork, radius * 0.045f, th);
        break;
      }
      case RimStyle::Count:
        break;
    }
  }
  // These parts are added once per rim, so they stay outside the spoke loop. The cap's tip is 1.7
  // th above the face: 0.2 w + 0.238 w = 0.438 w, inside the barrel's 0.5 w.
  if (style == RimStyle::Disc) {
    // Centre plate with a domed cap, and a flat outer ring joined to the barrel.
    parts.push_back({Cylinder(radius * 0.45f, th * 1.4f, segments), faceUp});
    // The cap's base sits on the plate (0.7 th above the face), its tip inside the barrel width.
    parts.push_back({Cone(radius * 0.24f, th, segments), faceUp + Vector3{0, th * 1.2f, 0}});
    auto ring = NewMesh("DiscRing");
    Builder b{*ring};
    const float r0 = radius * 0.72f, hh = th * 0.5f;
    Revolve(b,
            {{ro, -hh, {1, 0}, 0},
             {ro, hh, {1, 0}, 0.25f},
             {ro, hh, {0, 1}, 0.25f},
             {r0, hh, {0, 1}, 0.5f},
             {r0, hh, {-1, 0}, 0.5f},
             {r0, -hh, {-1, 0}, 0.75f},
             {r0, -hh, {0, -1}, 0.75f},
             {ro, -hh, {0, -1}, 1.0f}},
            segments, radius);
    parts.push_back({ring, faceUp});
  }
  auto local = Merge(parts, "Rim");
  return Merge({{local, {}, YToX()}}, "Rim");
}

MeshPtr MeshFactory::Wheel(float radius, float width, RimStyle style, int spokes) {
  // The tyre's inner radius and the barrel share this value so that they meet. The explicit slots
  // keep the two apart; both parts use sub-mesh 0 and would otherwise be fused into it.
  const float rimRadius = radius * 0.65f;
  return Merge({{Tyre(radius, width, rimRadius), {}, {}, {1, 1, 1}, 0},
                {Rim(style, spokes, rimRadius, width * 0.9f), {}, {}, {1, 1, 1}, 1}},
               "Wheel");
}

MeshPtr MeshFactory::Merge(const std::vector<MeshInstance>& parts, std::string name) {
  auto mesh = NewMesh(std::move(name));
  // Counting first lets each array be allocated once. Null meshes are skipped in both passes, and
  // an empty list gives an empty mesh.
  size_t verts = 0;
  for (const auto& p : parts)
    if (p.mesh) verts += p.mesh->vertices.size();
  mesh->vertices.reserve(verts);
  mesh->normals.reserve(verts);
  mesh->uv.reserve(verts);
  for (const auto& p : parts)
    if (p.mesh) Append(*mesh, p);
  return mesh;
}

}  // namespace kw::engine
