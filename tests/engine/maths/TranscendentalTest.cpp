// The project's own maths functions (src/engine/maths): accurate, IEEE special values, and
// the same bits on every platform and compiler.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// Inputs from an integer generator: std's distributions differ between C++ libraries.
struct Sweep {
  // A fixed seed, so each new Sweep replays the same inputs.
  std::uint64_t state = 0x9e3779b97f4a7c15ull;
  std::uint64_t Next() {
    // Unsigned overflow wraps modulo 2^64 by the language rules, so the sequence is the same
    // everywhere. The shift drops the low 11 bits and leaves 53, which a double holds exactly.
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return state >> 11;  // 53 bits
  }
  // Scaling 53 bits by 2^-53 gives a fraction from 0 up to but not including 1. For In(-20, 20), a
  // fraction of 0.75 gives -20 + 40 * 0.75 = 10.
  double In(double lo, double hi) { return lo + (hi - lo) * (static_cast<double>(Next()) * 0x1p-53); }
  float AnyFinite() {  // any finite float bit pattern
    for (;;) {
      // Keeps the low 32 of the 53 bits as a float pattern. Infinities and NaNs are drawn again,
      // so one call may use up more than one step of the generator.
      auto u = static_cast<std::uint32_t>(Next());
      float f;
      std::memcpy(&f, &u, sizeof f);
      if (std::isfinite(f)) return f;
    }
  }
};

// Compares more strictly than ==: 0.0 and -0.0 are equal as values but differ in their sign bit.
// The copy goes through memcpy because reading a float through an integer pointer is undefined
// behaviour.
template <class T>
std::uint64_t BitsOf(T v) {
  if constexpr (sizeof(T) == 4) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    return u;
  } else {
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    return u;
  }
}

// Distance in units in the last place of `got` from `exact` (long double as reference).
template <class T>
double Ulps(T got, long double exact) {
  // The reference rounded to T is the best possible answer and scores 0, even though it may lie up
  // to half a unit from `exact`. Returning here also keeps matching infinities out of the
  // subtraction below, where they would give NaN.
  T nearest = static_cast<T>(exact);
  if (got == nearest) return 0;
  T a = std::fabs(nearest);
  // The unit is the gap from |nearest| to the next value up. Around 1.0f that is 2^-23, so a float
  // one step above an exact 1 scores 1.
  long double ulp = std::nextafter(a, std::numeric_limits<T>::infinity()) - a;
  return static_cast<double>(std::fabs(static_cast<long double>(got) - exact) / ulp);
}

// One row of the accuracy table: a function, its reference, the input range and the largest error
// allowed. `single` says that both the input and the result are to be judged as float.
struct Case1 {
  const char* name;
  std::function<double(double)> ours;  // float functions go through float
  long double (*exact)(long double);
  bool single;
  double lo, hi, maxUlps;
};

// Plain functions with a single signature, since Case1::exact holds a bare function pointer.
long double SinL(long double x) { return sinl(x); }
long double CosL(long double x) { return cosl(x); }
long double TanL(long double x) { return tanl(x); }
long double AsinL(long double x) { return asinl(x); }
long double AcosL(long double x) { return acosl(x); }
long double AtanL(long double x) { return atanl(x); }
long double ExpL(long double x) { return expl(x); }
long double Exp2L(long double x) { return exp2l(x); }
long double LogL(long double x) { return logl(x); }
long double Log2L(long double x) { return log2l(x); }

// The parameter type picks the double overload when a name such as ::sin has several.
template <double (*f)(double)>
double D(double x) {
  return f(x);
}

// Narrows the argument before the call. The float result widens to double without loss, so casting
// it back to float later restores the same value.
std::function<double(double)> F(float (*f)(float)) {
  return [f](double x) { return f(static_cast<float>(x)); };
}

