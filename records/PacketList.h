// _PACKET and CPacketList: stored frames and the ordered, owning list of them.
//
// A _PACKET is one frame of at most PACKET_DATA_SIZE bytes in a fixed block,
// whatever the frame's length, so every frame fits without a second
// allocation. It is a plain heap block (no constructor) released with delete.
// A stored packet is known by two values of its own LANX header: the
// category (bData[6]) and the request code (bData[8..9], big-endian).
//
// CPacketList holds _PACKET pointers in insertion order; duplicates are
// allowed, the list never replaces a packet. Whoever holds a packet in a
// list owns it: the list frees every packet it holds when it is emptied with
// DeleteAllItems or destroyed. Pointers returned by GetAt stay valid until
// the packet is removed from the list or the list is emptied.
//
// No lock: a list belongs to one engine or one record and is used on the
// thread that owns it.
#ifndef ZEVO_RECORDS_PACKETLIST_H
#define ZEVO_RECORDS_PACKETLIST_H

#include <vector>

#include <zevo/ZevoExport.h>
#include <zevo/ZevoTypes.h>

namespace ZEVOSDK {

// Size of the frame block of every packet.
constexpr int PACKET_DATA_SIZE = 512;

struct _PACKET {
  unsigned char bData[PACKET_DATA_SIZE];  // the frame, from its header on
  DWORD dwLength;                         // valid bytes in bData, 0 to 512
  BOOL bReply;  // nonzero: the frame is a complete reply the readers may parse
};

class ZEVOAPI_EXPORT CPacketList {
 public:
  CPacketList();
  virtual ~CPacketList();
  CPacketList(const CPacketList&) = delete;
  CPacketList& operator=(const CPacketList&) = delete;

  // Appends a new packet holding a copy of nLength bytes of pData, the rest
  // of the block cleared, dwLength = nLength, bReply = 0. FALSE, with the
  // list unchanged, when nLength is above 512 or negative, when pData is
  // null with a nonzero nLength, or when memory runs out.
  BOOL AddPacket(const unsigned char* pData, int nLength);

  // Appends pPacket and takes ownership of it. FALSE when pPacket is null or
  // the list cannot grow; the caller then keeps the packet.
  BOOL Append(_PACKET* pPacket);

  // Frees every packet and empties the list.
  void DeleteAllItems();

  // Removes the packet at nIndex from the list without freeing it; its
  // ownership passes to the caller. Null when nIndex is out of range.
  _PACKET* Detach(int nIndex);

  // Empties the list without freeing the packets, for a caller that has
  // handed every packet on to a new owner.
  void DetachAll();

  int GetCount() const { return static_cast<int>(m_Packets.size()); }
  // The packet at nIndex, or null when nIndex is out of range.
  _PACKET* GetAt(int nIndex) const;

  std::vector<_PACKET*>::const_iterator begin() const { return m_Packets.begin(); }
  std::vector<_PACKET*>::const_iterator end() const { return m_Packets.end(); }

 private:
  std::vector<_PACKET*> m_Packets;
};

}  // namespace ZEVOSDK

#endif  // ZEVO_RECORDS_PACKETLIST_H
