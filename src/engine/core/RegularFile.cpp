#include "engine/core/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kw::engine {

namespace {

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  return "not a plain file";
}

}  // namespace

int OpenRegularFile(const std::filesystem::path& path, int flags, std::string& why, mode_t mode, bool* absent) {
  if (absent) *absent = false;
  // A FIFO opened for writing without a reader fails with ENXIO instead of blocking;
  // one opened for reading opens at once and is then refused below.
  int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, mode);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT && absent) *absent = true;
    if (err == ENXIO) why = "not a regular file (a FIFO)";
    else if (err == EISDIR) why = "not a regular file (a folder)";
    else why = std::strerror(err);
    return -1;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = std::string("not a regular file (") + KindOf(st.st_mode) + ")";
    ::close(fd);
    return -1;
  }
  int fl = fcntl(fd, F_GETFL);
  if (fl >= 0) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  return fd;
}

std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, size_t maxBytes, std::string& why,
                                           bool* absent) {
  int fd = OpenRegularFile(path, O_RDONLY, why, 0, absent);
  if (fd < 0) return std::nullopt;
  std::string out;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::strerror(errno);
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    // One byte past the limit is enough to know, even of a file that grows as we read.
    if (out.size() + static_cast<size_t>(n) > maxBytes) {
      why = "larger than " + std::to_string(maxBytes) + " bytes";
      ::close(fd);
      return std::nullopt;
    }
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

std::string NotARegularFile(const std::filesystem::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return {};
  if (S_ISREG(st.st_mode)) return {};
  if (S_ISLNK(st.st_mode)) {
    if (::stat(path.c_str(), &st) != 0) return {};  // a dangling link: created through, as a file would be
    if (S_ISREG(st.st_mode)) return {};
  }
  return std::string("not a regular file (") + KindOf(st.st_mode) + ")";
}

}  // namespace kw::engine