// Over the ranges the game and the physics use (angles of a few turns, unit-vector
// components), and far out for the argument reduction.
TEST(TranscendentalTest, AccurateAgainstLongDoubleReference) {
  // The reference must carry more digits than double, which rules out platforms where long double
  // is just a double. Formats with more than 64 digits are skipped as well.
  if (sizeof(long double) <= sizeof(double) || std::numeric_limits<long double>::digits > 64)
    GTEST_SKIP() << "needs the x87 long double functions as the reference";
  const std::vector<Case1> cases = {
      {"sinf", F(::sinf), SinL, true, -20, 20, 0.5},
      {"sinf far", F(::sinf), SinL, true, -1e7, 1e7, 0.5},
      {"cosf", F(::cosf), CosL, true, -20, 20, 0.5},
      {"tanf", F(::tanf), TanL, true, -1.5, 1.5, 0.5},
      {"asinf", F(::asinf), AsinL, true, -1, 1, 0.5},
      {"acosf", F(::acosf), AcosL, true, -1, 1, 0.5},
      {"atanf", F(::atanf), AtanL, true, -50, 50, 0.5},
      {"expf", F(::expf), ExpL, true, -80, 80, 0.5},
      {"exp2f", F(::exp2f), Exp2L, true, -120, 120, 0.5},
      {"logf", F(::logf), LogL, true, 1e-6, 1e6, 0.5},
      {"log2f", F(::log2f), Log2L, true, 1e-6, 1e6, 0.5},
      {"sin", D<::sin>, SinL, false, -20, 20, 1.0},
      {"sin far", D<::sin>, SinL, false, -1e15, 1e15, 1.0},
      {"cos", D<::cos>, CosL, false, -20, 20, 1.0},
      {"tan", D<::tan>, TanL, false, -1.5, 1.5, 2.5},
      {"asin", D<::asin>, AsinL, false, -1, 1, 3.0},
      {"acos", D<::acos>, AcosL, false, -1, 1, 2.5},
      {"atan", D<::atan>, AtanL, false, -50, 50, 2.0},
  };
  for (const Case1& c : cases) {
    // A fresh generator for each row, so adding or moving a row leaves the inputs of the others
    // unchanged.
    Sweep s;
    double worst = 0;
    for (int i = 0; i < 20000; ++i) {
      double x = s.In(c.lo, c.hi);
      // Rounded before either call, so that the function and the reference see the same argument.
      // Otherwise the rounding of the input would count as an error of the function.
      if (c.single) x = static_cast<float>(x);
      double got = c.ours(x);
      double e = c.single ? Ulps(static_cast<float>(got), c.exact(x)) : Ulps(got, c.exact(x));
      worst = std::max(worst, e);
    }
    EXPECT_LE(worst, c.maxUlps) << c.name;
  }
  Sweep s;
  double worstF = 0, worstD = 0, worstPow = 0, worstHypot = 0;
  for (int i = 0; i < 20000; ++i) {
    double y = s.In(-30, 30), x = s.In(-30, 30);
    float fy = static_cast<float>(y), fx = static_cast<float>(x);
    worstF = std::max(worstF, Ulps(::atan2f(fy, fx), atan2l(fy, fx)));
    worstD = std::max(worstD, Ulps(::atan2(y, x), atan2l(y, x)));
    worstHypot = std::max(worstHypot, Ulps(::hypotf(fy, fx), hypotl(fy, fx)));
    // A base near 0 with a large negative power can overflow float. The rounded reference is then
    // infinity, and a result of infinity scores 0.
    float base = static_cast<float>(s.In(0, 4)), power = static_cast<float>(s.In(-40, 40));
    worstPow = std::max(worstPow, Ulps(::powf(base, power), powl(base, power)));
  }
  EXPECT_LE(worstF, 0.5) << "atan2f";
  EXPECT_LE(worstD, 3.0) << "atan2";
  EXPECT_LE(worstHypot, 0.5) << "hypotf";
  EXPECT_LE(worstPow, 0.5) << "powf";
}

