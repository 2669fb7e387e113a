// CDetailInfo: the record through which an application reads and changes all
// settings of one interface card.
//
// The facade builds it as a replica of the card's probe record when the
// application asks for the card's details. The LANX engine stores every
// reply frame in it (the packet store of the base) and the SNMP engine every
// SNMP object of the detail set (m_SNMPObjList). When the last reply is in,
// PacketToParam decodes everything into the detail tree m_Param
// (records/DetailParam.h), which the application reads and edits and the
// settings writers read back; m_OrgParam keeps what was decoded.
//
// The record also carries the progress of the request running on it and the
// difference between the card's clock and the computer's clock.
//
// Ownership: the record owns its stored packets, SNMP objects and version
// tree. A _PARAMETER handed out by a reader points into a stored packet or
// object and is valid until that packet or object is removed or the record
// is destroyed.
//
// No lock: the record is used on the caller's thread only.
#ifndef ZEVO_RECORDS_DETAILINFO_H
#define ZEVO_RECORDS_DETAILINFO_H

#include <cstdint>

#include <zevo/ZevoExport.h>
#include <zevo/ZevoTypes.h>
#include <zevo/records/DetailParam.h>
#include <zevo/records/Parameter.h>
#include <zevo/records/ProbeInfo.h>
#include <zevo/snmp/MIBObjList.h>

namespace ZEVOSDK {

class CDetailReader;

class ZEVOAPI_EXPORT CDetailInfo : public CProbeInfo {
 public:
  // A replica of *pProbeInfo (stored packets, SNMP list objects and version
  // tree copied) with an empty detail-object list, both trees, the progress
  // and the times cleared. Allocation failures while copying propagate as
  // in the base's replica constructor.
  explicit CDetailInfo(CProbeInfo* pProbeInfo);
  ~CDetailInfo() override;

  // The operations of the probe record, public on the detail record.
  using CProbeInfo::AddPacket;
  // Takes every non-null packet of pList, in order (as the probe record
  // does); a packet that cannot be appended is freed and traced. The caller
  // empties pList afterwards without freeing.
  BOOL AddPacket(CPacketList* pList);
  using CProbeInfo::CopyOctet;
  using CProbeInfo::CopyString;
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
  using CProbeInfo::IsAfterLANXRev;
  using CProbeInfo::IsEncrypt;
  using CProbeInfo::IsExtendedProbePacket;
  using CProbeInfo::IsLANXRev;
  using CProbeInfo::IsSupport0041;
  using CProbeInfo::IsUDPUnicast;
  using CProbeInfo::IsUnicast;
  using CProbeInfo::ParamToDWORD;
  using CProbeInfo::ParamToInt;
  using CProbeInfo::RemovePacket;
  using CProbeInfo::SetBroadcast;
  using CProbeInfo::SetEncrypt;
  using CProbeInfo::SetNotSupport0041;
  using CProbeInfo::SetUDPUnicast;
  using CProbeInfo::SetUnicast;

  // Copies the node address and, when pProtocolType is not null, takes its
  // protocol type.
  using CProbeInfo::SetNodeAddress;
  void SetNodeAddress(_NODEADDR* pNodeAddr, CProtocolType* pProtocolType);

  // Reads SNMP detail object dwParamID (a row of the detail-object table) at
  // table index nIndex from m_SNMPObjList: pValue points at the object's
  // value octets. The kind follows the table's syntax for the id (INTEGER:
  // PARAM_INTEGER; OCTET STRING, NULL, OBJECT IDENTIFIER, SEQUENCE,
  // IpAddress: PARAM_OCTET; otherwise PARAM_UNKNOWN). FALSE for an id that
  // is not a row (traced) and when no such object is stored.
  BOOL GetSNMPReplyParam(unsigned long dwParamID, _PARAMETER* pParam, int nIndex);

  // Decodes the stored replies and SNMP objects into m_Param (cleared
  // first), group by group, then copies m_Param to m_OrgParam. Never fails:
  // a value that is not there leaves its field 0.
  void PacketToParam();
  // Decodes Information.Wireless alone (cleared first), for the wireless
  // survey request.
  void PacketToParamWireless();

  // Progress of the running request, in percent. A phase runs from nStart
  // to nEnd in nCount steps; each TickProgress is one step. A count below 1
  // is taken as 1.
  void SetProgressInfo(int nStart, int nEnd, int nCount);
  void TickProgress();
  int GetProgress() const { return m_nProgress; }
  void SetProgress(int nProgress) { m_nProgress = nProgress; }

  // The card's clock as last read, in seconds since 1 January 1970 (the
  // card's calendar fields taken as the computer's local time), and the span
  // card clock minus computer clock in seconds. ResetTimeSpan returns the
  // span to what the last decoding computed.
  int64_t& GetNIFTime() { return m_NIFTime; }
  int64_t& GetTimeSpan() { return m_TimeSpan; }
  void SetTimeSpan(const int64_t& span) { m_TimeSpan = span; }
  void ResetTimeSpan() { m_TimeSpan = m_OrgTimeSpan; }

  DETAIL_PARAM m_Param;       // current values: decoded, then edited by the application
  DETAIL_PARAM m_OrgParam;    // the values as decoded; the library never reads it
  CMIBObjList m_SNMPObjList;  // SNMP detail objects, owning

 protected:
  // The group decoders, in the order PacketToParam runs them. Each reads
  // only stored packets and SNMP objects and writes one trace line per
  // decoded field.
  void PacketToParamInformation();
  void PacketToParamNetwork();
  void PacketToParamTCPIP();
  void PacketToParamNetWare();
  void PacketToParamMSNetwork();
  void PacketToParamAppleTalk();
  void PacketToParamSNMP();
  // tNow: the computer's clock, seconds since 1970.
  void PacketToParamTime(int64_t tNow);
  void PacketToParamPrintService();

  int m_nProgress;        // percent
  int m_nProgressStart;   // progress at the start of the phase
  int m_nProgressEnd;     // progress at the end of the phase
  int m_nTickCount;       // steps done in the phase
  int m_nTickTotal;       // steps of the phase, at least 1
  int64_t m_NIFTime;      // card clock, seconds since 1970
  int64_t m_TimeSpan;     // card clock minus computer clock, seconds
  int64_t m_OrgTimeSpan;  // the span as decoded

 private:
  // Sub-groups with rules of their own.
  void DecodeDNSServer(CDetailReader& r);
  void DecodeRendezvous(CDetailReader& r);
  void DecodeNetWarePrintServer(CDetailReader& r);
  void DecodeIPTraps(CDetailReader& r);
  void DecodeIPXTraps(CDetailReader& r);
  void DecodeCardClock(int64_t tNow);
};

}  // namespace ZEVOSDK

#endif  // ZEVO_RECORDS_DETAILINFO_H
