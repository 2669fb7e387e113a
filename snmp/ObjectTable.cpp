/*
 * Supplies the two constant object tables and the helpers that interpret their rows. A row gives
 * the identifier and type for a request, is found again by its id through FindSNMPObjectInfo, and
 * is the measure IsUnderSNMPObject applies to a received identifier. SNMPTypeToParamType turns the
 * row's type into the kind reported to readers. Nothing here changes at run time, so the helpers
 * depend on their arguments alone.
 */
#include <zevo/snmp/ObjectTable.h>

#include <cstring>

#include <zevo/records/Parameter.h>

namespace ZEVOSDK {

namespace {

constexpr DWORD kInteger = SNMP_TYPE_INTEGER;
constexpr DWORD kOctets = SNMP_TYPE_OCTET_STRING;
constexpr DWORD kOID = SNMP_TYPE_OBJECT_ID;
constexpr DWORD kIpAddr = SNMP_TYPE_IP_ADDRESS;

}  // namespace

// The identifiers are written as their content octets: the two arcs below
// and then one octet per sub-identifier (each of them is below 128, so the
// octet is the sub-identifier itself). MIB2 is 1.3.6.1.2.1, MAKER the
// enterprise arc 1.3.6.1.4.1.7345 (7345 takes the two octets B9 31).
#define MIB2 0x2B, 0x06, 0x01, 0x02, 0x01
// 7345 is 57 x 128 + 49: the first octet is 57 (39 hex) with the continuation bit set, B9, and the
// second is 49, 31 hex. The macro therefore counts as seven octets in the length column.
#define MAKER 0x2B, 0x06, 0x01, 0x04, 0x01, 0xB9, 0x31

// clang-format off
// Columns: id, name, type, walk, identifier, identifier length.
const _SNMP_OBJECT_INFO g_SNMPListObjectInfo[SNMP_LIST_OBJECT_COUNT + 1] = {
    {0, "GETLIST_sysLocation", kOctets, 0, {MIB2, 1, 6, 0}, 8},
    {1, "GETLIST_prtMarkerMarkTech", kInteger, 1, {MIB2, 43, 10, 2, 1, 2, 0}, 11},
    {2, "GETLIST_hrDeviceIndex", kInteger, 1, {MIB2, 25, 3, 2, 1, 1, 0}, 11},
    {3, "GETLIST_hrDeviceType", kOID, 1, {MIB2, 25, 3, 2, 1, 2, 0}, 11},
    {4, "GETLIST_kaPrtVerNumber", kOctets, 1, {MAKER, 1, 2, 2, 2, 1, 1, 2, 0}, 15},
    {5, "GETLIST_kaPrtVerDescription", kOctets, 1, {MAKER, 1, 2, 2, 2, 1, 1, 3, 0}, 15},
    {6, "GETLIST_kaPrtVersionUpdateable", kInteger, 1, {MAKER, 1, 2, 2, 2, 1, 1, 4, 0}, 15},
    {7, "GETLIST_kaPrtVersionAttribute", kOctets, 1, {MAKER, 1, 2, 2, 2, 1, 1, 5, 0}, 15},
    {8, "GETLIST_kaPrtVerPackageCompIdx", kOctets, 1, {MAKER, 1, 2, 2, 2, 1, 1, 6, 0}, 15},
    {9, "GETLIST_kaPrtVerRelationalIdx", kOctets, 1, {MAKER, 1, 2, 2, 2, 1, 1, 7, 0}, 15},
    {10, "GETLIST_kalVerNumber", kOctets, 1, {MAKER, 1, 1, 3, 1, 21, 1, 1, 2, 0}, 16},
    {11, "GETLIST_kalVerDescription", kOctets, 1, {MAKER, 1, 1, 3, 1, 21, 1, 1, 3, 0}, 16},
    {12, "GETLIST_kalVersionAttribute", kOctets, 1, {MAKER, 1, 1, 3, 1, 21, 1, 1, 5, 0}, 16},
    {13, "GETLIST_kalVerPackageCompIdx", kOctets, 1, {MAKER, 1, 1, 3, 1, 21, 1, 1, 6, 0}, 16},
    {14, "GETLIST_kalVerRelationalIdx", kOctets, 1, {MAKER, 1, 1, 3, 1, 21, 1, 1, 7, 0}, 16},
    {15, "", SNMP_OBJECT_END, 0, {}, 0},
};

// Position, id and the SNMP_DETAIL_OBJECT numbers must agree, because CSNMP indexes the table by
// row number while stored objects carry dwID. The length column has to match the octets written:
// trapIPCommunityName has 7 maker octets and 9 more, 16 in all, which fills bIdentifier
// completely.
const _SNMP_OBJECT_INFO g_SNMPDetailObjectInfo[SNMP_DETAIL_OBJECT_COUNT + 1] = {
    {0, "communityName1", kOctets, 0, {MAKER, 1, 1, 3, 1, 2, 1, 0}, 14},
    {1, "communityName2", kOctets, 0, {MAKER, 1, 1, 3, 1, 2, 2, 0}, 14},
    {2, "trapIPCommunityName", kOctets, 1, {MAKER, 1, 1, 3, 1, 2, 16, 1, 2, 0}, 16},
    {3, "trapIPEnable", kInteger, 1, {MAKER, 1, 1, 3, 1, 2, 16, 1, 3, 0}, 16},
    {4, "trapIPAddress", kIpAddr, 1, {MAKER, 1, 1, 3, 1, 2, 16, 1, 4, 0}, 16},
    {5, "trapIPCommunityName1", kOctets, 0, {MAKER, 1, 1, 3, 1, 2, 5, 0}, 14},
    {6, "trapIPCommunityName2", kOctets, 0, {MAKER, 1, 1, 3, 1, 2, 6, 0}, 14},
    {7, "trapIPAddress1", kIpAddr, 0, {MAKER, 1, 1, 3, 1, 2, 7, 0}, 14},
    {8, "trapIPAddress2", kIpAddr, 0, {MAKER, 1, 1, 3, 1, 2, 8, 0}, 14},
    {9, "trapIPEnable1", kInteger, 0, {MAKER, 1, 1, 3, 1, 2, 9, 0}, 14},
    {10, "trapIPEnable2", kInteger, 0, {MAKER, 1, 1, 3, 1, 2, 10, 0}, 14},
    {11, "trapIPXCommunityName", kOctets, 1, {MAKER, 1, 1, 3, 1, 2, 15, 1, 2, 0}, 16},
    {12, "trapIPXEnable", kInteger, 1, {MAKER, 1, 1, 3, 1, 2, 15, 1, 3, 0}, 16},
    {13, "trapIPXAddress", kOctets, 1, {MAKER, 1, 1, 3, 1, 2, 15, 1, 4, 0}, 16},
    {14, "printServerProtocolCapability", kInteger, 0, {MAKER, 1, 1, 3, 1, 4, 1, 0}, 14},
    {15, "ippSettingPrtLocation", kOctets, 1, {MAKER, 1, 1, 3, 1, 4, 19, 1, 3, 0}, 16},
    {16, "ippSettingPortName", kOctets, 1, {MAKER, 1, 1, 3, 1, 4, 19, 1, 4, 0}, 16},
    {17, "enableSSDP", kInteger, 0, {MAKER, 1, 1, 3, 1, 1, 39, 0}, 14},
    {18, "ssdpFriendlyName", kOctets, 0, {MAKER, 1, 1, 3, 1, 1, 40, 0}, 14},
    {19, "kalRendezvousEnable", kInteger, 0, {MAKER, 1, 1, 3, 1, 14, 1, 0}, 14},
    {20, "kalTimeSetupSupport", kInteger, 0, {MAKER, 1, 1, 3, 1, 12, 1, 0}, 14},
    {21, "kalTimeDateAndTime", kOctets, 0, {MAKER, 1, 1, 3, 1, 12, 2, 0}, 14},
    {22, "kalTimeDifference", kInteger, 0, {MAKER, 1, 1, 3, 1, 12, 3, 0}, 14},
    {23, "kalTimeSupportMinDateAndTime", kOctets, 0, {MAKER, 1, 1, 3, 1, 12, 4, 0}, 14},
    {24, "kalTimeSupportMaxDateAndTime", kOctets, 0, {MAKER, 1, 1, 3, 1, 12, 5, 0}, 14},
    {25, "kalTimeServerEnable", kInteger, 1, {MAKER, 1, 1, 3, 1, 13, 1, 1, 2, 0}, 16},
    {26, "kalTimeServerAddress", kOctets, 1, {MAKER, 1, 1, 3, 1, 13, 1, 1, 3, 0}, 16},
    {27, "kalTimeServerInterval", kInteger, 1, {MAKER, 1, 1, 3, 1, 13, 1, 1, 4, 0}, 16},
    {28, "sysLocation", kOctets, 0, {MIB2, 1, 6, 0}, 8},
    {29, "sysObjectID", kOctets, 0, {MIB2, 1, 2, 0}, 8},
    {30, "", SNMP_OBJECT_END, 0, {}, 0},
};
// clang-format on

#undef MIB2
#undef MAKER

// Scans up to the SNMP_OBJECT_END row, so pTable must be closed by one. The end row itself is not
// a result: id 15 in the list table gives null although the array has an element 15.
const _SNMP_OBJECT_INFO* FindSNMPObjectInfo(const _SNMP_OBJECT_INFO* pTable, DWORD dwID) {
  if (pTable == nullptr) return nullptr;
  for (const _SNMP_OBJECT_INFO* pRow = pTable; pRow->dwType != SNMP_OBJECT_END; ++pRow) {
    if (pRow->dwID == dwID) return pRow;
  }
  return nullptr;
}

// An IpAddress is reported as its plain octets, not as a number. The end row's type falls to the
// default case.
DWORD SNMPTypeToParamType(DWORD dwType) {
  switch (dwType) {
    case 0x02:  // INTEGER
      return PARAM_INTEGER;
    case 0x04:  // OCTET STRING
    case 0x05:  // NULL
    case 0x06:  // OBJECT IDENTIFIER
    case 0x30:  // SEQUENCE
    case 0x40:  // IpAddress
      return PARAM_OCTET;
    default:
      return PARAM_UNKNOWN;
  }
}

BOOL IsUnderSNMPObject(const _SNMP_OBJECT_INFO* pRow, const BYTE* pOID, int nOIDLen) {
  // An end row has length 0; without this test the length minus 1 below would wrap round to a huge
  // count for memcmp.
  if (pRow == nullptr || pOID == nullptr || pRow->dwIdentifierLength == 0) return FALSE;
  if (nOIDLen < static_cast<int>(pRow->dwIdentifierLength)) return FALSE;
  // The hrDeviceIndex row has 11 octets, so 10 are compared. An answer ending in 1, 5 (column 1,
  // instance 5) matches; one ending in 2, 1 belongs to the next column, differs in the tenth octet
  // and ends the walk. The column alone, 10 octets without an instance, has already failed the
  // length test.
  return std::memcmp(pOID, pRow->bIdentifier, pRow->dwIdentifierLength - 1) == 0 ? TRUE : FALSE;
}

}  // namespace ZEVOSDK