TEST(TranscendentalTest, SpecialValues) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const float pi = 3.14159265f, halfPi = 1.57079633f;
  struct Case {
    std::string what;
    float got, want;
  };
  const std::vector<Case> cases = {
      {"sinf(-0)", ::sinf(-0.0f), -0.0f},       {"tanf(-0)", ::tanf(-0.0f), -0.0f},
      {"cosf(0)", ::cosf(0.0f), 1.0f},          {"asinf(-0)", ::asinf(-0.0f), -0.0f},
      {"acosf(1)", ::acosf(1.0f), 0.0f},        {"acosf(-1)", ::acosf(-1.0f), pi},
      {"asinf(1)", ::asinf(1.0f), halfPi},      {"atanf(-inf)", ::atanf(-inf), -halfPi},
      {"atan2f(0,-0)", ::atan2f(0.0f, -0.0f), pi}, {"atan2f(-0,-1)", ::atan2f(-0.0f, -1.0f), -pi},
      {"atan2f(-0,1)", ::atan2f(-0.0f, 1.0f), -0.0f}, {"atan2f(1,0)", ::atan2f(1.0f, 0.0f), halfPi},
      {"atan2f(inf,-inf)", ::atan2f(inf, -inf), 3 * pi / 4}, {"atan2f(-1,inf)", ::atan2f(-1.0f, inf), -0.0f},
      {"atan2f(1,-inf)", ::atan2f(1.0f, -inf), pi}, {"powf(nan,0)", ::powf(nan, 0.0f), 1.0f},
      {"powf(1,nan)", ::powf(1.0f, nan), 1.0f},  {"powf(-1,inf)", ::powf(-1.0f, inf), 1.0f},
      {"powf(-0,-3)", ::powf(-0.0f, -3.0f), -inf}, {"powf(-0,3)", ::powf(-0.0f, 3.0f), -0.0f},
      {"powf(-0,2)", ::powf(-0.0f, 2.0f), 0.0f}, {"powf(-inf,0.5)", ::powf(-inf, 0.5f), inf},
      {"powf(-inf,-3)", ::powf(-inf, -3.0f), -0.0f}, {"powf(0.5,inf)", ::powf(0.5f, inf), 0.0f},
      {"powf(-2,3)", ::powf(-2.0f, 3.0f), -8.0f}, {"powf(2,0.5)", ::powf(2.0f, 0.5f), 1.41421354f},
      {"powf(10,-40)", ::powf(10.0f, -40.0f), 1e-40f}, {"powf(10,39)", ::powf(10.0f, 39.0f), inf},
      {"expf(-inf)", ::expf(-inf), 0.0f},       {"expf(89)", ::expf(89.0f), inf},
      {"exp2f(-149)", ::exp2f(-149.0f), 0x1p-149f}, {"exp2f(10)", ::exp2f(10.0f), 1024.0f},
      {"logf(1)", ::logf(1.0f), 0.0f},          {"logf(0)", ::logf(0.0f), -inf},
      {"log2f(0x1p-149)", ::log2f(0x1p-149f), -149.0f}, {"log2f(8)", ::log2f(8.0f), 3.0f},
      {"hypotf(inf,nan)", ::hypotf(inf, nan), inf}, {"hypotf(-3,4)", ::hypotf(-3.0f, 4.0f), 5.0f},
      {"hypotf(1e30,1e30)", ::hypotf(1e30f, 1e30f), 1.41421356e30f},
  };
  // Bits rather than ==, because a lost sign on zero, as in sinf(-0), would otherwise pass.
  for (const Case& c : cases) EXPECT_EQ(BitsOf(c.got), BitsOf(c.want)) << c.what << " = " << c.got;
  const std::vector<std::pair<std::string, float>> nans = {
      {"sinf(inf)", ::sinf(inf)},   {"cosf(nan)", ::cosf(nan)},       {"asinf(1.5)", ::asinf(1.5f)},
      {"acosf(-2)", ::acosf(-2.0f)}, {"powf(-2,0.5)", ::powf(-2.0f, 0.5f)}, {"logf(-1)", ::logf(-1.0f)},
      {"atan2f(nan,1)", ::atan2f(nan, 1.0f)}, {"hypotf(nan,1)", ::hypotf(nan, 1.0f)}};
  // Tested with isnan only, so the sign and payload of a NaN are left open.
  for (const auto& [what, v] : nans) EXPECT_TRUE(std::isnan(v)) << what << " = " << v;
  double s, c;
  ::sincos(1e10, &s, &c);
  EXPECT_EQ(BitsOf(s), BitsOf(::sin(1e10)));
  EXPECT_EQ(BitsOf(c), BitsOf(::cos(1e10)));
  EXPECT_EQ(BitsOf(::sin(-0.0)), BitsOf(-0.0));
  EXPECT_EQ(::atan2(-0.0, -1.0), -3.141592653589793);
}

