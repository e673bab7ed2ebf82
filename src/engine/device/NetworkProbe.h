#pragma once
// Desktop internet reachability: the machine counts as on a local network when some
// interface other than loopback is up and has an IPv4 or IPv6 address. Split from the
// SDL device so the rule can be tested without a window.
#include <string>
#include <vector>

#include "engine/device/Device.h"

namespace kw::engine {

struct NetInterface {
  std::string name;
  bool up = false;
  bool loopback = false;
  bool hasAddress = false;  // an IPv4 or IPv6 address
};

class NetworkProbe {
 public:
  // The interfaces of this machine (getifaddrs), one entry per interface; empty when
  // they cannot be read (logged).
  static std::vector<NetInterface> List();
  // `offline` (the --offline switch) forces NotReachable.
  static NetworkReachability Classify(const std::vector<NetInterface>& interfaces, bool offline);
  static NetworkReachability Check(bool offline) { return offline ? NetworkReachability::NotReachable : Classify(List(), false); }
};

}  // namespace kw::engine
