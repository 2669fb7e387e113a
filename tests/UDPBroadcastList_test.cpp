/*
 * Checks how parsed list entries become broadcast addresses for a given set of interfaces. The
 * interfaces are made up in memory, so the results do not depend on the machine running the tests.
 * The local Resolve parses a text, runs it against Machine through CUDPBroadcastList::Resolve and
 * joins the addresses in order into one string for comparison. Further tests cover the problem
 * texts for items that yield nothing and the lookup by an interface's second name.
 */
#include "transports/udp/UDPBroadcastList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <zevo/util/IPv4Address.h>

using namespace ZEVOSDK;

namespace {

UDP_INTERFACE Interface(const char* pszName, const char* pszAddress, const char* pszMask,
                        const char* pszBroadcast, bool fUp, bool fBroadcast, bool fLoopback) {
  UDP_INTERFACE iface;
  iface.strName = pszName;
  EXPECT_TRUE(CIPv4Address::Parse(pszAddress, iface.bAddress));
  EXPECT_TRUE(CIPv4Address::Parse(pszMask, iface.bMask));
  EXPECT_TRUE(CIPv4Address::Parse(pszBroadcast, iface.bBroadcast));
  iface.fUp = fUp;
  iface.fBroadcast = fBroadcast;
  iface.fLoopback = fLoopback;
  return iface;
}

// A machine with every kind of interface address.
std::vector<UDP_INTERFACE> Machine() {
  return {
      Interface("lo", "127.0.0.1", "255.0.0.0", "0.0.0.0", true, false, true),
      Interface("eth0", "192.168.1.20", "255.255.255.0", "192.168.1.255", true, true, false),
      Interface("eth0", "10.20.0.5", "255.255.0.0", "0.0.0.0", true, true, false),  // none reported
      Interface("eth1", "172.16.0.9", "255.255.255.0", "172.16.0.255", false, true, false),  // down
      Interface("ppp0", "100.64.0.2", "255.255.255.255", "0.0.0.0", true, false, false),
      Interface("tun0", "10.8.0.2", "255.255.255.0", "0.0.0.0", true, false,
                false),  // no broadcast
      Interface("eth2", "198.51.100.7", "255.255.255.255", "198.51.100.7", true, true,
                false),                                                         // /32
      Interface("lo", "127.0.5.1", "255.0.0.0", "0.0.0.0", true, false, true),  // same network
  };
}

std::string Resolve(const char* pszList, bool fLoopbackOnly,
                    std::vector<std::string>* pProblems = nullptr) {
  std::vector<CUDPBroadcastConfig::Entry> entries;
  EXPECT_TRUE(CUDPBroadcastConfig::Parse(pszList, &entries)) << pszList;
  std::vector<CUDPBroadcastList::Address> addresses =
      CUDPBroadcastList::Resolve(entries, Machine(), fLoopbackOnly ? TRUE : FALSE, pProblems);
  std::string str;
  char sz[CIPv4Address::kTextSize];
  for (const CUDPBroadcastList::Address& a : addresses) {
    if (!str.empty()) str += ' ';
    str += CIPv4Address::Format(a.data(), sz, sizeof sz);
  }
  return str;
}

TEST(UDPBroadcastList, ResolvesItemsAgainstTheInterfaces) {
  struct Case {
    const char* pszList;
    bool fLoopbackOnly;
    const char* pszExpected;
  };
  // @IF(eth0) gives an address for each row of that name, two here. eth1 is down, ppp0 and tun0
  // lack broadcast, and eth2's broadcast equals its own address, so these give an empty result.
  const Case cases[] = {
      {"@LOCAL", false, "127.255.255.255 192.168.1.255 10.20.255.255"},
      {"@LOCAL", true, "127.255.255.255"},
      {"@IF(eth0)", false, "192.168.1.255 10.20.255.255"},
      {"@IF(eth0)", true, ""},
      {"@IF(lo)", false, "127.255.255.255"},
      {"@IF(eth1)", false, ""},
      {"@IF(ppp0),@IF(tun0),@IF(eth2)", false, ""},
      {"@IF(nothing)", false, ""},
      {"127.0.7.255", false, "127.0.7.255"},
      {"127.0.7.255,10.0.0.255", true, "127.0.7.255"},
      // Each address once, in the order of its first appearance.
      {"127.0.7.255,@LOCAL,127.0.7.255,@IF(lo)", false,
       "127.0.7.255 127.255.255.255 192.168.1.255 10.20.255.255"},
      {"192.168.1.255,@IF(eth0)", false, "192.168.1.255 10.20.255.255"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pszList) + (c.fLoopbackOnly ? " (loopback only)" : ""));
    EXPECT_EQ(Resolve(c.pszList, c.fLoopbackOnly), c.pszExpected);
  }
}

TEST(UDPBroadcastList, ReportsItemsThatGiveNothing) {
  std::vector<std::string> problems;
  // Problems follow the order of the list; the middle item resolves and so adds none.
  EXPECT_EQ(Resolve("@IF(nothing),127.0.7.255,10.0.0.255", true, &problems), "127.0.7.255");
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0], "no broadcast address for @IF(nothing)");
  EXPECT_EQ(problems[1], "loopback only, left out 10.0.0.255");
}

TEST(UDPBroadcastList, MatchesTheSecondNameToo) {
  std::vector<UDP_INTERFACE> interfaces = {
      Interface("Ethernet 2", "192.168.7.3", "255.255.255.0", "0.0.0.0", true, true, false)};
  interfaces[0].strAltName = "{5A1E...}";
  std::vector<CUDPBroadcastConfig::Entry> entries;
  // Both items name the same interface, one by strAltName and one by strName, so their equal
  // results merge into one address.
  ASSERT_TRUE(CUDPBroadcastConfig::Parse("@IF({5A1E...}),@IF(Ethernet 2)", &entries));
  std::vector<CUDPBroadcastList::Address> addresses =
      CUDPBroadcastList::Resolve(entries, interfaces, FALSE, nullptr);
  ASSERT_EQ(addresses.size(), 1u);
  EXPECT_EQ(CIPv4Address::ToDword(addresses[0].data()), 0xC0A807FFu);
}

}  // namespace
