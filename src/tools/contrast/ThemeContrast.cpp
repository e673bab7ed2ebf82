/*
 * Judges how clearly things show against the ground, in pictures and in plain colours. Measure
 * uses the class picture to find each object and the ground round it, reads their colours from the
 * screenshot, and keeps the worst object per class. Colours are turned into linear light first,
 * then compared by Reference for normal and two colour-blind sights; StandsOut and Worse turn the
 * numbers into verdicts. FlatContrast and CarPaintStandsOut use the same comparison without a
 * picture. ThemeOf and OnePerTheme pick which layouts are worth showing.
 */
#include "tools/contrast/ThemeContrast.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace kw::tools::contrast {

bool Image::Load(const std::string& path, std::string& error) {
  int comp = 0;
  // The 3 asks for RGB whatever the file holds, so the size below is always w * h * 3. On failure
  // `rgb` keeps its old content.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &comp, 3);
  if (!data) {
    error = path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "not a picture");
    return false;
  }
  rgb.assign(data, data + static_cast<size_t>(w) * h * 3);
  stbi_image_free(data);
  return true;
}

namespace {

constexpr int kNone = -1;

// Decodes an sRGB channel of 0-255 to linear light, where averaging is meaningful: 128 becomes
// about 0.216, not 0.5.
double Linear(double c) {
  c /= 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

using Rgb = std::array<double, 3>;  // linear light

// Protanopia and deuteranopia as simulated by Machado, Oliveira and Fernandes (2009), full
// severity, on linear RGB.
constexpr double kProtan[9] = {0.152286, 1.052583, -0.204868, 0.114503, 0.786281,
                               0.099216, -0.003882, -0.048116, 1.051998};
constexpr double kDeutan[9] = {0.367322, 0.860646, -0.227968, 0.280085, 0.672501,
                               0.047413, -0.011820, 0.042940, 0.968881};
// The order here is the order of Reference::lab; null stands for normal sight.
constexpr const double* kVisions[] = {nullptr, kProtan, kDeutan};

double Luminance(const Rgb& c) { return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2]; }

// CIELAB of a linear colour as `seen` by a vision (null: normal sight).
Rgb Lab(Rgb c, const double* seen) {
  // The matrices can leave the 0-1 range, hence the clamp: pure red under kProtan gets a blue of
  // -0.0039, which becomes 0.
  if (seen) {
    Rgb s;
    for (int i = 0; i < 3; ++i)
      s[static_cast<size_t>(i)] = std::clamp(seen[i * 3] * c[0] + seen[i * 3 + 1] * c[1] + seen[i * 3 + 2] * c[2], 0.0, 1.0);
    c = s;
  }
  // sRGB primaries, D65 white.
  double x = (0.4124 * c[0] + 0.3576 * c[1] + 0.1805 * c[2]) / 0.95047;
  double y = Luminance(c);
  double z = (0.0193 * c[0] + 0.1192 * c[1] + 0.9505 * c[2]) / 1.08883;
  // Cube root with a linear piece near black, so that black comes out at lightness 0 and white at
  // 100.
  auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// The ground's colour, prepared once for many comparisons.
struct Reference {
  double luminance;
  Rgb lab[3];
  explicit Reference(const Rgb& c) : luminance(Luminance(c)) {
    for (size_t v = 0; v < 3; ++v) lab[v] = Lab(c, kVisions[v]);
  }
  // Luminance contrast ratio, and the least colour difference of the three visions.
  std::pair<double, double> Against(const Rgb& c) const {
    double a = Luminance(c);
    // Symmetric in the two colours: luminances 0.5 and 0.2 give 0.55 / 0.25 = 2.2 either way
    // round.
    double ratio = (std::max(a, luminance) + 0.05) / (std::min(a, luminance) + 0.05);
    // The smallest difference counts, so a pair that only normal sight can tell apart scores low.
    double least = 1e9;
    for (size_t v = 0; v < 3; ++v) {
      Rgb l = Lab(c, kVisions[v]);
      least = std::min(least, std::hypot(l[0] - lab[v][0], l[1] - lab[v][1], l[2] - lab[v][2]));
    }
    return {ratio, least};
  }
};

struct Mean {
  Rgb sum{};
  long n = 0;
  void Add(const Rgb& c) {
    for (size_t i = 0; i < 3; ++i) sum[i] += c[i];
    ++n;
  }
  // Needs at least one colour added; Measure checks its counts before calling this.
  Rgb Value() const {
    double k = 1.0 / static_cast<double>(n);
    return {sum[0] * k, sum[1] * k, sum[2] * k};
  }
};

}  // namespace

bool Worse(const Sample& a, const Sample& b, const Thresholds& t) {
  // An object that fails to stand out is worse than one that does, whatever their shares; the
  // share decides only between equal verdicts.
  if (StandsOut(a, t) != StandsOut(b, t)) return !StandsOut(a, t);
  return a.share < b.share;
}

std::array<std::optional<Sample>, lv::kSurfaceClasses> Measure(const Image& shot, const Image& classes, int ringPixels,
                                                             const Thresholds& t) {
  std::array<std::optional<Sample>, lv::kSurfaceClasses> out{};
  // Pictures that do not match pixel for pixel, or are empty, give no samples at all.
  if (shot.w != classes.w || shot.h != classes.h || shot.w == 0) return out;
  const int w = shot.w, h = shot.h;
  const size_t n = static_cast<size_t>(w) * h;
  double lut[256];
  // A channel has only 256 values, so the power function runs once for each and not per pixel.
  for (int i = 0; i < 256; ++i) lut[i] = Linear(i);
  auto colour = [&](size_t i) { return Rgb{lut[shot.rgb[i * 3]], lut[shot.rgb[i * 3 + 1]], lut[shot.rgb[i * 3 + 2]]}; };
  auto at = [w](int x, int y) { return static_cast<size_t>(y) * w + x; };
  const double scale = static_cast<double>(n) / (1280.0 * 720.0);
  // The limits shrink and grow with the picture's area: at 640 x 360 the scale is 0.25, so 150
  // becomes 38, while 30 would become 8 and is held at 10.
  const long minPixels = std::max(20L, std::lround(static_cast<double>(kMinPixels) * scale));
  const long minLine = std::max(10L, std::lround(static_cast<double>(kMinLinePixels) * scale));

  std::vector<int> label(n, kNone);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* p = &classes.rgb[i * 3];
    // Colours that name no class stay kNone and belong neither to an object nor to the ground.
    if (auto c = lv::SurfaceClassAt(p[0], p[1], p[2])) label[i] = static_cast<int>(*c);
  }
  // A pixel counts only where its neighbours show the same class: at an edge the
  // picture blends what meets there.
  std::vector<int> inner(n, kNone);
  // The outermost pixels are left at kNone, which keeps the 3 x 3 lookup inside the picture. A
  // stripe 3 pixels wide keeps only its middle one.
  for (int y = 1; y + 1 < h; ++y)
    for (int x = 1; x + 1 < w; ++x) {
      int c = label[at(x, y)];
      bool same = c != kNone;
      for (int dy = -1; dy <= 1 && same; ++dy)
        for (int dx = -1; dx <= 1 && same; ++dx) same = label[at(x + dx, y + dy)] == c;
      if (same) inner[at(x, y)] = c;
    }

