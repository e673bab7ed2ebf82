/*
 * Checks the rule that turns a list of network interfaces into a reachability value, first on
 * made-up lists and then on the real machine. Classify takes the list as an argument, so its cases
 * need no network, while Check must agree with it.
 */
#include "engine/device/NetworkProbe.h"

#include <gtest/gtest.h>

using namespace kw::engine;

namespace {

TEST(NetworkProbeTest, OnlyAnUpNonLoopbackInterfaceWithAnAddressCounts) {
  // The flags after the name are, in order: up, loopback, has an address. Each failing entry below
  // misses on just one of them.
  const NetInterface lo{"lo", true, true, true};
  const NetInterface eth{"eth0", true, false, true};
  const NetInterface ethDown{"eth0", false, false, true};
  const NetInterface ethNoAddress{"eth1", true, false, false};
  constexpr auto kLan = NetworkReachability::ReachableViaLocalAreaNetwork;
  constexpr auto kNone = NetworkReachability::NotReachable;
  const struct {
    std::vector<NetInterface> interfaces;
    bool offline;
    NetworkReachability expected;
  } cases[] = {
      {{}, false, kNone},
      {{lo}, false, kNone},
      {{lo, eth}, false, kLan},
      {{lo, ethDown}, false, kNone},
      {{lo, ethNoAddress}, false, kNone},
      {{ethDown, ethNoAddress, eth}, false, kLan},
      {{lo, eth}, true, kNone},  // --offline wins
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(NetworkProbe::Classify(cases[i].interfaces, cases[i].offline), cases[i].expected) << "case " << i;
}

TEST(NetworkProbeTest, ListsThisMachinesInterfaces) {
  auto list = NetworkProbe::List();
  // An empty list passes too, so a machine without interfaces does not fail the test.
  for (auto& i : list) EXPECT_FALSE(i.name.empty());
  // Whatever this machine has, the check agrees with the rule over its list.
  EXPECT_EQ(NetworkProbe::Check(false), NetworkProbe::Classify(list, false));
  EXPECT_EQ(NetworkProbe::Check(true), NetworkReachability::NotReachable);
}

}  // namespace
