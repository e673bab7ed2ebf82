#pragma once
// The debug log and the error log. Messages are fixed English sentences; sinks decide
// where they go (stderr, the rotating file in the data directory, a capture for tests).
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Format.h"

namespace kw::engine {

enum class LogLevel { Info, Error };

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(LogLevel level, std::string_view text) = 0;
};

// Keeps every line; tests read it back.
class CaptureSink : public LogSink {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  void Write(LogLevel level, std::string_view text) override;
  std::vector<Line> Lines() const;
  bool Contains(std::string_view fragment) const;
  int Count(std::string_view fragment) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
};

class StderrSink : public LogSink {
 public:
  void Write(LogLevel level, std::string_view text) override;
};

// Appends to a file; when it passes maxBytes it is renamed to "<path>.1" and a new one
// begins, so a long session never fills the disk. When "<path>.1" cannot be replaced
// (it is a folder, say) the current file is kept and grows on to twice maxBytes, the
// room the pair would have taken, then writing stops; one line in it says why.
class FileSink : public LogSink {
 public:
  explicit FileSink(std::string path, size_t maxBytes = 1 << 20);
  ~FileSink() override;
  void Write(LogLevel level, std::string_view text) override;
  bool IsOpen() const { return file_ != nullptr; }
  // Why the file could not be opened ("not a regular file (a FIFO)").
  const std::string& error() const { return error_; }

 private:
  // Opens the log for appending, a regular file only; `truncate` starts it afresh.
  std::FILE* OpenFile(bool truncate);
  void Rotate();
  void WriteLine(LogLevel level, std::string_view text);
  std::string path_;
  std::string error_;
  size_t maxBytes_;
  size_t written_ = 0;
  bool rotationFailed_ = false;
  std::FILE* file_ = nullptr;
  std::mutex mutex_;
};

class Log {
 public:
  static void Info(std::string_view text);
  static void Error(std::string_view text);
  template <class A0, class... Args>
  static void Info(std::string_view fmt, const A0& a0, const Args&... args) {
    Info(std::string_view(Format(fmt, a0, args...)));
  }
  template <class A0, class... Args>
  static void Error(std::string_view fmt, const A0& a0, const Args&... args) {
    Error(std::string_view(Format(fmt, a0, args...)));
  }

  static void AddSink(std::shared_ptr<LogSink> sink);
  static void RemoveSink(const std::shared_ptr<LogSink>& sink);
  static void ClearSinks();
};

}  // namespace kw::engine
