/*
 * Describes the settings structure DETAIL_PARAM as nested constant tables and finds members in
 * them by dotted path. Macros pass each member to one of three templates, which derive its size
 * and element count from the declared type and stop the build when the kind does not suit. Inner
 * tables stand before the tables that point to them, up to kRoot, which spans the whole structure.
 * Path lookup walks down from kRoot and adds up offsets, and the read functions decode the bytes
 * at an address the caller forms from them. Nothing here changes at run time, so calls need no
 * particular order.
 */
#include "DetailFields.h"

#include <cctype>
#include <cstring>
#include <type_traits>

#include <zevo/records/DetailParam.h>

namespace zevotool {

using namespace ZEVOSDK;

namespace {

// The shape of a member's declared type: element type and array length
// (0 for a single value).
template <typename M>
struct Shape {
  using Elem = M;
  static constexpr size_t kCount = 0;
};
// Strips only the outermost dimension: char[8][32] gives Elem char[32] and kCount 8. Bytes depends
// on this to tell a list of texts from a single text.
template <typename T, size_t N>
struct Shape<T[N]> {
  using Elem = T;
  static constexpr size_t kCount = N;
};

// A member shown as a number, flag or address: the declared type is the
// element or an array of them; its size must suit the kind.
template <DetailKind K, typename M>
constexpr DETAIL_MEMBER Value(const char* pszName, size_t nOffset) {
  using E = typename Shape<M>::Elem;
  // A two-dimensional array also stops here, because its Elem is still an array and so neither
  // arithmetic nor an enumeration.
  static_assert(std::is_arithmetic_v<E> || std::is_enum_v<E>, "a scalar member");
  if constexpr (K == DetailKind::Bool) {
    static_assert(std::is_same_v<E, BOOL>, "BOOL member");
  } else if constexpr (K == DetailKind::Byte) {
    static_assert(std::is_same_v<E, BYTE>, "BYTE member");
  } else if constexpr (K == DetailKind::Word) {
    static_assert(std::is_same_v<E, WORD>, "WORD member");
  } else if constexpr (K == DetailKind::Dword || K == DetailKind::IPv4) {
    // Both kinds are stored as a DWORD and differ only in how the value is shown, so the compiler
    // cannot tell when one is given in place of the other.
    static_assert(std::is_same_v<E, DWORD>, "DWORD member");
  } else if constexpr (K == DetailKind::Int) {
    static_assert(std::is_same_v<E, int>, "int member");
  } else if constexpr (K == DetailKind::Enum) {
    // Any enumeration type is accepted, but it must be four bytes wide so that ReadUnsigned takes
    // its 4-byte case.
    static_assert(std::is_enum_v<E> && sizeof(E) == 4, "32-bit enumeration");
  } else {
    // The condition is false for every kind, yet it depends on the template argument, so it fires
    // only when this branch is really instantiated. A plain false could stop the build even if no
    // table used a wrong kind.
    static_assert(K != K, "not a scalar kind");
  }
  // The size is that of one element, not of the whole member: a DWORD[8] gives nSize 4 and nCount
  // 8, hence a Span of 32 bytes. Element i lies at nOffset + i * nSize.
  return DETAIL_MEMBER{pszName, nOffset, sizeof(E), Shape<M>::kCount, alignof(E), K,
                       false,   nullptr, 0};
}

// A member shown as one value made of bytes (text, hex, wire-order address):
// the innermost array is the value; an outer array makes it a list.
template <DetailKind K, typename M>
constexpr DETAIL_MEMBER Bytes(const char* pszName, size_t nOffset, bool fSecret) {
  using E = typename Shape<M>::Elem;
  // Two worked cases: char[32] has Elem char, so kList is false and the value is the whole
  // char[32]. BYTE[4][6] has Elem BYTE[6], so kList is true, the value is BYTE[6] and the list has
  // 4 entries.
  constexpr bool kList = std::is_array_v<E>;
  using V = std::conditional_t<kList, E, M>;  // the value: a one-dimensional array
  using C = typename Shape<V>::Elem;
  // Turns away both a plain scalar, for which V is no array, and a three-dimensional array, for
  // which C is still one.
  static_assert(std::is_array_v<V> && !std::is_array_v<C>, "a one-dimensional array");
  if constexpr (K == DetailKind::Text) {
    static_assert(std::is_same_v<C, char>, "text in a char array");
  } else if constexpr (K == DetailKind::Hex) {
    static_assert(std::is_same_v<C, BYTE>, "BYTE array");
  } else if constexpr (K == DetailKind::IPv4Octets) {
    // The size is fixed at four because this kind stands for exactly one address; longer addresses
    // use Hex.
    static_assert(std::is_same_v<C, BYTE> && sizeof(V) == 4, "four address bytes");
  } else {
    static_assert(K != K, "not a byte kind");
  }
  // For a single value the count must be 0, not Shape's kCount, which would be the number of bytes
  // and make one text look like a list of characters. The alignment is 1 because the elements are
  // char or BYTE.
  return DETAIL_MEMBER{pszName, nOffset, sizeof(V), kList ? Shape<M>::kCount : 0, 1, K,
                       fSecret, nullptr, 0};
}

// A member that is a structure (or an array of them) with its own table.
template <typename M, size_t N>
constexpr DETAIL_MEMBER Block(const char* pszName, size_t nOffset,
                              const DETAIL_MEMBER (&members)[N]) {
  using E = typename Shape<M>::Elem;
  static_assert(std::is_class_v<E>, "a structure member");
  // N is deduced from the table itself, so nMembers follows when a row is added or removed. The
  // entry keeps a pointer to the table, which therefore has to be a constant with static storage
  // defined earlier.
  return DETAIL_MEMBER{pszName, nOffset, sizeof(E), Shape<M>::kCount, alignof(E), DetailKind::Block,
                       false,   members, N};
}

// One row needs only the structure, the member and the kind. The name used in paths is the
// member's own spelling through #m, and decltype hands the declared type to the compile-time
// checks, so renaming a member in the structure breaks the build here instead of leaving a stale
// path.
#define ZV(S, m, K) Value<DetailKind::K, decltype(S::m)>(#m, offsetof(S, m))
#define ZT(S, m) Bytes<DetailKind::Text, decltype(S::m)>(#m, offsetof(S, m), false)
#define ZX(S, m) Bytes<DetailKind::Hex, decltype(S::m)>(#m, offsetof(S, m), false)
#define ZIP4(S, m) Bytes<DetailKind::IPv4Octets, decltype(S::m)>(#m, offsetof(S, m), false)
// Differs from ZT only in setting fSecret. A text that must not be shown openly has to use this
// form, as nothing in the type reveals it.
#define ZSECRET_T(S, m) Bytes<DetailKind::Text, decltype(S::m)>(#m, offsetof(S, m), true)
#define ZSECRET_X(S, m) Bytes<DetailKind::Hex, decltype(S::m)>(#m, offsetof(S, m), true)
// T must be the table written for the member's own structure, since the offsets in T count from
// the start of that structure. The compiler checks only that the member is a class type.
#define ZB(S, m, T) Block<decltype(S::m)>(#m, offsetof(S, m), T)

// Information ---------------------------------------------------------------

constexpr DETAIL_MEMBER kLocation[] = {
    ZV(DETAIL_INFORMATION_LOCATION, IsSupport, Bool),
    ZV(DETAIL_INFORMATION_LOCATION, IsSetup, Bool),
    ZT(DETAIL_INFORMATION_LOCATION, cSysLocation),
    ZV(DETAIL_INFORMATION_LOCATION, IsMax128Chars, Bool),
};
// Refers to kLocation, so it has to follow it. The same order, inner table first, holds through
// all the groups below.
constexpr DETAIL_MEMBER kInformationBasic[] = {
    ZV(DETAIL_INFORMATION_BASIC, IsSupportGroup, Bool),
    ZB(DETAIL_INFORMATION_BASIC, Location, kLocation),
};
constexpr DETAIL_MEMBER kInformationWireless[] = {
    ZV(DETAIL_INFORMATION_WIRELESS, IsSupportGroup, Bool),
    ZV(DETAIL_INFORMATION_WIRELESS, wPhysicalType, Word),
    ZV(DETAIL_INFORMATION_WIRELESS, bSTAMode, Byte),
    ZV(DETAIL_INFORMATION_WIRELESS, wbDataRate, Word),
    ZV(DETAIL_INFORMATION_WIRELESS, bChannel, Byte),
    ZV(DETAIL_INFORMATION_WIRELESS, bNoiseLevel, Byte),
    ZV(DETAIL_INFORMATION_WIRELESS, bSignalLevel, Byte),
    ZX(DETAIL_INFORMATION_WIRELESS, bConnectAPAddress),
    ZT(DETAIL_INFORMATION_WIRELESS, cSSID),
};
constexpr DETAIL_MEMBER kInformation[] = {
    ZB(DETAIL_INFORMATION, Basic, kInformationBasic),
    ZB(DETAIL_INFORMATION, Wireless, kInformationWireless),
};

// Network -------------------------------------------------------------------

constexpr DETAIL_MEMBER k802_3[] = {
    ZV(DETAIL_NETWORK_802_3, IsSupportGroup, Bool),
    ZV(DETAIL_NETWORK_802_3, IsSetupGroup, Bool),
    ZV(DETAIL_NETWORK_802_3, bNICPhysicalSetup, Byte),
    ZV(DETAIL_NETWORK_802_3, bNICAutoPhysical, Byte),
    ZV(DETAIL_NETWORK_802_3, dwNICPhysical, Dword),
    ZV(DETAIL_NETWORK_802_3, bNICMaxPhysical, Byte),
    ZV(DETAIL_NETWORK_802_3, dwNICSupportPhysical, Dword),
};
// Serves ESSIDTable in both k802_11b and k802_11g, so a row added here appears under both paths.
constexpr DETAIL_MEMBER kESSIDEntry[] = {
    ZT(DETAIL_ESSID_ENTRY, ESSID),
    ZV(DETAIL_ESSID_ENTRY, bChannel, Byte),
};
constexpr DETAIL_MEMBER kIBSSIDEntry[] = {
    ZT(DETAIL_IBSSID_ENTRY, IBSSID),
    ZV(DETAIL_IBSSID_ENTRY, bChannel, Byte),
};
constexpr DETAIL_MEMBER k802_11b[] = {
    ZV(DETAIL_NETWORK_802_11B, IsSupportGroup, Bool),
    ZV(DETAIL_NETWORK_802_11B, IsSetupGroup, Bool),
    ZV(DETAIL_NETWORK_802_11B, bSTAMode, Byte),
    ZV(DETAIL_NETWORK_802_11B, bChannel, Byte),
    ZT(DETAIL_NETWORK_802_11B, cSSID),
    ZV(DETAIL_NETWORK_802_11B, bDataRate, Byte),
    ZV(DETAIL_NETWORK_802_11B, wSupportChannel, Word),
    ZV(DETAIL_NETWORK_802_11B, bESSIDCount, Byte),
    ZB(DETAIL_NETWORK_802_11B, ESSIDTable, kESSIDEntry),
    ZV(DETAIL_NETWORK_802_11B, bIBSSIDCount, Byte),
    ZB(DETAIL_NETWORK_802_11B, IBSSIDTable, kIBSSIDEntry),
    ZV(DETAIL_NETWORK_802_11B, bSupportSTAMode, Byte),
};
constexpr DETAIL_MEMBER kSetupMode[] = {
    ZV(DETAIL_SETUP_MODE, bModeNumber, Byte),
    ZT(DETAIL_SETUP_MODE, cModeName),
    ZV(DETAIL_SETUP_MODE, dwSupportSpeed, Dword),
    ZV(DETAIL_SETUP_MODE, wSupportChannel, Word),
};
// Shares many names with k802_11b but in another order, because rows follow the structure's
// declaration. Do not reorder one table to match the other.
constexpr DETAIL_MEMBER k802_11g[] = {
    ZV(DETAIL_NETWORK_802_11G, IsSupportGroup, Bool),
    ZV(DETAIL_NETWORK_802_11G, IsSetupGroup, Bool),
    ZV(DETAIL_NETWORK_802_11G, bESSIDCount, Byte),
    ZB(DETAIL_NETWORK_802_11G, ESSIDTable, kESSIDEntry),
    ZV(DETAIL_NETWORK_802_11G, bIBSSIDCount, Byte),
    ZB(DETAIL_NETWORK_802_11G, IBSSIDTable, kIBSSIDEntry),
    ZV(DETAIL_NETWORK_802_11G, bSupportSTAMode, Byte),
    ZV(DETAIL_NETWORK_802_11G, b802_11Mode, Byte),
    ZV(DETAIL_NETWORK_802_11G, bDataRate, Byte),
    ZV(DETAIL_NETWORK_802_11G, bChannel, Byte),
    ZV(DETAIL_NETWORK_802_11G, bSupportModeNum, Byte),
    ZB(DETAIL_NETWORK_802_11G, SetupMode, kSetupMode),
    ZV(DETAIL_NETWORK_802_11G, bSTAMode, Byte),
    ZT(DETAIL_NETWORK_802_11G, cSSID),
};
// These flags are all Bool even where the setting of the same name is not:
// Network.Detail.SupportFlags.bAPDensity is a Bool, while Network.Detail.bAPDensity is a Byte.
constexpr DETAIL_MEMBER kSupportFlags[] = {
    ZV(DETAIL_NETWORK_SUPPORT_FLAGS, bPowerManagement, Bool),
    ZV(DETAIL_NETWORK_SUPPORT_FLAGS, bHiddenStationMode, Bool),
    ZV(DETAIL_NETWORK_SUPPORT_FLAGS, bRTSThreshold, Bool),
    ZV(DETAIL_NETWORK_SUPPORT_FLAGS, bFragmentThresholdMode, Bool),
    ZV(DETAIL_NETWORK_SUPPORT_FLAGS, bFragmentThreshold, Bool),
    ZV(DETAIL_NETWORK_SUPPORT_FLAGS, bRoamingMode, Bool),
    ZV(DETAIL_NETWORK_SUPPORT_FLAGS, bAPDensity, Bool),
};
constexpr DETAIL_MEMBER kNetworkDetail[] = {
    ZV(DETAIL_NETWORK_DETAIL, IsSupportGroup, Bool),
    ZV(DETAIL_NETWORK_DETAIL, IsSetupGroup, Bool),
    ZV(DETAIL_NETWORK_DETAIL, bPowerManagement, Bool),
    ZV(DETAIL_NETWORK_DETAIL, bHiddenStationMode, Bool),
    ZV(DETAIL_NETWORK_DETAIL, wRTSThreshold, Word),
    ZV(DETAIL_NETWORK_DETAIL, bFragmentThresholdMode, Bool),
    ZV(DETAIL_NETWORK_DETAIL, wFragmentThreshold, Word),
    ZV(DETAIL_NETWORK_DETAIL, bRoamingMode, Bool),
    ZV(DETAIL_NETWORK_DETAIL, bAPDensity, Byte),
    ZB(DETAIL_NETWORK_DETAIL, SupportFlags, kSupportFlags),
};
// Carries two set-up flags, one for the group and one for the password alone, so code that looks
// for a flag by name must tell them apart.
constexpr DETAIL_MEMBER kSecurity[] = {
    ZV(DETAIL_NETWORK_SECURITY, IsSupportGroup, Bool),
    ZV(DETAIL_NETWORK_SECURITY, IsSetupGroup, Bool),
    ZV(DETAIL_NETWORK_SECURITY, bEncryption, Bool),
    ZV(DETAIL_NETWORK_SECURITY, bWEPKeyMode, Byte),
    ZV(DETAIL_NETWORK_SECURITY, bSupportWEPKeyMode, Byte),
    ZV(DETAIL_NETWORK_SECURITY, bAuthenticationAlgorithm, Byte),
    ZV(DETAIL_NETWORK_SECURITY, bDefaultWEPKey, Byte),
    ZV(DETAIL_NETWORK_SECURITY, bSupportWEPKeyNum64, Byte),
    ZV(DETAIL_NETWORK_SECURITY, bSupportWEPKeyNum128, Byte),
    ZV(DETAIL_NETWORK_SECURITY, wSetupWEPKey, Word),
    ZV(DETAIL_NETWORK_SECURITY, bSetupCount, Byte),
    ZV(DETAIL_NETWORK_SECURITY, bWEPKeyLength, Byte),
    ZSECRET_X(DETAIL_NETWORK_SECURITY, bWEPKey),
    ZV(DETAIL_NETWORK_SECURITY, wSupportSecurity, Word),
    ZV(DETAIL_NETWORK_SECURITY, bSupportAuthenticationAuto, Bool),
    ZV(DETAIL_NETWORK_SECURITY, bSecurityMode, Byte),
    ZSECRET_T(DETAIL_NETWORK_SECURITY, cPassword),
    ZV(DETAIL_NETWORK_SECURITY, IsSetupPassword, Bool),
};
constexpr DETAIL_MEMBER kNetwork[] = {
    ZB(DETAIL_NETWORK, Basic802_3, k802_3),     ZB(DETAIL_NETWORK, Basic802_11b, k802_11b),
    ZB(DETAIL_NETWORK, Basic802_11g, k802_11g), ZB(DETAIL_NETWORK, Detail, kNetworkDetail),
    ZB(DETAIL_NETWORK, Security, kSecurity),
};

// TCPIP ---------------------------------------------------------------------

constexpr DETAIL_MEMBER kTCPIPBasic[] = {
    ZV(DETAIL_TCPIP_BASIC, IsSupportGroup, Bool), ZV(DETAIL_TCPIP_BASIC, IsSetupGroup, Bool),
    ZV(DETAIL_TCPIP_BASIC, wNICAutoIP, Word),     ZV(DETAIL_TCPIP_BASIC, dwIPAddress, IPv4),
    ZV(DETAIL_TCPIP_BASIC, dwSubnetMask, IPv4),   ZV(DETAIL_TCPIP_BASIC, dwGateway, IPv4),
    ZV(DETAIL_TCPIP_BASIC, wNICSupportIP, Word),
};
// Paths take the structure's spelling, so bSupportDNSSeverList has to be typed exactly that way,
// apart from case.
constexpr DETAIL_MEMBER kDNSServer[] = {
    ZV(DETAIL_TCPIP_DNS_SERVER, IsSupport, Bool),
    ZV(DETAIL_TCPIP_DNS_SERVER, bUpdateServer, Bool),
    ZV(DETAIL_TCPIP_DNS_SERVER, bGetDNSServer, Byte),
    ZV(DETAIL_TCPIP_DNS_SERVER, bSupportDNSSeverList, Byte),
    ZV(DETAIL_TCPIP_DNS_SERVER, bSetupDNSServerList, Byte),
    ZV(DETAIL_TCPIP_DNS_SERVER, dwDNSServer, IPv4),
};
constexpr DETAIL_MEMBER kDNS[] = {
    ZV(DETAIL_TCPIP_DNS, IsSupportGroup, Bool),
    ZV(DETAIL_TCPIP_DNS, IsSetupGroup, Bool),
    ZV(DETAIL_TCPIP_DNS, bDNSRequest, Byte),
    ZV(DETAIL_TCPIP_DNS, bDomainType, Byte),
    ZT(DETAIL_TCPIP_DNS, cHostName),
    ZT(DETAIL_TCPIP_DNS, cDomainName),
    ZB(DETAIL_TCPIP_DNS, DNSServer, kDNSServer),
};
constexpr DETAIL_MEMBER kRendezvousPrinter[] = {
    ZV(DETAIL_RENDEZVOUS_PRINTER, bPrinterType, Byte),
    ZT(DETAIL_RENDEZVOUS_PRINTER, cPrinterName),
};
constexpr DETAIL_MEMBER kRendezvousDetail[] = {
    ZV(DETAIL_TCPIP_RENDEZVOUS_DETAIL, IsSupport, Bool),
    ZV(DETAIL_TCPIP_RENDEZVOUS_DETAIL, bMaxPrinter, Byte),
    ZV(DETAIL_TCPIP_RENDEZVOUS_DETAIL, wSupportPrinterType, Word),
    ZV(DETAIL_TCPIP_RENDEZVOUS_DETAIL, bNameCodeType, Byte),
    ZT(DETAIL_TCPIP_RENDEZVOUS_DETAIL, cRendezvousName),
    ZV(DETAIL_TCPIP_RENDEZVOUS_DETAIL, bPrinterNum, Byte),
    ZB(DETAIL_TCPIP_RENDEZVOUS_DETAIL, PrinterName, kRendezvousPrinter),
};
constexpr DETAIL_MEMBER kRendezvous[] = {
    ZV(DETAIL_TCPIP_RENDEZVOUS, IsSupportGroup, Bool),
    ZV(DETAIL_TCPIP_RENDEZVOUS, IsSetupGroup, Bool),
    ZV(DETAIL_TCPIP_RENDEZVOUS, bKalRendezvousEnable, Bool),
    ZB(DETAIL_TCPIP_RENDEZVOUS, Detail, kRendezvousDetail),
};
constexpr DETAIL_MEMBER kUPnP[] = {
    ZV(DETAIL_TCPIP_UPNP, IsSupportGroup, Bool),
    ZV(DETAIL_TCPIP_UPNP, IsSetupGroup, Bool),
    ZV(DETAIL_TCPIP_UPNP, bEnableSSDP, Bool),
    ZT(DETAIL_TCPIP_UPNP, cSsdpFriendlyName),
};
constexpr DETAIL_MEMBER kIPP[] = {
    ZV(DETAIL_TCPIP_IPP, IsSupportGroup, Bool),
    ZV(DETAIL_TCPIP_IPP, IsSetupGroup, Bool),
    ZT(DETAIL_TCPIP_IPP, cIppSettingPortName),
    ZT(DETAIL_TCPIP_IPP, cIppSettingPrtLocation),
};
constexpr DETAIL_MEMBER kTCPIP[] = {
    ZB(DETAIL_TCPIP, Basic, kTCPIPBasic),
    ZB(DETAIL_TCPIP, DNS, kDNS),
    ZB(DETAIL_TCPIP, Rendezvous, kRendezvous),
    ZB(DETAIL_TCPIP, UPnP, kUPnP),
    ZB(DETAIL_TCPIP, IPP, kIPP),
};

// NetWare -------------------------------------------------------------------

constexpr DETAIL_MEMBER kNetWareBasic[] = {
    ZV(DETAIL_NETWARE_BASIC, bFrameType, Byte),
    ZV(DETAIL_NETWARE_BASIC, eRunMode, Enum),
};
constexpr DETAIL_MEMBER kBindery[] = {
    ZT(DETAIL_NETWARE_BINDERY, cPrintServerName),
    ZT(DETAIL_NETWARE_BINDERY, cPrimaryFileServerName),
    ZV(DETAIL_NETWARE_BINDERY, wPollingInterval, Word),
    ZV(DETAIL_NETWARE_BINDERY, wCipherType, Word),
    ZV(DETAIL_NETWARE_BINDERY, wPasswordLength, Word),
    ZSECRET_T(DETAIL_NETWARE_BINDERY, cServerPassword),
};
// Repeats several names of kBindery, such as cServerPassword and wPasswordLength. Only the block
// in front tells them apart, so code must compare whole paths and not the last name.
constexpr DETAIL_MEMBER kNDS[] = {
    ZT(DETAIL_NETWARE_NDS, cNDSTreeName),           ZT(DETAIL_NETWARE_NDS, cNDSContext),
    ZT(DETAIL_NETWARE_NDS, cPrintServerName),       ZV(DETAIL_NETWARE_NDS, wPollingInterval, Word),
    ZV(DETAIL_NETWARE_NDS, wCipherType, Word),      ZV(DETAIL_NETWARE_NDS, wPasswordLength, Word),
    ZSECRET_T(DETAIL_NETWARE_NDS, cServerPassword),
};
constexpr DETAIL_MEMBER kRemote[] = {
    ZT(DETAIL_NETWARE_REMOTE, cPrimaryPrintServerName),
    ZV(DETAIL_NETWARE_REMOTE, bPrimaryPrintServerPort, Byte),
};
// The four inner blocks have no support or set-up flag of their own, so the flags at this level
// stand for changes in any of them.
constexpr DETAIL_MEMBER kNetWare[] = {
    ZV(DETAIL_NETWARE, IsSupportGroup, Bool), ZV(DETAIL_NETWARE, IsSetupGroup, Bool),
    ZV(DETAIL_NETWARE, IsCancel, Bool),       ZV(DETAIL_NETWARE, bEnableIPX, Bool),
    ZB(DETAIL_NETWARE, Basic, kNetWareBasic), ZB(DETAIL_NETWARE, BinderyPrintServer, kBindery),
    ZB(DETAIL_NETWARE, NDSPrintServer, kNDS), ZB(DETAIL_NETWARE, RemotePrinter, kRemote),
};

// AppleTalk, MSNetwork ------------------------------------------------------

constexpr DETAIL_MEMBER kAppleTalk[] = {
    ZV(DETAIL_APPLETALK, IsSupportGroup, Bool),
    ZV(DETAIL_APPLETALK, IsSetupGroup, Bool),
    ZV(DETAIL_APPLETALK, bEnableAppleTalk, Bool),
    ZV(DETAIL_APPLETALK, bNICATNetID, Byte),
    ZV(DETAIL_APPLETALK, wNetworkID, Word),
    ZT(DETAIL_APPLETALK, cZoneName),
    ZT(DETAIL_APPLETALK, cPrinterObjectName),
    ZV(DETAIL_APPLETALK, bMaxEntities, Byte),
    ZT(DETAIL_APPLETALK, cEntityType),
    ZT(DETAIL_APPLETALK, cEntityTypeTable),
};
constexpr DETAIL_MEMBER kPrinterDevice[] = {
    ZV(DETAIL_MSNETWORK_PRINTER_DEVICE, IsSupport, Bool),
    ZV(DETAIL_MSNETWORK_PRINTER_DEVICE, IsSetup, Bool),
    ZT(DETAIL_MSNETWORK_PRINTER_DEVICE, cPrinterDeviceName),
};
constexpr DETAIL_MEMBER kShared[] = {
    ZV(DETAIL_MSNETWORK_SHARED, IsSupport, Bool),
    ZV(DETAIL_MSNETWORK_SHARED, IsSetup, Bool),
    ZT(DETAIL_MSNETWORK_SHARED, cSharedName),
};
// PrinterDevice and Shared each bring their own IsSupport and IsSetup, so a change inside them
// belongs to those flags and not to IsSetupGroup here.
constexpr DETAIL_MEMBER kMSNetwork[] = {
    ZV(DETAIL_MSNETWORK, IsSupportGroup, Bool),
    ZV(DETAIL_MSNETWORK, IsSetupGroup, Bool),
    ZV(DETAIL_MSNETWORK, bEnableNetBEUI, Bool),
    ZT(DETAIL_MSNETWORK, cDomainName),
    ZT(DETAIL_MSNETWORK, cNodeName),
    ZB(DETAIL_MSNETWORK, PrinterDevice, kPrinterDevice),
    ZB(DETAIL_MSNETWORK, Shared, kShared),
};

// SNMP, Time, PrintService --------------------------------------------------

constexpr DETAIL_MEMBER kIPTrapEntry[] = {
    ZV(DETAIL_SNMP_IP_TRAP_ENTRY, IsSupport, Bool),
    ZV(DETAIL_SNMP_IP_TRAP_ENTRY, IsSetup, Bool),
    ZV(DETAIL_SNMP_IP_TRAP_ENTRY, dwEnable, Dword),
    ZSECRET_T(DETAIL_SNMP_IP_TRAP_ENTRY, cCommunityName),
    ZIP4(DETAIL_SNMP_IP_TRAP_ENTRY, bIPAddress),
};
// The address is Hex and not IPv4Octets, as in kIPTrapEntry, because it is an IPX address and has
// no dotted form.
constexpr DETAIL_MEMBER kIPXTrapEntry[] = {
    ZV(DETAIL_SNMP_IPX_TRAP_ENTRY, IsSupport, Bool),
    ZV(DETAIL_SNMP_IPX_TRAP_ENTRY, IsSetup, Bool),
    ZV(DETAIL_SNMP_IPX_TRAP_ENTRY, dwEnable, Dword),
    ZSECRET_T(DETAIL_SNMP_IPX_TRAP_ENTRY, cCommunityName),
    ZX(DETAIL_SNMP_IPX_TRAP_ENTRY, bIPXAddress),
};
// Has a support flag but no set-up flag; the set-up flag sits in each entry of Table.
constexpr DETAIL_MEMBER kIPTrap[] = {
    ZV(DETAIL_SNMP_IP_TRAP, IsSupport, Bool),
    ZB(DETAIL_SNMP_IP_TRAP, Table, kIPTrapEntry),
};
constexpr DETAIL_MEMBER kIPXTrap[] = {
    ZV(DETAIL_SNMP_IPX_TRAP, IsSupport, Bool),
    ZB(DETAIL_SNMP_IPX_TRAP, Table, kIPXTrapEntry),
};
constexpr DETAIL_MEMBER kSNMP[] = {
    ZV(DETAIL_SNMP, IsSupportGroup, Bool),   ZV(DETAIL_SNMP, IsSetupGroup, Bool),
    ZSECRET_T(DETAIL_SNMP, cCommunityName1), ZSECRET_T(DETAIL_SNMP, cCommunityName2),
    ZB(DETAIL_SNMP, IPTrap, kIPTrap),        ZB(DETAIL_SNMP, IPXTrap, kIPXTrap),
};
// nTimeDifference is the one Int in the tree and must be read with ReadInt to keep its sign. The
// dates are Hex, so they appear as raw bytes and not as a formatted time.
constexpr DETAIL_MEMBER kTime[] = {
    ZV(DETAIL_TIME, IsSupportGroup, Bool),
    ZV(DETAIL_TIME, IsSetupGroup, Bool),
    ZV(DETAIL_TIME, IsSetupDateAndTime, Bool),
    ZV(DETAIL_TIME, bTimeSetupSupport, Byte),
    ZX(DETAIL_TIME, bDateAndTime),
    ZV(DETAIL_TIME, nTimeDifference, Int),
    ZX(DETAIL_TIME, bMinDateAndTime),
    ZX(DETAIL_TIME, bMaxDateAndTime),
    ZV(DETAIL_TIME, dwTimeServerEnable, Dword),
    ZT(DETAIL_TIME, cTimeServerAddress),
    ZV(DETAIL_TIME, dwTimeServerInterval, Dword),
};
// The only top-level group without any support or set-up flag, neither here nor in an inner block.
// A search for such a flag with Child gives null, which callers have to expect.
constexpr DETAIL_MEMBER kPrintService[] = {
    ZV(DETAIL_PRINTSERVICE, bPrinterService, Bool),
};

// The tree --------------------------------------------------------------------

constexpr DETAIL_MEMBER kParam[] = {
    ZB(DETAIL_PARAM, Information, kInformation),
    ZB(DETAIL_PARAM, Network, kNetwork),
    ZB(DETAIL_PARAM, TCPIP, kTCPIP),
    ZB(DETAIL_PARAM, NetWare, kNetWare),
    ZB(DETAIL_PARAM, AppleTalk, kAppleTalk),
    ZB(DETAIL_PARAM, MSNetwork, kMSNetwork),
    ZB(DETAIL_PARAM, SNMP, kSNMP),
    ZB(DETAIL_PARAM, Time, kTime),
    ZB(DETAIL_PARAM, PrintService, kPrintService),
};

// Written by hand because the tree is not a member of another structure, which the macros require.
// With kind Block, count 0 and offset 0 it passes through Find and CollectBlocks like any other
// block, and offsets come out relative to the start of DETAIL_PARAM.
constexpr DETAIL_MEMBER kRoot = {"",
                                 0,
                                 sizeof(DETAIL_PARAM),
                                 0,
                                 alignof(DETAIL_PARAM),
                                 DetailKind::Block,
                                 false,
                                 kParam,
                                 sizeof(kParam) / sizeof(kParam[0])};

#undef ZV
#undef ZT
#undef ZX
#undef ZIP4
#undef ZSECRET_T
#undef ZSECRET_X
#undef ZB

// Compares without making lower-case copies. The cast to unsigned char is needed because tolower
// is undefined for negative values, which a plain char above 127 can have.
bool SameName(const char* psz, const std::string& str) {
  size_t i = 0;
  for (; psz[i] && i < str.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(psz[i])) !=
        std::tolower(static_cast<unsigned char>(str[i]))) {
      return false;
    }
  }
  // Both names must end together, otherwise a prefix would match: for "DNS" against "DNSServer"
  // the loop stops after three equal letters and this test returns false.
  return psz[i] == '\0' && i == str.size();
}

