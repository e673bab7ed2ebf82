// The transcendental functions of the C maths library, defined once for every platform.
//
// Proof drives replay bit for bit only where the simulation (the game's code and
// Bullet's) gets the same sinf, atan2f, powf, ... everywhere, and every C library rounds
// them its own way. These definitions are linked into each program: natively the
// executable's symbol is bound before libm's, for the shared Bullet library as well; in
// the browser build they take the place of the C library's objects.
//
// Only +, -, *, / and sqrt (correctly rounded on every IEEE machine) are used, built
// without fused multiply-adds and without builtins, so every compiler emits the same
// operations. The float functions evaluate in double and round once; the double ones are
// accurate to about an ulp.
#include <cstdint>

namespace {

using u64 = std::uint64_t;
__extension__ typedef unsigned __int128 u128;

u64 Bits(double x) {
  u64 u;
  __builtin_memcpy(&u, &x, sizeof u);
  return u;
}
double FromBits(u64 u) {
  double x;
  __builtin_memcpy(&x, &u, sizeof x);
  return x;
}
// 2^k for k in the normal range.
double Pow2(int k) { return FromBits(static_cast<u64>(k + 1023) << 52); }
double Abs(double x) { return FromBits(Bits(x) & ~(u64{1} << 63)); }
bool SignBit(double x) { return (Bits(x) >> 63) != 0; }
double CopySign(double mag, double sgn) { return SignBit(sgn) ? -Abs(mag) : Abs(mag); }
bool IsNan(double x) { return x != x; }
bool IsInf(double x) { return Abs(x) == __builtin_inf(); }
double Sqrt(double x) { return __builtin_sqrt(x); }
// Nearest integer, ties away from zero.
double Round(double x) {
  const double big = 0x1p52;  // adding it drops the fraction, rounding to even
  double a = Abs(x);
  if (!(a < big)) return x;
  double r = (a + big) - big;
  if (a - r >= 0.5) r += 1.0;  // a tie went down to the even neighbour
  return CopySign(r, x);
}

constexpr double kPio2Hi = 0x1.921fb54442d18p+0, kPio2Lo = 0x1.1a62633145c07p-54;
constexpr double kPiHi = 0x1.921fb54442d18p+1, kPiLo = 0x1.1a62633145c07p-53;
constexpr double kLn2Hi = 0x1.62e42ff000000p-1, kLn2Lo = -0x1.718432a1b0e26p-35;  // hi: 32 bits
constexpr double kInvLn2 = 0x1.71547652b82fep+0;

// Exact product as hi + lo (Dekker), for operands far from overflow.
void TwoProduct(double a, double b, double& hi, double& lo) {
  const double split = 134217729.0;  // 2^27 + 1
  double ca = split * a, cb = split * b;
  double ah = ca - (ca - a), al = a - ah;
  double bh = cb - (cb - b), bl = b - bh;
  hi = a * b;
  lo = ((ah * bh - hi) + ah * bl + al * bh) + al * bl;
}

// floor(2/pi * 2^1216), least significant word first.
constexpr u64 kTwoOverPi[19] = {
    0x56033046fc7b6babull, 0x6bfb5fb11f8d5d08ull, 0x3d0739f78a5292eaull, 0x7527bac7ebe5f17bull,
    0x4f463f669e5fea2dull, 0x6d367ecf27cb09b7ull, 0xef2f118b5a0a6d1full, 0x1ff897ffde05980full,
    0x9c845f8bbdf9283bull, 0x3991d639835339f4ull, 0xe99c7026b45f7e41ull, 0xe88235f52ebb4484ull,
    0xfe1deb1cb129a73eull, 0x06492eea09d1921cull, 0xb7246e3a424dd2e0ull, 0xfe5163abdebbc561ull,
    0xdb6295993c439041ull, 0xfc2757d1f534ddc0ull, 0xa2f9836e4e441529ull};
constexpr int kTwoOverPiBits = 1216;

u64 TwoOverPiBits(int pos) {  // bits [pos, pos + 64) of the table
  auto word = [](int k) { return k >= 0 && k < 19 ? kTwoOverPi[k] : u64{0}; };
  int k = pos >> 6, o = pos & 63;
  u64 v = word(k) >> o;
  if (o != 0) v |= word(k + 1) << (64 - o);
  return v;
}

// x = n * pi/2 + (hi + lo), |hi + lo| <= pi/4, for finite |x| > pi/4; returns n mod 4.
// Exact reduction against 2/pi to 192 bits, so any argument keeps its full precision.
int ReducePio2(double x, double& hi, double& lo) {
  u64 b = Bits(x);
  int exp = static_cast<int>((b >> 52) & 0x7ff) - 1075;  // x = m * 2^exp
  u64 m = (b & ((u64{1} << 52) - 1)) | (u64{1} << 52);
  // Bits of 2/pi worth 4 or more after the product are whole turns; start just below.
  int shift = kTwoOverPiBits - (exp - 1) - 191;
  u64 w0 = TwoOverPiBits(shift), w1 = TwoOverPiBits(shift + 64), w2 = TwoOverPiBits(shift + 128);
  u128 p0 = static_cast<u128>(m) * w0;
  u128 p1 = static_cast<u128>(m) * w1 + static_cast<u64>(p0 >> 64);
  u64 r2 = static_cast<u64>(m) * w2 + static_cast<u64>(p1 >> 64);
  u64 r1 = static_cast<u64>(p1), r0 = static_cast<u64>(p0);
  int n = static_cast<int>(r2 >> 62);
  u128 frac = (static_cast<u128>((r2 << 2) | (r1 >> 62)) << 64) | ((r1 << 2) | (r0 >> 62));
  bool negative = (frac >> 127) != 0;  // past half a quadrant: the next one, from below
  if (negative) {
    n = (n + 1) & 3;
    frac = -frac;
  }
  int lz = 0;
  while (lz < 127 && (frac >> (127 - lz)) == 0) ++lz;
  frac <<= lz;
  double fh = static_cast<double>(static_cast<u64>(frac >> 75)) * Pow2(-53 - lz);
  double fl = static_cast<double>(static_cast<u64>(frac >> 22) & ((u64{1} << 53) - 1)) * Pow2(-106 - lz);
  double ph, pl;
  TwoProduct(fh, kPio2Hi, ph, pl);
  pl += fh * kPio2Lo + fl * kPio2Hi;
  hi = ph + pl;
  lo = pl - (hi - ph);
  if (negative) hi = -hi, lo = -lo;
  return n;
}

// Series coefficients, worked out by the compiler (IEEE arithmetic, the same everywhere):
// c[n] = (-1)^(n/2) / n! for the sine and cosine, (-1)^(n/2) / n for the arctangent.
struct Coefficients {
  double taylor[23] = {};
  double alternating[22] = {};
  double reciprocal[26] = {};
  constexpr Coefficients() {
    double f = 1.0;
    for (int n = 1; n < 23; ++n) {
      f *= n;
      taylor[n] = ((n / 2) % 2 == 0 ? 1.0 : -1.0) / f;
    }
    for (int n = 1; n < 22; ++n) alternating[n] = ((n / 2) % 2 == 0 ? 1.0 : -1.0) / n;
    for (int n = 1; n < 26; ++n) reciprocal[n] = 1.0 / n;
  }
};
constexpr Coefficients kC;

// On |x| <= pi/4 the first Taylor term left out is below 2^-80 of the result.
double SinKernel(double x, double y) {  // sin(x + y), |x| <= pi/4, |y| tiny
  double z = x * x;
  double p = 0;
  for (int n = 21; n >= 5; n -= 2) p = p * z + kC.taylor[n];
  double v = z * x;
  return x + (v * (-1.0 / 6.0 + z * p) + y * (1.0 - 0.5 * z));
}

double CosKernel(double x, double y) {  // cos(x + y)
  double z = x * x;
  double q = 0;
  for (int n = 22; n >= 4; n -= 2) q = q * z + kC.taylor[n];
  double hz = 0.5 * z, w = 1.0 - hz;
  return w + (((1.0 - w) - hz) + (z * z * q - x * y));
}

// pi/2 in three parts, the first two short enough that n times them is exact for n < 2^20.
constexpr double kPio2Part1 = 0x1.921fb544p+0, kPio2Part2 = 0x1.0b4611a6p-34, kPio2Part3 = 0x1.3198a2e037073p-69;
constexpr double kInvPio2 = 0x1.45f306dc9c883p-1;

// Quadrant and reduced argument of any finite x.
int Reduce(double x, double& hi, double& lo) {
  if (Abs(x) <= 0x1.921fb54442d18p-1) {
    hi = x, lo = 0;
    return 0;
  }
  if (Abs(x) < 0x1p20) {
    // The common case in three steps: x - n * part1 and n * part2 are exact; kept only
    // when little cancels (the error is below 2^-100, the result above 2^-20).
    double n = Round(x * kInvPio2);
    double t = x - n * kPio2Part1, w = n * kPio2Part2;
    double s = t - w, bw = t - s;
    double err = (t - (s + bw)) + (bw - w);  // exact error of t - w
    double l = err - n * kPio2Part3;
    hi = s + l;
    lo = l - (hi - s);
    if (Abs(hi) >= 0x1p-20) return static_cast<int>(n) & 3;
  }
  int n = ReducePio2(x, hi, lo);  // of |x|
  if (!SignBit(x)) return n;
  hi = -hi, lo = -lo;
  return (4 - n) & 3;
}

double Sin(double x) {
  if (Abs(x) < 0x1p-26) return x;  // x^3/6 is below half an ulp (and -0 stays -0)
  if (IsNan(x) || IsInf(x)) return x - x;
  double hi, lo;
  switch (Reduce(x, hi, lo)) {
    case 0: return SinKernel(hi, lo);
    case 1: return CosKernel(hi, lo);
    case 2: return -SinKernel(hi, lo);
    default: return -CosKernel(hi, lo);
  }
}

double Cos(double x) {
  if (Abs(x) < 0x1p-27) return 1.0;
  if (IsNan(x) || IsInf(x)) return x - x;
  double hi, lo;
  switch (Reduce(x, hi, lo)) {
    case 0: return CosKernel(hi, lo);
    case 1: return -SinKernel(hi, lo);
    case 2: return -CosKernel(hi, lo);
    default: return SinKernel(hi, lo);
  }
}

double Tan(double x) {
  if (Abs(x) < 0x1p-27) return x;
  if (IsNan(x) || IsInf(x)) return x - x;
  double hi, lo;
  int n = Reduce(x, hi, lo);
  double s = SinKernel(hi, lo), c = CosKernel(hi, lo);
  return (n & 1) ? -c / s : s / c;
}

// atan(k/8) as hi + lo.
constexpr double kAtanHi[9] = {0.0, 0x1.fd5ba9aac2f6ep-4, 0x1.f5b75f92c80ddp-3, 0x1.6f61941e4def1p-2,
                               0x1.dac670561bb4fp-2, 0x1.1e00babdefeb4p-1, 0x1.4978fa3269ee1p-1,
                               0x1.700a7c5784634p-1, 0x1.921fb54442d18p-1};
constexpr double kAtanLo[9] = {0.0, -0x1.cd37686760c17p-59, 0x1.8ab6e3cf7afbdp-57, -0x1.c63aae6f6e918p-56,
                               0x1.a2b7f222f65e2p-56, -0x1.928df287a668fp-58, 0x1.2419a87f2a458p-56,
                               -0x1.8c34d25aadef6p-56, 0x1.1a62633145c07p-55};

// atan(u) - u for |u| <= 1/16 (series; the first term left out is below 2^-90).
double AtanTail(double u) {
  double z = u * u, p = 0;
  for (int n = 21; n >= 3; n -= 2) p = p * z + kC.alternating[n];
  return u * z * p;
}

// atan(a) for a >= 0 (not NaN).
double AtanPositive(double a) {
  if (a <= 1.0) {
    int k = static_cast<int>(Round(a * 8.0));
    double c = k / 8.0;
    double u = (a - c) / (1.0 + a * c);
    return kAtanHi[k] + (kAtanLo[k] + (u + AtanTail(u)));
  }
  if (IsInf(a)) return kPio2Hi;
  // atan(a) = pi/2 - atan(1/a) = pi/2 - atan(c) - atan((1 - c a) / (a + c)), c ~ 1/a.
  int k = static_cast<int>(Round(8.0 / a));
  double c = k / 8.0;
  double u = (1.0 - c * a) / (a + c);
  return (kPio2Hi - kAtanHi[k]) + ((kPio2Lo - kAtanLo[k]) - (u + AtanTail(u)));
}

double Atan(double x) {
  if (IsNan(x)) return x + x;
  if (Abs(x) < 0x1p-27) return x;
  double r = AtanPositive(Abs(x));
  return SignBit(x) ? -r : r;
}

double Atan2(double y, double x) {
  if (IsNan(x) || IsNan(y)) return x + y;
  double ax = Abs(x), ay = Abs(y);
  double r;
  if (ay == 0) {
    r = SignBit(x) ? kPiHi : 0.0;
  } else if (ax == 0) {
    r = kPio2Hi;
  } else if (IsInf(ax) && IsInf(ay)) {
    r = SignBit(x) ? 3.0 * 0x1.921fb54442d18p-1 : 0x1.921fb54442d18p-1;
  } else if (IsInf(ax)) {
    r = SignBit(x) ? kPiHi : 0.0;
  } else if (IsInf(ay)) {
    r = kPio2Hi;
  } else if (ay <= ax) {
    double a = AtanPositive(ay / ax);
    r = SignBit(x) ? (kPiHi - a) + kPiLo : a;
  } else {
    double a = AtanPositive(ax / ay);  // pi/2 -+ atan(|x| / |y|)
    r = SignBit(x) ? kPio2Hi + (a + kPio2Lo) : kPio2Hi - (a - kPio2Lo);
  }
  return SignBit(y) ? -r : r;
}

double Asin(double x) {
  if (IsNan(x)) return x + x;
  if (Abs(x) > 1.0) return (x - x) / (x - x);
  if (Abs(x) < 0x1p-27) return x;
  return Atan2(x, Sqrt((1.0 - x) * (1.0 + x)));
}

double Acos(double x) {
  if (IsNan(x)) return x + x;
  if (Abs(x) > 1.0) return (x - x) / (x - x);
  return Atan2(Sqrt((1.0 - x) * (1.0 + x)), x);
}

// e^r for |r| <= ln2/2 + a little (the first term left out is below 2^-75).
double ExpPoly(double r) {
  double p = 0;
  for (int n = 17; n >= 2; --n) p = (p + 1.0) * r / n;
  return 1.0 + (r + r * p);
}

// 2^k * v for integer k in [-1100, 1100], with one rounding at the end for subnormals.
double Scale(double v, int k) {
  if (k > 1023) return v * Pow2(1023) * Pow2(k - 1023 > 1023 ? 1023 : k - 1023);
  if (k < -1022) return v * Pow2(-1022) * Pow2(k + 1022 < -1022 ? -1022 : k + 1022);
  return v * Pow2(k);
}

double Exp(double t) {  // e^t for finite t, to a few ulps (used by the float functions)
  if (t > 710.0) return __builtin_inf();
  if (t < -746.0) return 0.0;
  double k = Round(t * kInvLn2);
  double r = (t - k * kLn2Hi) - k * kLn2Lo;
  return Scale(ExpPoly(r), static_cast<int>(k));
}

double Exp2(double t) {
  if (t > 1025.0) return __builtin_inf();
  if (t < -1076.0) return 0.0;
  double k = Round(t);
  return Scale(ExpPoly((t - k) * (kLn2Hi + kLn2Lo)), static_cast<int>(k));
}

// x = 2^e * m with m in [sqrt(1/2), sqrt(2)); returns log(m), for finite x > 0.
double LogParts(double x, int& e) {
  e = 0;
  if (x < 0x1p-1022) x *= 0x1p54, e = -54;
  u64 b = Bits(x);
  e += static_cast<int>(b >> 52) - 1023;
  double m = FromBits((b & ((u64{1} << 52) - 1)) | (u64{1023} << 52));
  if (m > 1.4142135623730951) m *= 0.5, e += 1;
  // log(m) = 2 atanh(s), s = (m - 1) / (m + 1), |s| < 0.172
  double s = (m - 1.0) / (m + 1.0), z = s * s, p = 0;
  for (int n = 25; n >= 3; n -= 2) p = p * z + kC.reciprocal[n];
  return 2.0 * s + 2.0 * s * z * p;
}

double Log(double x) {
  int e;
  double lm = LogParts(x, e);
  return e * kLn2Hi + (e * kLn2Lo + lm);
}

float Narrow(double x) { return static_cast<float>(x); }

int IntegerKind(double y) {  // 0: not an integer, 1: odd, 2: even
  if (IsInf(y)) return 2;
  if (Abs(y) >= 0x1p53) return 2;
  double r = Round(y);
  if (r != y) return 0;
  double half = r * 0.5;
  return Round(half) == half ? 2 : 1;
}

double PowFloat(double x, double y) {  // x^y for float arguments, in double
  if (y == 0 || x == 1.0) return 1.0;
  if (IsNan(x) || IsNan(y)) return x + y;
  int kind = IntegerKind(y);
  if (x == 0) {
    if (y < 0) return kind == 1 ? CopySign(__builtin_inf(), x) : __builtin_inf();
    return kind == 1 ? x : 0.0;
  }
  if (IsInf(y)) {
    double ax = Abs(x);
    if (ax == 1.0) return 1.0;
    return (ax > 1.0) == (y > 0) ? __builtin_inf() : 0.0;
  }
  if (IsInf(x)) {
    double r = y > 0 ? __builtin_inf() : 0.0;
    return x < 0 && kind == 1 ? -r : r;
  }
  double sign = 1.0;
  if (x < 0) {
    if (kind == 0) return (x - x) / (x - x);
    if (kind == 1) sign = -1.0;
    x = -x;
  }
  return sign * Exp(y * Log(x));
}

}  // namespace

