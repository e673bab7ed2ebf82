#pragma once
// A whole file as bytes, for tests that look at what was written on disk.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace kw::test {

inline std::string ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace kw::test
