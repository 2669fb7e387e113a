/*
 * Stores frames as raw pointers in a vector, with one owner for each packet at a time. AddPacket
 * builds a block and hands it to Append; a packet then leaves either freed, through
 * DeleteAllItems, or still alive, through Detach or DetachAll.
 */
#include <zevo/records/PacketList.h>

#include <cstring>
#include <new>

#include <zevo/runtime/Trace.h>

namespace ZEVOSDK {

CPacketList::CPacketList() = default;

CPacketList::~CPacketList() {
  DeleteAllItems();
  std::vector<_PACKET*>().swap(m_Packets);
}

BOOL CPacketList::AddPacket(const unsigned char* pData, int nLength) {
  // Checked before allocating, so the copy below cannot run past the block. A null pData with
  // length 0 passes and gives a zeroed packet with dwLength 0.
  if (nLength > PACKET_DATA_SIZE || nLength < 0 || (pData == nullptr && nLength > 0)) {
    return FALSE;
  }
  _PACKET* pPacket = new (std::nothrow) _PACKET;
  if (pPacket == nullptr) {
    ZEVO_TRACE("CPacketList::AddPacket\tmemory over flow\n");
    return FALSE;
  }
  std::memset(pPacket->bData, 0, sizeof(pPacket->bData));
  if (nLength > 0) {
    std::memcpy(pPacket->bData, pData, static_cast<size_t>(nLength));
  }
  pPacket->dwLength = static_cast<DWORD>(nLength);
  pPacket->bReply = 0;
  if (!Append(pPacket)) {
    ZEVO_TRACE("CPacketList::AddPacket\tmemory over flow\n");
    delete pPacket;
    return FALSE;
  }
  return TRUE;
}

BOOL CPacketList::Append(_PACKET* pPacket) {
  if (pPacket == nullptr) {
    return FALSE;
  }
  try {
    m_Packets.push_back(pPacket);
  } catch (...) {
    return FALSE;
  }
  return TRUE;
}

void CPacketList::DeleteAllItems() {
  ZEVO_TRACE("CPacketList::DeleteAllItems\n");
  for (_PACKET* pPacket : m_Packets) {
    delete pPacket;
  }
  m_Packets.clear();
}

_PACKET* CPacketList::Detach(int nIndex) {
  if (nIndex < 0 || nIndex >= GetCount()) {
    return nullptr;
  }
  _PACKET* pPacket = m_Packets[static_cast<size_t>(nIndex)];
  // Later packets move down one place: after Detach(1) on three packets, the former index 2 is
  // index 1. A loop that detaches while counting up must stay on the same index.
  m_Packets.erase(m_Packets.begin() + nIndex);
  return pPacket;
}

void CPacketList::DetachAll() { m_Packets.clear(); }

_PACKET* CPacketList::GetAt(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetCount()) {
    return nullptr;
  }
  return m_Packets[static_cast<size_t>(nIndex)];
}

}  // namespace ZEVOSDK