// A compiler that works a call out itself (constant argument) or merges sin and cos
// must land on the same bits as the call at run time.
TEST(TranscendentalTest, ConstantArgumentsGiveTheRunTimeResult) {
  // Reads of a volatile must happen at run time, so the compiler cannot work out the right-hand
  // calls in advance.
  volatile float a = 0.7f, b = -2.5f, big = 1234.5f;
  volatile double d = 0.3;
  EXPECT_EQ(BitsOf(std::sin(0.7f)), BitsOf(std::sin(static_cast<float>(a))));
  EXPECT_EQ(BitsOf(std::cos(-2.5f)), BitsOf(std::cos(static_cast<float>(b))));
  EXPECT_EQ(BitsOf(std::tan(1234.5f)), BitsOf(std::tan(static_cast<float>(big))));
  EXPECT_EQ(BitsOf(std::atan2(0.7f, -2.5f)), BitsOf(std::atan2(static_cast<float>(a), static_cast<float>(b))));
  EXPECT_EQ(BitsOf(std::pow(0.7f, 1234.5f / 1000)), BitsOf(std::pow(static_cast<float>(a), static_cast<float>(big) / 1000)));
  EXPECT_EQ(BitsOf(std::sin(0.3)), BitsOf(std::sin(static_cast<double>(d))));
  // `b` is a float, but -2.5 is exact in binary, so widening it gives the same double as the
  // constant.
  EXPECT_EQ(BitsOf(std::atan2(0.3, -2.5)), BitsOf(std::atan2(static_cast<double>(d), static_cast<double>(b))));
  float x = a;
  float s = std::sin(x), c = std::cos(x);  // merged into one sincosf by some compilers
  float s2, c2;
  ::sincosf(x, &s2, &c2);
  EXPECT_EQ(BitsOf(s), BitsOf(s2));
  EXPECT_EQ(BitsOf(c), BitsOf(c2));
}

// The same results on every platform: the browser build's unit run checks this digest too.
TEST(TranscendentalTest, SameBitsOnEveryPlatform) {
  // Each step mixes in one byte, lowest first, by xor and then multiply, so the digest depends on
  // the order of the values as well as on their bits. A float fills only the low four bytes, and
  // the other four steps mix in zeros.
  std::uint64_t digest = 0xcbf29ce484222325ull;
  auto mix = [&digest](std::uint64_t bits) {
    for (int i = 0; i < 8; ++i, bits >>= 8) digest = (digest ^ (bits & 0xff)) * 0x100000001b3ull;
  };
  Sweep s;
  for (int i = 0; i < 4000; ++i) {
    // Each draw has its own declarator, which fixes their order. As arguments of one call they
    // could be evaluated in a different order by each compiler.
    float angle = static_cast<float>(s.In(-8, 8)), unit = static_cast<float>(s.In(-1, 1));
    float any = s.AnyFinite(), other = s.AnyFinite();
    float y = static_cast<float>(s.In(-30, 30)), x = static_cast<float>(s.In(-30, 30));
    float base = static_cast<float>(s.In(0, 4)), power = static_cast<float>(s.In(-40, 40));
    float sn, cs;
    ::sincosf(angle, &sn, &cs);
    // fabs keeps negative inputs away from the logarithms, whose NaN results could differ in bits
    // between platforms. power * 3 stays within -120 to 120, where exp2f neither overflows nor
    // underflows.
    for (float v : {::sinf(angle), ::cosf(angle), sn, cs, ::tanf(angle), ::sinf(any), ::cosf(any),
                    ::tanf(any), ::asinf(unit), ::acosf(unit), ::atanf(any), ::atan2f(y, x),
                    ::atan2f(any, other), ::hypotf(any, other), ::powf(base, power), ::expf(power),
                    ::exp2f(power * 3), ::logf(std::fabs(any)), ::log2f(std::fabs(any))})
      mix(BitsOf(v));
    double dangle = s.In(-8, 8), dunit = s.In(-1, 1), dfar = s.In(-1e12, 1e12);
    for (double v : {::sin(dangle), ::cos(dangle), ::sin(dfar), ::cos(dfar), ::tan(dangle),
                     ::asin(dunit), ::acos(dunit), ::atan(dfar), ::atan2(dangle, dunit)})
      mix(BitsOf(v));
  }
  // Changing the draws, the order of the lists, the loop count or a single result bit gives
  // another digest. A failure prints the new one in hex.
  EXPECT_EQ(digest, 0xb9d962f4c72fed9eull) << std::hex << digest;
}

}  // namespace
