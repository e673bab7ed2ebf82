#pragma once
// How the local ads service behaves: fill rate, latency and injected faults. Set from
// the command line (--ads fill=0.8,latency=0.5,...) or by tests through AdsService.
#include <cstdint>
#include <string>
#include <string_view>

namespace kw::sdk {

// How many times the service answers a load or the initialisation.
enum class AdsAnswers { Once, Never, Twice };

struct AdsSettings {
  double fill = 1.0;            // chance that a load gets an advert (0..1)
  double latency = 0.5;         // seconds from a load to its completion
  uint32_t seed = 0;            // 0: a fresh seed each run
  int loadError = -1;           // an AdError code every load fails with; -1: none
  bool showError = false;       // every show fails
  AdsAnswers answers = AdsAnswers::Once;
  bool rewardTwice = false;     // the earned-reward callback fires twice

  // Reads "key=value,key=value". A bad item is logged by name and keeps its default.
  static AdsSettings Parse(std::string_view text);
  static std::string Help();
};

}  // namespace kw::sdk