// Adds a block before going into it, which gives parents ahead of their children. An array of
// structures is listed once, without an index.
void CollectBlocks(const DETAIL_MEMBER& block, const std::string& strPrefix,
                   std::vector<std::string>* pOut) {
  for (const DETAIL_MEMBER& m : block) {
    if (m.eKind != DetailKind::Block) {
      continue;
    }
    // The empty prefix occurs only directly below the root; without this case the paths would
    // begin with a dot.
    std::string strPath = strPrefix.empty() ? m.pszName : strPrefix + "." + m.pszName;
    pOut->push_back(strPath);
    CollectBlocks(m, strPath, pOut);
  }
}

}  // namespace

const DETAIL_MEMBER& CDetailFields::Root() { return kRoot; }

// Searches the table from the top and returns the first match, so names within one structure must
// differ by more than case or the later one cannot be reached.
const DETAIL_MEMBER* CDetailFields::Child(const DETAIL_MEMBER& block, const std::string& strName) {
  // Members of other kinds have no table, so a path that goes on past a scalar, such as
  // "TCPIP.Basic.dwIPAddress.x", ends here with null.
  if (block.eKind != DetailKind::Block) {
    return nullptr;
  }
  for (const DETAIL_MEMBER& m : block) {
    if (SameName(m.pszName, strName)) {
      return &m;
    }
  }
  return nullptr;
}

