// <zevo/zevo.h>: everything a management application uses, in one header.
//
// The facade (CNetAPI) and the records it hands out and takes: the card found
// by discovery (CProbeInfo), its settings (CDetailInfo and the detail tree
// DETAIL_PARAM), address queries (CAddrInfo), printer information
// (CPrinterInfo), the interface list (CNIFList, CNIF), stored frames
// (_PACKET), the firmware version tree (CVersionInfoRoot and its packages
// and applications); the option object (CZEVOOption), protocol types, IPv4
// address texts, the locks, Base64, the results and callback forms, and on
// POSIX the message loop (CMessageLoop) that runs every request and callback.
//
// Applications include it with only the installed include/ directory on
// their path: #include <zevo/zevo.h>. Everything lives in namespace ZEVOSDK.
#ifndef ZEVO_ZEVO_H
#define ZEVO_ZEVO_H

#include <zevo/ZevoExport.h>
#include <zevo/ZevoResult.h>
#include <zevo/ZevoTypes.h>
#include <zevo/api/NetAPI.h>
#include <zevo/records/AddrInfo.h>
#include <zevo/records/DetailInfo.h>
#include <zevo/records/DetailParam.h>
#include <zevo/records/NIF.h>
#include <zevo/records/NIFList.h>
#include <zevo/records/PacketList.h>
#include <zevo/records/Parameter.h>
#include <zevo/records/PrinterInfo.h>
#include <zevo/records/ProbeInfo.h>
#include <zevo/util/Base64.h>
#include <zevo/util/CSLock.h>
#include <zevo/util/CriticalSectionWrap.h>
#include <zevo/util/IPv4Address.h>
#include <zevo/util/MessageLoop.h>
#include <zevo/util/ProtocolType.h>
#include <zevo/util/ProtocolTypeList.h>
#include <zevo/util/UDPBroadcastConfig.h>
#include <zevo/util/ZEVOOption.h>
#include <zevo/version/VersionInfo.h>
#include <zevo/version/VersionInfoApplication.h>
#include <zevo/version/VersionInfoPackage.h>
#include <zevo/version/VersionInfoRoot.h>

#endif  // ZEVO_ZEVO_H
