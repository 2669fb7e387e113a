// Settings writes of a card's SNMP objects as the tests against snmpd make
// them: groups of the detail tree marked for writing with new values, the
// objects (tests/SnmpCardObjects.h) the set conversation then writes with
// the values snmpd holds afterwards, and what Net-SNMP's snmpget reads back.
#ifndef ZEVO_TESTS_SNMPSETMARKS_H
#define ZEVO_TESTS_SNMPSETMARKS_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <zevo/records/DetailParam.h>
#include "SnmpCardObjects.h"
#include "SnmpdPeer.h"
#include "TestBytes.h"

namespace snmptest {

// One object a write changes and its value afterwards (content octets).
struct SnmpWritten {
  Bytes oid;
  Bytes value;
};

// Marks the second community (SNMP.IsSetupGroup), the first IPX trap
// destination, the IPP and UPnP groups and the location with new values
// (an empty IPP port name, a location of 200 characters). These are
// objects snmpd serves as they are written; the IP trap addresses are not
// among them (snmpd refuses the IpAddress written to its OCTET STRINGs).
inline std::vector<SnmpWritten> MarkSnmpGroups(ZEVOSDK::DETAIL_PARAM* p) {
  ZEVOSDK::DETAIL_PARAM& d = *p;
  d.SNMP.IsSetupGroup = TRUE;
  std::strcpy(d.SNMP.cCommunityName2, "audit");
  d.SNMP.IPXTrap.Table[0].IsSetup = TRUE;
  std::strcpy(d.SNMP.IPXTrap.Table[0].cCommunityName, "ipx2");
  d.SNMP.IPXTrap.Table[0].dwEnable = 1;
  std::memcpy(d.SNMP.IPXTrap.Table[0].bIPXAddress, "\x00\x00\x00\x02\x00\x00\x48\x00\x00\x09", 10);
  d.TCPIP.IPP.IsSetupGroup = TRUE;
  std::strcpy(d.TCPIP.IPP.cIppSettingPrtLocation, "Building 7");
  std::strcpy(d.TCPIP.IPP.cIppSettingPortName, "");
  d.TCPIP.UPnP.IsSetupGroup = TRUE;
  d.TCPIP.UPnP.bEnableSSDP = FALSE;
  std::strcpy(d.TCPIP.UPnP.cSsdpFriendlyName, "Hall printer");
  d.Information.Basic.Location.IsSetup = TRUE;
  std::strcpy(d.Information.Basic.Location.cSysLocation, std::string(200, 'L').c_str());
  return {
      {DetailOid(1), zevotest::Text("audit")},
      {DetailOid(11, 1), zevotest::Text("ipx2")},
      {DetailOid(12, 1), IntOctets(1)},
      {DetailOid(13, 1), zevotest::Hex("00 00 00 02 00 00 48 00 00 09")},
      {DetailOid(15, 1), zevotest::Text("Building 7")},
      {DetailOid(16, 1), Bytes()},
      {DetailOid(17), IntOctets(0)},
      {DetailOid(18), zevotest::Text("Hall printer")},
      {DetailOid(28), zevotest::Text(std::string(200, 'L'))},
  };
}

// What snmpget reads from the agent now: numbers as their minimal INTEGER
// octets, octet strings as their octets. A failure of the test when
// snmpget fails.
inline Bytes SnmpgetOctets(const SnmpdPeer& agent, const Bytes& oid) {
  std::string printed;
  EXPECT_TRUE(agent.Snmpget(oid, &printed)) << OidText(oid) << ": " << printed;
  if (!printed.empty() && printed[0] == '"') return SnmpdPeer::HexValue(printed);
  return IntOctets(std::strtol(printed.c_str(), nullptr, 10));
}

}  // namespace snmptest

#endif  // ZEVO_TESTS_SNMPSETMARKS_H
