#include <zevo/lanx/ParamTable.h>

namespace ZEVOSDK {

// Columns: identifier, name, reply, kind, category, reserved, code, offset,
// length, count.
const PARSE_INFO g_LANXParseInfo[LANX_PARAM_ROWS + 1] = {
    // 00-0000 reply
    {0x00000000, "NICName", 1, PARAM_STRING, 0x00, 0, 0x0000, 0, 32, 0},
    {0x00000001, "NICTYPE", 1, PARAM_OCTET, 0x00, 0, 0x0000, 32, 4, 0},
    {0x00000002, "NICVersionH", 1, PARAM_OCTET, 0x00, 0, 0x0000, 36, 2, 0},
    {0x00000003, "NICVersionF", 1, PARAM_OCTET, 0x00, 0, 0x0000, 38, 2, 0},
    {0x00000004, "MACAddress", 1, PARAM_OCTET, 0x00, 0, 0x0000, 40, 6, 0},
    {0x00000005, "NICProtocol", 1, PARAM_OCTET, 0x00, 0, 0x0000, 46, 4, 0},
    {0x00000006, "NICEnableProtocol", 1, PARAM_OCTET, 0x00, 0, 0x0000, 50, 4, 0},
    {0x00000007, "LANXVersion", 1, PARAM_OCTET, 0x00, 0, 0x0000, 54, 1, 0},
    {0x00000008, "NICPhysicalType", 1, PARAM_NUMBER, 0x00, 0, 0x0000, 55, 1, 0},
    {0x00000009, "EncryptionMode", 1, PARAM_BOOL, 0x00, 0, 0x0000, 56, 1, 0},
    {0x0000000A, "EncryptionType", 1, PARAM_NUMBER, 0x00, 0, 0x0000, 57, 1, 0},
    {0x0000000B, "SupportDevice", 1, PARAM_OCTET, 0x00, 0, 0x0000, 58, 4, 0},
    // 00-0001 reply
    {0x00000100, "DevList", 1, PARAM_OCTET, 0x00, 0, 0x0001, 0, 2, 128},
    // 00-0002 setup
    {0x00000200, "NICAutoPhysical", 0, PARAM_OCTET, 0x00, 0, 0x0002, 0, 1, 0},
    {0x00000201, "NICManualPhysical", 0, PARAM_OCTET, 0x00, 0, 0x0002, 1, 4, 0},
    // 00-0002 reply
    {0x00000202, "NICAutoPhysical", 1, PARAM_OCTET, 0x00, 0, 0x0002, 0, 1, 0},
    {0x00000203, "NICPhysical", 1, PARAM_OCTET, 0x00, 0, 0x0002, 1, 4, 0},
    {0x00000204, "NICMaxPhysical", 1, PARAM_NUMBER, 0x00, 0, 0x0002, 5, 1, 0},
    {0x00000205, "NICSupportPhysical", 1, PARAM_OCTET, 0x00, 0, 0x0002, 6, 4, 16},
    // 00-0003 setup
    {0x00000300, "NICLocation", 0, PARAM_STRING, 0x00, 0, 0x0003, 0, 256, 0},
    // 00-0003 reply
    {0x00000301, "NICLocation", 1, PARAM_STRING, 0x00, 0, 0x0003, 0, 256, 0},
    // 00-0004 setup
    {0x00000400, "NICManager", 0, PARAM_STRING, 0x00, 0, 0x0004, 0, 256, 0},
    // 00-0004 reply
    {0x00000401, "NICManager", 1, PARAM_STRING, 0x00, 0, 0x0004, 0, 256, 0},
    // 00-0005 reply
    {0x00000500, "HardwareType", 1, PARAM_OCTET, 0x00, 0, 0x0005, 0, 4, 0},
    {0x00000501, "SoftwareType", 1, PARAM_OCTET, 0x00, 0, 0x0005, 4, 4, 0},
    {0x00000502, "WebAssistType", 1, PARAM_OCTET, 0x00, 0, 0x0005, 8, 4, 0},
    {0x00000503, "UpdateProtocol", 1, PARAM_OCTET, 0x00, 0, 0x0005, 12, 2, 0},
    // 00-0006 setup
    {0x00000600, "MACAddress", 0, PARAM_OCTET, 0x00, 0, 0x0006, 0, 6, 0},
    {0x00000601, "NICAutoPhysical", 0, PARAM_OCTET, 0x00, 0, 0x0006, 6, 1, 0},
    {0x00000602, "NICManualPhysical", 0, PARAM_OCTET, 0x00, 0, 0x0006, 7, 4, 0},
    // 00-0006 reply
    {0x00000603, "MACAddress", 1, PARAM_OCTET, 0x00, 0, 0x0006, 0, 6, 0},
    {0x00000604, "NICPhysicalSetup", 1, PARAM_OCTET, 0x00, 0, 0x0006, 6, 1, 0},
    {0x00000605, "NICAutoPhysical", 1, PARAM_OCTET, 0x00, 0, 0x0006, 7, 1, 0},
    {0x00000606, "NICPhysical", 1, PARAM_OCTET, 0x00, 0, 0x0006, 8, 4, 0},
    {0x00000607, "NICMaxPhysical", 1, PARAM_NUMBER, 0x00, 0, 0x0006, 12, 1, 0},
    {0x00000608, "NICSupportPhysical", 1, PARAM_OCTET, 0x00, 0, 0x0006, 13, 4, 16},
    // 00-0010 setup
    {0x00001000, "EnableIP", 0, PARAM_BOOL, 0x00, 0, 0x0010, 0, 1, 0},
    {0x00001001, "MACAddress", 0, PARAM_OCTET, 0x00, 0, 0x0010, 1, 6, 0},
    {0x00001002, "NICAutoIP", 0, PARAM_OCTET, 0x00, 0, 0x0010, 7, 2, 0},
    {0x00001003, "IPAddress", 0, PARAM_OCTET, 0x00, 0, 0x0010, 9, 4, 0},
    {0x00001004, "SubnetMask", 0, PARAM_OCTET, 0x00, 0, 0x0010, 13, 4, 0},
    {0x00001005, "Gateway", 0, PARAM_OCTET, 0x00, 0, 0x0010, 17, 4, 0},
    // 00-0010 reply
    {0x00001006, "EnableIP", 1, PARAM_BOOL, 0x00, 0, 0x0010, 0, 1, 0},
    {0x00001007, "MACAddress", 1, PARAM_OCTET, 0x00, 0, 0x0010, 1, 6, 0},
    {0x00001008, "NICAutoIP", 1, PARAM_OCTET, 0x00, 0, 0x0010, 7, 2, 0},
    {0x00001009, "IPAddress", 1, PARAM_OCTET, 0x00, 0, 0x0010, 9, 4, 0},
    {0x0000100A, "SubnetMask", 1, PARAM_OCTET, 0x00, 0, 0x0010, 13, 4, 0},
    {0x0000100B, "Gateway", 1, PARAM_OCTET, 0x00, 0, 0x0010, 17, 4, 0},
    {0x0000100C, "NICSupportIP", 1, PARAM_OCTET, 0x00, 0, 0x0010, 21, 2, 0},
    // 00-0011 setup
    {0x00001100, "DNSRequest", 0, PARAM_BOOL, 0x00, 0, 0x0011, 0, 1, 0},
    {0x00001101, "DomainType", 0, PARAM_BOOL, 0x00, 0, 0x0011, 1, 1, 0},
    {0x00001102, "HostName", 0, PARAM_STRING, 0x00, 0, 0x0011, 2, 63, 0},
    {0x00001103, "DomainName", 0, PARAM_STRING, 0x00, 0, 0x0011, 65, 252, 0},
    // 00-0011 reply
    {0x00001104, "DNSRequest", 1, PARAM_BOOL, 0x00, 0, 0x0011, 0, 1, 0},
    {0x00001105, "DomainType", 1, PARAM_BOOL, 0x00, 0, 0x0011, 1, 1, 0},
    {0x00001106, "HostName", 1, PARAM_STRING, 0x00, 0, 0x0011, 2, 63, 0},
    {0x00001107, "DomainName", 1, PARAM_STRING, 0x00, 0, 0x0011, 65, 252, 0},
    // 00-0012 setup
    {0x00001200, "UpdateServer", 0, PARAM_BOOL, 0x00, 0, 0x0012, 0, 1, 0},
    {0x00001201, "GetDNSServer", 0, PARAM_NUMBER, 0x00, 0, 0x0012, 1, 1, 0},
    {0x00001202, "SetupDNSServerList", 0, PARAM_NUMBER, 0x00, 0, 0x0012, 2, 1, 0},
    {0x00001203, "DNSServerList", 0, PARAM_OCTET, 0x00, 0, 0x0012, 3, 4, 8},
    // 00-0012 reply
    {0x00001204, "UpdateServer", 1, PARAM_BOOL, 0x00, 0, 0x0012, 0, 1, 0},
    {0x00001205, "GetDNSServer", 1, PARAM_NUMBER, 0x00, 0, 0x0012, 1, 1, 0},
    {0x00001206, "SupportDNSServerList", 1, PARAM_NUMBER, 0x00, 0, 0x0012, 2, 1, 0},
    {0x00001207, "DNSServerList", 1, PARAM_OCTET, 0x00, 0, 0x0012, 3, 4, 8},
    // 00-0013 setup
    {0x00001300, "MACAddress", 0, PARAM_OCTET, 0x00, 0, 0x0013, 0, 6, 0},
    {0x00001301, "EnableRendezvous", 0, PARAM_BOOL, 0x00, 0, 0x0013, 6, 1, 0},
    // 00-0013 reply
    {0x00001302, "MACAddress", 1, PARAM_OCTET, 0x00, 0, 0x0013, 0, 6, 0},
    {0x00001303, "EnableRendezvous", 1, PARAM_BOOL, 0x00, 0, 0x0013, 6, 1, 0},
    {0x00001304, "MaxPrinter", 1, PARAM_NUMBER, 0x00, 0, 0x0013, 7, 1, 0},
    {0x00001305, "SupportPrinterType", 1, PARAM_OCTET, 0x00, 0, 0x0013, 8, 2, 0},
    {0x00001306, "NameCodeType", 1, PARAM_NUMBER, 0x00, 0, 0x0013, 10, 1, 0},
    // 00-0014 setup
    {0x00001400, "MACAddress", 0, PARAM_OCTET, 0x00, 0, 0x0014, 0, 6, 0},
    {0x00001401, "RendezvousName", 0, PARAM_STRING, 0x00, 0, 0x0014, 6, 64, 0},
    // 00-0014 reply
    {0x00001402, "MACAddress", 1, PARAM_OCTET, 0x00, 0, 0x0014, 0, 6, 0},
    {0x00001403, "RendezvousName", 1, PARAM_STRING, 0x00, 0, 0x0014, 6, 64, 0},
    // 00-0015 setup
    {0x00001500, "MACAddress", 0, PARAM_OCTET, 0x00, 0, 0x0015, 0, 6, 0},
    {0x00001501, "PrinterNum", 0, PARAM_NUMBER, 0x00, 0, 0x0015, 6, 1, 0},
    {0x00001502, "PrinterName", 0, PARAM_OCTET, 0x00, 0, 0x0015, 7, 50, 8},
    // 00-0015 reply
    {0x00001503, "MACAddress", 1, PARAM_OCTET, 0x00, 0, 0x0015, 0, 6, 0},
    {0x00001504, "PrinterNum", 1, PARAM_NUMBER, 0x00, 0, 0x0015, 6, 1, 0},
    {0x00001505, "PrinterName", 1, PARAM_OCTET, 0x00, 0, 0x0015, 7, 50, 8},
    // 00-0020 setup
    {0x00002000, "EnableIPX", 0, PARAM_BOOL, 0x00, 0, 0x0020, 0, 1, 0},
    {0x00002001, "FrameType", 0, PARAM_NUMBER, 0x00, 0, 0x0020, 1, 1, 0},
    // 00-0020 reply
    {0x00002002, "EnableIPX", 1, PARAM_BOOL, 0x00, 0, 0x0020, 0, 1, 0},
    {0x00002003, "FrameType", 1, PARAM_NUMBER, 0x00, 0, 0x0020, 1, 1, 0},
    {0x00002004, "NICObjectType1", 1, PARAM_OCTET, 0x00, 0, 0x0020, 2, 2, 0},
    {0x00002005, "NICObjectType2", 1, PARAM_OCTET, 0x00, 0, 0x0020, 4, 2, 0},
    // 00-0021 setup
    {0x00002100, "NDSMode", 0, PARAM_BOOL, 0x00, 0, 0x0021, 0, 1, 0},
    {0x00002101, "NDSTreeName", 0, PARAM_NWNAME, 0x00, 0, 0x0021, 1, 32, 0},
    {0x00002102, "NDSContextName1", 0, PARAM_NDSNAME, 0x00, 0, 0x0021, 33, 256, 0},
    // 00-0021 reply
    {0x00002103, "NDSMode", 1, PARAM_BOOL, 0x00, 0, 0x0021, 0, 1, 0},
    {0x00002104, "NDSTreeName", 1, PARAM_NWNAME, 0x00, 0, 0x0021, 1, 32, 0},
    {0x00002105, "NDSContextName1", 1, PARAM_NDSNAME, 0x00, 0, 0x0021, 33, 256, 0},
    // 00-0022 setup
    {0x00002200, "NDSContextName2", 0, PARAM_NDSNAME, 0x00, 0, 0x0022, 0, 256, 0},
    // 00-0022 reply
    {0x00002201, "NDSContextName2", 1, PARAM_NDSNAME, 0x00, 0, 0x0022, 0, 256, 0},
    // 00-0030 setup
    {0x00003000, "EnableAppleTalk", 0, PARAM_BOOL, 0x00, 0, 0x0030, 0, 1, 0},
    {0x00003001, "NICATNetID", 0, PARAM_OCTET, 0x00, 0, 0x0030, 1, 1, 0},
    {0x00003002, "NetworkID", 0, PARAM_NUMBER, 0x00, 0, 0x0030, 2, 2, 0},
    {0x00003003, "ZoneName", 0, PARAM_STRING, 0x00, 0, 0x0030, 4, 32, 0},
    // 00-0030 reply
    {0x00003004, "EnableAppleTalk", 1, PARAM_BOOL, 0x00, 0, 0x0030, 0, 1, 0},
    {0x00003005, "NICATNetID", 1, PARAM_OCTET, 0x00, 0, 0x0030, 1, 1, 0},
    {0x00003006, "NetworkID", 1, PARAM_NUMBER, 0x00, 0, 0x0030, 2, 2, 0},
    {0x00003007, "ZoneName", 1, PARAM_STRING, 0x00, 0, 0x0030, 4, 32, 0},
    {0x00003008, "EntityType", 1, PARAM_STRING, 0x00, 0, 0x0030, 36, 32, 0},
    // 00-0040 setup
    {0x00004000, "EnableNetBEUI", 0, PARAM_BOOL, 0x00, 0, 0x0040, 0, 1, 0},
    {0x00004001, "DomainName", 0, PARAM_STRING, 0x00, 0, 0x0040, 1, 15, 0},
    {0x00004002, "NodeName", 0, PARAM_STRING, 0x00, 0, 0x0040, 16, 15, 0},
    // 00-0040 reply
    {0x00004003, "EnableNetBEUI", 1, PARAM_BOOL, 0x00, 0, 0x0040, 0, 1, 0},
    {0x00004004, "DomainName", 1, PARAM_STRING, 0x00, 0, 0x0040, 1, 15, 0},
    {0x00004005, "NodeName", 1, PARAM_STRING, 0x00, 0, 0x0040, 16, 15, 0},
    {0x00004006, "GroupName", 1, PARAM_STRING, 0x00, 0, 0x0040, 31, 15, 0},
    // 00-0041 setup
    {0x00004100, "EnableNetBEUI", 0, PARAM_BOOL, 0x00, 0, 0x0041, 0, 1, 0},
    {0x00004101, "DomainName", 0, PARAM_STRING, 0x00, 0, 0x0041, 1, 15, 0},
    {0x00004102, "NodeName", 0, PARAM_STRING, 0x00, 0, 0x0041, 16, 15, 0},
    {0x00004103, "Reserve", 0, PARAM_OCTET, 0x00, 0, 0x0041, 31, 15, 0},
    {0x00004104, "MACAddress", 0, PARAM_OCTET, 0x00, 0, 0x0041, 46, 6, 0},
    // 00-0041 reply
    {0x00004105, "EnableNetBEUI", 1, PARAM_BOOL, 0x00, 0, 0x0041, 0, 1, 0},
    {0x00004106, "DomainName", 1, PARAM_STRING, 0x00, 0, 0x0041, 1, 15, 0},
    {0x00004107, "NodeName", 1, PARAM_STRING, 0x00, 0, 0x0041, 16, 15, 0},
    {0x00004108, "GroupName", 1, PARAM_STRING, 0x00, 0, 0x0041, 31, 15, 0},
    {0x00004109, "MACAddress", 1, PARAM_OCTET, 0x00, 0, 0x0041, 46, 6, 0},
    // 00-0050 reply
    {0x00005000, "MACAddress", 1, PARAM_OCTET, 0x00, 0, 0x0050, 0, 6, 0},
    {0x00005001, "PhysicalType", 1, PARAM_OCTET, 0x00, 0, 0x0050, 6, 2, 0},
    // 00-0051 setup
    {0x00005100, "MACAddress", 0, PARAM_OCTET, 0x00, 0, 0x0051, 0, 6, 0},
    {0x00005101, "STAMode", 0, PARAM_OCTET, 0x00, 0, 0x0051, 6, 1, 0},
    {0x00005102, "Channel", 0, PARAM_NUMBER, 0x00, 0, 0x0051, 7, 1, 0},
    {0x00005103, "SSID", 0, PARAM_STRING, 0x00, 0, 0x0051, 8, 32, 0},
    {0x00005104, "PowerManagement", 0, PARAM_BOOL, 0x00, 0, 0x0051, 40, 1, 0},
    {0x00005105, "DataRate", 0, PARAM_OCTET, 0x00, 0, 0x0051, 41, 1, 0},
    {0x00005106, "CommunityType", 0, PARAM_OCTET, 0x00, 0, 0x0051, 42, 1, 0},
    {0x00005107, "HiddenStationMode", 0, PARAM_BOOL, 0x00, 0, 0x0051, 43, 1, 0},
    {0x00005108, "RTSThreshold", 0, PARAM_NUMBER, 0x00, 0, 0x0051, 44, 2, 0},
    {0x00005109, "FragmentThresholdMode", 0, PARAM_BOOL, 0x00, 0, 0x0051, 46, 1, 0},
    {0x0000510A, "FragmentThreshold", 0, PARAM_NUMBER, 0x00, 0, 0x0051, 47, 2, 0},
    {0x0000510B, "RoamingMode", 0, PARAM_BOOL, 0x00, 0, 0x0051, 49, 1, 0},
    {0x0000510C, "APDensity", 0, PARAM_OCTET, 0x00, 0, 0x0051, 50, 1, 0},
    {0x0000510D, "AuthenticationAlgorithm", 0, PARAM_OCTET, 0x00, 0, 0x0051, 51, 1, 0},
    {0x0000510E, "Encryption", 0, PARAM_BOOL, 0x00, 0, 0x0051, 52, 1, 0},
    {0x0000510F, "WEPKeyMode", 0, PARAM_NUMBER, 0x00, 0, 0x0051, 53, 1, 0},
    {0x00005110, "DefaultWEPKey", 0, PARAM_NUMBER, 0x00, 0, 0x0051, 54, 1, 0},
    // 00-0051 reply
    {0x00005111, "MACAddress", 1, PARAM_OCTET, 0x00, 0, 0x0051, 0, 6, 0},
    {0x00005112, "STAMode", 1, PARAM_OCTET, 0x00, 0, 0x0051, 6, 1, 0},
    {0x00005113, "Channel", 1, PARAM_NUMBER, 0x00, 0, 0x0051, 7, 1, 0},
    {0x00005114, "SSID", 1, PARAM_STRING, 0x00, 0, 0x0051, 8, 32, 0},
    {0x00005115, "PowerManagement", 1, PARAM_BOOL, 0x00, 0, 0x0051, 40, 1, 0},
    {0x00005116, "DataRate", 1, PARAM_OCTET, 0x00, 0, 0x0051, 41, 1, 0},
    {0x00005117, "CommunityType", 1, PARAM_OCTET, 0x00, 0, 0x0051, 42, 1, 0},
    {0x00005118, "HiddenStationMode", 1, PARAM_BOOL, 0x00, 0, 0x0051, 43, 1, 0},
    {0x00005119, "RTSThreshold", 1, PARAM_NUMBER, 0x00, 0, 0x0051, 44, 2, 0},
    {0x0000511A, "FragmentThresholdMode", 1, PARAM_BOOL, 0x00, 0, 0x0051, 46, 1, 0},
    {0x0000511B, "FragmentThreshold", 1, PARAM_NUMBER, 0x00, 0, 0x0051, 47, 2, 0},
    {0x0000511C, "RoamingMode", 1, PARAM_BOOL, 0x00, 0, 0x0051, 49, 1, 0},
    {0x0000511D, "APDensity", 1, PARAM_OCTET, 0x00, 0, 0x0051, 50, 1, 0},
    {0x0000511E, "AuthenticationAlgorithm", 1, PARAM_OCTET, 0x00, 0, 0x0051, 51, 1, 0},
    {0x0000511F, "Encryption", 1, PARAM_BOOL, 0x00, 0, 0x0051, 52, 1, 0},
    {0x00005120, "WEPKeyMode", 1, PARAM_NUMBER, 0x00, 0, 0x0051, 53, 1, 0},
    {0x00005121, "DefaultWEPKey", 1, PARAM_NUMBER, 0x00, 0, 0x0051, 54, 1, 0},
    {0x00005122, "SupportChannel", 1, PARAM_OCTET, 0x00, 0, 0x0051, 55, 2, 0},
    {0x00005123, "SupportWEPKeyMode", 1, PARAM_OCTET, 0x00, 0, 0x0051, 57, 1, 0},
    {0x00005124, "SupportWEPKeyNum", 1, PARAM_OCTET, 0x00, 0, 0x0051, 58, 8, 0},
    // 00-0052 setup
    {0x00005200, "MACAddress", 0, PARAM_OCTET, 0x00, 0, 0x0052, 0, 6, 0},
    {0x00005201, "SetupWEPKey", 0, PARAM_OCTET, 0x00, 0, 0x0052, 6, 2, 0},
    {0x00005202, "SetupCount", 0, PARAM_NUMBER, 0x00, 0, 0x0052, 8, 1, 0},
    {0x00005203, "WEPKeyLength", 0, PARAM_NUMBER, 0x00, 0, 0x0052, 9, 1, 0},
    {0x00005204, "WEPKey", 0, PARAM_OCTET, 0x00, 0, 0x0052, 10, 1, 485},
    // 00-0053 reply
    {0x00005300, "MACAddress", 1, PARAM_OCTET, 0x00, 0, 0x0053, 0, 6, 0},
    {0x00005301, "STAMode", 1, PARAM_OCTET, 0x00, 0, 0x0053, 6, 1, 0},
    {0x00005302, "DataRate", 1, PARAM_OCTET, 0x00, 0, 0x0053, 7, 1, 0},
    {0x00005303, "Channel", 1, PARAM_NUMBER, 0x00, 0, 0x0053, 8, 1, 0},
    {0x00005304, "NoiseLevel", 1, PARAM_NUMBER, 0x00, 0, 0x0053, 9, 1, 0},
    {0x00005305, "SignalLevel", 1, PARAM_NUMBER, 0x00, 0, 0x0053, 10, 1, 0},
    {0x00005306, "ConnectAPAddress", 1, PARAM_OCTET, 0x00, 0, 0x0053, 11, 6, 0},
    {0x00005307, "SSID", 1, PARAM_STRING, 0x00, 0, 0x0053, 17, 32, 0},
    // 00-0054 reply
    {0x00005400, "MACAddress", 1, PARAM_OCTET, 0x00, 0, 0x0054, 0, 6, 0},
    {0x00005401, "ESSIDCount", 1, PARAM_NUMBER, 0x00, 0, 0x0054, 6, 1, 0},
    {0x00005402, "ESSID", 1, PARAM_OCTET, 0x00, 0, 0x0054, 7, 33, 14},
    // 00-0055 reply
    {0x00005500, "MACAddress", 1, PARAM_OCTET, 0x00, 0, 0x0055, 0, 6, 0},
    {0x00005501, "IBSSIDCount", 1, PARAM_NUMBER, 0x00, 0, 0x0055, 6, 1, 0},
    {0x00005502, "IBSSID", 1, PARAM_OCTET, 0x00, 0, 0x0055, 7, 33, 14},
    // 00-0060 reply
    {0x00006000, "MACAddress", 1, PARAM_OCTET, 0x00, 0, 0x0060, 0, 6, 0},
    {0x00006001, "STAMode", 1, PARAM_OCTET, 0x00, 0, 0x0060, 6, 1, 0},
    {0x00006002, "PowerManagement", 1, PARAM_BOOL, 0x00, 0, 0x0060, 7, 1, 0},
    {0x00006003, "HiddenStationMode", 1, PARAM_BOOL, 0x00, 0, 0x0060, 8, 1, 0},
    {0x00006004, "RTSThreshold", 1, PARAM_BOOL, 0x00, 0, 0x0060, 9, 1, 0},
    {0x00006005, "FragmentThresholdMode", 1, PARAM_BOOL, 0x00, 0, 0x0060, 10, 1, 0},
    {0x00006006, "FragmentThreshold", 1, PARAM_BOOL, 0x00, 0, 0x0060, 11, 1, 0},
    {0x00006007, "RoamingMode", 1, PARAM_BOOL, 0x00, 0, 0x0060, 12, 1, 0},
    {0x00006008, "APDensity", 1, PARAM_BOOL, 0x00, 0, 0x0060, 13, 1, 0},
    // 00-0061 reply
    {0x00006100, "MACAddress", 1, PARAM_OCTET, 0x00, 0, 0x0061, 0, 6, 0},
    {0x00006101, "STAMode", 1, PARAM_OCTET, 0x00, 0, 0x0061, 6, 1, 0},
    {0x00006102, "DataRate", 1, PARAM_NUMBER, 0x00, 0, 0x0061, 7, 2, 0},
    {0x00006103, "Channel", 1, PARAM_NUMBER, 0x00, 0, 0x0061, 9, 1, 0},
    {0x00006104, "NoiseLevel", 1, PARAM_NUMBER, 0x00, 0, 0x0061, 10, 1, 0},
    {0x00006105, "SignalLevel", 1, PARAM_NUMBER, 0x00, 0, 0x0061, 11, 1, 0},
    {0x00006106, "ConnectAPAddress", 1, PARAM_OCTET, 0x00, 0, 0x0061, 12, 6, 0},
    {0x00006107, "SSID", 1, PARAM_STRING, 0x00, 0, 0x0061, 18, 32, 0},
    {0x00006108, "PhysicalType", 1, PARAM_OCTET, 0x00, 0, 0x0061, 50, 1, 0},
    {0x00006109, "ModeName", 1, PARAM_STRING, 0x00, 0, 0x0061, 51, 32, 0},
    // 00-0062 setup
    {0x00006200, "MACAddress", 0, PARAM_OCTET, 0x00, 0, 0x0062, 0, 6, 0},
    {0x00006201, "802.11Mode", 0, PARAM_NUMBER, 0x00, 0, 0x0062, 6, 1, 0},
    {0x00006202, "DataRate", 0, PARAM_NUMBER, 0x00, 0, 0x0062, 7, 1, 0},
    {0x00006203, "Channel", 0, PARAM_NUMBER, 0x00, 0, 0x0062, 8, 1, 0},
    // 00-0062 reply
    {0x00006204, "MACAddress", 1, PARAM_OCTET, 0x00, 0, 0x0062, 0, 6, 0},
    {0x00006205, "802.11Mode", 1, PARAM_NUMBER, 0x00, 0, 0x0062, 6, 1, 0},
    {0x00006206, "DataRate", 1, PARAM_NUMBER, 0x00, 0, 0x0062, 7, 1, 0},
    {0x00006207, "Channel", 1, PARAM_NUMBER, 0x00, 0, 0x0062, 8, 1, 0},
    {0x00006208, "SetupModeNum", 1, PARAM_NUMBER, 0x00, 0, 0x0062, 9, 1, 0},
    {0x00006209, "SetupMode", 1, PARAM_OCTET, 0x00, 0, 0x0062, 10, 39, 8},
    // 00-0063 setup
    {0x00006300, "MACAddress", 0, PARAM_OCTET, 0x00, 0, 0x0063, 0, 6, 0},
    {0x00006301, "STAMode", 0, PARAM_OCTET, 0x00, 0, 0x0063, 6, 1, 0},
    {0x00006302, "SSID", 0, PARAM_STRING, 0x00, 0, 0x0063, 7, 32, 0},
    {0x00006303, "PowerManagement", 0, PARAM_BOOL, 0x00, 0, 0x0063, 39, 1, 0},
    {0x00006304, "CommunityType", 0, PARAM_OCTET, 0x00, 0, 0x0063, 40, 1, 0},
    {0x00006305, "HiddenStationMode", 0, PARAM_BOOL, 0x00, 0, 0x0063, 41, 1, 0},
    {0x00006306, "RTSThreshold", 0, PARAM_NUMBER, 0x00, 0, 0x0063, 42, 2, 0},
    {0x00006307, "FragmentThresholdMode", 0, PARAM_BOOL, 0x00, 0, 0x0063, 44, 1, 0},
    {0x00006308, "FragmentThreshold", 0, PARAM_NUMBER, 0x00, 0, 0x0063, 45, 2, 0},
    {0x00006309, "RoamingMode", 0, PARAM_BOOL, 0x00, 0, 0x0063, 47, 1, 0},
    {0x0000630A, "APDensity", 0, PARAM_OCTET, 0x00, 0, 0x0063, 48, 1, 0},
    // 00-0063 reply
    {0x0000630B, "MACAddress", 1, PARAM_OCTET, 0x00, 0, 0x0063, 0, 6, 0},
    {0x0000630C, "STAMode", 1, PARAM_OCTET, 0x00, 0, 0x0063, 6, 1, 0},
    {0x0000630D, "SSID", 1, PARAM_STRING, 0x00, 0, 0x0063, 7, 32, 0},
    {0x0000630E, "PowerManagement", 1, PARAM_BOOL, 0x00, 0, 0x0063, 39, 1, 0},
    {0x0000630F, "CommunityType", 1, PARAM_OCTET, 0x00, 0, 0x0063, 40, 1, 0},
    {0x00006310, "HiddenStationMode", 1, PARAM_BOOL, 0x00, 0, 0x0063, 41, 1, 0},
    {0x00006311, "RTSThreshold", 1, PARAM_NUMBER, 0x00, 0, 0x0063, 42, 2, 0},
    {0x00006312, "FragmentThresholdMode", 1, PARAM_BOOL, 0x00, 0, 0x0063, 44, 1, 0},
    {0x00006313, "FragmentThreshold", 1, PARAM_NUMBER, 0x00, 0, 0x0063, 45, 2, 0},
    {0x00006314, "RoamingMode", 1, PARAM_BOOL, 0x00, 0, 0x0063, 47, 1, 0},
    {0x00006315, "APDensity", 1, PARAM_OCTET, 0x00, 0, 0x0063, 48, 1, 0},
    // 00-0064 setup
    {0x00006400, "MACAddress", 0, PARAM_OCTET, 0x00, 0, 0x0064, 0, 6, 0},
    {0x00006401, "AuthenticationAlgorithm", 0, PARAM_OCTET, 0x00, 0, 0x0064, 6, 1, 0},
    {0x00006402, "SecurityMode", 0, PARAM_NUMBER, 0x00, 0, 0x0064, 7, 1, 0},
    {0x00006403, "DefaultWEPKey", 0, PARAM_NUMBER, 0x00, 0, 0x0064, 8, 1, 0},
    // 00-0064 reply
    {0x00006404, "MACAddress", 1, PARAM_OCTET, 0x00, 0, 0x0064, 0, 6, 0},
    {0x00006405, "SupportSecurity", 1, PARAM_OCTET, 0x00, 0, 0x0064, 6, 2, 0},
    {0x00006406, "SupportWEPKeyNum", 1, PARAM_OCTET, 0x00, 0, 0x0064, 8, 8, 0},
    {0x00006407, "SupportAuthenticationAuto", 1, PARAM_BOOL, 0x00, 0, 0x0064, 16, 1, 0},
    {0x00006408, "AuthenticationAlgorithm", 1, PARAM_OCTET, 0x00, 0, 0x0064, 17, 1, 0},
    {0x00006409, "SecurityMode", 1, PARAM_NUMBER, 0x00, 0, 0x0064, 18, 1, 0},
    {0x00006410, "DefaultWEPKey", 1, PARAM_NUMBER, 0x00, 0, 0x0064, 19, 1, 0},
    // 00-0065 setup
    {0x00006500, "MACAddress", 0, PARAM_OCTET, 0x00, 0, 0x0065, 0, 6, 0},
    {0x00006501, "PasswordLength", 0, PARAM_NUMBER, 0x00, 0, 0x0065, 6, 1, 0},
    {0x00006502, "Password", 0, PARAM_STRING, 0x00, 0, 0x0065, 7, 1, 63},
    // 00-0100 setup
    {0x00010000, "MACAddress", 0, PARAM_OCTET, 0x00, 0, 0x0100, 0, 6, 0},
    {0x00010001, "LockMode", 0, PARAM_NUMBER, 0x00, 0, 0x0100, 6, 1, 0},
    {0x00010002, "Timeout", 0, PARAM_NUMBER, 0x00, 0, 0x0100, 7, 2, 0},
    {0x00010003, "PWLength", 0, PARAM_NUMBER, 0x00, 0, 0x0100, 9, 2, 0},
    {0x00010004, "Password", 0, PARAM_OCTET, 0x00, 0, 0x0100, 11, 1, 487},
    // 00-0100 reply
    {0x00010005, "MACAddress", 1, PARAM_OCTET, 0x00, 0, 0x0100, 0, 6, 0},
    {0x00010006, "LockStatus", 1, PARAM_NUMBER, 0x00, 0, 0x0100, 6, 1, 0},
    {0x00010007, "CipherType", 1, PARAM_NUMBER, 0x00, 0, 0x0100, 7, 2, 0},
    {0x00010008, "KeyLength", 1, PARAM_NUMBER, 0x00, 0, 0x0100, 9, 2, 0},
    {0x00010009, "CipherKey", 1, PARAM_OCTET, 0x00, 0, 0x0100, 11, 1, 487},
    // 01-0000 reply
    {0x01000000, "PSVProtocol", 1, PARAM_OCTET, 0x01, 0, 0x0000, 0, 4, 0},
    {0x01000001, "PSVEnableProtocol", 1, PARAM_OCTET, 0x01, 0, 0x0000, 4, 4, 0},
    // 01-0001 setup
    {0x01000100, "MACAddress", 0, PARAM_OCTET, 0x01, 0, 0x0001, 0, 6, 0},
    {0x01000101, "PrinterService", 0, PARAM_BOOL, 0x01, 0, 0x0001, 6, 1, 0},
    // 01-0001 reply
    {0x01000102, "MACAddress", 1, PARAM_OCTET, 0x01, 0, 0x0001, 0, 6, 0},
    {0x01000103, "PrinterService", 1, PARAM_BOOL, 0x01, 0, 0x0001, 6, 1, 0},
    // 01-0010 reply
    {0x01001000, "QueueList", 1, PARAM_OCTET, 0x01, 0, 0x0010, 0, 17, 16},
    // 01-0020 reply
    {0x01002000, "PrintMode", 1, PARAM_OCTET, 0x01, 0, 0x0020, 0, 1, 0},
    {0x01002001, "PrintServerName", 1, PARAM_NWNAME, 0x01, 0, 0x0020, 1, 48, 0},
    // 01-0021 setup
    {0x01002100, "PrintMode", 0, PARAM_OCTET, 0x01, 0, 0x0021, 0, 1, 0},
    {0x01002101, "PrintServerName", 0, PARAM_NWNAME, 0x01, 0, 0x0021, 1, 48, 0},
    {0x01002102, "PrimaryFileServerName", 0, PARAM_NWNAME, 0x01, 0, 0x0021, 49, 48, 0},
    {0x01002103, "PollingInterval", 0, PARAM_NUMBER, 0x01, 0, 0x0021, 97, 2, 0},
    {0x01002104, "PasswordLength", 0, PARAM_NUMBER, 0x01, 0, 0x0021, 99, 2, 0},
    {0x01002105, "ServerPassword", 0, PARAM_OCTET, 0x01, 0, 0x0021, 101, 1, 395},
    // 01-0021 reply
    {0x01002106, "PrintMode", 1, PARAM_OCTET, 0x01, 0, 0x0021, 0, 1, 0},
    {0x01002107, "PrintServerName", 1, PARAM_NWNAME, 0x01, 0, 0x0021, 1, 48, 0},
    {0x01002108, "PrimaryFileServerName", 1, PARAM_NWNAME, 0x01, 0, 0x0021, 49, 48, 0},
    {0x01002109, "PollingInterval", 1, PARAM_NUMBER, 0x01, 0, 0x0021, 97, 2, 0},
    {0x0100210A, "CipherType", 1, PARAM_NUMBER, 0x01, 0, 0x0021, 99, 2, 0},
    {0x0100210B, "PasswordLength", 1, PARAM_NUMBER, 0x01, 0, 0x0021, 101, 2, 0},
    {0x0100210C, "ServerPassword", 1, PARAM_OCTET, 0x01, 0, 0x0021, 103, 1, 395},
    // 01-0022 setup
    {0x01002200, "PrintMode", 0, PARAM_OCTET, 0x01, 0, 0x0022, 0, 1, 0},
    {0x01002201, "PrimaryPrintServerName", 0, PARAM_NWNAME, 0x01, 0, 0x0022, 1, 48, 0},
    {0x01002202, "PrimaryPrintServerPort", 0, PARAM_NUMBER, 0x01, 0, 0x0022, 49, 1, 0},
    // 01-0022 reply
    {0x01002203, "PrintMode", 1, PARAM_OCTET, 0x01, 0, 0x0022, 0, 1, 0},
    {0x01002204, "PrimaryPrintServerName", 1, PARAM_NWNAME, 0x01, 0, 0x0022, 1, 48, 0},
    {0x01002205, "PrimaryPrintServerPort", 1, PARAM_NUMBER, 0x01, 0, 0x0022, 49, 1, 0},
    {0x01002206, "PrnNumber", 1, PARAM_NUMBER, 0x01, 0, 0x0022, 50, 1, 0},
    // 01-0030 setup
    {0x01003000, "PrinterObjectName", 0, PARAM_STRING, 0x01, 0, 0x0030, 0, 32, 0},
    {0x01003001, "PAPPostscriptMode", 0, PARAM_OCTET, 0x01, 0, 0x0030, 32, 1, 0},
    // 01-0030 reply
    {0x01003002, "PrinterObjectName", 1, PARAM_STRING, 0x01, 0, 0x0030, 0, 32, 0},
    {0x01003003, "PAPPostscriptMode", 1, PARAM_OCTET, 0x01, 0, 0x0030, 32, 1, 0},
    {0x01003004, "PrnNumber", 1, PARAM_NUMBER, 0x01, 0, 0x0030, 33, 1, 0},
    {0x01003005, "MaxEntities", 1, PARAM_NUMBER, 0x01, 0, 0x0030, 34, 1, 0},
    // 01-0031 setup
    {0x01003100, "EntityType", 0, PARAM_STRING, 0x01, 0, 0x0031, 0, 32, 0},
    // 01-0031 reply
    {0x01003101, "EntityType", 1, PARAM_STRING, 0x01, 0, 0x0031, 0, 32, 0},
    // 01-0032 reply
    {0x01003200, "EntityType", 1, PARAM_STRING, 0x01, 0, 0x0032, 0, 32, 15},
    // 01-0040 setup
    {0x01004000, "PrinterDeviceName", 0, PARAM_STRING, 0x01, 0, 0x0040, 0, 12, 0},
    // 01-0040 reply
    {0x01004001, "PrinterDeviceName", 1, PARAM_STRING, 0x01, 0, 0x0040, 0, 12, 0},
    {0x01004002, "PrnNumber", 1, PARAM_NUMBER, 0x01, 0, 0x0040, 12, 1, 0},
    // 01-0041 setup
    {0x01004100, "PrinterDeviceName", 0, PARAM_STRING, 0x01, 0, 0x0041, 0, 12, 0},
    {0x01004101, "PrnNumber", 0, PARAM_NUMBER, 0x01, 0, 0x0041, 12, 1, 0},
    {0x01004102, "MACAddress", 0, PARAM_OCTET, 0x01, 0, 0x0041, 13, 6, 0},
    // 01-0041 reply
    {0x01004103, "PrinterDeviceName", 1, PARAM_STRING, 0x01, 0, 0x0041, 0, 12, 0},
    {0x01004104, "PrnNumber", 1, PARAM_NUMBER, 0x01, 0, 0x0041, 12, 1, 0},
    {0x01004105, "MACAddress", 1, PARAM_OCTET, 0x01, 0, 0x0041, 13, 6, 0},
    // 02-0000 reply
    {0x02000000, "ConnectType", 1, PARAM_NUMBER, 0x02, 0, 0x0000, 0, 1, 0},
    {0x02000001, "ChannelInfo", 1, PARAM_OCTET, 0x02, 0, 0x0000, 1, 2, 0},
    {0x02000002, "Length", 1, PARAM_NUMBER, 0x02, 0, 0x0000, 3, 2, 0},
    {0x02000003, "String", 1, PARAM_OCTET, 0x02, 0, 0x0000, 5, 1, 493},
    // 02-0001 reply
    {0x02000100, "MACAddress", 1, PARAM_OCTET, 0x02, 0, 0x0001, 0, 6, 0},
    {0x02000101, "ConnectType", 1, PARAM_NUMBER, 0x02, 0, 0x0001, 6, 1, 0},
    {0x02000102, "ChannelInfo", 1, PARAM_OCTET, 0x02, 0, 0x0001, 7, 2, 0},
    {0x02000103, "Length", 1, PARAM_NUMBER, 0x02, 0, 0x0001, 9, 2, 0},
    {0x02000104, "String", 1, PARAM_OCTET, 0x02, 0, 0x0001, 11, 1, 487},
    // 02-0010 reply
    {0x02001000, "MainStatus", 1, PARAM_OCTET, 0x02, 0, 0x0010, 0, 1, 0},
    // 02-0011 setup
    {0x02001100, "OptionCMD", 0, PARAM_NUMBER, 0x02, 0, 0x0011, 0, 1, 0},
    // 02-0011 reply
    {0x02001101, "ReplyA", 1, PARAM_OCTET, 0x02, 0, 0x0011, 0, 1, 0},
    {0x02001102, "CountL", 1, PARAM_NUMBER, 0x02, 0, 0x0011, 1, 1, 0},
    {0x02001103, "CountH", 1, PARAM_NUMBER, 0x02, 0, 0x0011, 2, 1, 0},
    {0x02001104, "Message", 1, PARAM_OCTET, 0x02, 0, 0x0011, 3, 1, 495},
    // 02-0012 setup
    {0x02001200, "MainCMD", 0, PARAM_NUMBER, 0x02, 0, 0x0012, 0, 1, 0},
    // 02-0012 reply
    {0x02001201, "ReplyA", 1, PARAM_OCTET, 0x02, 0, 0x0012, 0, 1, 0},
    {0x02001202, "CountL", 1, PARAM_NUMBER, 0x02, 0, 0x0012, 1, 1, 0},
    {0x02001203, "CountH", 1, PARAM_NUMBER, 0x02, 0, 0x0012, 2, 1, 0},
    {0x02001204, "Message", 1, PARAM_OCTET, 0x02, 0, 0x0012, 3, 1, 495},
    // 02-0013 setup
    {0x02001300, "BGJRequest", 0, PARAM_NUMBER, 0x02, 0, 0x0013, 0, 1, 0},
    {0x02001301, "ParamLength", 0, PARAM_NUMBER, 0x02, 0, 0x0013, 1, 2, 0},
    {0x02001302, "Parameter", 0, PARAM_OCTET, 0x02, 0, 0x0013, 3, 1, 127},
    // 02-0013 reply
    {0x02001303, "TypeBError", 1, PARAM_NUMBER, 0x02, 0, 0x0013, 0, 1, 0},
    {0x02001304, "BGJReply", 1, PARAM_OCTET, 0x02, 0, 0x0013, 1, 1, 0},
    {0x02001305, "ParamLength", 1, PARAM_NUMBER, 0x02, 0, 0x0013, 2, 2, 0},
    {0x02001306, "Parameter", 1, PARAM_OCTET, 0x02, 0, 0x0013, 4, 1, 127},
    // 02-0020 reply
    {0x02002000, "MaxDrivers", 1, PARAM_NUMBER, 0x02, 0, 0x0020, 0, 1, 0},
    {0x02002001, "DriverOS", 1, PARAM_STRING, 0x02, 0, 0x0020, 1, 8, 15},
    // 02-0021 setup
    {0x02002100, "DriverOS", 0, PARAM_STRING, 0x02, 0, 0x0021, 0, 8, 0},
    {0x02002101, "DriverLocation", 0, PARAM_STRING, 0x02, 0, 0x0021, 8, 256, 0},
    // 02-0021 reply
    {0x02002102, "DriverOS", 1, PARAM_STRING, 0x02, 0, 0x0021, 0, 8, 0},
    {0x02002103, "DriverLocation", 1, PARAM_STRING, 0x02, 0, 0x0021, 8, 256, 0},
    // 02-0022 setup
    {0x02002200, "DriverOS", 0, PARAM_STRING, 0x02, 0, 0x0022, 0, 8, 0},
    {0x02002201, "DriverLocation", 0, PARAM_STRING, 0x02, 0, 0x0022, 8, 256, 0},
    // 02-0022 reply
    {0x02002202, "DriverOS", 1, PARAM_STRING, 0x02, 0, 0x0022, 0, 8, 0},
    {0x02002203, "DriverLocation", 1, PARAM_STRING, 0x02, 0, 0x0022, 8, 256, 0},
    // 02-0023 setup
    {0x02002300, "DriverOS", 0, PARAM_STRING, 0x02, 0, 0x0023, 0, 8, 0},
    {0x02002301, "DriverLocation", 0, PARAM_STRING, 0x02, 0, 0x0023, 8, 256, 0},
    // 02-0023 reply
    {0x02002302, "DriverOS", 1, PARAM_STRING, 0x02, 0, 0x0023, 0, 8, 0},
    {0x02002303, "DriverLocation", 1, PARAM_STRING, 0x02, 0, 0x0023, 8, 256, 0},
    // 02-0024 setup
    {0x02002400, "DriverOS", 0, PARAM_STRING, 0x02, 0, 0x0024, 0, 8, 0},
    {0x02002401, "DriverLocation", 0, PARAM_STRING, 0x02, 0, 0x0024, 8, 256, 0},
    // 02-0024 reply
    {0x02002402, "DriverOS", 1, PARAM_STRING, 0x02, 0, 0x0024, 0, 8, 0},
    {0x02002403, "DriverLocation", 1, PARAM_STRING, 0x02, 0, 0x0024, 8, 256, 0},
    // 02-0025 setup
    {0x02002500, "DriverOS", 0, PARAM_STRING, 0x02, 0, 0x0025, 0, 8, 0},
    {0x02002501, "DriverLocation", 0, PARAM_STRING, 0x02, 0, 0x0025, 8, 256, 0},
    // 02-0025 reply
    {0x02002502, "DriverOS", 1, PARAM_STRING, 0x02, 0, 0x0025, 0, 8, 0},
    {0x02002503, "DriverLocation", 1, PARAM_STRING, 0x02, 0, 0x0025, 8, 256, 0},
    // 02-0026 setup
    {0x02002600, "DriverOS", 0, PARAM_STRING, 0x02, 0, 0x0026, 0, 8, 0},
    {0x02002601, "DriverLocation", 0, PARAM_STRING, 0x02, 0, 0x0026, 8, 256, 0},
    // 02-0026 reply
    {0x02002602, "DriverOS", 1, PARAM_STRING, 0x02, 0, 0x0026, 0, 8, 0},
    {0x02002603, "DriverLocation", 1, PARAM_STRING, 0x02, 0, 0x0026, 8, 256, 0},
    // 02-0027 setup
    {0x02002700, "DriverOS", 0, PARAM_STRING, 0x02, 0, 0x0027, 0, 8, 0},
    {0x02002701, "DriverLocation", 0, PARAM_STRING, 0x02, 0, 0x0027, 8, 256, 0},
    // 02-0027 reply
    {0x02002702, "DriverOS", 1, PARAM_STRING, 0x02, 0, 0x0027, 0, 8, 0},
    {0x02002703, "DriverLocation", 1, PARAM_STRING, 0x02, 0, 0x0027, 8, 256, 0},
    // 02-0028 setup
    {0x02002800, "DriverOS", 0, PARAM_STRING, 0x02, 0, 0x0028, 0, 8, 0},
    {0x02002801, "DriverLocation", 0, PARAM_STRING, 0x02, 0, 0x0028, 8, 256, 0},
    // 02-0028 reply
    {0x02002802, "DriverOS", 1, PARAM_STRING, 0x02, 0, 0x0028, 0, 8, 0},
    {0x02002803, "DriverLocation", 1, PARAM_STRING, 0x02, 0, 0x0028, 8, 256, 0},
    // 02-0029 setup
    {0x02002900, "DriverOS", 0, PARAM_STRING, 0x02, 0, 0x0029, 0, 8, 0},
    {0x02002901, "DriverLocation", 0, PARAM_STRING, 0x02, 0, 0x0029, 8, 256, 0},
    // 02-0029 reply
    {0x02002902, "DriverOS", 1, PARAM_STRING, 0x02, 0, 0x0029, 0, 8, 0},
    {0x02002903, "DriverLocation", 1, PARAM_STRING, 0x02, 0, 0x0029, 8, 256, 0},
    // 02-002A setup
    {0x02002A00, "DriverOS", 0, PARAM_STRING, 0x02, 0, 0x002A, 0, 8, 0},
    {0x02002A01, "DriverLocation", 0, PARAM_STRING, 0x02, 0, 0x002A, 8, 256, 0},
    // 02-002A reply
    {0x02002A02, "DriverOS", 1, PARAM_STRING, 0x02, 0, 0x002A, 0, 8, 0},
    {0x02002A03, "DriverLocation", 1, PARAM_STRING, 0x02, 0, 0x002A, 8, 256, 0},
    // 02-002B setup
    {0x02002B00, "DriverOS", 0, PARAM_STRING, 0x02, 0, 0x002B, 0, 8, 0},
    {0x02002B01, "DriverLocation", 0, PARAM_STRING, 0x02, 0, 0x002B, 8, 256, 0},
    // 02-002B reply
    {0x02002B02, "DriverOS", 1, PARAM_STRING, 0x02, 0, 0x002B, 0, 8, 0},
    {0x02002B03, "DriverLocation", 1, PARAM_STRING, 0x02, 0, 0x002B, 8, 256, 0},
    // 02-002C setup
    {0x02002C00, "DriverOS", 0, PARAM_STRING, 0x02, 0, 0x002C, 0, 8, 0},
    {0x02002C01, "DriverLocation", 0, PARAM_STRING, 0x02, 0, 0x002C, 8, 256, 0},
    // 02-002C reply
    {0x02002C02, "DriverOS", 1, PARAM_STRING, 0x02, 0, 0x002C, 0, 8, 0},
    {0x02002C03, "DriverLocation", 1, PARAM_STRING, 0x02, 0, 0x002C, 8, 256, 0},
    // 02-002D setup
    {0x02002D00, "DriverOS", 0, PARAM_STRING, 0x02, 0, 0x002D, 0, 8, 0},
    {0x02002D01, "DriverLocation", 0, PARAM_STRING, 0x02, 0, 0x002D, 8, 256, 0},
    // 02-002D reply
    {0x02002D02, "DriverOS", 1, PARAM_STRING, 0x02, 0, 0x002D, 0, 8, 0},
    {0x02002D03, "DriverLocation", 1, PARAM_STRING, 0x02, 0, 0x002D, 8, 256, 0},
    // 02-002E setup
    {0x02002E00, "DriverOS", 0, PARAM_STRING, 0x02, 0, 0x002E, 0, 8, 0},
    {0x02002E01, "DriverLocation", 0, PARAM_STRING, 0x02, 0, 0x002E, 8, 256, 0},
    // 02-002E reply
    {0x02002E02, "DriverOS", 1, PARAM_STRING, 0x02, 0, 0x002E, 0, 8, 0},
    {0x02002E03, "DriverLocation", 1, PARAM_STRING, 0x02, 0, 0x002E, 8, 256, 0},
    // 02-002F setup
    {0x02002F00, "DriverOS", 0, PARAM_STRING, 0x02, 0, 0x002F, 0, 8, 0},
    {0x02002F01, "DriverLocation", 0, PARAM_STRING, 0x02, 0, 0x002F, 8, 256, 0},
    // 02-002F reply
    {0x02002F02, "DriverOS", 1, PARAM_STRING, 0x02, 0, 0x002F, 0, 8, 0},
    {0x02002F03, "DriverLocation", 1, PARAM_STRING, 0x02, 0, 0x002F, 8, 256, 0},
    // 03-0000 setup
    {0x03000000, "MACAddress", 0, PARAM_OCTET, 0x03, 0, 0x0000, 0, 6, 0},
    {0x03000001, "ModelName", 0, PARAM_STRING, 0x03, 0, 0x0000, 6, 128, 0},
    // 03-0000 reply
    {0x03000002, "InterfaceType", 1, PARAM_NUMBER, 0x03, 0, 0x0000, 0, 1, 0},
    {0x03000003, "ConnectType", 1, PARAM_NUMBER, 0x03, 0, 0x0000, 1, 1, 0},
    {0x03000004, "PrinterID", 1, PARAM_OCTET, 0x03, 0, 0x0000, 2, 1, 0},
    {0x03000005, "PrinterType", 1, PARAM_OCTET, 0x03, 0, 0x0000, 3, 1, 0},
    {0x03000006, "PrinterVer", 1, PARAM_OCTET, 0x03, 0, 0x0000, 4, 1, 0},
    {0x03000007, "ModelName", 1, PARAM_STRING, 0x03, 0, 0x0000, 5, 128, 0},
    // 03-0001 reply
    {0x03000100, "MACAddress", 1, PARAM_OCTET, 0x03, 0, 0x0001, 0, 6, 0},
    {0x03000101, "InterfaceName", 1, PARAM_STRING, 0x03, 0, 0x0001, 6, 32, 0},
    {0x03000102, "ConnectType", 1, PARAM_NUMBER, 0x03, 0, 0x0001, 38, 1, 0},
    {0x03000103, "PrinterID", 1, PARAM_OCTET, 0x03, 0, 0x0001, 39, 1, 0},
    {0x03000104, "PrinterType", 1, PARAM_OCTET, 0x03, 0, 0x0001, 40, 1, 0},
    {0x03000105, "PrinterVer", 1, PARAM_OCTET, 0x03, 0, 0x0001, 41, 1, 0},
    {0x03000106, "ModelName", 1, PARAM_STRING, 0x03, 0, 0x0001, 42, 128, 0},
    // 03-0010 reply
    {0x03001000, "SignalStatus", 1, PARAM_OCTET, 0x03, 0, 0x0010, 0, 1, 0},
    {0x03001001, "ASB1Status", 1, PARAM_OCTET, 0x03, 0, 0x0010, 1, 4, 0},
    {0x03001002, "ASB2Status", 1, PARAM_OCTET, 0x03, 0, 0x0010, 5, 4, 0},
    {0x03001003, "ASB3Status", 1, PARAM_OCTET, 0x03, 0, 0x0010, 9, 4, 0},
    // 03-0011 setup
    {0x03001100, "FlowControl", 0, PARAM_NUMBER, 0x03, 0, 0x0011, 0, 1, 0},
    {0x03001101, "ParamLength", 0, PARAM_NUMBER, 0x03, 0, 0x0011, 1, 2, 0},
    {0x03001102, "Parameter", 0, PARAM_OCTET, 0x03, 0, 0x0011, 3, 1, 255},
    // 03-0011 reply
    {0x03001103, "UIBError", 1, PARAM_NUMBER, 0x03, 0, 0x0011, 0, 1, 0},
    {0x03001104, "DataLength", 1, PARAM_NUMBER, 0x03, 0, 0x0011, 1, 2, 0},
    {0x03001105, "Data", 1, PARAM_OCTET, 0x03, 0, 0x0011, 3, 1, 255},
    // 03-0012 setup
    {0x03001200, "UIBReset", 0, PARAM_OCTET, 0x03, 0, 0x0012, 0, 1, 0},
    // 03-0012 reply
    {0x03001201, "UIBError", 1, PARAM_NUMBER, 0x03, 0, 0x0012, 0, 1, 0},
    // 03-0013 reply
    {0x03001300, "UIBErrorr", 1, PARAM_NUMBER, 0x03, 0, 0x0013, 0, 1, 0},
    // 03-0014 reply
    {0x03001400, "CurUIBBufferSize", 1, PARAM_NUMBER, 0x03, 0, 0x0014, 0, 4, 0},
    {0x03001401, "MaxUIBBufferSize", 1, PARAM_NUMBER, 0x03, 0, 0x0014, 4, 4, 0},
    // 03-0015 setup
    {0x03001500, "ForceSend", 0, PARAM_BOOL, 0x03, 0, 0x0015, 0, 1, 0},
    // 03-0015 reply
    {0x03001501, "ForceSend", 1, PARAM_BOOL, 0x03, 0, 0x0015, 0, 1, 0},
    // 03-0016 reply
    {0x03001600, "UIBError", 1, PARAM_NUMBER, 0x03, 0, 0x0016, 0, 1, 0},
    // 03-0017 reply
    {0x03001700, "IPAddress", 1, PARAM_OCTET, 0x03, 0, 0x0017, 0, 6, 0},
    // 03-0018 setup
    {0x03001800, "IPAddress", 0, PARAM_OCTET, 0x03, 0, 0x0018, 0, 4, 0},
    {0x03001801, "ID", 0, PARAM_OCTET, 0x03, 0, 0x0018, 4, 1, 0},
    {0x03001802, "MaxCount", 0, PARAM_NUMBER, 0x03, 0, 0x0018, 5, 1, 0},
    // 03-0019 setup
    {0x03001900, "IPAddress", 0, PARAM_OCTET, 0x03, 0, 0x0019, 0, 4, 0},
    {0x03001901, "ID", 0, PARAM_OCTET, 0x03, 0, 0x0019, 4, 1, 0},
    // 03-0019 reply
    {0x03001902, "MaxCount", 1, PARAM_NUMBER, 0x03, 0, 0x0019, 0, 1, 0},
    {0x03001903, "CurCount", 1, PARAM_NUMBER, 0x03, 0, 0x0019, 1, 1, 0},
    // 03-0020 reply
    {0x03002000, "OfflineStatus", 1, PARAM_OCTET, 0x03, 0, 0x0020, 0, 1, 0},
    // 04-0000 reply
    {0x04000000, "MACAddress", 1, PARAM_OCTET, 0x04, 0, 0x0000, 0, 6, 0},
    {0x04000001, "ConnectType", 1, PARAM_NUMBER, 0x04, 0, 0x0000, 6, 1, 0},
    {0x04000002, "ChannelInfo", 1, PARAM_OCTET, 0x04, 0, 0x0000, 7, 2, 0},
    {0x04000003, "Length", 1, PARAM_NUMBER, 0x04, 0, 0x0000, 9, 2, 0},
    {0x04000004, "String", 1, PARAM_OCTET, 0x04, 0, 0x0000, 11, 1, 487},
    // 04-0010 setup
    {0x04001000, "NetworkTwain", 0, PARAM_BOOL, 0x04, 0, 0x0010, 0, 1, 0},
    // 04-0010 reply
    {0x04001001, "NetworkTwain", 1, PARAM_BOOL, 0x04, 0, 0x0010, 0, 1, 0},
    // 04-0020 reply
    {0x04002000, "MainStatus", 1, PARAM_OCTET, 0x04, 0, 0x0020, 0, 1, 0},
    {0x04002001, "AdfStatus", 1, PARAM_OCTET, 0x04, 0, 0x0020, 1, 1, 0},
    {0x04002002, "TpuStatus", 1, PARAM_OCTET, 0x04, 0, 0x0020, 2, 1, 0},
    {0x04002003, "MainStatus2", 1, PARAM_OCTET, 0x04, 0, 0x0020, 3, 1, 0},
    {0x04002004, "LockStatus", 1, PARAM_NUMBER, 0x04, 0, 0x0020, 4, 1, 0},
    // 05-0000 reply
    {0x05000000, "MACAddress", 1, PARAM_OCTET, 0x05, 0, 0x0000, 0, 6, 0},
    {0x05000001, "ConnectType", 1, PARAM_NUMBER, 0x05, 0, 0x0000, 6, 1, 0},
    {0x05000002, "SupportVersion", 1, PARAM_NUMBER, 0x05, 0, 0x0000, 7, 1, 0},
    {0x05000003, "Length", 1, PARAM_NUMBER, 0x05, 0, 0x0000, 8, 2, 0},
    {0x05000004, "String", 1, PARAM_OCTET, 0x05, 0, 0x0000, 10, 1, 488},
    // 05-0010 setup
    {0x05001000, "EnableShared", 0, PARAM_BOOL, 0x05, 0, 0x0010, 0, 1, 0},
    {0x05001001, "SharedName", 0, PARAM_STRING, 0x05, 0, 0x0010, 1, 12, 0},
    // 05-0010 reply
    {0x05001002, "EnableShared", 1, PARAM_BOOL, 0x05, 0, 0x0010, 0, 1, 0},
    {0x05001003, "SharedName", 1, PARAM_STRING, 0x05, 0, 0x0010, 1, 12, 0},
    // end marker
    {LANX_PARAM_END, "", 0, PARAM_UNKNOWN, 0xFF, 0, 0xFFFF, 0, 0, 0},
};

}  // namespace ZEVOSDK
