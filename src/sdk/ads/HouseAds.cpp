/*
 * Holds the fixed list of house adverts and chooses one for a request from its keywords and a roll
 * supplied by the caller. The choice uses no randomness of its own, so the same keywords and roll
 * give the same advert.
 */
#include "sdk/ads/HouseAds.h"

#include <algorithm>

namespace kw::sdk {

// The list is built on first use and kept until exit, so references returned by Pick stay valid.
const std::vector<HouseAd>& HouseAds::All() {
  // .example addresses: a click goes nowhere real.
  static const std::vector<HouseAd> ads = {
      {"Tow Truck Tycoon", "Hook it, haul it, own the city.", "game", {0.85f, 0.35f, 0.10f, 1}, "https://towtruck.kerbwise.example", 1800},
      {"Roundabout Rush", "Five exits. One chance. No indicators.", "game", {0.15f, 0.55f, 0.85f, 1}, "https://roundabout.kerbwise.example", 1500},
      {"Valet Legends", "Park a hundred supercars without a scratch.", "game", {0.55f, 0.20f, 0.70f, 1}, "https://valet.kerbwise.example", 2100},
      {"Cone Collector", "The calm puzzle game about traffic cones.", "puzzle", {0.95f, 0.60f, 0.05f, 1}, "https://cones.kerbwise.example", 900},
      {"Kerbwise Studio Newsletter", "New levels and games, once a month.", "", {0.20f, 0.65f, 0.35f, 1}, "https://news.kerbwise.example", 400},
  };
  return ads;
}

const HouseAd& HouseAds::Pick(const std::vector<std::string>& keywords, double roll) {
  const auto& all = All();
  std::vector<const HouseAd*> matching;
  for (auto& ad : all)
    if (std::find(keywords.begin(), keywords.end(), ad.keyword) != keywords.end()) matching.push_back(&ad);
  if (matching.empty())
    for (auto& ad : all) matching.push_back(&ad);
  // With three matches a roll of 0.5 gives 1.5, cut to index 1, the second match. The min keeps a
  // roll of exactly 1 on the last entry; a negative roll is not handled.
  size_t i = std::min(static_cast<size_t>(roll * static_cast<double>(matching.size())), matching.size() - 1);
  return *matching[i];
}

}  // namespace kw::sdk
