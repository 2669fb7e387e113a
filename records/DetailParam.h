// DETAIL_PARAM: the detail tree, every setting of one interface card.
//
// A plain structure of groups, sub-blocks and fields. The detail record
// (records/DetailInfo.h) holds it twice: the values its decoders read from
// the stored LANX replies and SNMP objects, which the application edits, and
// an untouched copy of what was read. The LANX and SNMP settings writers
// read it back. A field is named by its dotted path, group first
// (TCPIP.Basic.dwIPAddress); trace lines and the command-line tool use the
// same paths.
//
// The layout is part of the public interface and the same for every client:
// members in the order below, each at its natural alignment (1 for bytes and
// byte arrays, 2 for 16-bit, 4 for 32-bit values), no packing pragmas. The
// static_asserts at the end pin the sizes, those of DetailParam.cpp every
// member offset.
//
// Conventions:
// - Each group begins with IsSupportGroup (set by the decoders when the card
//   reported the group) and, where the group can be written, IsSetupGroup
//   (set by the application to have the group written by the next settings
//   write; the decoders never set it). Sub-blocks carry IsSupport and, where
//   writable, IsSetup with the same meanings.
// - Prefixes give the type: b an unsigned byte (a 32-bit BOOL where the
//   member is declared BOOL), w unsigned 16-bit, dw unsigned 32-bit, n signed
//   32-bit, c a NUL-terminated text in a char array, e a 32-bit enumeration.
// - Numbers are in host order. IPv4 addresses held in a DWORD have the first
//   octet of the dotted form in the most significant byte; byte-array
//   addresses (bIPAddress) are in wire order.
// - A text field holds at most its size minus one characters.
//
// Plain data: copy it with memcpy or assignment; no lock, used on the
// caller's thread.
#ifndef ZEVO_RECORDS_DETAILPARAM_H
#define ZEVO_RECORDS_DETAILPARAM_H

#include <cstddef>

#include <zevo/ZevoTypes.h>

