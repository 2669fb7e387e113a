// The SNMP objects of one interface card as a test peer serves them: every
// object of the list and detail sets (snmp/ObjectTable), scalars at their
// instance .0, table columns with one to three rows (instances .1, .2, ...).
//
// The trap destinations come in one of the two forms cards use: the IP trap
// table (trapIPCommunityName, trapIPEnable, trapIPAddress with two rows) or
// the two fixed destinations (trapIPCommunityName1 ... trapIPEnable2).
// Writable objects are those the settings write sends.
#ifndef ZEVO_TESTS_SNMPCARDOBJECTS_H
#define ZEVO_TESTS_SNMPCARDOBJECTS_H

#include <string>
#include <vector>

#include <zevo/snmp/ObjectTable.h>
#include "SnmpdPeer.h"
#include "TestBytes.h"

namespace snmptest {

// The identifier of row dwID of pTable at an instance: the row's identifier
// with its instance 0 replaced (instances below 128).
inline Bytes RowOid(const ZEVOSDK::_SNMP_OBJECT_INFO* pTable, DWORD dwID, BYTE bInstance) {
  const ZEVOSDK::_SNMP_OBJECT_INFO* row = ZEVOSDK::FindSNMPObjectInfo(pTable, dwID);
  if (!row) return {};
  Bytes oid(row->bIdentifier, row->bIdentifier + row->dwIdentifierLength - 1);
  oid.push_back(bInstance);
  return oid;
}
inline Bytes ListOid(DWORD dwID, BYTE bInstance = 0) {
  return RowOid(ZEVOSDK::g_SNMPListObjectInfo, dwID, bInstance);
}
inline Bytes DetailOid(DWORD dwID, BYTE bInstance = 0) {
  return RowOid(ZEVOSDK::g_SNMPDetailObjectInfo, dwID, bInstance);
}

inline SnmpdObject Integer(const Bytes& oid, long n, bool fWritable = false) {
  return {oid, 0x02, IntOctets(n), fWritable};
}
inline SnmpdObject Octets(const Bytes& oid, const Bytes& v, bool fWritable = false) {
  return {oid, 0x04, v, fWritable};
}
inline SnmpdObject Text(const Bytes& oid, const std::string& s, bool fWritable = false) {
  return {oid, 0x04, zevotest::Text(s), fWritable};
}
inline SnmpdObject Ident(const Bytes& oid, const std::string& dotted) {
  return {oid, 0x06, OidOctets(dotted), false};
}

inline std::vector<SnmpdObject> CardObjects(bool fTrapTable = true) {
  using zevotest::Hex;
  std::vector<SnmpdObject> v = {
      // List set: location, marking technology, the host-resources device
      // rows (printer and network), the printer's and the print server's
      // version tables.
      Text(ListOid(0), "Lab 3, second floor", true),
      Integer(ListOid(1, 1), 4),  // electrophotographicLaser
      Integer(ListOid(2, 1), 1),
      Integer(ListOid(2, 2), 2),
      Ident(ListOid(3, 1), "1.3.6.1.2.1.25.3.1.5"),  // hrDevicePrinter
      Ident(ListOid(3, 2), "1.3.6.1.2.1.25.3.1.4"),  // hrDeviceNetwork
  };
  const char* prtNumber[] = {"2.10", "1.04"};
  const char* prtDescription[] = {"Firmware", "Network"};
  const BYTE prtAttribute[] = {0x41, 0x01};
  for (BYTE i = 0; i < 2; ++i) {
    v.push_back(Text(ListOid(4, i + 1), prtNumber[i]));
    v.push_back(Text(ListOid(5, i + 1), prtDescription[i]));
    v.push_back(Integer(ListOid(6, i + 1), 1));
    v.push_back(Octets(ListOid(7, i + 1), Bytes{prtAttribute[i]}));
    v.push_back(Text(ListOid(8, i + 1), i == 0 ? "1" : "2"));
    v.push_back(Text(ListOid(9, i + 1), ""));
  }
  const char* kalNumber[] = {"3.2.1", "1.0", "0.9"};
  const char* kalDescription[] = {"Firmware", "Boot", "Web"};
  const BYTE kalAttribute[] = {0x51, 0x03, 0x03};
  for (BYTE i = 0; i < 3; ++i) {
    v.push_back(Text(ListOid(10, i + 1), kalNumber[i]));
    v.push_back(Text(ListOid(11, i + 1), kalDescription[i]));
    v.push_back(Octets(ListOid(12, i + 1), Bytes{kalAttribute[i]}));
    v.push_back(Text(ListOid(13, i + 1), i == 0 ? "2,3" : ""));
    v.push_back(Text(ListOid(14, i + 1), i == 0 ? "" : "1"));
  }

  // Detail set.
  v.push_back(Text(DetailOid(0), "quill"));
  v.push_back(Text(DetailOid(1), "public", true));
  if (fTrapTable) {
    const char* community[] = {"trap1", "trap2"};
    const BYTE address[][4] = {{127, 0, 0, 7}, {127, 0, 0, 8}};
    for (BYTE i = 0; i < 2; ++i) {
      v.push_back(Text(DetailOid(2, i + 1), community[i], true));
      v.push_back(Integer(DetailOid(3, i + 1), i == 0 ? 1 : 0, true));
      v.push_back(Octets(DetailOid(4, i + 1), Bytes(address[i], address[i] + 4), true));
    }
  } else {
    v.push_back(Text(DetailOid(5), "trap1", true));
    v.push_back(Text(DetailOid(6), "trap2", true));
    v.push_back(Octets(DetailOid(7), Hex("7F 00 00 07"), true));
    v.push_back(Octets(DetailOid(8), Hex("7F 00 00 08"), true));
    v.push_back(Integer(DetailOid(9), 1, true));
    v.push_back(Integer(DetailOid(10), 0, true));
  }
  v.push_back(Text(DetailOid(11, 1), "ipxtrap", true));
  v.push_back(Integer(DetailOid(12, 1), 0, true));
  v.push_back(Octets(DetailOid(13, 1), Hex("00 00 00 01 00 00 48 00 00 01"), true));
  v.push_back(Integer(DetailOid(14), 0x0F));
  v.push_back(Text(DetailOid(15, 1), "Building 2", true));
  v.push_back(Text(DetailOid(16, 1), "ipp-port1", true));
  v.push_back(Integer(DetailOid(17), 1, true));
  v.push_back(Text(DetailOid(18), "Printer ZN-0001", true));
  v.push_back(Integer(DetailOid(19), 1, true));
  v.push_back(Integer(DetailOid(20), 1));
  // 2031-05-17 08:04:09.0 +09:00 (RFC 2579 DateAndTime)
  v.push_back(Octets(DetailOid(21), Hex("07 EF 05 11 08 04 09 00 2B 09 00"), true));
  v.push_back(Integer(DetailOid(22), 540, true));
  v.push_back(Octets(DetailOid(23), Hex("07 D0 01 01 00 00 00 00")));
  v.push_back(Octets(DetailOid(24), Hex("08 33 0C 1F 17 3B 3B 09")));
  v.push_back(Integer(DetailOid(25, 1), 1, true));
  v.push_back(Text(DetailOid(26, 1), "127.0.0.123", true));
  v.push_back(Integer(DetailOid(27, 1), 3600, true));
  // Row 28 (sysLocation) is the list set's row 0, served once above.
  v.push_back(Ident(DetailOid(29), "1.3.6.1.4.1.7345.1.2"));
  return v;
}

}  // namespace snmptest

#endif  // ZEVO_TESTS_SNMPCARDOBJECTS_H
