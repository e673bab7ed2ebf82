#pragma once
// "{0} of {1}" style formatting: the game's messages are written with numbered
// placeholders, so the text of a message reads the same here as in its design.
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>
#include <type_traits>

namespace kw::engine {

namespace detail {
// The shortest text that reads back as `v` (as a float when `asFloat`), in the form
// std::to_chars gives it: fixed or scientific, whichever is shorter, fixed on a tie.
// For standard libraries without floating-point to_chars (the browser build's), which
// must print what the others print. `out` holds at least 32 characters; returns the length.
size_t ShortestText(double v, bool asFloat, char* out);

inline void AppendArg(std::string& out, std::string_view s) { out.append(s); }
inline void AppendArg(std::string& out, const char* s) { out.append(s ? s : ""); }
inline void AppendArg(std::string& out, const std::string& s) { out.append(s); }
inline void AppendArg(std::string& out, bool b) { out.append(b ? "True" : "False"); }
template <class T>
  requires std::is_arithmetic_v<T>
void AppendArg(std::string& out, T v) {
  char buf[64];
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
  if constexpr (std::is_floating_point_v<T>) {
    out.append(buf, ShortestText(static_cast<double>(v), std::is_same_v<T, float>, buf));
  } else
#endif
  {
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr);
  }
}
}  // namespace detail

// std::from_chars for a double, also where the standard library has none (libc++ 13,
// the browser build's): the same text is accepted ([-]digits[.digits][e[+-]digits]),
// read by strtod in the C locale; no leading space, '+' or hexadecimal.
inline std::from_chars_result ReadDouble(const char* first, const char* last, double& v) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
  std::string s(first, last);
  for (char& c : s)
    if (c == 'x' || c == 'X' || c == ' ' || c == '\t' || c == '\n') c = '#';  // strtod stops there
  if (s.empty() || s[0] == '+' || s[0] == '#') return {first, std::errc::invalid_argument};
  char* end = nullptr;
  errno = 0;
  double r = std::strtod(s.c_str(), &end);
  if (end == s.c_str()) return {first, std::errc::invalid_argument};
  const char* stop = first + (end - s.c_str());
  if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
  v = r;
  return {stop, std::errc()};
#else
  return std::from_chars(first, last, v);
#endif
}

// Shortest round-trip text of a number, as the log shows it.
template <class T>
std::string ToText(T v) {
  std::string s;
  detail::AppendArg(s, v);
  return s;
}

// Replaces {N} with argument N. "{{" and "}}" give literal braces; a placeholder
// naming a missing argument is kept as written so a wrong message stays visible.
template <class... Args>
std::string Format(std::string_view fmt, const Args&... args) {
  std::string out;
  out.reserve(fmt.size() + 16 * sizeof...(Args));
  for (size_t i = 0; i < fmt.size(); ++i) {
    char c = fmt[i];
    if (c == '{' && i + 1 < fmt.size() && fmt[i + 1] == '{') { out += '{'; ++i; continue; }
    if (c == '}' && i + 1 < fmt.size() && fmt[i + 1] == '}') { out += '}'; ++i; continue; }
    if (c == '{') {
      size_t close = fmt.find('}', i);
      if (close != std::string_view::npos) {
        int index = -1;
        auto sv = fmt.substr(i + 1, close - i - 1);
        auto [p, ec] = std::from_chars(sv.data(), sv.data() + sv.size(), index);
        if (ec == std::errc() && p == sv.data() + sv.size() && index >= 0 &&
            index < static_cast<int>(sizeof...(Args))) {
          int k = 0;
          ((k++ == index ? detail::AppendArg(out, args) : void()), ...);
          i = close;
          continue;
        }
      }
    }
    out += c;
  }
  return out;
}

}  // namespace kw::engine
