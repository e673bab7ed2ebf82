/*
 * Hands each log line to the registered sinks. Log::Info and Log::Error go through Emit, which
 * copies the shared list and calls each sink's Write on the calling thread. CaptureSink and
 * FileSink guard their state with a mutex of their own, taken after the list's lock is released.
 * FileSink follows its size in written_ and rotates at the limit; if the rename fails, it goes on
 * to twice the limit and closes.
 */
#include "engine/core/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <cstdio>
#include <filesystem>

#include "engine/core/RegularFile.h"
#include "engine/core/Time.h"

namespace kw::engine {

namespace {
// Function-local statics are built on first use, so logging during another file's static
// initialisation still finds them.
std::mutex& SinksMutex() {
  static std::mutex m;
  return m;
}
std::vector<std::shared_ptr<LogSink>>& Sinks() {
  static std::vector<std::shared_ptr<LogSink>> sinks;
  return sinks;
}
void Emit(LogLevel level, std::string_view text) {
  // Copy under the lock so a sink may log or be removed while we write.
  std::vector<std::shared_ptr<LogSink>> copy;
  {
    std::lock_guard lock(SinksMutex());
    copy = Sinks();
  }
  // The copied shared_ptrs keep a sink alive here even if RemoveSink drops it meanwhile.
  for (auto& s : copy) s->Write(level, text);
}
}  // namespace

void CaptureSink::Write(LogLevel level, std::string_view text) {
  std::lock_guard lock(mutex_);
  lines_.push_back({level, std::string(text)});
}
std::vector<CaptureSink::Line> CaptureSink::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}
// Takes no lock itself: Count locks mutex_, and one thread must not lock a std::mutex twice.
bool CaptureSink::Contains(std::string_view fragment) const { return Count(fragment) > 0; }
// Counts lines, not occurrences: a line holding the fragment twice adds 1.
int CaptureSink::Count(std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (auto& l : lines_)
    if (l.text.find(fragment) != std::string::npos) ++n;
  return n;
}
void CaptureSink::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

// Lines carry the run's real time, so the pace of timed sequences can be read off.
void StderrSink::Write(LogLevel level, std::string_view text) {
  // The precision in %.*s bounds the read, because a string_view need not end in a null character.
  std::fprintf(stderr, "[%8.3f] %s%.*s\n", static_cast<double>(Time::unscaledTime),
               level == LogLevel::Error ? "error: " : "", static_cast<int>(text.size()), text.data());
}

FileSink::FileSink(std::string path, size_t maxBytes) : path_(std::move(path)), maxBytes_(maxBytes) {
  file_ = OpenFile(false);
  if (file_) {
    std::fseek(file_, 0, SEEK_END);
    // What an earlier run left in the file counts towards the limit.
    written_ = static_cast<size_t>(std::ftell(file_));
  }
}
std::FILE* FileSink::OpenFile(bool truncate) {
  int fd = OpenRegularFile(path_, O_WRONLY | O_CREAT | O_APPEND | (truncate ? O_TRUNC : 0), error_);
  if (fd < 0) return nullptr;
  std::FILE* f = fdopen(fd, "a");
  if (!f) {
    // Read before close, which may overwrite errno.
    error_ = std::strerror(errno);
    ::close(fd);
  }
  return f;
}
FileSink::~FileSink() {
  if (file_) std::fclose(file_);
}
void FileSink::WriteLine(LogLevel level, std::string_view text) {
  int n = std::fprintf(file_, "[%8.3f] %s%.*s\n", static_cast<double>(Time::unscaledTime),
                       level == LogLevel::Error ? "error: " : "", static_cast<int>(text.size()), text.data());
  std::fflush(file_);
  if (n > 0) written_ += static_cast<size_t>(n);
}
void FileSink::Rotate() {
  // Renamed while still open: if the rename fails, nothing of the history is lost.
  std::error_code ec;
  std::filesystem::rename(path_, path_ + ".1", ec);
  if (ec) {
    // Keeps Write from trying the rename again on every later line. With the default limit of
    // 1048576 bytes, the file then closes at 2097152.
    rotationFailed_ = true;
    WriteLine(LogLevel::Error, "Log rotation: " + path_ + ".1 cannot be replaced (" + ec.message() +
                                   "); this log is kept and grows to " + std::to_string(2 * maxBytes_) +
                                   " bytes, then logging to file stops.");
    return;
  }
  std::fclose(file_);
  // If this fails, file_ is null and Write drops later lines at its first check.
  file_ = OpenFile(true);
  written_ = 0;
}
void FileSink::Write(LogLevel level, std::string_view text) {
  std::lock_guard lock(mutex_);
  if (!file_) return;
  WriteLine(level, text);
  // Checked after writing, so the last line may carry the file past the limit.
  if (written_ < maxBytes_) return;
  if (!rotationFailed_) {
    Rotate();
  } else if (written_ >= 2 * maxBytes_) {
    std::fclose(file_);
    file_ = nullptr;
  }
}

void Log::Info(std::string_view text) { Emit(LogLevel::Info, text); }
void Log::Error(std::string_view text) { Emit(LogLevel::Error, text); }
void Log::AddSink(std::shared_ptr<LogSink> sink) {
  std::lock_guard lock(SinksMutex());
  Sinks().push_back(std::move(sink));
}
void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
  std::lock_guard lock(SinksMutex());
  std::erase(Sinks(), sink);
}
void Log::ClearSinks() {
  std::lock_guard lock(SinksMutex());
  Sinks().clear();
}

}  // namespace kw::engine