  // Each object is a connected region of one class, compared with the ground within
  // `ringPixels` of it; the worst object of a class large enough to judge speaks for it.
  const int ground = static_cast<int>(lv::SurfaceClass::Ground);
  std::vector<int> blob(n, -1);
  std::vector<size_t> stack, members;
  int blobs = 0;
  for (size_t seed = 0; seed < n; ++seed) {
    int c = inner[seed];
    if (c == kNone || c == ground || blob[seed] >= 0) continue;
    int id = blobs++;
    members.clear();
    stack.assign(1, seed);
    // Marked when pushed, here and below, so that no pixel enters the stack twice and is counted
    // twice.
    blob[seed] = id;
    int x0 = w, y0 = h, x1 = 0, y1 = 0;
    Mean own;
    // Flood fill with its own stack, since a large object would go too deep for recursion. The box
    // and the mean colour are gathered on the way.
    while (!stack.empty()) {
      size_t i = stack.back();
      stack.pop_back();
      members.push_back(i);
      int x = static_cast<int>(i % static_cast<size_t>(w)), y = static_cast<int>(i / static_cast<size_t>(w));
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      own.Add(colour(i));
      // Four neighbours only: regions of one class that touch just at a corner are separate
      // objects.
      const int nx[] = {x - 1, x + 1, x, x}, ny[] = {y, y, y - 1, y + 1};
      for (int k = 0; k < 4; ++k) {
        if (nx[k] < 0 || ny[k] < 0 || nx[k] >= w || ny[k] >= h) continue;
        size_t j = at(nx[k], ny[k]);
        if (inner[j] == c && blob[j] < 0) {
          blob[j] = id;
          stack.push_back(j);
        }
      }
    }
    const bool line = c == static_cast<int>(lv::SurfaceClass::Route) || c == static_cast<int>(lv::SurfaceClass::Finish);
    if (own.n < (line ? minLine : minPixels)) continue;
    // The ring: ground pixels whose square of `ringPixels` holds a pixel of the object.
    int bx0 = std::max(0, x0 - ringPixels), by0 = std::max(0, y0 - ringPixels);
    int bx1 = std::min(w - 1, x1 + ringPixels), by1 = std::min(h - 1, y1 + ringPixels);
    int bw = bx1 - bx0 + 1, bh = by1 - by0 + 1;
    // `rows` starts as the object's mask, `reach` takes the result of the first pass, and `rows`
    // then receives the final area.
    std::vector<int> rows(static_cast<size_t>(bw) * bh, 0), reach(rows.size(), 0);
    for (size_t i : members) {
      int x = static_cast<int>(i % static_cast<size_t>(w)) - bx0, y = static_cast<int>(i / static_cast<size_t>(w)) - by0;
      rows[static_cast<size_t>(y) * bw + x] = 1;
    }
    // Along rows, then columns: a running count of the object's pixels in reach.
    for (int pass = 0; pass < 2; ++pass) {
      std::vector<int>& src = pass == 0 ? rows : reach;
      // A separate target, because the window still needs source pixels it has already passed.
      std::vector<int> dst(src.size(), 0);
      int lines = pass == 0 ? bh : bw, len = pass == 0 ? bw : bh;
      for (int a = 0; a < lines; ++a) {
        auto idx = [&](int b) { return pass == 0 ? static_cast<size_t>(a) * bw + b : static_cast<size_t>(b) * bw + a; };
        int count = 0;
        for (int b = 0; b < std::min(ringPixels, len); ++b) count += src[idx(b)] > 0;
        for (int b = 0; b < len; ++b) {
          // The window covers b - ringPixels to b + ringPixels. With a ring of 2 and an object
          // pixel at 5, the count rises at b = 3 and falls again at b = 8, so 3 to 7 are marked.
          if (b + ringPixels < len) count += src[idx(b + ringPixels)] > 0;
          if (b - ringPixels - 1 >= 0) count -= src[idx(b - ringPixels - 1)] > 0;
          dst[idx(b)] = count > 0;
        }
      }
      if (pass == 0) reach = std::move(dst);
      else rows = std::move(dst);
    }
    Mean ring;
    for (int y = 0; y < bh; ++y)
      for (int x = 0; x < bw; ++x) {
        size_t i = at(bx0 + x, by0 + y);
        // Using `inner` keeps blended edges and neighbouring objects out of the ground's mean.
        if (rows[static_cast<size_t>(y) * bw + x] && inner[i] == ground) ring.Add(colour(i));
      }
    // Too little ground in reach to compare with, so the object is passed over however large it
    // is. This also keeps the mean below from dividing by zero.
    if (ring.n < minLine) continue;
    // Per pixel: a lit face lighter than the ground and a shaded one darker both stand
    // out, where their mean may not.
    Reference near(ring.Value());
    Sample s;
    s.pixels = own.n;
    s.groundPixels = ring.n;
    long distinct = 0;
    for (size_t i : members) {
      auto [ratio, deltaE] = near.Against(colour(i));
      // Either measure is enough, by the same limits that StandsOut sets for the mean.
      if (ratio >= t.ratio || deltaE >= t.deltaE) ++distinct;
    }
    s.share = static_cast<float>(distinct) / static_cast<float>(own.n);
    auto [ratio, deltaE] = near.Against(own.Value());
    s.ratio = static_cast<float>(ratio);
    s.deltaE = static_cast<float>(deltaE);
    auto& slot = out[static_cast<size_t>(c)];
    // The first object of a class fills the slot, and later ones replace it only when they are
    // worse.
    if (!slot || Worse(s, *slot, t)) slot = s;
  }
  return out;
}

