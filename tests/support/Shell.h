#pragma once
// Running a program from a test the way a maintainer runs it: in a shell, its standard
// output and error read together, its exit code kept.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace kw::test {

struct ProcessRun {
  int exitCode = -1;  // -1: it did not exit by itself (a signal), or could not start
  std::string output;
};

inline ProcessRun Shell(const std::string& command) {
  ProcessRun r;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.output.append(buf.data(), n);
  int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// A path in the temporary folder of this test process alone: two test runs on one
// machine (two checkouts, CI beside a developer) must not share files.
inline std::filesystem::path ProcessTempPath(const std::string& name) {
  return std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()));
}

}  // namespace kw::test
