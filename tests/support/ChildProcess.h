#pragma once
// Runs a check in a forked child, for what must not touch the test process: a lowered
// file size limit, or permission bits that only bind an unprivileged user.
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace kw::test {

// The conventional "nobody" user and group.
constexpr uid_t kNobody = 65534;

// Collects failed checks inside a child process.
struct ChildChecks {
  std::string report;
  void Expect(bool ok, const std::string& what) {
    if (!ok) report += what + "\n";
  }
};

// Runs `body` in a child and returns what it reported: empty when every check held.
// With `asNobody`, a child started as root first becomes "nobody", so permission bits
// bind it as they bind a player (CI runs as root).
inline std::string RunInChild(const std::function<std::string()>& body, bool asNobody = false) {
#ifdef __EMSCRIPTEN__
  // Under node there are no child processes: the calling test is marked skipped.
  (void)body;
  (void)asNobody;
  ::testing::internal::AssertHelper(::testing::TestPartResult::kSkip, __FILE__, __LINE__,
                                    "needs a child process, which the browser build cannot start") = ::testing::Message();
  return "";
#endif
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  pid_t pid = fork();
  if (pid < 0) return "fork failed";
  if (pid == 0) {
    close(fds[0]);
    std::string report;
    if (asNobody && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
      report = "could not become nobody";
    else
      report = body();
    if (!report.empty() && write(fds[1], report.data(), report.size()) < 0) _exit(3);
    _exit(report.empty() ? 0 : 1);
  }
  close(fds[1]);
  std::string report;
  char buf[512];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) report.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status)) return "child died: " + report;
  if (WEXITSTATUS(status) != 0 && report.empty()) return "child exited with " + std::to_string(WEXITSTATUS(status));
  return report;
}

}  // namespace kw::test
