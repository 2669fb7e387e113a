/*
 * Holds the working state of a detail request: the stored packets and SNMP objects, the progress
 * figure and the decoded tree. Replies are collected first; PacketToParam then runs the group
 * decoders over them and snapshots the result into m_OrgParam. Progress is separate:
 * SetProgressInfo opens a phase and each TickProgress moves it one step.
 */
#include <zevo/records/DetailInfo.h>

#include <cstring>
#include <ctime>

#include <zevo/records/DetailReader.h>
#include <zevo/runtime/Trace.h>
#include <zevo/snmp/ObjectTable.h>

namespace ZEVOSDK {

CDetailInfo::CDetailInfo(CProbeInfo* pProbeInfo)
    : CProbeInfo(pProbeInfo),
      m_nProgress(0),
      m_nProgressStart(0),
      m_nProgressEnd(0),
      m_nTickCount(0),
      m_nTickTotal(1),
      m_NIFTime(0),
      m_TimeSpan(0),
      m_OrgTimeSpan(0) {
  std::memset(&m_Param, 0, sizeof(m_Param));
  std::memset(&m_OrgParam, 0, sizeof(m_OrgParam));
  ZEVO_TRACE("CDetailInfo::CDetailInfo\n");
}

CDetailInfo::~CDetailInfo() {
  ZEVO_TRACE("CDetailInfo::~CDetailInfo\n");
  m_SNMPObjList.DeleteAllItems();
}

void CDetailInfo::SetNodeAddress(_NODEADDR* pNodeAddr, CProtocolType* pProtocolType) {
  CProbeInfo::SetNodeAddress(pNodeAddr);
  if (pProtocolType != nullptr) {
    m_ProtocolType = *pProtocolType;
  }
}

BOOL CDetailInfo::AddPacket(CPacketList* pList) {
  if (pList == nullptr) {
    return FALSE;
  }
  BOOL fAll = TRUE;
  for (_PACKET* pPacket : *pList) {
    if (pPacket != nullptr && !m_PacketList.Append(pPacket)) {
      ZEVO_TRACE("CDetailInfo::AddPacket\texception\n");
      delete pPacket;
      fAll = FALSE;
    }
  }
  return fAll;
}

// ---- SNMP objects ---------------------------------------------------------

BOOL CDetailInfo::GetSNMPReplyParam(unsigned long dwParamID, _PARAMETER* pParam, int nIndex) {
  // Ids wider than 32 bits are rejected before the cast; otherwise 0x100000001 would be looked up
  // as 1.
  const _SNMP_OBJECT_INFO* pRow =
      dwParamID <= 0xFFFFFFFFul
          ? FindSNMPObjectInfo(g_SNMPDetailObjectInfo, static_cast<DWORD>(dwParamID))
          : nullptr;
  if (pRow == nullptr) {
    ZEVO_TRACE("CDetailInfo::GetReplyParam\tnot found parameter id %08X\n",
               static_cast<unsigned int>(dwParamID));
    return FALSE;
  }
  return m_SNMPObjList.GetParam(pRow, pParam, nIndex);
}

// ---- Progress -------------------------------------------------------------

void CDetailInfo::SetProgressInfo(int nStart, int nEnd, int nCount) {
  ZEVO_TRACE("CDetailInfo::SetProgressInfo\t%d->%d, %d times\n", nStart, nEnd, nCount);
  m_nProgress = nStart;
  m_nProgressStart = nStart;
  m_nProgressEnd = nEnd;
  m_nTickTotal = nCount < 1 ? 1 : nCount;
  m_nTickCount = 0;
}

void CDetailInfo::TickProgress() {
  ++m_nTickCount;
  int64_t span = static_cast<int64_t>(m_nProgressEnd) - m_nProgressStart;
  // Computed from the phase start each time, so rounding does not add up: 0 to 100 in 3 steps
  // gives 33, 66, 100. Further ticks run past the end value.
  m_nProgress = static_cast<int>(m_nProgressStart + span * m_nTickCount / m_nTickTotal);
  ZEVO_TRACE("CDetailInfo::TickProgress\t%d, %d / %d times\n", m_nProgress, m_nTickCount,
             m_nTickTotal);
}

// ---- Decoding -------------------------------------------------------------

void CDetailInfo::PacketToParam() {
  ZEVO_TRACE("CDetailInfo::PacketToParam\n");
  // Decoders leave missing values untouched, so old ones must go first.
  std::memset(&m_Param, 0, sizeof(m_Param));
  // Has to precede the network decoder, which reads Information.Wireless.wPhysicalType.
  PacketToParamInformation();
  PacketToParamNetwork();
  PacketToParamTCPIP();
  PacketToParamNetWare();
  PacketToParamMSNetwork();
  PacketToParamAppleTalk();
  PacketToParamSNMP();
  PacketToParamTime(static_cast<int64_t>(std::time(nullptr)));
  PacketToParamPrintService();
  // A byte copy, taken once all groups are decoded and before the application edits m_Param.
  std::memcpy(&m_OrgParam, &m_Param, sizeof(m_Param));
}

}  // namespace ZEVOSDK
