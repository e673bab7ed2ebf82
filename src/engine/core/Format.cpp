#include "engine/core/Format.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kw::engine::detail {

namespace {

bool ReadsBack(const char* text, double v, bool asFloat) {
  return asFloat ? std::strtof(text, nullptr) == static_cast<float>(v) : std::strtod(text, nullptr) == v;
}

// Digits d1..dn of `mantissa` and the power of ten of d1; true when they read back as v.
bool Candidate(uint64_t mantissa, int exponent, double v, bool asFloat) {
  char text[48];
  std::snprintf(text, sizeof text, "%llue%d", static_cast<unsigned long long>(mantissa), exponent);
  return ReadsBack(text, v, asFloat);
}

}  // namespace

size_t ShortestText(double v, bool asFloat, char* out) {
  char* o = out;
  if (std::signbit(v)) *o++ = '-';
  if (std::isnan(v)) return static_cast<size_t>(std::strcpy(o, "nan") + 3 - out);
  if (std::isinf(v)) return static_cast<size_t>(std::strcpy(o, "inf") + 3 - out);
  if (v == 0) return static_cast<size_t>(std::strcpy(o, "0") + 1 - out);
  const double a = std::fabs(v);

  // The fewest significant digits that read back. The correctly rounded n digits are
  // the nearest n-digit number, but beside a power of two the gap below is half the gap
  // above, so the neighbour one unit up may read back where the nearest does not.
  uint64_t digits = 0;
  int exp10 = 0, count = 0;
  for (int n = 1; n <= 17 && !count; ++n) {
    char sci[48];
    std::snprintf(sci, sizeof sci, "%.*e", n - 1, a);
    char* e = std::strchr(sci, 'e');
    int power = std::atoi(e + 1);
    uint64_t m = 0;
    for (char* c = sci; c < e; ++c)
      if (*c >= '0' && *c <= '9') m = m * 10 + static_cast<uint64_t>(*c - '0');
    const int shift = power - (n - 1);  // value = m * 10^shift
    for (uint64_t c : {m, m - 1, m + 1}) {
      if (c == 0 || !Candidate(c, shift, a, asFloat)) continue;
      digits = c;
      exp10 = shift;
      count = n;
      break;
    }
  }
  // Trailing zeros of a neighbour (9.9 + 0.1 = 10.0) are not significant.
  while (count > 1 && digits % 10 == 0) {
    digits /= 10;
    ++exp10;
  }
  char d[24];
  int n = std::snprintf(d, sizeof d, "%llu", static_cast<unsigned long long>(digits));
  const int lead = exp10 + n - 1;  // the power of ten of the first digit

  char sci[48], fix[48];
  {
    char* s = sci;
    *s++ = d[0];
    if (n > 1) {
      *s++ = '.';
      std::memcpy(s, d + 1, static_cast<size_t>(n - 1));
      s += n - 1;
    }
    std::snprintf(s, 16, "e%c%02d", lead < 0 ? '-' : '+', lead < 0 ? -lead : lead);
  }
  {
    char* f = fix;
    if (lead >= n - 1) {
      // A whole number: of the texts of this length, the nearest is its exact value.
      if (lead <= 40) f += std::snprintf(f, sizeof fix, "%.0f", a);
    } else if (lead >= 0) {
      std::memcpy(f, d, static_cast<size_t>(lead + 1));
      f += lead + 1;
      *f++ = '.';
      std::memcpy(f, d + lead + 1, static_cast<size_t>(n - lead - 1));
      f += n - lead - 1;
    } else {
      *f++ = '0';
      *f++ = '.';
      for (int i = 0; i < -lead - 1 && f < fix + sizeof fix - n - 1; ++i) *f++ = '0';
      std::memcpy(f, d, static_cast<size_t>(n));
      f += n;
    }
    *f = 0;
  }
  // A fixed form too long for the buffer is never the shorter one.
  const size_t ls = std::strlen(sci), lf = lead > 40 || lead < -40 ? sizeof fix : std::strlen(fix);
  const char* pick = lf <= ls ? fix : sci;
  const size_t len = lf <= ls ? lf : ls;
  std::memcpy(o, pick, len);
  return static_cast<size_t>(o + len - out);
}

}  // namespace kw::engine::detail
