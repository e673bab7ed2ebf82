#pragma once
// The level funnel of an analytics events file: per level number, how many runs
// started, were completed, failed or skipped. Counts come from progression events only;
// a skip sends the same design event as a start, so design events would count it twice.
#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace kw::tools {

class FunnelReport {
 public:
  struct Level {
    uint64_t starts = 0, completions = 0, failures = 0, skips = 0;
  };
  struct Malformed {
    uint64_t line;
    std::string reason;
  };

  // Reads every line; a bad line is noted and skipped.
  void Read(std::istream& in);
  void Print(std::ostream& out) const;

  const std::map<long long, Level>& levels() const { return levels_; }
  const std::vector<Malformed>& malformed() const { return malformed_; }
  uint64_t events() const { return events_; }

 private:
  void ReadLine(const std::string& line, uint64_t lineNo);

  std::map<long long, Level> levels_;
  std::vector<Malformed> malformed_;
  uint64_t events_ = 0;
  uint64_t otherProgressions_ = 0;  // names that are not level numbers
};

}  // namespace kw::tools