bool StandsOut(const Sample& s, const Thresholds& t) {
  return s.ratio >= t.ratio || s.deltaE >= t.deltaE || s.share >= t.share;
}

Sample FlatContrast(engine::Color object, engine::Color ground) {
  auto linear = [](engine::Color c) {
    // Linear expects 0-255, so channels of 0-1 are scaled up, after clamping values outside that
    // range.
    auto one = [](float v) { return Linear(std::clamp(static_cast<double>(v), 0.0, 1.0) * 255.0); };
    return Rgb{one(c.r), one(c.g), one(c.b)};
  };
  auto [ratio, deltaE] = Reference(linear(ground)).Against(linear(object));
  Sample s;
  s.ratio = static_cast<float>(ratio);
  s.deltaE = static_cast<float>(deltaE);
  // One flat colour is distinct as a whole or not at all. The share is still 0 when StandsOut is
  // asked, so ratio and difference alone decide.
  s.share = StandsOut(s) ? 1.0f : 0.0f;
  return s;
}

bool CarPaintStandsOut(engine::Color paint, engine::Color ground) {
  // Measured: a paint of 1.5-2 / 29 (a green on mid-grey) showed as little as 1.03 / 13 on
  // its shaded side; white, silver and blue with 2.5 or 30 and more held everywhere.
  Sample s = FlatContrast(paint, ground);
  // Either margin suffices: 2.6 / 12 passes, while 2.4 / 29 fails although StandsOut would accept
  // it by default.
  return s.ratio >= 2.5f || s.deltaE >= 30.0f;
}