extern "C" {

double sin(double x) { return Sin(x); }
double cos(double x) { return Cos(x); }
void sincos(double x, double* s, double* c) { *s = Sin(x), *c = Cos(x); }
double tan(double x) { return Tan(x); }
double asin(double x) { return Asin(x); }
double acos(double x) { return Acos(x); }
double atan(double x) { return Atan(x); }
double atan2(double y, double x) { return Atan2(y, x); }

float sinf(float x) { return Narrow(Sin(x)); }
float cosf(float x) { return Narrow(Cos(x)); }
void sincosf(float x, float* s, float* c) { *s = Narrow(Sin(x)), *c = Narrow(Cos(x)); }
float tanf(float x) { return Narrow(Tan(x)); }
float asinf(float x) { return Narrow(Asin(x)); }
float acosf(float x) { return Narrow(Acos(x)); }
float atanf(float x) { return Narrow(Atan(x)); }
float atan2f(float y, float x) { return Narrow(Atan2(y, x)); }
float hypotf(float x, float y) {
  double ax = Abs(x), ay = Abs(y);
  if (IsInf(ax) || IsInf(ay)) return __builtin_inff();
  if (IsNan(ax) || IsNan(ay)) return Narrow(ax + ay);
  return Narrow(Sqrt(ax * ax + ay * ay));  // float squares are exact in double
}
float powf(float x, float y) { return Narrow(PowFloat(x, y)); }
float expf(float x) {
  if (IsNan(x)) return x + x;
  return Narrow(Exp(x));
}
float exp2f(float x) {
  if (IsNan(x)) return x + x;
  return Narrow(Exp2(x));
}
float logf(float x) {
  if (IsNan(x) || x == __builtin_inff()) return x + x;
  if (x < 0) return (x - x) / (x - x);
  if (x == 0) return -__builtin_inff();
  return Narrow(Log(x));
}
float log2f(float x) {
  if (IsNan(x) || x == __builtin_inff()) return x + x;
  if (x < 0) return (x - x) / (x - x);
  if (x == 0) return -__builtin_inff();
  int e;
  double lm = LogParts(x, e);
  return Narrow(e + lm * kInvLn2);
}

}  // extern "C"
