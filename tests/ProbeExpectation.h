// What `zevo probe --json` must print for a virtual card of the varied
// fleets (CSimFleetConfig::Varied): its row, member by member, from the
// card's description and address.
#ifndef ZEVO_TESTS_PROBEEXPECTATION_H
#define ZEVO_TESTS_PROBEEXPECTATION_H

#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sim/SimCardDesc.h"

namespace zevotest {

// "SN" before the support-device suffix marks the SNMP list objects.
inline bool HasMIBName(const ZEVOSDK::SIM_CARD_DESC& d) {
  char sz[16];
  std::snprintf(sz, sizeof(sz), "SN%X", static_cast<unsigned>(d.dwSupportDevice));
  const std::string suffix = sz;
  return d.strNICName.size() >= suffix.size() &&
         d.strNICName.compare(d.strNICName.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Whether the tool keeps reaching a card by unicast: not when it is
// broadcast-only, nor when its SNMP stage times out (an SNMP card of a fleet
// without agents), which makes the list retrieval go once more by broadcast.
inline bool KeepsUnicast(const ZEVOSDK::SIM_CARD_DESC& d, bool fAgents) {
  return !d.fBroadcastOnly && (fAgents || !HasMIBName(d));
}

// The model name a varied card reports: its printer's ("ZP-" and the last
// two octets of its address in hex) when a printer is attached, read by
// broadcast only from revision '1' on; else its scanner's ("ZS-...").
inline std::string ExpectedModel(const ZEVOSDK::SIM_CARD_DESC& d, const std::string& strAddress,
                                 bool fAgents) {
  unsigned a = 0, b = 0, c = 0, e = 0;
  if (std::sscanf(strAddress.c_str(), "%u.%u.%u.%u", &a, &b, &c, &e) != 4) return "?";
  char suffix[8];
  std::snprintf(suffix, sizeof(suffix), "%02X%02X", c & 0xFF, e & 0xFF);
  const bool fUnicast = KeepsUnicast(d, fAgents);
  if ((d.dwSupportDevice & 0x2) != 0) {
    if (!fUnicast && (d.cLANXRev < '1' || d.cLANXRev > '9')) return "";
    return std::string("ZP-") + suffix;
  }
  if ((d.dwSupportDevice & 0x8) != 0) return std::string("ZS-") + suffix;
  return "";
}

// The members of a row, in their order.
inline const std::vector<std::string>& ProbeRowKeys() {
  static const std::vector<std::string> keys = {"mac",
                                                "ip",
                                                "nic_name",
                                                "model",
                                                "protocol",
                                                "lanx_version",
                                                "unicast",
                                                "udp_unicast",
                                                "support_mib",
                                                "encrypt",
                                                "probed_protocols",
                                                "print_server_name",
                                                "ms_print_server_name",
                                                "main_firmware"};
  return keys;
}

// Checks the row of the varied card d at strAddress; fAgents: the fleet's
// SNMP cards run agents.
inline void ExpectProbeRow(const nlohmann::ordered_json& card, const ZEVOSDK::SIM_CARD_DESC& d,
                           const std::string& strAddress, bool fAgents) {
  std::vector<std::string> names;
  for (auto it = card.begin(); it != card.end(); ++it) names.push_back(it.key());
  const std::string mac = card.value("mac", "");
  EXPECT_EQ(names, ProbeRowKeys()) << mac;
  EXPECT_EQ(card["ip"], strAddress) << mac;
  EXPECT_EQ(card["nic_name"], d.strNICName) << mac;
  EXPECT_EQ(card["model"], ExpectedModel(d, strAddress, fAgents)) << mac;
  EXPECT_EQ(card["protocol"], "UDP") << mac;
  EXPECT_EQ(card["lanx_version"], std::string(1, d.cLANXRev)) << mac;
  EXPECT_EQ(card["support_mib"], HasMIBName(d)) << mac;
  EXPECT_EQ(card["encrypt"], d.bEncryptionMode == 1) << mac;
  EXPECT_EQ(card["unicast"], card["udp_unicast"]) << mac;
  EXPECT_EQ(card["unicast"], KeepsUnicast(d, fAgents)) << mac;
  EXPECT_EQ(card["probed_protocols"], nlohmann::ordered_json::array({"UDP"})) << mac;
  // The printer's version table of a virtual card names its firmware the
  // main one; only a card whose tables were read has one.
  if (fAgents && HasMIBName(d) && KeepsUnicast(d, fAgents)) {
    char szVersion[16];
    std::snprintf(szVersion, sizeof(szVersion), "%X.%02X", d.wVersionF >> 8, d.wVersionF & 0xFF);
    EXPECT_EQ(card["main_firmware"], szVersion) << mac;
  } else {
    EXPECT_TRUE(card["main_firmware"].is_null()) << mac;
  }
}

}  // namespace zevotest

#endif  // ZEVO_TESTS_PROBEEXPECTATION_H
