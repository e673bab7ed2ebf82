#pragma once
// Asks whether the player must give advertising consent. Completions run on the main
// thread in a later frame.
#include <functional>

#include "sdk/consent/ConsentTypes.h"

namespace kw::sdk {

class ConsentInformation {
 public:
  // `completion` gets an error, or null on success.
  static void Update(const ConsentRequestParameters& parameters, std::function<void(const FormError*)> completion);
  static bool IsConsentFormAvailable();
  static ConsentStatus GetConsentStatus();
};

}  // namespace kw::sdk