// Takes one name per pass. For "TCPIP.DNS", of 9 characters, the first pass covers 0 to 5 and
// finds TCPIP, the second starts at 6, runs to the end and finds DNS; nStart is then 10 and the
// loop stops.
std::vector<const DETAIL_MEMBER*> CDetailFields::Find(const std::string& strPath,
                                                      size_t* pnOffset) {
  std::vector<const DETAIL_MEMBER*> chain;
  const DETAIL_MEMBER* pAt = &kRoot;
  size_t nOffset = 0;
  size_t nStart = 0;
  // The comparison includes the end on purpose. An empty path or a trailing dot, as in "TCPIP.",
  // then gets one more pass with an empty name, which no member has, and is refused. With a plain
  // less-than, "TCPIP." would be taken as "TCPIP".
  while (nStart <= strPath.size()) {
    size_t nDot = strPath.find('.', nStart);
    if (nDot == std::string::npos) {
      nDot = strPath.size();
    }
    // A name inside an array has no single offset; arrays end a path.
    if (pAt->nCount != 0) {
      // Tests the block about to be entered, not the member just found, so a path may end at an
      // array; its offset is then that of the first element.
      return {};
    }
    const DETAIL_MEMBER* pNext = Child(*pAt, strPath.substr(nStart, nDot - nStart));
    if (!pNext) {
      return {};
    }
    chain.push_back(pNext);
    // Each table holds offsets within its own structure, so the sum along the chain is the offset
    // in the tree: steps of 100, 20 and 8 would give 128.
    nOffset += pNext->nOffset;
    pAt = pNext;
    nStart = nDot + 1;
  }
  // Written only on success; after a failed lookup the caller's variable keeps its old value, so
  // test the chain for empty first.
  if (pnOffset) {
    *pnOffset = nOffset;
  }
  return chain;
}

