/*
 * Turns a stream of JSON lines into per-level counters, then prints them as a table. Read splits
 * the stream and hands non-blank lines to ReadLine, which either files a line as malformed, counts
 * it as an event, or also adds it to one level's counters. Print only reads that state, so it
 * shows whatever has been read up to then, and a second Read adds to the same totals.
 */
#include "tools/report/FunnelReport.h"

#include <charconv>
#include <cstdio>
#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>

namespace kw::tools {

namespace {
// Accepts a string only if the whole of it is one decimal number: "12" and "-3" pass, while "12a"
// fails because parsing stops before the end, and "+5" fails because from_chars takes no plus
// sign.
bool ParseLevel(const std::string& s, long long& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}
}  // namespace

void FunnelReport::Read(std::istream& in) {
  std::string line;
  uint64_t lineNo = 0;
  while (std::getline(in, line)) {
    // Blank lines count too, so a reported number matches the line in an editor.
    ++lineNo;
    // Without this, an empty line ending in CRLF would not look blank below and would be reported
    // as malformed.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    ReadLine(line, lineNo);
  }
}

void FunnelReport::ReadLine(const std::string& line, uint64_t lineNo) {
  nlohmann::json j = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) {
    malformed_.push_back({lineNo, "not valid JSON"});
    return;
  }
  if (!j.is_object()) {
    malformed_.push_back({lineNo, "not a JSON object"});
    return;
  }
  auto kind = j.find("kind");
  if (kind == j.end() || !kind->is_string()) {
    malformed_.push_back({lineNo, "no \"kind\""});
    return;
  }
  if (*kind != "progression") {
    // Other kinds add to the event total but never reach the level table.
    ++events_;
    return;
  }
  auto status = j.find("status");
  auto name = j.find("progression");
  if (status == j.end() || !status->is_string() || name == j.end() || !name->is_string()) {
    malformed_.push_back({lineNo, "progression event without \"status\" or \"progression\""});
    return;
  }
  const std::string s = status->get<std::string>();
  // A pointer to member picks the counter once; it stays null for an unknown status.
  uint64_t Level::*field = nullptr;
  if (s == "start") field = &Level::starts;
  else if (s == "complete") field = &Level::completions;
  else if (s == "fail") field = &Level::failures;
  else if (s == "skip") field = &Level::skips;
  if (!field) {
    // Dumping as ASCII JSON escapes line breaks, so the reason stays on one line, and the replace
    // handler keeps invalid UTF-8 from throwing.
    malformed_.push_back({lineNo, "unknown progression status " + nlohmann::json(s).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace)});
    return;
  }
  // Counted after the status check, so a line is never both an event and malformed.
  ++events_;
  long long number = 0;
  if (!ParseLevel(name->get<std::string>(), number)) {
    ++otherProgressions_;
    return;
  }
  // The first event of a level creates its entry with zeroed counters.
  ++(levels_[number].*field);
}

void FunnelReport::Print(std::ostream& out) const {
  char row[160];
  std::snprintf(row, sizeof row, "%8s %8s %12s %9s %6s %16s\n", "Level", "Starts", "Completions",
                "Failures", "Skips", "Completion rate");
  out << row;
  Level total;
  for (auto& [number, l] : levels_) {
    // The dash stays when there are no starts, which avoids dividing by zero; 3 completions of 4
    // starts give "75.0%".
    char rate[32] = "-";
    if (l.starts > 0)
      std::snprintf(rate, sizeof rate, "%.1f%%", 100.0 * static_cast<double>(l.completions) /
                                                      static_cast<double>(l.starts));
    std::snprintf(row, sizeof row, "%8lld %8llu %12llu %9llu %6llu %16s\n", number,
                  static_cast<unsigned long long>(l.starts), static_cast<unsigned long long>(l.completions),
                  static_cast<unsigned long long>(l.failures), static_cast<unsigned long long>(l.skips), rate);
    out << row;
    total.starts += l.starts;
    total.completions += l.completions;
  }
  if (levels_.empty()) out << "(no level progression events)\n";
  // The main menu and level selection report a start under their scene build index.
  if (levels_.count(1) || levels_.count(2))
    out << "Note: starts of levels 1 and 2 include visits to the main menu (1) and the level "
           "selection (2).\n";
  out << events_ << " events read";
  if (otherProgressions_) out << ", " << otherProgressions_ << " progression events not about a level";
  out << ".\n";
  if (!malformed_.empty()) {
    out << malformed_.size() << " malformed line" << (malformed_.size() == 1 ? "" : "s") << ":\n";
    for (auto& m : malformed_) out << "  line " << m.line << ": " << m.reason << "\n";
  }
}

}  // namespace kw::tools
