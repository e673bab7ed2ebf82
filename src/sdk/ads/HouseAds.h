#pragma once
// The adverts the local service serves: made-up products of our own studio.
#include <string>
#include <vector>

#include "api/engine.h"

namespace kw::sdk {

struct HouseAd {
  std::string title;
  std::string tagline;
  std::string keyword;   // requests with this keyword prefer this advert
  engine::Color colour;
  std::string url;       // opened when the advert is clicked
  long long valueMicros; // paid value of one impression
};

class HouseAds {
 public:
  static const std::vector<HouseAd>& All();
  // The advert for a roll in [0, 1): among those matching a keyword when any does.
  static const HouseAd& Pick(const std::vector<std::string>& keywords, double roll);
};

}  // namespace kw::sdk