ThemeKey ThemeOf(const lv::LevelLayout& l) {
  ThemeKey k;
  // The index picks the scene: below 100 is 1, 100 to 199 is 2, and from 200 on it is 3.
  k.scene = l.index < 100 ? 1 : (l.index < 200 ? 2 : 3);
  // Rounded to integers so that small differences do not split a theme: fog channels of 0.501 and
  // 0.504 both become 50.
  auto q = [](float v, float scale) { return static_cast<int>(std::lround(v * scale)); };
  k.fog = {q(l.theme.fog.r, 100), q(l.theme.fog.g, 100), q(l.theme.fog.b, 100), q(l.theme.fogDensity, 10000)};
  return k;
}

std::vector<int> OnePerTheme(const std::vector<lv::LevelLayout>& layouts) {
  struct Best {
    ThemeKey key;
    int index = -1;
    size_t kinds = 0;
  };
  std::vector<Best> best;
  for (const lv::LevelLayout& l : layouts) {
    std::set<int> kinds;
    for (const lv::Obstacle& o : l.obstacles) kinds.insert(static_cast<int>(o.kind));
    kinds.insert(l.throwers.empty() && l.failZones.empty() ? -1 : -2);  // a hazard counts as a kind
    // The -1 mark means no hazard and is taken off again: three obstacle kinds count as 3, and as
    // 4 with a thrower or a fail zone.
    size_t count = kinds.size() - (kinds.count(-1) ? 1 : 0);
    ThemeKey key = ThemeOf(l);
    auto it = std::find_if(best.begin(), best.end(), [&](const Best& b) { return b.key == key; });
    // On equal counts the lower index wins, so the choice does not depend on the order of the
    // layouts.
    if (it == best.end()) best.push_back({key, l.index, count});
    else if (count > it->kinds || (count == it->kinds && l.index < it->index)) *it = {key, l.index, count};
  }
  std::stable_sort(best.begin(), best.end(), [](const Best& a, const Best& b) { return a.key < b.key; });
  std::vector<int> out;
  for (const Best& b : best) out.push_back(b.index);
  return out;
}

}  // namespace kw::tools::contrast
