// The read operations of CLANX and their builders: which LANX read requests
// a card is asked, decided from what its discovery reply announced (and,
// while GetDetail runs, from its replies).
//
// Every read request is a frame without data, of packet type 'Q' for a
// unicast record and 'P' otherwise, with the record's device number.
#include <cstring>

#include <zevo/lanx/LANX.h>
#include <zevo/records/AddrInfo.h>
#include <zevo/records/DetailInfo.h>
#include <zevo/records/PrinterInfo.h>
#include <zevo/records/ProbeInfo.h>
#include <zevo/runtime/Trace.h>

namespace ZEVOSDK {

namespace {

// The table walk in AddReadRows compares wCode alone with this value, so the 0xFF category and the
// null condition of an end row are never used, and a read code 0xFFFF could not be listed.
constexpr WORD kEndOfRows = 0xFFFF;

// A parameter ID packs category, code and field: 0x0000100C is category 0x00, code 0x0010, field
// 0x0C.
constexpr DWORD kParamSupportIP = 0x0000100C;  // NICSupportIP of 00-0010
constexpr DWORD kParamWireless = 0x00005001;   // PhysicalType of 00-0050
// The support-IP word of a card whose 00-0010 reply does not hold it.
constexpr WORD kDefaultSupportIP = 0x800F;

// Address query that asks for a card's MS network name (CAddrInfo).
constexpr int kResolveName = 3;

// The decision inputs.
bool Prot(const _LANX_CARD_FACTS& c, int nBit) { return (c.dwProtocol & (1u << nBit)) != 0; }
// Bits count from 0: Dev(c, 0) tests mask 0x1 and Dev(c, 4) tests mask 0x10.
bool Dev(const _LANX_CARD_FACTS& c, int nBit) { return (c.dwDevice & (1u << nBit)) != 0; }
// wWireless stays 0 until AddGetDetailWirelessInfoPacket sets it, so a row that tests it belongs
// in kGetDetailWirelessRows; in the other tables it would never apply.
bool Wl(const _LANX_CARD_FACTS& c, int nBit) { return (c.wWireless & (1u << nBit)) != 0; }

// Row order is the order in which requests are added. A unicast card with dwProtocol 0x9, dwDevice
// 0x3 and revision flags E and F set gets 00-0005, 00-0010, 00-0040 and 02-0000. The same card as
// a broadcast record gets 00-0010 and 02-0001.
const _LANX_READ_ROW kGetListRows[] = {
    {0x00, 0x0005, [](const _LANX_CARD_FACTS& c) { return c.fUnicast && c.fRevF; }},
    {0x00, 0x0010, [](const _LANX_CARD_FACTS& c) { return Prot(c, 0); }},
    {0x00, 0x0040, [](const _LANX_CARD_FACTS& c) { return Prot(c, 3) && c.fUnicast; }},
    {0x01, 0x0021, [](const _LANX_CARD_FACTS& c) { return Prot(c, 1) && Dev(c, 0) && c.fUnicast; }},
    {0x02, 0x0000, [](const _LANX_CARD_FACTS& c) { return Dev(c, 1) && c.fUnicast; }},
    {0x02, 0x0001, [](const _LANX_CARD_FACTS& c) { return Dev(c, 1) && !c.fUnicast && c.fRevF; }},
    {0x03, 0x0001, [](const _LANX_CARD_FACTS& c) { return Dev(c, 2) && c.fRevI; }},
    {0x04, 0x0000, [](const _LANX_CARD_FACTS& c) { return Dev(c, 3) && c.fRevG; }},
    {0x05, 0x0000, [](const _LANX_CARD_FACTS& c) { return Dev(c, 4) && c.fRevI; }},
    {0xFF, kEndOfRows, nullptr},
};

// AddReadRows calls the condition of a row without a null check, so an unconditional row needs a
// function that returns true.
bool Always(const _LANX_CARD_FACTS&) { return true; }
// Tests protocol bit 1, the same bit as NetWareDevU, and not bit 0, which gates 00-0010. Its rows
// 00-0020 to 00-0022 are the codes the settings write uses for NetWare.
bool Tcpip2U(const _LANX_CARD_FACTS& c) { return Prot(c, 1) && c.fUnicast; }
bool NetWareDevU(const _LANX_CARD_FACTS& c) { return Prot(c, 1) && Dev(c, 0) && c.fUnicast; }
bool AppleTalkDevU(const _LANX_CARD_FACTS& c) { return Prot(c, 2) && Dev(c, 0) && c.fUnicast; }

// The first round of GetDetail. The replies to 00-0010, 00-0041 and 00-0050 make
// AddGetDetailPacket ask for more, so dropping one of these rows also drops its follow-ups. Some
// rows exclude each other: 00-0006 needs physical type 0 and 00-0050 type 2; 00-0040 needs a
// unicast record and 00-0041 a broadcast one.
const _LANX_READ_ROW kGetDetailRows[] = {
    {0x00, 0x0000, Always},
    {0x00, 0x0006, [](const _LANX_CARD_FACTS& c) { return c.fRevG && c.bPhysicalType == 0; }},
    {0x00, 0x0010, [](const _LANX_CARD_FACTS& c) { return Prot(c, 0); }},
    {0x00, 0x0020, Tcpip2U},
    {0x00, 0x0021, Tcpip2U},
    {0x00, 0x0022, Tcpip2U},
    {0x00, 0x0030, [](const _LANX_CARD_FACTS& c) { return Prot(c, 2) && c.fUnicast; }},
    {0x00, 0x0040, [](const _LANX_CARD_FACTS& c) { return Prot(c, 3) && c.fUnicast; }},
    {0x00, 0x0041,
     [](const _LANX_CARD_FACTS& c) { return Prot(c, 3) && !c.fUnicast && c.fSupport0041; }},
    {0x00, 0x0050, [](const _LANX_CARD_FACTS& c) { return c.fRevE && c.bPhysicalType == 2; }},
    {0x01, 0x0000, [](const _LANX_CARD_FACTS& c) { return Dev(c, 0) && c.fUnicast; }},
    {0x01, 0x0001, [](const _LANX_CARD_FACTS& c) { return c.fRevE && Dev(c, 0); }},
    {0x01, 0x0021, NetWareDevU},
    {0x01, 0x0022, NetWareDevU},
    {0x01, 0x0030, AppleTalkDevU},
    {0x01, 0x0031, AppleTalkDevU},
    {0x01, 0x0032, AppleTalkDevU},
    {0x01, 0x0040, [](const _LANX_CARD_FACTS& c) { return Prot(c, 3) && Dev(c, 0) && c.fUnicast; }},
    {0x05, 0x0000, [](const _LANX_CARD_FACTS& c) { return Dev(c, 4); }},
    {0x05, 0x0010, [](const _LANX_CARD_FACTS& c) { return Dev(c, 4) && c.fUnicast; }},
    {0xFF, kEndOfRows, nullptr},
};

// True for a word of 0x0001, 0x0002 or 0x0003 alike; rows that need one particular bit call Wl
// themselves.
bool WirelessAny(const _LANX_CARD_FACTS& c) { return Wl(c, 0) || Wl(c, 1); }

// After the 00-0050 reply: the wireless survey of the card's radio.
const _LANX_READ_ROW kGetDetailWirelessRows[] = {
    {0x00, 0x0051, [](const _LANX_CARD_FACTS& c) { return c.fRevE && Wl(c, 0); }},
    {0x00, 0x0053, [](const _LANX_CARD_FACTS& c) { return c.fRevF && !c.fRevI && Wl(c, 0); }},
    {0x00, 0x0054, [](const _LANX_CARD_FACTS& c) { return c.fRevF && WirelessAny(c); }},
    {0x00, 0x0055, [](const _LANX_CARD_FACTS& c) { return c.fRevF && WirelessAny(c); }},
    {0x00, 0x0060, [](const _LANX_CARD_FACTS& c) { return c.fRevI && WirelessAny(c); }},
    {0x00, 0x0061, [](const _LANX_CARD_FACTS& c) { return c.fRevI && WirelessAny(c); }},
    {0x00, 0x0062, [](const _LANX_CARD_FACTS& c) { return c.fRevI && Wl(c, 1); }},
    {0x00, 0x0063, [](const _LANX_CARD_FACTS& c) { return c.fRevI && Wl(c, 1); }},
    {0x00, 0x0064, [](const _LANX_CARD_FACTS& c) { return c.fRevI && WirelessAny(c); }},
    {0xFF, kEndOfRows, nullptr},
};

// Here 00-0011 depends on unicast alone, while GetDetail asks for it only after the support-IP
// word of the 00-0010 reply shows bit 0x20.
const _LANX_READ_ROW kGetPrinterInfoRows[] = {
    {0x00, 0x0010, [](const _LANX_CARD_FACTS& c) { return Prot(c, 0); }},
    {0x00, 0x0011, [](const _LANX_CARD_FACTS& c) { return c.fUnicast != 0; }},
    {0x00, 0x0040, [](const _LANX_CARD_FACTS& c) { return Prot(c, 3) && c.fUnicast; }},
    {0xFF, kEndOfRows, nullptr},
};

// A 16-bit big-endian reply field of a stored reply (0 when it cannot be read).
WORD ReadWord(const _PACKET* pReply, DWORD dwParamID, BOOL* pfRead) {
  _PARAMETER param;
  *pfRead = CLANX::GetReplyParam(const_cast<_PACKET*>(pReply), dwParamID, &param);
  // param is not initialised, so it is converted only after a successful lookup. A returned 0 may
  // also be a stored 0; callers must test *pfRead to tell the two apart.
  return *pfRead ? static_cast<WORD>(CParamConvert::ParamToDWORD(&param)) : 0;
}

// The support-IP word of a 00-0010 reply; kDefaultSupportIP when the reply
// does not hold it.
WORD SupportIPOf(const _PACKET* pReply, const char* pszFunc) {
  BOOL fRead;
  WORD wSupportIP = ReadWord(pReply, kParamSupportIP, &fRead);
  if (!fRead) {
    ZEVO_TRACE("CLANX::%s\tcan't get support IP\n", pszFunc);
    // The default 0x800F has bits 0x20 and 0x40 clear, so a reply without the field leads to
    // neither the DDNS nor the Rendezvous requests, and GetDetail goes on instead of failing.
    return kDefaultSupportIP;
  }
  return wSupportIP;
}

}  // namespace

// ---- Operations ----------------------------------------------------------------

ZEVO_RESULT CLANX::GetList(ZEVO_ENGINE_CALLBACK pfnCallback, LONG_PTR lParam,
                           CProbeInfo* pProbeInfo) {
  ZEVO_TRACE("CLANX::GetList\n");
  // The builder takes no arguments: it reads the record from m_pProbeInfo and adds to
  // m_RequestList, so m_pProbeInfo must be set before it runs.
  return StartOperation("GetList", LANX_CALL_GETLIST, pfnCallback, lParam, pProbeInfo,
                        &CLANX::MakeGetListPacket);
}

ZEVO_RESULT CLANX::GetAddressInfo(ZEVO_ENGINE_CALLBACK pfnCallback, LONG_PTR lParam,
                                  CProbeInfo* pProbeInfo, CAddrInfo* pAddrInfo) {
  ZEVO_TRACE("CLANX::GetAddressInfo\n");
  // An engine that is not initialised says so first (StartOperation).
  if (m_pNetSubLoader != nullptr && m_pOption != nullptr && lParam == 0) {
    ZEVO_TRACE("CLANX::GetAddressInfo\tinvalid param(lParam)\n");
    return ZEVO_RESULT_PARAM_ERROR;
  }
  // Stored before StartOperation because the builder reads it from the member. Null is let through
  // here and refused by MakeGetAddressInfoPacket.
  m_pAddrInfo = pAddrInfo;
  return StartOperation("GetAddressInfo", LANX_CALL_GETADDRESSINFO, pfnCallback, lParam, pProbeInfo,
                        &CLANX::MakeGetAddressInfoPacket);
}

ZEVO_RESULT CLANX::GetPrinterInfo(ZEVO_ENGINE_CALLBACK pfnCallback, LONG_PTR lParam,
                                  CPrinterInfo* pPrinterInfo) {
  ZEVO_TRACE("CLANX::GetPrinterInfo\n");
  return StartOperation("GetPrinterInfo", LANX_CALL_GETPRINTERINFO, pfnCallback, lParam,
                        pPrinterInfo, &CLANX::MakeGetPrinterInfoPacket);
}

ZEVO_RESULT CLANX::GetDetail(ZEVO_ENGINE_CALLBACK pfnCallback, LONG_PTR lParam,
                             CDetailInfo* pDetailInfo) {
  ZEVO_TRACE("CLANX::GetDetail\n");
  return StartOperation("GetDetail", LANX_CALL_GETDETAIL, pfnCallback, lParam, pDetailInfo,
                        &CLANX::MakeGetDetailPacket);
}

ZEVO_RESULT CLANX::GetWirelessInfo(ZEVO_ENGINE_CALLBACK pfnCallback, LONG_PTR lParam,
                                   CDetailInfo* pDetailInfo) {
  ZEVO_TRACE("CLANX::GetWirelessInfo\n");
  return StartOperation("GetWirelessInfo", LANX_CALL_GETWIRELESSINFO, pfnCallback, lParam,
                        pDetailInfo, &CLANX::MakeGetWirelessInfoPacket);
}

ZEVO_RESULT CLANX::CheckUDPUnicast(ZEVO_ENGINE_CALLBACK pfnCallback, LONG_PTR lParam,
                                   CProbeInfo* pProbeInfo, const BYTE* pbIP4) {
  ZEVO_TRACE("CLANX::CheckUDPUnicast\n");
  // An engine without a loader or options skips these checks and the writes below, so that
  // StartOperation can report the missing initialisation first.
  if (m_pNetSubLoader != nullptr && m_pOption != nullptr) {
    if (pfnCallback == nullptr || pProbeInfo == nullptr || pbIP4 == nullptr) {
      ZEVO_TRACE("CLANX::CheckUDPUnicast\tinvalid param\n");
      return ZEVO_RESULT_PARAM_ERROR;
    }
    // The address is copied, so the caller's buffer is needed during this call only; it must hold
    // as many bytes as m_bUnicastCheckAddr.
    std::memcpy(m_bUnicastCheckAddr, pbIP4, sizeof(m_bUnicastCheckAddr));
    // Cleared before the request is made, so a result from an earlier check cannot be taken for
    // the answer to this one.
    pProbeInfo->SetUDPUnicast(0);
  }
  // A local object, gone when this method returns; the pointer to it is valid only while
  // StartOperation runs.
  CProtocolType udp;
  udp.SetProtocolType(PROTOCOL_UDP);
  return StartOperation("CheckUDPUnicast", LANX_CALL_CHECKUDPUNICAST, pfnCallback, lParam,
                        pProbeInfo, &CLANX::MakeCheckUDPUnicastPacket, &udp);
}

// ---- Builders --------------------------------------------------------------------

void CLANX::GetCardFacts(_LANX_CARD_FACTS* pCard) {
  // Fields not assigned below stay 0, wWireless among them; a caller that needs it must set it
  // after this call.
  std::memset(pCard, 0, sizeof(*pCard));
  pCard->fUnicast = m_pProbeInfo->IsUnicast() ? TRUE : FALSE;
  pCard->dwProtocol = static_cast<DWORD>(m_pProbeInfo->GetNICProtocol());
  pCard->bPhysicalType = m_pProbeInfo->GetNICPhysicalType();
  pCard->dwDevice = static_cast<DWORD>(m_pProbeInfo->GetSupportDevice());
  pCard->fSupport0041 = m_pProbeInfo->IsSupport0041() ? TRUE : FALSE;
  // The flags are separate thresholds, so a range needs two of them: fRevF && !fRevI means from F
  // up to, but not including, I.
  pCard->fRevE = m_pProbeInfo->IsAfterLANXRev('E');
  pCard->fRevF = m_pProbeInfo->IsAfterLANXRev('F');
  pCard->fRevG = m_pProbeInfo->IsAfterLANXRev('G');
  pCard->fRevI = m_pProbeInfo->IsAfterLANXRev('I');
}

BOOL CLANX::AddReadRequest(const char* pszFunc, BYTE bCategory, WORD wCode, BYTE bPacketType) {
  // 0 means the record decides. A caller passes a letter when the type must not depend on the
  // record, as the unicast check does with 'Q'.
  if (bPacketType == 0) {
    bPacketType = m_pProbeInfo->IsUnicast() ? 'Q' : 'P';
  }
  BYTE frame[PACKET_DATA_SIZE];
  int nLength = MakePacket(frame, bPacketType, bCategory, m_pProbeInfo->GetDeviceNumber(), wCode, 0,
                           nullptr, 0);
  // A length of 0 or less means the frame was not built; it is tested first, so such a frame never
  // reaches the list.
  if (nLength <= 0 || !m_RequestList.AddPacket(frame, nLength)) {
    ZEVO_TRACE("CLANX::%s\tcan't create packet\n", pszFunc);
    return FALSE;
  }
  ZEVO_TRACE("CLANX::%s\trequest %02X-%04X\n", pszFunc, (unsigned int)bCategory,
             (unsigned int)wCode);
  return TRUE;
}

ZEVO_RESULT CLANX::AddReadRows(const char* pszFunc, const _LANX_READ_ROW* pRows,
                               const _LANX_CARD_FACTS& card) {
  // The end test must come before the condition is called, since the end row has a null pfnWhen.
  for (const _LANX_READ_ROW* pRow = pRows; pRow->wCode != kEndOfRows; ++pRow) {
    // Stops at the first request that cannot be added; the ones added before it are not taken back
    // here.
    if (pRow->pfnWhen(card) && !AddReadRequest(pszFunc, pRow->bCategory, pRow->wCode)) {
      return ZEVO_RESULT_RESOURCE_ERROR;
    }
  }
  // DONE means that nothing failed, not that something was added: a broadcast card with no
  // protocol or device bits gets no request from kGetListRows.
  return ZEVO_RESULT_DONE;
}

ZEVO_RESULT CLANX::MakeGetListPacket() {
  ZEVO_TRACE("CLANX::MakeGetListPacket\n");
  _LANX_CARD_FACTS card;
  GetCardFacts(&card);
  return AddReadRows("MakeGetListPacket", kGetListRows, card);
}

ZEVO_RESULT CLANX::MakeGetDetailPacket() {
  ZEVO_TRACE("CLANX::MakeGetDetailPacket\n");
  _LANX_CARD_FACTS card;
  GetCardFacts(&card);
  // The Always row puts 00-0000 first, so a successful build holds at least one request whatever
  // the card announced.
  return AddReadRows("MakeGetDetailPacket", kGetDetailRows, card);
}

ZEVO_RESULT CLANX::MakeGetPrinterInfoPacket() {
  ZEVO_TRACE("CLANX::MakeGetPrinterInfoPacket\n");
  _LANX_CARD_FACTS card;
  GetCardFacts(&card);
  return AddReadRows("MakeGetPrinterInfoPacket", kGetPrinterInfoRows, card);
}

ZEVO_RESULT CLANX::MakeGetWirelessInfoPacket() {
  ZEVO_TRACE("CLANX::MakeGetWirelessInfoPacket\n");
  // Only a card whose wireless reply is stored has a survey to read.
  _PARAMETER param;
  // Only the presence of the field counts; its value is not looked at, so the wireless bits do not
  // decide which survey is read.
  if (!m_pProbeInfo->GetReplyParam(kParamWireless, &param)) {
    ZEVO_TRACE("CLANX::MakeGetWirelessInfoPacket\tcan't get reply param\n");
    return ZEVO_RESULT_FAILED;
  }
  const BOOL fRevF = m_pProbeInfo->IsAfterLANXRev('F');
  const BOOL fRevI = m_pProbeInfo->IsAfterLANXRev('I');
  if (fRevF && !fRevI && !AddReadRequest("MakeGetWirelessInfoPacket", 0x00, 0x0053)) {
    return ZEVO_RESULT_RESOURCE_ERROR;
  }
  if (fRevI && !AddReadRequest("MakeGetWirelessInfoPacket", 0x00, 0x0061)) {
    return ZEVO_RESULT_RESOURCE_ERROR;
  }
  return ZEVO_RESULT_DONE;
}

ZEVO_RESULT CLANX::MakeCheckUDPUnicastPacket() {
  ZEVO_TRACE("CLANX::MakeCheckUDPUnicastPacket\n");
  // 'Q' is forced because the request has to go out as unicast even when the record is not marked
  // unicast; finding that out is the purpose of the check.
  return AddReadRequest("MakeCheckUDPUnicastPacket", 0x00, 0x0000, 'Q')
             ? ZEVO_RESULT_DONE
             : ZEVO_RESULT_RESOURCE_ERROR;
}

ZEVO_RESULT CLANX::MakeGetAddressInfoPacket() {
  ZEVO_TRACE("CLANX::MakeGetAddressInfoPacket\n");
  if (m_pProbeInfo == nullptr) {
    ZEVO_TRACE("CLANX::MakeGetAddressInfoPacket\tm_pProbeInfo is NULL\n");
    return ZEVO_RESULT_PARAM_ERROR;
  }
  if (m_pAddrInfo == nullptr) {
    ZEVO_TRACE("CLANX::MakeGetAddressInfoPacket\tm_pAddrInfo is NULL\n");
    return ZEVO_RESULT_PARAM_ERROR;
  }
  // Only the MS network name needs a request; the other addresses are in
  // the discovery reply.
  if (static_cast<int>(m_pAddrInfo->GetResolutionType()) == kResolveName &&
      (m_pProbeInfo->GetNICProtocol() & 0x8) != 0 && m_pProbeInfo->IsUnicast() &&
      !AddReadRequest("MakeGetAddressInfoPacket", 0x00, 0x0040, 'Q')) {
    // Reached only when a request was wanted and could not be added: AddReadRequest stands last in
    // the && chain and is not called unless the tests before it hold.
    return ZEVO_RESULT_RESOURCE_ERROR;
  }
  // Also the result when no request was needed, for example for another resolution type or a
  // broadcast record.
  return ZEVO_RESULT_DONE;
}

// ---- Follow-up requests of GetDetail ------------------------------------------

ZEVO_RESULT CLANX::AddGetDetailPacket() {
  ZEVO_TRACE("CLANX::AddGetDetailPacket\n");
  // The entry at m_nCurrentIndex is read as the reply just received, so the index must still point
  // at it when this method is called.
  const _PACKET* pReply = m_RequestList.GetAt(m_nCurrentIndex);
  if (pReply == nullptr) {
    ZEVO_TRACE("CLANX::AddGetDetailPacket\tcan't find reply packet\n");
    return ZEVO_RESULT_FAILED;
  }
  // Byte 6 is the category. This test must precede the switch: the GetDetail table also asks
  // 05-0010, whose reply carries code 0x0010 and would otherwise be searched for a support-IP
  // word.
  if (pReply->bData[6] != 0x00) {
    return ZEVO_RESULT_DONE;
  }
  // The code is big-endian: bytes 00 50 give 0x0050.
  const WORD wCode = static_cast<WORD>((pReply->bData[8] << 8) | pReply->bData[9]);
  ZEVO_RESULT result = ZEVO_RESULT_DONE;
  switch (wCode) {
    case 0x0010:
      result = AddGetDetailDDNSPacket(pReply);
      if (result == ZEVO_RESULT_DONE) {
        result = AddGetDetailRendezvousPacket(pReply);
      }
      break;
    case 0x0041:
      result = AddGetDetailNetBEUIPacket(pReply);
      break;
    case 0x0050:
      result = AddGetDetailWirelessInfoPacket(pReply);
      break;
    // Replies to the follow-ups themselves end here or at the category test, as none of them is
    // 00-0010, 00-0041 or 00-0050. The chain is therefore one level deep and cannot feed itself.
    default:
      break;
  }
  return result;
}

ZEVO_RESULT CLANX::AddGetDetailDDNSPacket(const _PACKET* pReply) {
  ZEVO_TRACE("CLANX::AddGetDetailDDNSPacket\n");
  if (pReply == nullptr) {
    ZEVO_TRACE("CLANX::AddGetDetailDDNSPacket\tcan't find reply packet\n");
    return ZEVO_RESULT_FAILED;
  }
  const WORD wSupportIP = SupportIPOf(pReply, "AddGetDetailDDNSPacket");
  if ((wSupportIP & 0x20) != 0 && m_pProbeInfo->IsUnicast()) {
    if (!AddReadRequest("AddGetDetailDDNSPacket", 0x00, 0x0011)) {
      return ZEVO_RESULT_RESOURCE_ERROR;
    }
    // 00-0012 is nested under bit 0x20 and unicast, so a card from revision G without that bit is
    // asked neither code.
    if (m_pProbeInfo->IsAfterLANXRev('G') &&
        !AddReadRequest("AddGetDetailDDNSPacket", 0x00, 0x0012)) {
      return ZEVO_RESULT_RESOURCE_ERROR;
    }
  }
  return ZEVO_RESULT_DONE;
}

ZEVO_RESULT CLANX::AddGetDetailRendezvousPacket(const _PACKET* pReply) {
  ZEVO_TRACE("CLANX::AddGetDetailRendezvousPacket\n");
  if (pReply == nullptr) {
    ZEVO_TRACE("CLANX::AddGetDetailRendezvousPacket\tcan't find reply packet\n");
    return ZEVO_RESULT_FAILED;
  }
  const WORD wSupportIP = SupportIPOf(pReply, "AddGetDetailRendezvousPacket");
  if (m_pProbeInfo->IsAfterLANXRev('I') && (wSupportIP & 0x40) != 0) {
    for (WORD wCode : {WORD(0x0013), WORD(0x0014), WORD(0x0015)}) {
      if (!AddReadRequest("AddGetDetailRendezvousPacket", 0x00, wCode)) {
        return ZEVO_RESULT_RESOURCE_ERROR;
      }
    }
  }
  return ZEVO_RESULT_DONE;
}

// The reply is only checked for null and its fields are not read; the decision rests on the
// record: protocol bit 3, device bit 0 and not unicast.
ZEVO_RESULT CLANX::AddGetDetailNetBEUIPacket(const _PACKET* pReply) {
  ZEVO_TRACE("CLANX::AddGetDetailNetBEUIPacket\n");
  if (pReply == nullptr) {
    ZEVO_TRACE("CLANX::AddGetDetailNetBEUIPacket\tcan't find reply packet\n");
    return ZEVO_RESULT_FAILED;
  }
  // The printer's MS network name, asked by broadcast like 00-0041 itself.
  if ((m_pProbeInfo->GetNICProtocol() & 0x8) != 0 &&
      (m_pProbeInfo->GetSupportDevice() & 0x1) != 0 && !m_pProbeInfo->IsUnicast() &&
      !AddReadRequest("AddGetDetailNetBEUIPacket", 0x01, 0x0041, 'P')) {
    return ZEVO_RESULT_RESOURCE_ERROR;
  }
  return ZEVO_RESULT_DONE;
}

ZEVO_RESULT CLANX::AddGetDetailWirelessInfoPacket(const _PACKET* pReply) {
  ZEVO_TRACE("CLANX::AddGetDetailWirelessInfoPacket\n");
  if (pReply == nullptr) {
    ZEVO_TRACE("CLANX::AddGetDetailWirelessInfoPacket\tcan't find reply packet\n");
    return ZEVO_RESULT_FAILED;
  }
  BOOL fRead;
  WORD wWireless = ReadWord(pReply, kParamWireless, &fRead);
  if (!fRead) {
    ZEVO_TRACE("CLANX::AddGetDetailWirelessInfoPacket\tcan't get reply param\n");
    // There is no default as for the support-IP word: without the wireless word the rows cannot be
    // chosen, so the step fails.
    return ZEVO_RESULT_FAILED;
  }
  _LANX_CARD_FACTS card;
  GetCardFacts(&card);
  // Must follow GetCardFacts, which clears the whole struct. With all revision flags set, a word
  // of 0x0002 selects 00-0054, 00-0055 and 00-0060 to 00-0064; 00-0051 needs bit 0, and 00-0053
  // also needs a revision before I.
  card.wWireless = wWireless;
  return AddReadRows("AddGetDetailWirelessInfoPacket", kGetDetailWirelessRows, card);
}

}  // namespace ZEVOSDK
