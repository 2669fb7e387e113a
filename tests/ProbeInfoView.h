// Tests' view of a probe record: CProbeInfo with its library-only
// operations made public. A record made elsewhere (a discovery engine's) is
// read through a replica: ProbeInfoView view(pRecord).
#ifndef ZEVO_TESTS_PROBEINFOVIEW_H
#define ZEVO_TESTS_PROBEINFOVIEW_H

#include <zevo/records/ProbeInfo.h>

namespace zevotest {

// Adds no data and overrides nothing, so a test that calls through it runs CProbeInfo's own code.
// Each using-declaration republishes a name with all its overloads; AddPacket, for one, takes a
// single packet or a whole list. The inherited constructors include the one that takes a record
// pointer and makes a replica, with packets, SNMP objects and version tree of its own, so changes
// to the source made later do not show in the view. A name removed from CProbeInfo stops this
// class from compiling.
class ProbeInfoView : public ZEVOSDK::CProbeInfo {
 public:
  using CProbeInfo::CProbeInfo;

  using CProbeInfo::AddPacket;
  using CProbeInfo::BuildVersionInfo;
  using CProbeInfo::FindPacket;
  using CProbeInfo::GetDeviceNumber;
  using CProbeInfo::GetEncryptionMode;
  using CProbeInfo::GetEncryptionType;
  using CProbeInfo::GetLANXVersion;
  using CProbeInfo::GetMACAddress;
  using CProbeInfo::GetMACAddressOctet;
  using CProbeInfo::GetNICEnableProtocol;
  using CProbeInfo::GetNICName;
  using CProbeInfo::GetNICPhysicalType;
  using CProbeInfo::GetNICProtocol;
  using CProbeInfo::GetNICTYPE;
  using CProbeInfo::GetNICVersionF;
  using CProbeInfo::GetNICVersionH;
  using CProbeInfo::GetNodeAddress;
  using CProbeInfo::GetProtocolType;
  using CProbeInfo::GetReplyParam;
  using CProbeInfo::GetSNMPReplyParamForListInfo;
  using CProbeInfo::GetSupportDevice;
  using CProbeInfo::GetVersionInfo;
  using CProbeInfo::IsAfterLANXRev;
  using CProbeInfo::IsEncrypt;
  using CProbeInfo::IsExtendedProbePacket;
  using CProbeInfo::IsLANXRev;
  using CProbeInfo::IsSupport0041;
  using CProbeInfo::IsUDPUnicast;
  using CProbeInfo::IsUnicast;
  using CProbeInfo::RemovePacket;
  using CProbeInfo::SetBroadcast;
  using CProbeInfo::SetEncrypt;
  using CProbeInfo::SetNodeAddress;
  using CProbeInfo::SetNotSupport0041;
  using CProbeInfo::SetUDPUnicast;
  using CProbeInfo::SetUnicast;

  using CProbeInfo::m_bDisposed;
  using CProbeInfo::m_bReplica;
  using CProbeInfo::m_bSupportMIB;
  using CProbeInfo::m_MIBObjList;
  using CProbeInfo::m_PacketList;
  using CProbeInfo::m_pNetSub;
  using CProbeInfo::m_pVersionInfo;
};

}  // namespace zevotest

#endif  // ZEVO_TESTS_PROBEINFOVIEW_H
