// Compile-time checks of the detail tree's layout, member by member. The
// tree is exchanged with applications as plain bytes, so a member that moves
// (a reordered field, a changed type, a compiler that aligns differently)
// must stop the build on every platform rather than shift what a client
// reads.
#include <zevo/records/DetailParam.h>

#include <cstddef>

namespace ZEVOSDK {

// Evaluates entirely at compile time, so a mismatch stops compilation and nothing runs. The
// offsets here and the sizes in the header cover different mistakes: swapping two members of equal
// width, such as dwSubnetMask and dwGateway, leaves sizeof at 28 and only the offsets show it,
// while a longer last member changes no offset and only sizeof can show it. Blocks come before the
// structures that contain them, so the first failure in a chain of shifted offsets is usually the
// innermost cause. A new member needs its own line, because nothing here lists members
// automatically.
static_assert(offsetof(DETAIL_INFORMATION_LOCATION, IsSupport) == 0, "layout");
static_assert(offsetof(DETAIL_INFORMATION_LOCATION, IsSetup) == 4, "layout");
static_assert(offsetof(DETAIL_INFORMATION_LOCATION, cSysLocation) == 8, "layout");
// The text starts at 8 and takes 256 bytes, so the flag lands at 8 + 256 = 264. The buffer keeps
// that size whatever the flag says: the 128-character limit is a value to check when writing, not
// a different layout.
static_assert(offsetof(DETAIL_INFORMATION_LOCATION, IsMax128Chars) == 264, "layout");

static_assert(offsetof(DETAIL_INFORMATION_BASIC, IsSupportGroup) == 0, "layout");
// Location contains BOOL members, so it is aligned to 4 and follows the group flag directly. Its
// 268 bytes bring this block to 272.
static_assert(offsetof(DETAIL_INFORMATION_BASIC, Location) == 4, "layout");

static_assert(offsetof(DETAIL_INFORMATION_WIRELESS, IsSupportGroup) == 0, "layout");
static_assert(offsetof(DETAIL_INFORMATION_WIRELESS, wPhysicalType) == 4, "layout");
static_assert(offsetof(DETAIL_INFORMATION_WIRELESS, bSTAMode) == 6, "layout");
// bSTAMode occupies byte 6 and a WORD needs an even offset, so byte 7 is padding. A new BYTE
// placed there would pass every offset and size check, so passing them does not prove that the
// member list is unchanged.
static_assert(offsetof(DETAIL_INFORMATION_WIRELESS, wbDataRate) == 8, "layout");
static_assert(offsetof(DETAIL_INFORMATION_WIRELESS, bChannel) == 10, "layout");
static_assert(offsetof(DETAIL_INFORMATION_WIRELESS, bNoiseLevel) == 11, "layout");
static_assert(offsetof(DETAIL_INFORMATION_WIRELESS, bSignalLevel) == 12, "layout");
static_assert(offsetof(DETAIL_INFORMATION_WIRELESS, bConnectAPAddress) == 13, "layout");
// The six address bytes run from 13 to 18, which puts the text at the odd offset 19. Char arrays
// need no alignment, and 19 + 33 = 52 is already a multiple of 4, so no tail padding follows.
static_assert(offsetof(DETAIL_INFORMATION_WIRELESS, cSSID) == 19, "layout");

static_assert(offsetof(DETAIL_INFORMATION, Basic) == 0, "layout");
static_assert(offsetof(DETAIL_INFORMATION, Wireless) == 272, "layout");

static_assert(offsetof(DETAIL_NETWORK_802_3, IsSupportGroup) == 0, "layout");
static_assert(offsetof(DETAIL_NETWORK_802_3, IsSetupGroup) == 4, "layout");
static_assert(offsetof(DETAIL_NETWORK_802_3, bNICPhysicalSetup) == 8, "layout");
static_assert(offsetof(DETAIL_NETWORK_802_3, bNICAutoPhysical) == 9, "layout");
// Two single bytes end at 10, and the DWORD moves up to 12. The same happens after
// bNICMaxPhysical, where bytes 17 to 19 are padding before the speed array at 20.
static_assert(offsetof(DETAIL_NETWORK_802_3, dwNICPhysical) == 12, "layout");
static_assert(offsetof(DETAIL_NETWORK_802_3, bNICMaxPhysical) == 16, "layout");
static_assert(offsetof(DETAIL_NETWORK_802_3, dwNICSupportPhysical) == 20, "layout");

static_assert(offsetof(DETAIL_ESSID_ENTRY, ESSID) == 0, "layout");
// A 33-byte text and one byte make 34, with an alignment of 1. That lets tables of these entries
// start at odd offsets and pack without gaps, which the offsets of both wireless blocks below
// depend on.
static_assert(offsetof(DETAIL_ESSID_ENTRY, bChannel) == 33, "layout");

static_assert(offsetof(DETAIL_IBSSID_ENTRY, IBSSID) == 0, "layout");
static_assert(offsetof(DETAIL_IBSSID_ENTRY, bChannel) == 33, "layout");

static_assert(offsetof(DETAIL_NETWORK_802_11B, IsSupportGroup) == 0, "layout");
static_assert(offsetof(DETAIL_NETWORK_802_11B, IsSetupGroup) == 4, "layout");
static_assert(offsetof(DETAIL_NETWORK_802_11B, bSTAMode) == 8, "layout");
static_assert(offsetof(DETAIL_NETWORK_802_11B, bChannel) == 9, "layout");
static_assert(offsetof(DETAIL_NETWORK_802_11B, cSSID) == 10, "layout");
static_assert(offsetof(DETAIL_NETWORK_802_11B, bDataRate) == 43, "layout");
static_assert(offsetof(DETAIL_NETWORK_802_11B, wSupportChannel) == 44, "layout");
static_assert(offsetof(DETAIL_NETWORK_802_11B, bESSIDCount) == 46, "layout");
static_assert(offsetof(DETAIL_NETWORK_802_11B, ESSIDTable) == 47, "layout");
// The table holds 14 entries of 34 bytes, 476 in all, so 47 + 476 = 523. The second table then
// runs from 524 to 1000. Changing DETAIL_SSID_TABLE_SIZE moves everything after the first table,
// here and in the 802.11g block.
static_assert(offsetof(DETAIL_NETWORK_802_11B, bIBSSIDCount) == 523, "layout");
static_assert(offsetof(DETAIL_NETWORK_802_11B, IBSSIDTable) == 524, "layout");
static_assert(offsetof(DETAIL_NETWORK_802_11B, bSupportSTAMode) == 1000, "layout");

static_assert(offsetof(DETAIL_SETUP_MODE, bModeNumber) == 0, "layout");
static_assert(offsetof(DETAIL_SETUP_MODE, cModeName) == 1, "layout");
// The name ends at 1 + 33 = 34, and the DWORD needs a multiple of 4, leaving two bytes of padding.
// The WORD after it ends at 42, and the structure is rounded up to 44 so that each element of an
// array stays aligned.
static_assert(offsetof(DETAIL_SETUP_MODE, dwSupportSpeed) == 36, "layout");
static_assert(offsetof(DETAIL_SETUP_MODE, wSupportChannel) == 40, "layout");

static_assert(offsetof(DETAIL_NETWORK_802_11G, IsSupportGroup) == 0, "layout");
static_assert(offsetof(DETAIL_NETWORK_802_11G, IsSetupGroup) == 4, "layout");
// The survey tables come first here, whereas the 802.11b block puts the station settings first.
// The two blocks share member names but not positions, so a pointer to one must not be used to
// read the other.
static_assert(offsetof(DETAIL_NETWORK_802_11G, bESSIDCount) == 8, "layout");
static_assert(offsetof(DETAIL_NETWORK_802_11G, ESSIDTable) == 9, "layout");
static_assert(offsetof(DETAIL_NETWORK_802_11G, bIBSSIDCount) == 485, "layout");
static_assert(offsetof(DETAIL_NETWORK_802_11G, IBSSIDTable) == 486, "layout");
static_assert(offsetof(DETAIL_NETWORK_802_11G, bSupportSTAMode) == 962, "layout");
static_assert(offsetof(DETAIL_NETWORK_802_11G, b802_11Mode) == 963, "layout");
static_assert(offsetof(DETAIL_NETWORK_802_11G, bDataRate) == 964, "layout");
static_assert(offsetof(DETAIL_NETWORK_802_11G, bChannel) == 965, "layout");
static_assert(offsetof(DETAIL_NETWORK_802_11G, bSupportModeNum) == 966, "layout");
// bSupportModeNum ends at 967, and SetupMode takes the 4-byte alignment of its DWORD, so one byte
// is skipped. Eight modes of 44 bytes then give 968 + 352 = 1320 for bSTAMode.
static_assert(offsetof(DETAIL_NETWORK_802_11G, SetupMode) == 968, "layout");
static_assert(offsetof(DETAIL_NETWORK_802_11G, bSTAMode) == 1320, "layout");
static_assert(offsetof(DETAIL_NETWORK_802_11G, cSSID) == 1321, "layout");

// The seven flags are 32-bit BOOLs despite the b prefix, so they step by 4 without padding and
// total 28 bytes. Redeclaring one as BYTE could leave the later offsets unchanged through padding
// while changing how many bytes a client must read.
static_assert(offsetof(DETAIL_NETWORK_SUPPORT_FLAGS, bPowerManagement) == 0, "layout");
static_assert(offsetof(DETAIL_NETWORK_SUPPORT_FLAGS, bHiddenStationMode) == 4, "layout");
static_assert(offsetof(DETAIL_NETWORK_SUPPORT_FLAGS, bRTSThreshold) == 8, "layout");
static_assert(offsetof(DETAIL_NETWORK_SUPPORT_FLAGS, bFragmentThresholdMode) == 12, "layout");
static_assert(offsetof(DETAIL_NETWORK_SUPPORT_FLAGS, bFragmentThreshold) == 16, "layout");
static_assert(offsetof(DETAIL_NETWORK_SUPPORT_FLAGS, bRoamingMode) == 20, "layout");
static_assert(offsetof(DETAIL_NETWORK_SUPPORT_FLAGS, bAPDensity) == 24, "layout");

static_assert(offsetof(DETAIL_NETWORK_DETAIL, IsSupportGroup) == 0, "layout");
static_assert(offsetof(DETAIL_NETWORK_DETAIL, IsSetupGroup) == 4, "layout");
static_assert(offsetof(DETAIL_NETWORK_DETAIL, bPowerManagement) == 8, "layout");
static_assert(offsetof(DETAIL_NETWORK_DETAIL, bHiddenStationMode) == 12, "layout");
static_assert(offsetof(DETAIL_NETWORK_DETAIL, wRTSThreshold) == 16, "layout");
// The WORD threshold fills only 16 and 17, and the next BOOL starts at 20. The same two-byte gap
// follows wFragmentThreshold, and three bytes follow bAPDensity before SupportFlags.
static_assert(offsetof(DETAIL_NETWORK_DETAIL, bFragmentThresholdMode) == 20, "layout");
static_assert(offsetof(DETAIL_NETWORK_DETAIL, wFragmentThreshold) == 24, "layout");
static_assert(offsetof(DETAIL_NETWORK_DETAIL, bRoamingMode) == 28, "layout");
static_assert(offsetof(DETAIL_NETWORK_DETAIL, bAPDensity) == 32, "layout");
static_assert(offsetof(DETAIL_NETWORK_DETAIL, SupportFlags) == 36, "layout");

static_assert(offsetof(DETAIL_NETWORK_SECURITY, IsSupportGroup) == 0, "layout");
static_assert(offsetof(DETAIL_NETWORK_SECURITY, IsSetupGroup) == 4, "layout");
static_assert(offsetof(DETAIL_NETWORK_SECURITY, bEncryption) == 8, "layout");
static_assert(offsetof(DETAIL_NETWORK_SECURITY, bWEPKeyMode) == 12, "layout");
static_assert(offsetof(DETAIL_NETWORK_SECURITY, bSupportWEPKeyMode) == 13, "layout");
static_assert(offsetof(DETAIL_NETWORK_SECURITY, bAuthenticationAlgorithm) == 14, "layout");
static_assert(offsetof(DETAIL_NETWORK_SECURITY, bDefaultWEPKey) == 15, "layout");
static_assert(offsetof(DETAIL_NETWORK_SECURITY, bSupportWEPKeyNum64) == 16, "layout");
static_assert(offsetof(DETAIL_NETWORK_SECURITY, bSupportWEPKeyNum128) == 17, "layout");
static_assert(offsetof(DETAIL_NETWORK_SECURITY, wSetupWEPKey) == 18, "layout");
static_assert(offsetof(DETAIL_NETWORK_SECURITY, bSetupCount) == 20, "layout");
static_assert(offsetof(DETAIL_NETWORK_SECURITY, bWEPKeyLength) == 21, "layout");
static_assert(offsetof(DETAIL_NETWORK_SECURITY, bWEPKey) == 22, "layout");
// The key table is 16 rows of 13 bytes, 208 in all, so it ends at 22 + 208 = 230, an even offset
// the WORD can use directly. Rows have a fixed stride of 13 whatever bWEPKeyLength says: row 2
// starts at 22 + 26 = 48.
static_assert(offsetof(DETAIL_NETWORK_SECURITY, wSupportSecurity) == 230, "layout");
static_assert(offsetof(DETAIL_NETWORK_SECURITY, bSupportAuthenticationAuto) == 232, "layout");
static_assert(offsetof(DETAIL_NETWORK_SECURITY, bSecurityMode) == 236, "layout");
static_assert(offsetof(DETAIL_NETWORK_SECURITY, cPassword) == 237, "layout");
// The pass phrase buffer ends at 237 + 64 = 301, so three padding bytes precede this BOOL.
static_assert(offsetof(DETAIL_NETWORK_SECURITY, IsSetupPassword) == 304, "layout");

// Each offset is the previous one plus the size of the block there: 84, then 84 + 1004 = 1088,
// 1088 + 1356 = 2444 and 2444 + 64 = 2508. No gaps are needed, because each block's size is a
// multiple of 4.
static_assert(offsetof(DETAIL_NETWORK, Basic802_3) == 0, "layout");
static_assert(offsetof(DETAIL_NETWORK, Basic802_11b) == 84, "layout");
static_assert(offsetof(DETAIL_NETWORK, Basic802_11g) == 1088, "layout");
static_assert(offsetof(DETAIL_NETWORK, Detail) == 2444, "layout");
static_assert(offsetof(DETAIL_NETWORK, Security) == 2508, "layout");

static_assert(offsetof(DETAIL_TCPIP_BASIC, IsSupportGroup) == 0, "layout");
static_assert(offsetof(DETAIL_TCPIP_BASIC, IsSetupGroup) == 4, "layout");
static_assert(offsetof(DETAIL_TCPIP_BASIC, wNICAutoIP) == 8, "layout");
static_assert(offsetof(DETAIL_TCPIP_BASIC, dwIPAddress) == 12, "layout");
static_assert(offsetof(DETAIL_TCPIP_BASIC, dwSubnetMask) == 16, "layout");
static_assert(offsetof(DETAIL_TCPIP_BASIC, dwGateway) == 20, "layout");
static_assert(offsetof(DETAIL_TCPIP_BASIC, wNICSupportIP) == 24, "layout");

static_assert(offsetof(DETAIL_TCPIP_DNS_SERVER, IsSupport) == 0, "layout");
static_assert(offsetof(DETAIL_TCPIP_DNS_SERVER, bUpdateServer) == 4, "layout");
static_assert(offsetof(DETAIL_TCPIP_DNS_SERVER, bGetDNSServer) == 8, "layout");
// The member name is spelled this way in the structure, so the check has to use the same spelling
// to compile.
static_assert(offsetof(DETAIL_TCPIP_DNS_SERVER, bSupportDNSSeverList) == 9, "layout");
static_assert(offsetof(DETAIL_TCPIP_DNS_SERVER, bSetupDNSServerList) == 10, "layout");
static_assert(offsetof(DETAIL_TCPIP_DNS_SERVER, dwDNSServer) == 12, "layout");

static_assert(offsetof(DETAIL_TCPIP_DNS, IsSupportGroup) == 0, "layout");
static_assert(offsetof(DETAIL_TCPIP_DNS, IsSetupGroup) == 4, "layout");
static_assert(offsetof(DETAIL_TCPIP_DNS, bDNSRequest) == 8, "layout");
static_assert(offsetof(DETAIL_TCPIP_DNS, bDomainType) == 9, "layout");
static_assert(offsetof(DETAIL_TCPIP_DNS, cHostName) == 10, "layout");
static_assert(offsetof(DETAIL_TCPIP_DNS, cDomainName) == 74, "layout");
// The domain name has an odd length of 253 and ends at 74 + 253 = 327. One padding byte aligns the
// nested block, whose first member is a BOOL.
static_assert(offsetof(DETAIL_TCPIP_DNS, DNSServer) == 328, "layout");

static_assert(offsetof(DETAIL_RENDEZVOUS_PRINTER, bPrinterType) == 0, "layout");
static_assert(offsetof(DETAIL_RENDEZVOUS_PRINTER, cPrinterName) == 1, "layout");

static_assert(offsetof(DETAIL_TCPIP_RENDEZVOUS_DETAIL, IsSupport) == 0, "layout");
static_assert(offsetof(DETAIL_TCPIP_RENDEZVOUS_DETAIL, bMaxPrinter) == 4, "layout");
static_assert(offsetof(DETAIL_TCPIP_RENDEZVOUS_DETAIL, wSupportPrinterType) == 6, "layout");
static_assert(offsetof(DETAIL_TCPIP_RENDEZVOUS_DETAIL, bNameCodeType) == 8, "layout");
static_assert(offsetof(DETAIL_TCPIP_RENDEZVOUS_DETAIL, cRendezvousName) == 9, "layout");
static_assert(offsetof(DETAIL_TCPIP_RENDEZVOUS_DETAIL, bPrinterNum) == 74, "layout");
// Printer entries are 51 bytes of byte-aligned data, so the table can start at 75. Eight of them
// end at 75 + 408 = 483, and one tail byte brings the structure to 484.
static_assert(offsetof(DETAIL_TCPIP_RENDEZVOUS_DETAIL, PrinterName) == 75, "layout");

static_assert(offsetof(DETAIL_TCPIP_RENDEZVOUS, IsSupportGroup) == 0, "layout");
static_assert(offsetof(DETAIL_TCPIP_RENDEZVOUS, IsSetupGroup) == 4, "layout");
static_assert(offsetof(DETAIL_TCPIP_RENDEZVOUS, bKalRendezvousEnable) == 8, "layout");
static_assert(offsetof(DETAIL_TCPIP_RENDEZVOUS, Detail) == 12, "layout");

static_assert(offsetof(DETAIL_TCPIP_UPNP, IsSupportGroup) == 0, "layout");
static_assert(offsetof(DETAIL_TCPIP_UPNP, IsSetupGroup) == 4, "layout");
static_assert(offsetof(DETAIL_TCPIP_UPNP, bEnableSSDP) == 8, "layout");
static_assert(offsetof(DETAIL_TCPIP_UPNP, cSsdpFriendlyName) == 12, "layout");

static_assert(offsetof(DETAIL_TCPIP_IPP, IsSupportGroup) == 0, "layout");
static_assert(offsetof(DETAIL_TCPIP_IPP, IsSetupGroup) == 4, "layout");
static_assert(offsetof(DETAIL_TCPIP_IPP, cIppSettingPortName) == 8, "layout");
static_assert(offsetof(DETAIL_TCPIP_IPP, cIppSettingPrtLocation) == 136, "layout");

// Block sizes add up as in the network group: 28, 28 + 372 = 400, 400 + 496 = 896 and 896 + 76 =
// 972. IPP holds 201 bytes of members and is padded to 204, giving a total of 1176.
static_assert(offsetof(DETAIL_TCPIP, Basic) == 0, "layout");
static_assert(offsetof(DETAIL_TCPIP, DNS) == 28, "layout");
static_assert(offsetof(DETAIL_TCPIP, Rendezvous) == 400, "layout");
static_assert(offsetof(DETAIL_TCPIP, UPnP) == 896, "layout");
static_assert(offsetof(DETAIL_TCPIP, IPP) == 972, "layout");

static_assert(offsetof(DETAIL_NETWARE_BASIC, bFrameType) == 0, "layout");
// The enumeration is declared with DWORD as its underlying type, so it is 4 bytes wide and aligned
// past bFrameType. Without a fixed underlying type, its width would be left to the compiler.
static_assert(offsetof(DETAIL_NETWARE_BASIC, eRunMode) == 4, "layout");

static_assert(offsetof(DETAIL_NETWARE_BINDERY, cPrintServerName) == 0, "layout");
static_assert(offsetof(DETAIL_NETWARE_BINDERY, cPrimaryFileServerName) == 48, "layout");
static_assert(offsetof(DETAIL_NETWARE_BINDERY, wPollingInterval) == 96, "layout");
static_assert(offsetof(DETAIL_NETWARE_BINDERY, wCipherType) == 98, "layout");
static_assert(offsetof(DETAIL_NETWARE_BINDERY, wPasswordLength) == 100, "layout");
static_assert(offsetof(DETAIL_NETWARE_BINDERY, cServerPassword) == 102, "layout");

static_assert(offsetof(DETAIL_NETWARE_NDS, cNDSTreeName) == 0, "layout");
static_assert(offsetof(DETAIL_NETWARE_NDS, cNDSContext) == 32, "layout");
static_assert(offsetof(DETAIL_NETWARE_NDS, cPrintServerName) == 545, "layout");
// The tree name and context end at 32 + 513 = 545, and the server name at 593. One padding byte
// makes the interval even. cPrintServerName therefore sits at 545 here but at 0 in the bindery
// block.
static_assert(offsetof(DETAIL_NETWARE_NDS, wPollingInterval) == 594, "layout");
static_assert(offsetof(DETAIL_NETWARE_NDS, wCipherType) == 596, "layout");
static_assert(offsetof(DETAIL_NETWARE_NDS, wPasswordLength) == 598, "layout");
static_assert(offsetof(DETAIL_NETWARE_NDS, cServerPassword) == 600, "layout");

static_assert(offsetof(DETAIL_NETWARE_REMOTE, cPrimaryPrintServerName) == 0, "layout");
static_assert(offsetof(DETAIL_NETWARE_REMOTE, bPrimaryPrintServerPort) == 48, "layout");

static_assert(offsetof(DETAIL_NETWARE, IsSupportGroup) == 0, "layout");
static_assert(offsetof(DETAIL_NETWARE, IsSetupGroup) == 4, "layout");
static_assert(offsetof(DETAIL_NETWARE, IsCancel) == 8, "layout");
static_assert(offsetof(DETAIL_NETWARE, bEnableIPX) == 12, "layout");
static_assert(offsetof(DETAIL_NETWARE, Basic) == 16, "layout");
static_assert(offsetof(DETAIL_NETWARE, BinderyPrintServer) == 24, "layout");
// The widest members of the bindery and NDS blocks are WORDs, so they need only 2-byte alignment
// and can start at 522, which is not a multiple of 4. Adding a DWORD to either would raise its
// alignment and shift what follows, even if the member went at the end.
static_assert(offsetof(DETAIL_NETWARE, NDSPrintServer) == 522, "layout");
// This block contains only bytes, so it follows at 522 + 996 = 1518. It ends at 1567, and the
// group is padded to 1568 for its BOOL members.
static_assert(offsetof(DETAIL_NETWARE, RemotePrinter) == 1518, "layout");

static_assert(offsetof(DETAIL_APPLETALK, IsSupportGroup) == 0, "layout");
static_assert(offsetof(DETAIL_APPLETALK, IsSetupGroup) == 4, "layout");
static_assert(offsetof(DETAIL_APPLETALK, bEnableAppleTalk) == 8, "layout");
static_assert(offsetof(DETAIL_APPLETALK, bNICATNetID) == 12, "layout");
static_assert(offsetof(DETAIL_APPLETALK, wNetworkID) == 14, "layout");
static_assert(offsetof(DETAIL_APPLETALK, cZoneName) == 16, "layout");
static_assert(offsetof(DETAIL_APPLETALK, cPrinterObjectName) == 49, "layout");
static_assert(offsetof(DETAIL_APPLETALK, bMaxEntities) == 82, "layout");
static_assert(offsetof(DETAIL_APPLETALK, cEntityType) == 83, "layout");
// The three 33-byte texts and the count byte pack without gaps: 16, 49, 82, 83, 116. The table has
// 15 rows of 33 bytes and ends at 611, rounded up to 612.
static_assert(offsetof(DETAIL_APPLETALK, cEntityTypeTable) == 116, "layout");

static_assert(offsetof(DETAIL_MSNETWORK_PRINTER_DEVICE, IsSupport) == 0, "layout");
static_assert(offsetof(DETAIL_MSNETWORK_PRINTER_DEVICE, IsSetup) == 4, "layout");
static_assert(offsetof(DETAIL_MSNETWORK_PRINTER_DEVICE, cPrinterDeviceName) == 8, "layout");

static_assert(offsetof(DETAIL_MSNETWORK_SHARED, IsSupport) == 0, "layout");
static_assert(offsetof(DETAIL_MSNETWORK_SHARED, IsSetup) == 4, "layout");
static_assert(offsetof(DETAIL_MSNETWORK_SHARED, cSharedName) == 8, "layout");

static_assert(offsetof(DETAIL_MSNETWORK, IsSupportGroup) == 0, "layout");
static_assert(offsetof(DETAIL_MSNETWORK, IsSetupGroup) == 4, "layout");
static_assert(offsetof(DETAIL_MSNETWORK, bEnableNetBEUI) == 8, "layout");
static_assert(offsetof(DETAIL_MSNETWORK, cDomainName) == 12, "layout");
static_assert(offsetof(DETAIL_MSNETWORK, cNodeName) == 28, "layout");
static_assert(offsetof(DETAIL_MSNETWORK, PrinterDevice) == 44, "layout");
// A 13-byte name after two BOOLs ends at 21, and the device block is padded to 24, so Shared
// starts at 44 + 24 = 68. The two blocks have the same shape but different member names, so each
// has its own checks.
static_assert(offsetof(DETAIL_MSNETWORK, Shared) == 68, "layout");

static_assert(offsetof(DETAIL_SNMP_IP_TRAP_ENTRY, IsSupport) == 0, "layout");
static_assert(offsetof(DETAIL_SNMP_IP_TRAP_ENTRY, IsSetup) == 4, "layout");
static_assert(offsetof(DETAIL_SNMP_IP_TRAP_ENTRY, dwEnable) == 8, "layout");
static_assert(offsetof(DETAIL_SNMP_IP_TRAP_ENTRY, cCommunityName) == 12, "layout");
// The address is a byte array, so it can follow the 33-byte community name at 45 without padding.
// A DWORD here would move to 48 and would also lose the wire order that the bytes keep.
static_assert(offsetof(DETAIL_SNMP_IP_TRAP_ENTRY, bIPAddress) == 45, "layout");

static_assert(offsetof(DETAIL_SNMP_IPX_TRAP_ENTRY, IsSupport) == 0, "layout");
static_assert(offsetof(DETAIL_SNMP_IPX_TRAP_ENTRY, IsSetup) == 4, "layout");
static_assert(offsetof(DETAIL_SNMP_IPX_TRAP_ENTRY, dwEnable) == 8, "layout");
static_assert(offsetof(DETAIL_SNMP_IPX_TRAP_ENTRY, cCommunityName) == 12, "layout");
static_assert(offsetof(DETAIL_SNMP_IPX_TRAP_ENTRY, bIPXAddress) == 45, "layout");

static_assert(offsetof(DETAIL_SNMP_IP_TRAP, IsSupport) == 0, "layout");
static_assert(offsetof(DETAIL_SNMP_IP_TRAP, Table) == 4, "layout");

static_assert(offsetof(DETAIL_SNMP_IPX_TRAP, IsSupport) == 0, "layout");
// Both trap tables start at 4, but their strides differ: an IP entry takes 52 bytes and an IPX
// entry 56, because of its longer address. Entry 1 is therefore at 56 in one and 60 in the other.
static_assert(offsetof(DETAIL_SNMP_IPX_TRAP, Table) == 4, "layout");

static_assert(offsetof(DETAIL_SNMP, IsSupportGroup) == 0, "layout");
static_assert(offsetof(DETAIL_SNMP, IsSetupGroup) == 4, "layout");
static_assert(offsetof(DETAIL_SNMP, cCommunityName1) == 8, "layout");
static_assert(offsetof(DETAIL_SNMP, cCommunityName2) == 41, "layout");
static_assert(offsetof(DETAIL_SNMP, IPTrap) == 76, "layout");
// The two community names end at 8 + 66 = 74, so IPTrap is aligned to 76. Its 4 + 4 * 52 = 212
// bytes place this block at 288.
static_assert(offsetof(DETAIL_SNMP, IPXTrap) == 288, "layout");

static_assert(offsetof(DETAIL_TIME, IsSupportGroup) == 0, "layout");
static_assert(offsetof(DETAIL_TIME, IsSetupGroup) == 4, "layout");
static_assert(offsetof(DETAIL_TIME, IsSetupDateAndTime) == 8, "layout");
static_assert(offsetof(DETAIL_TIME, bTimeSetupSupport) == 12, "layout");
static_assert(offsetof(DETAIL_TIME, bDateAndTime) == 13, "layout");
// The 11 octets starting at 13 end exactly at 24, so no padding is needed before the int. Widening
// bTimeSetupSupport would break that fit and move the rest of the block.
static_assert(offsetof(DETAIL_TIME, nTimeDifference) == 24, "layout");
static_assert(offsetof(DETAIL_TIME, bMinDateAndTime) == 28, "layout");
static_assert(offsetof(DETAIL_TIME, bMaxDateAndTime) == 39, "layout");
// The two limit values are adjacent, at 28 and 39, and end at 50. Two padding bytes then align the
// DWORD.
static_assert(offsetof(DETAIL_TIME, dwTimeServerEnable) == 52, "layout");
static_assert(offsetof(DETAIL_TIME, cTimeServerAddress) == 56, "layout");
static_assert(offsetof(DETAIL_TIME, dwTimeServerInterval) == 312, "layout");

static_assert(offsetof(DETAIL_PRINTSERVICE, bPrinterService) == 0, "layout");

// Any size change in a group reaches this chain: 324 + 2816 = 3140, then + 1176 = 4316, + 1568 =
// 5884, + 612 = 6496, + 92 = 6588, + 516 = 7104 and + 316 = 7420. The last group adds 4 bytes, for
// a total of 7424. If these fail together with checks further up, correct the inner block first,
// because the later offsets follow from it.
static_assert(offsetof(DETAIL_PARAM, Information) == 0, "layout");
static_assert(offsetof(DETAIL_PARAM, Network) == 324, "layout");
static_assert(offsetof(DETAIL_PARAM, TCPIP) == 3140, "layout");
static_assert(offsetof(DETAIL_PARAM, NetWare) == 4316, "layout");
static_assert(offsetof(DETAIL_PARAM, AppleTalk) == 5884, "layout");
static_assert(offsetof(DETAIL_PARAM, MSNetwork) == 6496, "layout");
static_assert(offsetof(DETAIL_PARAM, SNMP) == 6588, "layout");
static_assert(offsetof(DETAIL_PARAM, Time) == 7104, "layout");
static_assert(offsetof(DETAIL_PARAM, PrintService) == 7420, "layout");

}  // namespace ZEVOSDK
