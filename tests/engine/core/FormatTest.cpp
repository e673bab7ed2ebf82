#include "engine/core/Format.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>

namespace kw::engine {
namespace {

#if !defined(_LIBCPP_VERSION) || _LIBCPP_VERSION >= 14000
// The fallback for libraries without floating-point to_chars must print what to_chars
// prints: the UI shows these numbers and the tests compare its text across builds.
template <class T>
void ExpectSameAsToChars(T v) {
  char want[64], got[64];
  auto res = std::to_chars(want, want + sizeof want, v);
  size_t n = detail::ShortestText(static_cast<double>(v), std::is_same_v<T, float>, got);
  ASSERT_EQ(std::string(got, n), std::string(want, res.ptr)) << "bits of " << std::string(want, res.ptr);
}

TEST(FormatTest, ShortestTextPrintsWhatToCharsPrints) {
  const double cases[] = {0.0, -0.0, 1.0, -1.0, 0.1, 0.5, 2.5, 10.0, 100000.0, 123456.0, 1e21, 1e22, 1.5e300,
                          0.0001, 0.00012, 1e-5, 5e-324, 1.7976931348623157e308, 2.2250738585072014e-308,
                          9007199254740993.0, 0.3, 1.0 / 3, 2.0 / 3, 299792458.0, 1e15, 1e16, 1e17, 12.75,
                          std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  for (double v : cases) {
    ExpectSameAsToChars(v);
    ExpectSameAsToChars(static_cast<float>(v));
  }
  // Every power of two: the gap below one is half the gap above, where the nearest
  // n digits may not read back and a neighbour does.
  for (int e = -1074; e <= 1023; ++e) ExpectSameAsToChars(std::ldexp(1.0, e));
  for (int e = -149; e <= 127; ++e) ExpectSameAsToChars(std::ldexp(1.0f, e));
  // Arbitrary bit patterns, and the numbers a game shows (prices, speeds, times).
  std::mt19937_64 rng(25);
  for (int i = 0; i < 40000; ++i) {
    uint64_t b = rng();
    double d;
    std::memcpy(&d, &b, sizeof d);
    if (!std::isnan(d)) ExpectSameAsToChars(d);
    uint32_t b32 = static_cast<uint32_t>(b >> 17);
    float f;
    std::memcpy(&f, &b32, sizeof f);
    if (!std::isnan(f)) ExpectSameAsToChars(f);
    ExpectSameAsToChars(static_cast<float>(i) / 100.0f);
    ExpectSameAsToChars(static_cast<double>(i) * 0.02);
  }
}

#endif

// Where either form is the shorter, on every build (the browser's prints through the
// fallback).
TEST(FormatTest, NumbersInMessages) {
  EXPECT_EQ(Format("{0} of {1}", 3, 10), "3 of 10");
  EXPECT_EQ(Format("{{0}} {2}", 1), "{0} {2}");
  const std::pair<double, const char*> doubles[] = {{0.1, "0.1"},         {1e-5, "1e-05"},   {0.0001, "1e-04"},
                                                    {100000.0, "1e+05"}, {123456.0, "123456"}, {1e21, "1e+21"},   {-2.5, "-2.5"},
                                                    {1.0 / 3, "0.3333333333333333"}, {-0.0, "-0"}};
  for (auto [v, text] : doubles) EXPECT_EQ(Format("{0}", v), text) << text;
  const std::pair<float, const char*> floats[] = {{25.5f, "25.5"}, {0.02f, "0.02"}, {299792458.0f, "299792448"},
                                                  {1e20f, "1e+20"}, {16777216.0f, "16777216"}};
  for (auto [v, text] : floats) EXPECT_EQ(Format("{0}", v), text) << text;
}

}  // namespace
}  // namespace kw::engine
