// The two SNMP object sets the engine reads from a card, one constant table
// each, one row an object:
//
//   - the list set (15 rows), read into the probe record when the interface
//     list is built: the system location, the printer's marking technology,
//     the host-resources device table, and the version tables of the printer
//     and of the print server;
//   - the detail set (30 rows), read into the detail record: community
//     names, the IP and IPX trap destinations (as a table, or as two fixed
//     destinations), protocol capability, IPP, UPnP and Rendezvous settings,
//     the card's clock and time servers, sysLocation and sysObjectID.
//
// Each table ends with a row whose id equals the row count and whose type is
// SNMP_OBJECT_END. A row's identifier is the object's OID as BER content
// octets (X.690 8.19), always ending in the instance sub-identifier 0.
// A scalar row (fWalk 0) is read with one GetRequest; a column row (fWalk 1)
// is walked with GetNextRequests from the column's identifier (the row's
// identifier without its last octet) for as long as the answers stay under
// it (RFC 1157, 4.1.3).
//
// Private objects live under the maker's enterprise arc 1.3.6.1.4.1.7345
// (2B 06 01 04 01 B9 31); the others are standard: the SNMPv2 system group
// (RFC 3418), the Printer MIB (RFC 3805) and the Host Resources MIB
// (RFC 2790).
//
// The type column is what the records report as the value kind and what a
// SetRequest sends; it is not compared with the type of a received value.
#ifndef ZEVO_SNMP_OBJECTTABLE_H
#define ZEVO_SNMP_OBJECTTABLE_H

#include <zevo/ZevoExport.h>
#include <zevo/ZevoTypes.h>

namespace ZEVOSDK {

// Value types of the rows (BER identifier octets).
constexpr DWORD SNMP_TYPE_INTEGER = 0x02;
constexpr DWORD SNMP_TYPE_OCTET_STRING = 0x04;
constexpr DWORD SNMP_TYPE_OBJECT_ID = 0x06;
constexpr DWORD SNMP_TYPE_IP_ADDRESS = 0x40;
// Type of the end row of a table.
constexpr DWORD SNMP_OBJECT_END = 0xFF;

// Longest identifier of a row.
constexpr int SNMP_OBJECT_ID_SIZE = 16;

struct _SNMP_OBJECT_INFO {
  DWORD dwID;       // row number, 0-based; the parameter id of the object
  char szName[32];  // object name
  DWORD dwType;     // SNMP_TYPE_*
  BOOL fWalk;       // 0: scalar, one GetRequest; 1: table column, GetNextRequest walk
  BYTE bIdentifier[SNMP_OBJECT_ID_SIZE];  // OID content octets, ending in instance 0
  DWORD dwIdentifierLength;               // octets used
};

// Row counts (without the end row).
constexpr int SNMP_LIST_OBJECT_COUNT = 15;
constexpr int SNMP_DETAIL_OBJECT_COUNT = 30;

// The tables, each followed by its end row.
ZEVOAPI_EXPORT extern const _SNMP_OBJECT_INFO g_SNMPListObjectInfo[SNMP_LIST_OBJECT_COUNT + 1];
ZEVOAPI_EXPORT extern const _SNMP_OBJECT_INFO g_SNMPDetailObjectInfo[SNMP_DETAIL_OBJECT_COUNT + 1];

// Rows of the detail set the engine and the writer refer to by number.
enum SNMP_DETAIL_OBJECT : DWORD {
  SNMP_DETAIL_COMMUNITY_NAME1 = 0,
  SNMP_DETAIL_COMMUNITY_NAME2 = 1,
  SNMP_DETAIL_TRAP_IP_COMMUNITY_NAME = 2,
  SNMP_DETAIL_TRAP_IP_ENABLE = 3,
  SNMP_DETAIL_TRAP_IP_ADDRESS = 4,
  SNMP_DETAIL_TRAP_IP_COMMUNITY_NAME1 = 5,
  SNMP_DETAIL_TRAP_IP_COMMUNITY_NAME2 = 6,
  SNMP_DETAIL_TRAP_IP_ADDRESS1 = 7,
  SNMP_DETAIL_TRAP_IP_ADDRESS2 = 8,
  SNMP_DETAIL_TRAP_IP_ENABLE1 = 9,
  SNMP_DETAIL_TRAP_IP_ENABLE2 = 10,
  SNMP_DETAIL_TRAP_IPX_COMMUNITY_NAME = 11,
  SNMP_DETAIL_TRAP_IPX_ENABLE = 12,
  SNMP_DETAIL_TRAP_IPX_ADDRESS = 13,
  SNMP_DETAIL_PROTOCOL_CAPABILITY = 14,
  SNMP_DETAIL_IPP_PRT_LOCATION = 15,
  SNMP_DETAIL_IPP_PORT_NAME = 16,
  SNMP_DETAIL_ENABLE_SSDP = 17,
  SNMP_DETAIL_SSDP_FRIENDLY_NAME = 18,
  SNMP_DETAIL_RENDEZVOUS_ENABLE = 19,
  SNMP_DETAIL_TIME_SETUP_SUPPORT = 20,
  SNMP_DETAIL_TIME_DATE_AND_TIME = 21,
  SNMP_DETAIL_TIME_DIFFERENCE = 22,
  SNMP_DETAIL_TIME_MIN_DATE_AND_TIME = 23,
  SNMP_DETAIL_TIME_MAX_DATE_AND_TIME = 24,
  SNMP_DETAIL_TIME_SERVER_ENABLE = 25,
  SNMP_DETAIL_TIME_SERVER_ADDRESS = 26,
  SNMP_DETAIL_TIME_SERVER_INTERVAL = 27,
  SNMP_DETAIL_SYS_LOCATION = 28,
  SNMP_DETAIL_SYS_OBJECT_ID = 29,
};

// The row of pTable (a table above) whose id is dwID, or null when dwID is
// not a row id of that table.
ZEVOAPI_EXPORT const _SNMP_OBJECT_INFO* FindSNMPObjectInfo(const _SNMP_OBJECT_INFO* pTable,
                                                           DWORD dwID);

// The value kind (records/Parameter.h) of a row type: INTEGER gives
// PARAM_INTEGER; OCTET STRING, NULL, OBJECT IDENTIFIER, SEQUENCE and
// IpAddress give PARAM_OCTET; anything else PARAM_UNKNOWN.
ZEVOAPI_EXPORT DWORD SNMPTypeToParamType(DWORD dwType);

// Whether a received identifier lies under the object of pRow: at least as
// long as the row's identifier and equal to it in all octets but the last
// (the instance). A column row's walk continues while this holds.
ZEVOAPI_EXPORT BOOL IsUnderSNMPObject(const _SNMP_OBJECT_INFO* pRow, const BYTE* pOID, int nOIDLen);

}  // namespace ZEVOSDK

#endif  // ZEVO_SNMP_OBJECTTABLE_H