// The root itself is not listed, having no name. The list is built anew on each call and belongs
// to the caller.
std::vector<std::string> CDetailFields::BlockPaths() {
  std::vector<std::string> paths;
  CollectBlocks(kRoot, "", &paths);
  return paths;
}

// The element's size alone picks the case, and the kind is not looked at. IPv4Octets is also four
// bytes but must not be read this way: on a little-endian machine the bytes 192, 168, 0, 1 would
// come out as 0x0100A8C0.
DWORD CDetailFields::ReadUnsigned(const BYTE* p, const DETAIL_MEMBER& m) {
  switch (m.nSize) {
    case 1:
      return *p;
    case 2: {
      WORD w;
      // Copying the bytes avoids a misaligned access, as p need not be aligned for a WORD; the
      // 4-byte case and ReadInt do the same.
      std::memcpy(&w, p, sizeof w);
      return w;
    }
    case 4: {
      DWORD dw;
      std::memcpy(&dw, p, sizeof dw);
      return dw;
    }
    // Other sizes give 0, which cannot be told from a real zero, so the caller has to choose by
    // kind beforehand.
    default:
      return 0;
  }
}

// Needs no descriptor because Value lets only a true int have this kind. Four bytes of 0xFF give
// -1 here, where ReadUnsigned would give 4294967295.
int CDetailFields::ReadInt(const BYTE* p) {
  int n;
  std::memcpy(&n, p, sizeof n);
  return n;
}

std::string CDetailFields::ReadText(const BYTE* p, const DETAIL_MEMBER& m) {
  const char* psz = reinterpret_cast<const char*>(p);
  size_t n = 0;
  // The length test must come first, since a field filled to its last byte has no NUL and the loop
  // would otherwise read into the next member. A 4-byte field holding "ABCD" gives all four
  // characters.
  while (n < m.nSize && psz[n] != '\0') {
    ++n;
  }
  return std::string(psz, n);
}

// Covers one element only; for an array the caller moves p on by nSize for each. In a text field
// the bytes after the NUL count too, so this can be false where ReadText returns an empty string.
bool CDetailFields::IsZero(const BYTE* p, const DETAIL_MEMBER& m) {
  for (size_t i = 0; i < m.nSize; ++i) {
    if (p[i] != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace zevotool
