// kerbwise-report: the level funnel of the analytics events a game session recorded.
//   kerbwise-report [--data-dir DIR]
// Exit 0 with a report (malformed lines are listed, not fatal), 1 when the events file
// cannot be read, 2 on a bad command line.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "app/lib/GameSession.h"
#include "sdk/analytics/AnalyticsService.h"
#include "tools/report/FunnelReport.h"

namespace {
constexpr const char* kUsage =
    "usage: kerbwise-report [--data-dir DIR]\n"
    "Prints starts, completions, failures, skips and the completion rate of each level\n"
    "from DIR/analytics.jsonl (default: the game's data directory).\n";
}

int main(int argc, char** argv) {
  std::string dataDir;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (arg == "--data-dir" && i + 1 < argc) {
      dataDir = argv[++i];
    } else if (arg.rfind("--data-dir=", 0) == 0) {
      dataDir = arg.substr(11);
    } else {
      std::cerr << "kerbwise-report: " << (arg == "--data-dir" ? "--data-dir needs a directory" : "unknown option " + arg)
                << "\n" << kUsage;
      return 2;
    }
  }
  const auto path = kw::app::ResolveDataDirectory(dataDir) / kw::sdk::AnalyticsService::kEventsFileName;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    std::cerr << "kerbwise-report: no analytics file at " << path.string()
              << " (the game has not recorded any events there)\n";
    return 1;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "kerbwise-report: cannot read " << path.string() << ": " << std::strerror(errno) << "\n";
    return 1;
  }
  kw::tools::FunnelReport report;
  report.Read(in);
  std::cout << "Level funnel from " << path.string() << "\n";
  report.Print(std::cout);
  return 0;
}
