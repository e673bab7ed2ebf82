#pragma once
// A failure of the Android bridge: no activity, a missing class or method, or not
// running on Android at all.
#include <stdexcept>

namespace kw::sdk {

class AndroidBridgeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace kw::sdk
