/*
 * Fills one detail record from the fuzz bytes, then checks that decoding it depends on nothing but
 * what was stored. A fixed probe reply goes in first, so the card has a revision even when the
 * input is empty. The loop then adds raw frames and SNMP objects in input order, and the decoded
 * parameter trees are compared byte for byte.
 */
#include "fuzz/DetailDecodeFuzz.h"

#include <cstring>
#include <memory>

#include <zevo/records/DetailInfo.h>
#include <zevo/records/PacketList.h>
#include <zevo/snmp/MIBObjList.h>
#include <zevo/util/ProtocolType.h>
#include "fuzz/FuzzInput.h"

namespace zevofuzz {

namespace {

using ZEVOSDK::_MIB_OBJECT;
using ZEVOSDK::_PACKET;
using ZEVOSDK::CDetailInfo;
using ZEVOSDK::CProbeInfo;
using ZEVOSDK::CProtocolType;
using ZEVOSDK::DETAIL_PARAM;

// The revision characters cards report: 'E', then the digits '1' to '7'.
const char kRevisions[8] = {'E', '1', '2', '3', '4', '5', '6', '7'};

// The probe reply that carries the card's revision (data: 62 bytes, the
// revision at data offset 54).
void AddProbeReply(CDetailInfo* pDetail, char cRevision) {
  std::unique_ptr<_PACKET> p(new _PACKET);
  std::memset(p.get(), 0, sizeof(_PACKET));
  const unsigned char header[14] = {'K', 'A', 'L', 'D', 'O', 'q', 0, 1, 0, 0, 0, 0, 0, 62};
  std::memcpy(p->bData, header, sizeof(header));
  p->bData[14 + 54] = static_cast<unsigned char>(cRevision);
  p->dwLength = 14 + 62;
  p->bReply = 1;
  // A true result means the record has taken the packet over; on false the unique_ptr still owns
  // it and frees it.
  if (pDetail->AddPacket(p.get())) p.release();
}

}  // namespace

bool FuzzDetailDecode(const uint8_t* pData, size_t nSize) {
  FuzzInput in(pData, nSize);
  uint8_t bCard = 0;
  in.Byte(&bCard);
  CProtocolType udp;
  udp.SetProtocolType(ZEVOSDK::PROTOCOL_UDP);
  unsigned char mac[6] = {0x00, 0x00, 0x48, 0x1A, 0x2B, 0x3C};
  CProbeInfo probe(nullptr, &udp, nullptr, mac, (bCard & 0x80) ? 1 : 0, 1, 0);
  CDetailInfo detail(&probe);
  // A first byte of 0x85, for example, gives a unicast card of revision '5'.
  AddProbeReply(&detail, kRevisions[bCard & 0x07]);

  uint8_t bKind;
  while (in.Byte(&bKind)) {
    if ((bKind & 1) == 0) {
      size_t n = 0;
      const uint8_t* p = nullptr;
      if (!in.Word(&n)) break;
      // The length is cut twice, to the packet's size and to what the input still holds. The
      // excess is not skipped: of a stated 768 bytes 512 are stored, and the next byte is read as
      // a new kind byte.
      n = in.Take(n > ZEVOSDK::PACKET_DATA_SIZE ? ZEVOSDK::PACKET_DATA_SIZE : n, &p);
      std::unique_ptr<_PACKET> pPacket(new _PACKET);
      // Clears the bytes past n, so that stale heap contents cannot make decoding differ between
      // runs.
      std::memset(pPacket.get(), 0, sizeof(_PACKET));
      std::memcpy(pPacket->bData, p, n);
      pPacket->dwLength = static_cast<DWORD>(n);
      pPacket->bReply = 1;
      if (detail.AddPacket(pPacket.get())) pPacket.release();
    } else {
      uint8_t bID = 0, bIndex = 0;
      size_t n = 0;
      const uint8_t* p = nullptr;
      if (!in.Byte(&bID) || !in.Byte(&bIndex) || !in.Word(&n)) break;
      n = in.Take(n > ZEVOSDK::MIB_OBJECT_DATA_SIZE ? ZEVOSDK::MIB_OBJECT_DATA_SIZE : n, &p);
      std::unique_ptr<_MIB_OBJECT> pObject(new _MIB_OBJECT);
      std::memset(pObject.get(), 0, sizeof(_MIB_OBJECT));
      pObject->dwObjectID = bID;
      pObject->dwTableIndex = bIndex;
      std::memcpy(pObject->bValue, p, n);
      pObject->dwValueLength = static_cast<DWORD>(n);
      if (detail.m_SNMPObjList.Append(pObject.get())) pObject.release();
    }
  }

  detail.PacketToParam();
  std::unique_ptr<DETAIL_PARAM> pFirst(new DETAIL_PARAM);
  std::memcpy(pFirst.get(), &detail.m_Param, sizeof(DETAIL_PARAM));
  // The second pass starts from the tree the first one filled, so a decoder that appends or counts
  // on top of old values shows up as a difference.
  detail.PacketToParam();
  bool fSame = std::memcmp(pFirst.get(), &detail.m_Param, sizeof(DETAIL_PARAM)) == 0 &&
               std::memcmp(&detail.m_OrgParam, &detail.m_Param, sizeof(DETAIL_PARAM)) == 0;
  detail.PacketToParamWireless();
  fSame = fSame && std::memcmp(&pFirst->Information.Wireless, &detail.m_Param.Information.Wireless,
                               sizeof(pFirst->Information.Wireless)) == 0;
  return fSame;
}

}  // namespace zevofuzz
