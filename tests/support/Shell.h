#pragma once
// Running a program from a test the way a maintainer runs it: in a shell, its standard
// output and error read together, its exit code kept.
#include <sys/wait.h>

#include <array>
#include <cstdio>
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

}  // namespace kw::test
