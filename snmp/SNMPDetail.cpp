// CSNMP: the detail and set conversations, and the marking of the detail
// objects the set conversation writes.
#include <cstring>
#include <ctime>

#include <zevo/records/DetailInfo.h>
#include <zevo/runtime/Trace.h>
#include <zevo/snmp/MIBObjList.h>
#include <zevo/snmp/ObjectTable.h>
#include <zevo/snmp/SNMP.h>

namespace ZEVOSDK {

namespace {

// The end of the set conversation's progress phase.
constexpr int kSetProgressEnd = 30;

// A text field up to its terminator (at most its size and 256 octets).
void SetText(_MIB_OBJECT* pObject, const char* pszField, size_t nFieldSize) {
  // The search for the terminator stops at nFieldSize, so a field filled to its last octet with no
  // terminator is not read past its end.
  size_t n = strnlen(pszField, nFieldSize);
  // Longer text is cut to what bValue holds, not refused; without this the copy below could run
  // past the array.
  if (n > static_cast<size_t>(MIB_OBJECT_DATA_SIZE)) n = MIB_OBJECT_DATA_SIZE;
  std::memcpy(pObject->bValue, pszField, n);
  // The terminator is not copied, so the length alone says where the text ends. An empty field
  // gives length 0 and is still marked: it writes an empty text instead of being skipped.
  pObject->dwValueLength = static_cast<DWORD>(n);
  pObject->bSetMark = TRUE;
}

// A number as 4 octets, most significant first.
void SetNumber(_MIB_OBJECT* pObject, DWORD dwValue) {
  // The shifts run 24, 16, 8, 0 and the cast keeps the low octet of each result: 300 (0x0000012C)
  // is stored as 00 00 01 2C, whatever the byte order of the computer.
  for (int i = 0; i < 4; ++i) pObject->bValue[i] = static_cast<BYTE>(dwValue >> (24 - 8 * i));
  pObject->dwValueLength = 4;
  pObject->bSetMark = TRUE;
}

// Copies n octets without a limit of its own, so n must not exceed the size of bValue. The callers
// below pass the sizeof of a fixed array field.
void SetOctets(_MIB_OBJECT* pObject, const BYTE* pValue, size_t n) {
  std::memcpy(pObject->bValue, pValue, n);
  pObject->dwValueLength = static_cast<DWORD>(n);
  pObject->bSetMark = TRUE;
}

// A macro, because sizeof must see the array itself; inside a function taking a pointer it would
// give the pointer's size. The field argument must therefore be an array member, not a pointer.
#define ZEVO_SET_TEXT(pObject, field) SetText((pObject), (field), sizeof(field))

// The objects whose values are trap community names do not count as steps
// of the set conversation's progress.
bool IsTrapCommunity(DWORD dwObjectID) {
  return dwObjectID == SNMP_DETAIL_TRAP_IP_COMMUNITY_NAME ||
         dwObjectID == SNMP_DETAIL_TRAP_IP_COMMUNITY_NAME1 ||
         dwObjectID == SNMP_DETAIL_TRAP_IP_COMMUNITY_NAME2 ||
         dwObjectID == SNMP_DETAIL_TRAP_IPX_COMMUNITY_NAME;
}

}  // namespace

ZEVO_RESULT CSNMP::GetDetail(ZEVO_ENGINE_CALLBACK pCallback, LONG_PTR lParam,
                             CDetailInfo* pDetailInfo) {
  ZEVO_TRACE("CSNMP::GetDetail\n");
  if (!IsReady("GetDetail")) return ZEVO_RESULT_NOT_INIT;
  if (pCallback == nullptr || pDetailInfo == nullptr) {
    ZEVO_TRACE("CSNMP::GetDetail\tinvalid param\n");
    return ZEVO_RESULT_PARAM_ERROR;
  }
  SetTarget(pCallback, lParam, pDetailInfo, pDetailInfo, &pDetailInfo->m_SNMPObjList);
  // SetDetail has no such call: it fills in objects that are already in m_SNMPObjList, so the list
  // must survive until then.
  RemoveAllObjList(SNMP_CALL_GETDETAIL);
  m_nTrapTableState = SNMP_TRAP_TABLE_UNKNOWN;
  return Start("GetDetail", SNMP_CALL_GETDETAIL);
}

// Relies on the objects already in m_SNMPObjList, since none are created here. With an empty list
// nothing is marked and the step count is 0.
ZEVO_RESULT CSNMP::SetDetail(ZEVO_ENGINE_CALLBACK pCallback, LONG_PTR lParam,
                             CDetailInfo* pDetailInfo) {
  ZEVO_TRACE("CSNMP::SetDetail\n");
  if (!IsReady("SetDetail")) return ZEVO_RESULT_NOT_INIT;
  if (pCallback == nullptr || pDetailInfo == nullptr) {
    ZEVO_TRACE("CSNMP::SetDetail\tinvalid param\n");
    return ZEVO_RESULT_PARAM_ERROR;
  }
  SetTarget(pCallback, lParam, pDetailInfo, pDetailInfo, &pDetailInfo->m_SNMPObjList);
  // The values, marks and step count must be in place before Start begins the conversation.
  MakeSetDetailPacket(pDetailInfo);
  return Start("SetDetail", SNMP_CALL_SETDETAIL);
}

// Fills 11 octets, so pOut must have room for them; nTimeDifference is in minutes. 5 March 2024,
// 14:07:09 with a difference of -210 gives 07 E8 03 05 0E 07 09 00, then '-', 03, 1E.
void CSNMP::EncodeDateAndTime(const struct tm* pTime, int nTimeDifference, BYTE* pOut) {
  const int nYear = pTime->tm_year + 1900;
  // The sign has its own octet, so hours and minutes come from the absolute value: -210 gives 3
  // and 30. Dividing the negative number would put FD and E2 there.
  const int nDifference = nTimeDifference < 0 ? -nTimeDifference : nTimeDifference;
  pOut[0] = static_cast<BYTE>(nYear >> 8);
  pOut[1] = static_cast<BYTE>(nYear);
  pOut[2] = static_cast<BYTE>(pTime->tm_mon + 1);
  pOut[3] = static_cast<BYTE>(pTime->tm_mday);
  pOut[4] = static_cast<BYTE>(pTime->tm_hour);
  pOut[5] = static_cast<BYTE>(pTime->tm_min);
  pOut[6] = static_cast<BYTE>(pTime->tm_sec);
  pOut[7] = 0;  // deci-seconds
  pOut[8] = static_cast<BYTE>(nTimeDifference >= 0 ? '+' : '-');
  pOut[9] = static_cast<BYTE>(nDifference / 60);
  pOut[10] = static_cast<BYTE>(nDifference % 60);
}

// Walks the object list once, copying values from m_Param into the objects whose setup flag is on,
// then counts the progress steps. Objects whose flag is off are left untouched.
void CSNMP::MakeSetDetailPacket(CDetailInfo* pDetailInfo) {
  ZEVO_TRACE("CSNMP::AddSetDetailPacket\t%p\n", static_cast<void*>(pDetailInfo));
  if (pDetailInfo == nullptr) return;
  DETAIL_PARAM& param = pDetailInfo->m_Param;
  DETAIL_SNMP& snmp = param.SNMP;
  DETAIL_TCPIP& tcpip = param.TCPIP;
  DETAIL_TIME& time = param.Time;
  try {
    for (_MIB_OBJECT* pObject : pDetailInfo->m_SNMPObjList) {
      if (pObject == nullptr) continue;
      // Trap objects of a table row the detail tree does not hold are left.
      const DWORD i = pObject->dwTableIndex;
      // The index is unsigned, so this one comparison covers the whole range. A row outside the
      // tables gives null pointers, which the indexed cases test before use.
      const bool fTrapRow = i < static_cast<DWORD>(DETAIL_TRAP_COUNT);
      DETAIL_SNMP_IP_TRAP_ENTRY* pIP = fTrapRow ? &snmp.IPTrap.Table[i] : nullptr;
      DETAIL_SNMP_IPX_TRAP_ENTRY* pIPX = fTrapRow ? &snmp.IPXTrap.Table[i] : nullptr;
      // Objects with 1 or 2 at the end of their ID name their row by the ID itself: they use rows
      // 0 and 1 whatever dwTableIndex holds, and need no null test.
      DETAIL_SNMP_IP_TRAP_ENTRY* pIP1 = &snmp.IPTrap.Table[0];
      DETAIL_SNMP_IP_TRAP_ENTRY* pIP2 = &snmp.IPTrap.Table[1];
      switch (pObject->dwObjectID) {
        case SNMP_DETAIL_COMMUNITY_NAME2:
          if (snmp.IsSetupGroup) ZEVO_SET_TEXT(pObject, snmp.cCommunityName2);
          break;
        case SNMP_DETAIL_TRAP_IP_COMMUNITY_NAME:
          if (pIP != nullptr && pIP->IsSetup) ZEVO_SET_TEXT(pObject, pIP->cCommunityName);
          break;
        case SNMP_DETAIL_TRAP_IP_ENABLE:
          if (pIP != nullptr && pIP->IsSetup) SetNumber(pObject, pIP->dwEnable);
          break;
        case SNMP_DETAIL_TRAP_IP_ADDRESS:
          // Name, enable and address of a row hang on the same IsSetup flag, so a row is written
          // with all of its objects present in the list or with none.
          if (pIP != nullptr && pIP->IsSetup) {
            SetOctets(pObject, pIP->bIPAddress, sizeof(pIP->bIPAddress));
          }
          break;
        case SNMP_DETAIL_TRAP_IP_COMMUNITY_NAME1:
          if (pIP1->IsSetup) ZEVO_SET_TEXT(pObject, pIP1->cCommunityName);
          break;
        case SNMP_DETAIL_TRAP_IP_COMMUNITY_NAME2:
          if (pIP2->IsSetup) ZEVO_SET_TEXT(pObject, pIP2->cCommunityName);
          break;
        case SNMP_DETAIL_TRAP_IP_ADDRESS1:
          if (pIP1->IsSetup) SetOctets(pObject, pIP1->bIPAddress, sizeof(pIP1->bIPAddress));
          break;
        case SNMP_DETAIL_TRAP_IP_ADDRESS2:
          if (pIP2->IsSetup) SetOctets(pObject, pIP2->bIPAddress, sizeof(pIP2->bIPAddress));
          break;
        case SNMP_DETAIL_TRAP_IP_ENABLE1:
          if (pIP1->IsSetup) SetNumber(pObject, pIP1->dwEnable);
          break;
        case SNMP_DETAIL_TRAP_IP_ENABLE2:
          if (pIP2->IsSetup) SetNumber(pObject, pIP2->dwEnable);
          break;
        case SNMP_DETAIL_TRAP_IPX_COMMUNITY_NAME:
          if (pIPX != nullptr && pIPX->IsSetup) ZEVO_SET_TEXT(pObject, pIPX->cCommunityName);
          break;
        case SNMP_DETAIL_TRAP_IPX_ENABLE:
          if (pIPX != nullptr && pIPX->IsSetup) SetNumber(pObject, pIPX->dwEnable);
          break;
        case SNMP_DETAIL_TRAP_IPX_ADDRESS:
          if (pIPX != nullptr && pIPX->IsSetup) {
            SetOctets(pObject, pIPX->bIPXAddress, sizeof(pIPX->bIPXAddress));
          }
          break;
        case SNMP_DETAIL_IPP_PRT_LOCATION:
          if (tcpip.IPP.IsSetupGroup) ZEVO_SET_TEXT(pObject, tcpip.IPP.cIppSettingPrtLocation);
          break;
        case SNMP_DETAIL_IPP_PORT_NAME:
          if (tcpip.IPP.IsSetupGroup) ZEVO_SET_TEXT(pObject, tcpip.IPP.cIppSettingPortName);
          break;
        case SNMP_DETAIL_ENABLE_SSDP:
          if (tcpip.UPnP.IsSetupGroup) {
            SetNumber(pObject, static_cast<DWORD>(tcpip.UPnP.bEnableSSDP));
          }
          break;
        case SNMP_DETAIL_SSDP_FRIENDLY_NAME:
          if (tcpip.UPnP.IsSetupGroup) ZEVO_SET_TEXT(pObject, tcpip.UPnP.cSsdpFriendlyName);
          break;
        case SNMP_DETAIL_RENDEZVOUS_ENABLE:
          // Besides the group flag this depends on the card: where IsAfterLANXRev('I') holds, the
          // object stays unmarked even if the group is set up.
          if (tcpip.Rendezvous.IsSetupGroup && !pDetailInfo->IsAfterLANXRev('I')) {
            SetNumber(pObject, static_cast<DWORD>(tcpip.Rendezvous.bKalRendezvousEnable));
          }
          break;
        case SNMP_DETAIL_TIME_DATE_AND_TIME:
          // The clock needs its own flag as well as the group's, so the time difference and time
          // server can be written without touching the clock.
          if (time.IsSetupGroup && time.IsSetupDateAndTime) {
            // The card's clock: now plus the span between the card's clock
            // and the computer's, broken down as the card's clock was read
            // (local time).
            const std::time_t tMoment = static_cast<std::time_t>(
                static_cast<int64_t>(std::time(nullptr)) + pDetailInfo->GetTimeSpan());
            const struct tm* pTime = std::localtime(&tMoment);
            // localtime returns null for a moment it cannot break down; the object then stays
            // unmarked and no clock value is written.
            if (pTime != nullptr) {
              // The octets are built in the detail tree's own bDateAndTime and copied from there,
              // so the tree keeps the value that was put in the object.
              EncodeDateAndTime(pTime, time.nTimeDifference, time.bDateAndTime);
              SetOctets(pObject, time.bDateAndTime, sizeof(time.bDateAndTime));
            }
          }
          break;
        case SNMP_DETAIL_TIME_DIFFERENCE:
          // The cast keeps a negative difference as two's complement: -210 becomes FF FF FF 2E.
          if (time.IsSetupGroup) SetNumber(pObject, static_cast<DWORD>(time.nTimeDifference));
          break;
        case SNMP_DETAIL_TIME_SERVER_ENABLE:
          if (time.IsSetupGroup) SetNumber(pObject, time.dwTimeServerEnable);
          break;
        case SNMP_DETAIL_TIME_SERVER_ADDRESS:
          if (time.IsSetupGroup) ZEVO_SET_TEXT(pObject, time.cTimeServerAddress);
          break;
        case SNMP_DETAIL_TIME_SERVER_INTERVAL:
          if (time.IsSetupGroup) SetNumber(pObject, time.dwTimeServerInterval);
          break;
        case SNMP_DETAIL_SYS_LOCATION:
          if (param.Information.Basic.Location.IsSetup) {
            ZEVO_SET_TEXT(pObject, param.Information.Basic.Location.cSysLocation);
          }
          break;
        default:  // never written
          break;
      }
    }
  } catch (...) {
    // An exception ends the walk but not the method: objects marked before it stay marked, and the
    // count below still includes them.
    ZEVO_TRACE("CSNMP::AddSetDetailPacket\texception %p\n", static_cast<void*>(pDetailInfo));
  }
  // Counted in a second pass, once all marks are set. With one IP trap row (name, enable, address)
  // and the location marked, four objects are marked but nCount is 3, as the trap community name
  // is left out.
  int nCount = 0;
  for (const _MIB_OBJECT* pObject : pDetailInfo->m_SNMPObjList) {
    if (pObject != nullptr && pObject->bSetMark && !IsTrapCommunity(pObject->dwObjectID)) {
      ++nCount;
    }
  }
  // The phase starts from the progress already reached, not from 0, and nCount is the number of
  // steps up to its end.
  pDetailInfo->SetProgressInfo(pDetailInfo->GetProgress(), kSetProgressEnd, nCount);
}

#undef ZEVO_SET_TEXT

}  // namespace ZEVOSDK
