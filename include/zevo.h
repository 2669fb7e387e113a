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

#include "ZevoExport.h"
#include "ZevoResult.h"
#include "ZevoTypes.h"
#include "api/NetAPI.h"
#include "records/AddrInfo.h"
#include "records/DetailInfo.h"
#include "records/DetailParam.h"
#include "records/NIF.h"
#include "records/NIFList.h"
#include "records/PacketList.h"
#include "records/Parameter.h"
#include "records/PrinterInfo.h"
#include "records/ProbeInfo.h"
#include "util/Base64.h"
#include "util/CSLock.h"
#include "util/CriticalSectionWrap.h"
#include "util/IPv4Address.h"
#include "util/MessageLoop.h"
#include "util/ProtocolType.h"
#include "util/ProtocolTypeList.h"
#include "util/UDPBroadcastConfig.h"
#include "util/ZEVOOption.h"
#include "version/VersionInfo.h"
#include "version/VersionInfoApplication.h"
#include "version/VersionInfoPackage.h"
#include "version/VersionInfoRoot.h"

#endif  // ZEVO_ZEVO_H
