/*
 * Reads the machine's network interfaces and reduces them to a reachability answer. List merges
 * the system's address entries into one record per interface, and Classify looks for a single
 * record that passes all its tests.
 */
#include "engine/device/NetworkProbe.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"

namespace kw::engine {

std::vector<NetInterface> NetworkProbe::List() {
  std::vector<NetInterface> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) {
    Log::Error("Could not list network interfaces: {0}", std::strerror(errno));
    return out;
  }
  // getifaddrs gives one entry per address; fold them into one per interface.
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_name) continue;
    // Points into out, whose elements push_back may move, so it is looked up afresh for each
    // address.
    NetInterface* entry = nullptr;
    for (auto& e : out)
      if (e.name == a->ifa_name) entry = &e;
    if (!entry) {
      out.push_back({a->ifa_name});
      entry = &out.back();
    }
    entry->up = entry->up || (a->ifa_flags & IFF_UP) != 0;
    entry->loopback = entry->loopback || (a->ifa_flags & IFF_LOOPBACK) != 0;
    // ifa_addr is null for an interface entry without an address, so it is tested before the
    // family is read.
    if (a->ifa_addr && (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6))
      entry->hasAddress = true;
  }
  freeifaddrs(list);
  return out;
}

NetworkReachability NetworkProbe::Classify(const std::vector<NetInterface>& interfaces, bool offline) {
  if (offline) return NetworkReachability::NotReachable;
  for (const auto& i : interfaces)
    if (i.up && !i.loopback && i.hasAddress) return NetworkReachability::ReachableViaLocalAreaNetwork;
  return NetworkReachability::NotReachable;
}

}  // namespace kw::engine