namespace ZEVOSDK {

// ---------------------------------------------------------------------------
// Information

struct DETAIL_INFORMATION_LOCATION {
  BOOL IsSupport;          // sysLocation was reported
  BOOL IsSetup;            // application: write cSysLocation
  char cSysLocation[256];  // sysLocation
  BOOL IsMax128Chars;      // the card takes at most 128 characters here
};

// Information.Basic (not writable as a whole: no IsSetupGroup).
struct DETAIL_INFORMATION_BASIC {
  BOOL IsSupportGroup;  // always TRUE after decoding
  DETAIL_INFORMATION_LOCATION Location;
};

// Information.Wireless: the current state of a wireless interface.
struct DETAIL_INFORMATION_WIRELESS {
  BOOL IsSupportGroup;  // wPhysicalType has bit 0x1 (802.11b) or 0x2 (802.11g)
  WORD wPhysicalType;   // PHYSICAL_TYPE_* bits
  BYTE bSTAMode;
  WORD wbDataRate;
  BYTE bChannel;
  BYTE bNoiseLevel;
  BYTE bSignalLevel;
  BYTE bConnectAPAddress[6];  // MAC of the access point in use
  char cSSID[33];
};

// Bits of Information.Wireless.wPhysicalType.
constexpr WORD PHYSICAL_TYPE_802_11B = 0x0001;
constexpr WORD PHYSICAL_TYPE_802_11G = 0x0002;

struct DETAIL_INFORMATION {
  DETAIL_INFORMATION_BASIC Basic;
  DETAIL_INFORMATION_WIRELESS Wireless;
};

// ---------------------------------------------------------------------------
// Network

// Network.Basic802_3: the wired link.
struct DETAIL_NETWORK_802_3 {
  BOOL IsSupportGroup;
  BOOL IsSetupGroup;
  BYTE bNICPhysicalSetup;
  BYTE bNICAutoPhysical;
  DWORD dwNICPhysical;
  BYTE bNICMaxPhysical;  // valid entries of dwNICSupportPhysical
  DWORD dwNICSupportPhysical[16];
};

// One ESSID record of a site survey.
struct DETAIL_ESSID_ENTRY {
  char ESSID[33];
  BYTE bChannel;
};

// One IBSSID (ad-hoc network) record of a site survey.
struct DETAIL_IBSSID_ENTRY {
  char IBSSID[33];
  BYTE bChannel;
};

constexpr int DETAIL_SSID_TABLE_SIZE = 14;

// Network.Basic802_11b.
struct DETAIL_NETWORK_802_11B {
  BOOL IsSupportGroup;
  BOOL IsSetupGroup;
  BYTE bSTAMode;
  BYTE bChannel;
  char cSSID[33];
  BYTE bDataRate;
  WORD wSupportChannel;
  BYTE bESSIDCount;  // valid ESSIDTable entries
  DETAIL_ESSID_ENTRY ESSIDTable[DETAIL_SSID_TABLE_SIZE];
  BYTE bIBSSIDCount;  // valid IBSSIDTable entries
  DETAIL_IBSSID_ENTRY IBSSIDTable[DETAIL_SSID_TABLE_SIZE];
  BYTE bSupportSTAMode;
};

// One set-up mode of an 802.11g interface.
struct DETAIL_SETUP_MODE {
  BYTE bModeNumber;
  char cModeName[33];
  DWORD dwSupportSpeed;
  WORD wSupportChannel;
};

constexpr int DETAIL_SETUP_MODE_COUNT = 8;

// Network.Basic802_11g.
struct DETAIL_NETWORK_802_11G {
  BOOL IsSupportGroup;
  BOOL IsSetupGroup;
  BYTE bESSIDCount;
  DETAIL_ESSID_ENTRY ESSIDTable[DETAIL_SSID_TABLE_SIZE];
  BYTE bIBSSIDCount;
  DETAIL_IBSSID_ENTRY IBSSIDTable[DETAIL_SSID_TABLE_SIZE];
  BYTE bSupportSTAMode;
  BYTE b802_11Mode;
  BYTE bDataRate;
  BYTE bChannel;
  BYTE bSupportModeNum;  // valid SetupMode entries
  DETAIL_SETUP_MODE SetupMode[DETAIL_SETUP_MODE_COUNT];
  BYTE bSTAMode;
  char cSSID[33];
};

// Which of the wireless fine settings the card lets the application change.
struct DETAIL_NETWORK_SUPPORT_FLAGS {
  BOOL bPowerManagement;
  BOOL bHiddenStationMode;
  BOOL bRTSThreshold;
  BOOL bFragmentThresholdMode;
  BOOL bFragmentThreshold;
  BOOL bRoamingMode;
  BOOL bAPDensity;
};

// Network.Detail: wireless fine settings.
struct DETAIL_NETWORK_DETAIL {
  BOOL IsSupportGroup;
  BOOL IsSetupGroup;
  BOOL bPowerManagement;
  BOOL bHiddenStationMode;
  WORD wRTSThreshold;
  BOOL bFragmentThresholdMode;
  WORD wFragmentThreshold;
  BOOL bRoamingMode;
  BYTE bAPDensity;
  DETAIL_NETWORK_SUPPORT_FLAGS SupportFlags;
};

constexpr int DETAIL_WEP_KEY_COUNT = 16;
constexpr int DETAIL_WEP_KEY_SIZE = 13;

// Network.Security: wireless security.
struct DETAIL_NETWORK_SECURITY {
  BOOL IsSupportGroup;
  BOOL IsSetupGroup;
  BOOL bEncryption;
  BYTE bWEPKeyMode;
  BYTE bSupportWEPKeyMode;
  BYTE bAuthenticationAlgorithm;
  BYTE bDefaultWEPKey;
  BYTE bSupportWEPKeyNum64;
  BYTE bSupportWEPKeyNum128;
  WORD wSetupWEPKey;                                        // application
  BYTE bSetupCount;                                         // application: keys of bWEPKey to send
  BYTE bWEPKeyLength;                                       // application: bytes per key
  BYTE bWEPKey[DETAIL_WEP_KEY_COUNT][DETAIL_WEP_KEY_SIZE];  // application
  WORD wSupportSecurity;
  BOOL bSupportAuthenticationAuto;
  BYTE bSecurityMode;
  char cPassword[64];    // application: pass phrase, sent when bSecurityMode is 3
  BOOL IsSetupPassword;  // application: send cPassword with the next write
};

struct DETAIL_NETWORK {
  DETAIL_NETWORK_802_3 Basic802_3;
  DETAIL_NETWORK_802_11B Basic802_11b;
  DETAIL_NETWORK_802_11G Basic802_11g;
  DETAIL_NETWORK_DETAIL Detail;
  DETAIL_NETWORK_SECURITY Security;
};

// ---------------------------------------------------------------------------
// TCPIP

// TCPIP.Basic.
struct DETAIL_TCPIP_BASIC {
  BOOL IsSupportGroup;
  BOOL IsSetupGroup;
  WORD wNICAutoIP;  // address-assignment bits
  DWORD dwIPAddress;
  DWORD dwSubnetMask;
  DWORD dwGateway;
  WORD wNICSupportIP;  // address-assignment methods the card supports
};

constexpr int DETAIL_DNS_SERVER_COUNT = 8;

struct DETAIL_TCPIP_DNS_SERVER {
  BOOL IsSupport;
  BOOL bUpdateServer;
  BYTE bGetDNSServer;
  BYTE bSupportDNSSeverList;  // valid entries of dwDNSServer, at most 8
  BYTE bSetupDNSServerList;   // application: entries of dwDNSServer to write
  DWORD dwDNSServer[DETAIL_DNS_SERVER_COUNT];
};

// TCPIP.DNS.
struct DETAIL_TCPIP_DNS {
  BOOL IsSupportGroup;
  BOOL IsSetupGroup;
  BYTE bDNSRequest;
  BYTE bDomainType;
  char cHostName[64];
  char cDomainName[253];
  DETAIL_TCPIP_DNS_SERVER DNSServer;
};

constexpr int DETAIL_RENDEZVOUS_PRINTER_COUNT = 8;

struct DETAIL_RENDEZVOUS_PRINTER {
  BYTE bPrinterType;
  char cPrinterName[50];
};

struct DETAIL_TCPIP_RENDEZVOUS_DETAIL {
  BOOL IsSupport;
  BYTE bMaxPrinter;
  WORD wSupportPrinterType;
  BYTE bNameCodeType;
  char cRendezvousName[65];
  BYTE bPrinterNum;  // valid PrinterName entries
  DETAIL_RENDEZVOUS_PRINTER PrinterName[DETAIL_RENDEZVOUS_PRINTER_COUNT];
};

// TCPIP.Rendezvous.
struct DETAIL_TCPIP_RENDEZVOUS {
  BOOL IsSupportGroup;
  BOOL IsSetupGroup;
  BOOL bKalRendezvousEnable;
  DETAIL_TCPIP_RENDEZVOUS_DETAIL Detail;
};

// TCPIP.UPnP.
struct DETAIL_TCPIP_UPNP {
  BOOL IsSupportGroup;
  BOOL IsSetupGroup;
  BOOL bEnableSSDP;
  char cSsdpFriendlyName[64];
};

// TCPIP.IPP.
struct DETAIL_TCPIP_IPP {
  BOOL IsSupportGroup;
  BOOL IsSetupGroup;
  char cIppSettingPortName[128];
  char cIppSettingPrtLocation[65];
};

struct DETAIL_TCPIP {
  DETAIL_TCPIP_BASIC Basic;
  DETAIL_TCPIP_DNS DNS;
  DETAIL_TCPIP_RENDEZVOUS Rendezvous;
  DETAIL_TCPIP_UPNP UPnP;
  DETAIL_TCPIP_IPP IPP;
};

// ---------------------------------------------------------------------------
// NetWare

// NetWare.Basic.eRunMode.
enum NETWARE_RUNMODE : DWORD {
  NETWARE_RUNMODE_STANDBY = 0,          // "Standby"
  NETWARE_RUNMODE_PSERVER_BINDERY = 1,  // "PrintServer/Bindery"
  NETWARE_RUNMODE_PSERVER_NDS = 2,      // "PrintServer/NDS"
  NETWARE_RUNMODE_REMOTE_PRINTER = 3,   // "RemotePrinter"
};

struct DETAIL_NETWARE_BASIC {
  BYTE bFrameType;
  NETWARE_RUNMODE eRunMode;
};

constexpr int DETAIL_SERVER_PASSWORD_SIZE = 396;

struct DETAIL_NETWARE_BINDERY {
  char cPrintServerName[48];
  char cPrimaryFileServerName[48];
  WORD wPollingInterval;
  WORD wCipherType;
  WORD wPasswordLength;
  char cServerPassword[DETAIL_SERVER_PASSWORD_SIZE];
};

struct DETAIL_NETWARE_NDS {
  char cNDSTreeName[32];
  char cNDSContext[513];
  char cPrintServerName[48];
  WORD wPollingInterval;
  WORD wCipherType;
  WORD wPasswordLength;
  char cServerPassword[DETAIL_SERVER_PASSWORD_SIZE];
};

struct DETAIL_NETWARE_REMOTE {
  char cPrimaryPrintServerName[48];
  BYTE bPrimaryPrintServerPort;
};

struct DETAIL_NETWARE {
  BOOL IsSupportGroup;
  BOOL IsSetupGroup;
  BOOL IsCancel;  // application: set during the NetWare call of a write to end it
  BOOL bEnableIPX;
  DETAIL_NETWARE_BASIC Basic;
  DETAIL_NETWARE_BINDERY BinderyPrintServer;
  DETAIL_NETWARE_NDS NDSPrintServer;
  DETAIL_NETWARE_REMOTE RemotePrinter;
};

// ---------------------------------------------------------------------------
// AppleTalk

constexpr int DETAIL_ENTITY_TYPE_COUNT = 15;

struct DETAIL_APPLETALK {
  BOOL IsSupportGroup;
  BOOL IsSetupGroup;
  BOOL bEnableAppleTalk;
  BYTE bNICATNetID;
  WORD wNetworkID;
  char cZoneName[33];
  char cPrinterObjectName[33];
  BYTE bMaxEntities;  // valid cEntityTypeTable entries
  char cEntityType[33];
  char cEntityTypeTable[DETAIL_ENTITY_TYPE_COUNT][33];
};

// ---------------------------------------------------------------------------
// MSNetwork

struct DETAIL_MSNETWORK_PRINTER_DEVICE {
  BOOL IsSupport;
  BOOL IsSetup;
  char cPrinterDeviceName[13];
};

struct DETAIL_MSNETWORK_SHARED {
  BOOL IsSupport;
  BOOL IsSetup;
  char cSharedName[13];
};

struct DETAIL_MSNETWORK {
  BOOL IsSupportGroup;
  BOOL IsSetupGroup;
  BOOL bEnableNetBEUI;
  char cDomainName[16];
  char cNodeName[16];
  DETAIL_MSNETWORK_PRINTER_DEVICE PrinterDevice;
  DETAIL_MSNETWORK_SHARED Shared;
};

// ---------------------------------------------------------------------------
// SNMP (the card's own agent)

constexpr int DETAIL_TRAP_COUNT = 4;

struct DETAIL_SNMP_IP_TRAP_ENTRY {
  BOOL IsSupport;
  BOOL IsSetup;
  DWORD dwEnable;
  char cCommunityName[33];
  BYTE bIPAddress[4];  // wire order
};

struct DETAIL_SNMP_IPX_TRAP_ENTRY {
  BOOL IsSupport;
  BOOL IsSetup;
  DWORD dwEnable;
  char cCommunityName[33];
  BYTE bIPXAddress[10];  // network (4), node (6)
};

struct DETAIL_SNMP_IP_TRAP {
  BOOL IsSupport;
  DETAIL_SNMP_IP_TRAP_ENTRY Table[DETAIL_TRAP_COUNT];
};

struct DETAIL_SNMP_IPX_TRAP {
  BOOL IsSupport;
  DETAIL_SNMP_IPX_TRAP_ENTRY Table[DETAIL_TRAP_COUNT];
};

struct DETAIL_SNMP {
  BOOL IsSupportGroup;
  BOOL IsSetupGroup;
  char cCommunityName1[33];
  char cCommunityName2[33];
  DETAIL_SNMP_IP_TRAP IPTrap;
  DETAIL_SNMP_IPX_TRAP IPXTrap;
};

// ---------------------------------------------------------------------------
// Time

// DateAndTime octets (RFC 2579): year (2, most significant first), month,
// day, hour, minutes, seconds, deci-seconds, direction from UTC ('+'/'-'),
// hours and minutes from UTC.
constexpr int DETAIL_DATE_AND_TIME_SIZE = 11;

struct DETAIL_TIME {
  BOOL IsSupportGroup;
  BOOL IsSetupGroup;
  BOOL IsSetupDateAndTime;  // application: set the card's clock with the next write
  BYTE bTimeSetupSupport;   // bit 0x1: bMinDateAndTime/bMaxDateAndTime are reported
  BYTE bDateAndTime[DETAIL_DATE_AND_TIME_SIZE];
  int nTimeDifference;  // minutes
  BYTE bMinDateAndTime[DETAIL_DATE_AND_TIME_SIZE];
  BYTE bMaxDateAndTime[DETAIL_DATE_AND_TIME_SIZE];
  DWORD dwTimeServerEnable;
  char cTimeServerAddress[256];
  DWORD dwTimeServerInterval;
};

// ---------------------------------------------------------------------------
// PrintService (no support or set-up flag)

struct DETAIL_PRINTSERVICE {
  BOOL bPrinterService;
};

// ---------------------------------------------------------------------------
// The tree

struct DETAIL_PARAM {
  DETAIL_INFORMATION Information;
  DETAIL_NETWORK Network;
  DETAIL_TCPIP TCPIP;
  DETAIL_NETWARE NetWare;
  DETAIL_APPLETALK AppleTalk;
  DETAIL_MSNETWORK MSNetwork;
  DETAIL_SNMP SNMP;
  DETAIL_TIME Time;
  DETAIL_PRINTSERVICE PrintService;
};

// ---------------------------------------------------------------------------
// Layout checks: every client must see the same bytes (member offsets are
// checked in DetailParam.cpp).

static_assert(sizeof(BOOL) == 4 && sizeof(WORD) == 2 && sizeof(DWORD) == 4,
              "the tree's scalar types have fixed sizes");
static_assert(sizeof(NETWARE_RUNMODE) == 4, "enumerations are 32-bit");

static_assert(sizeof(DETAIL_INFORMATION_LOCATION) == 268, "layout");
static_assert(sizeof(DETAIL_INFORMATION_BASIC) == 272, "layout");
static_assert(sizeof(DETAIL_INFORMATION_WIRELESS) == 52, "layout");
static_assert(sizeof(DETAIL_INFORMATION) == 324, "layout");
static_assert(sizeof(DETAIL_NETWORK_802_3) == 84, "layout");
static_assert(sizeof(DETAIL_ESSID_ENTRY) == 34, "layout");
static_assert(sizeof(DETAIL_IBSSID_ENTRY) == 34, "layout");
static_assert(sizeof(DETAIL_NETWORK_802_11B) == 1004, "layout");
static_assert(sizeof(DETAIL_SETUP_MODE) == 44, "layout");
static_assert(sizeof(DETAIL_NETWORK_802_11G) == 1356, "layout");
static_assert(sizeof(DETAIL_NETWORK_SUPPORT_FLAGS) == 28, "layout");
static_assert(sizeof(DETAIL_NETWORK_DETAIL) == 64, "layout");
static_assert(sizeof(DETAIL_NETWORK_SECURITY) == 308, "layout");
static_assert(sizeof(DETAIL_NETWORK) == 2816, "layout");
static_assert(sizeof(DETAIL_TCPIP_BASIC) == 28, "layout");
static_assert(sizeof(DETAIL_TCPIP_DNS_SERVER) == 44, "layout");
static_assert(sizeof(DETAIL_TCPIP_DNS) == 372, "layout");
static_assert(sizeof(DETAIL_RENDEZVOUS_PRINTER) == 51, "layout");
static_assert(sizeof(DETAIL_TCPIP_RENDEZVOUS_DETAIL) == 484, "layout");
static_assert(sizeof(DETAIL_TCPIP_RENDEZVOUS) == 496, "layout");
static_assert(sizeof(DETAIL_TCPIP_UPNP) == 76, "layout");
static_assert(sizeof(DETAIL_TCPIP_IPP) == 204, "layout");
static_assert(sizeof(DETAIL_TCPIP) == 1176, "layout");
static_assert(sizeof(DETAIL_NETWARE_BASIC) == 8, "layout");
static_assert(sizeof(DETAIL_NETWARE_BINDERY) == 498, "layout");
static_assert(sizeof(DETAIL_NETWARE_NDS) == 996, "layout");
static_assert(sizeof(DETAIL_NETWARE_REMOTE) == 49, "layout");
static_assert(sizeof(DETAIL_NETWARE) == 1568, "layout");
static_assert(sizeof(DETAIL_APPLETALK) == 612, "layout");
static_assert(sizeof(DETAIL_MSNETWORK_PRINTER_DEVICE) == 24, "layout");
static_assert(sizeof(DETAIL_MSNETWORK_SHARED) == 24, "layout");
static_assert(sizeof(DETAIL_MSNETWORK) == 92, "layout");
static_assert(sizeof(DETAIL_SNMP_IP_TRAP_ENTRY) == 52, "layout");
static_assert(sizeof(DETAIL_SNMP_IPX_TRAP_ENTRY) == 56, "layout");
static_assert(sizeof(DETAIL_SNMP_IP_TRAP) == 212, "layout");
static_assert(sizeof(DETAIL_SNMP_IPX_TRAP) == 228, "layout");
static_assert(sizeof(DETAIL_SNMP) == 516, "layout");
static_assert(sizeof(DETAIL_TIME) == 316, "layout");
static_assert(sizeof(DETAIL_PRINTSERVICE) == 4, "layout");
static_assert(sizeof(DETAIL_PARAM) == 7424, "layout");

}  // namespace ZEVOSDK

#endif  // ZEVO_RECORDS_DETAILPARAM_H
