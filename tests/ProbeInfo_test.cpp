/*
 * Tests the probe record by itself, without a network: what the constructor sets, how the getters
 * read a stored probe reply, how packets are kept, and what a replica duplicates. Most tests build
 * a Record, which stores one made-up frame, and then call the members through ProbeInfoView. The
 * reply getters look up the 00-0000 packet each time they are called, so what they answer depends
 * on what was added before. Packets and SNMP objects are allocated with new and pass to the
 * record's lists; a packet taken out again belongs to the test.
 */
#include <zevo/records/ProbeInfo.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ProbeInfoView.h"
#include "ProbeReplyFrames.h"

using namespace ZEVOSDK;
using namespace zevotest;

namespace {

// Fills every byte alike, so that checking the first and the last byte shows whether the whole
// address was copied.
_NODEADDR Address(BYTE bFill) {
  _NODEADDR addr;
  std::memset(&addr, bFill, sizeof(addr));
  return addr;
}

CProtocolType Type(DWORD dwType) {
  CProtocolType type;
  type.SetProtocolType(dwType);
  return type;
}

// A discovered record (flags 1, 1, 0) of a UDP card holding frame f as its
// probe reply.
struct Record {
  // The type member is declared before pInfo, so it is ready when the record is made and is
  // destroyed after it. The address may be a local, because the record copies it. The const_cast
  // is there because the constructor takes a plain BYTE pointer.
  explicit Record(const Bytes& f, const BYTE* pMAC = kMAC) : type(Type(PROTOCOL_UDP)) {
    _NODEADDR addr = Address(0x11);
    pInfo.reset(new ProbeInfoView(nullptr, &type, &addr, const_cast<BYTE*>(pMAC), 1, 1, 0));
    // An empty frame means a record with no packet at all, which is not the same as a reply
    // without data.
    if (!f.empty()) pInfo->AddPacket(ReplyPacket(f));
  }
  CProtocolType type;
  std::unique_ptr<ProbeInfoView> pInfo;
};

// A packet of request category-code with one marker byte in its data.
_PACKET* KeyPacket(BYTE bCategory, WORD wCode, BYTE bMarker) {
  // The marker lands at bData[14], right behind the 14 header bytes, and tells packets with the
  // same key apart. The caller has to pass the packet on to a list or delete it.
  return ReplyPacket(Frame('q', bCategory, wCode, 0, Bytes{bMarker}));
}

}  // namespace

TEST(ProbeInfo, ConstructorFlagsAndAddress) {
  struct Case {
    const char* pszName;
    bool fType;
    DWORD dwType;
    int bUnicast;
    BOOL bUDPUnicast;
  };
  // UDP unicast needs both the UDP type and the unicast flag; a USB card with the flag set still
  // answers FALSE.
  const Case cases[] = {
      {"UDP, unicast", true, PROTOCOL_UDP, 1, TRUE},
      {"UDP, broadcast only", true, PROTOCOL_UDP, 0, FALSE},
      {"USB, unicast", true, PROTOCOL_USB, 1, FALSE},
      {"no protocol type", false, 0, 1, FALSE},
  };
  for (const Case& c : cases) {
    CProtocolType type = Type(c.dwType);
    _NODEADDR addr = Address(0x42);
    BYTE mac[6] = {0x00, 0x00, 0x48, 0x1A, 0x2B, 0x3C};
    // A made-up pointer value that the test compares and does not call through.
    INetSub* pNetSub = reinterpret_cast<INetSub*>(0x1000);
    ProbeInfoView info(pNetSub, c.fType ? &type : nullptr, &addr, mac, c.bUnicast, 1, 0);
    mac[0] = 0xFF;  // the record keeps its own copy
    addr.bData[0] = 0;
    EXPECT_EQ(info.IsUnicast(), c.bUnicast) << c.pszName;
    EXPECT_EQ(info.IsUDPUnicast(), c.bUDPUnicast) << c.pszName;
    EXPECT_TRUE(info.IsSupport0041()) << c.pszName;
    EXPECT_FALSE(info.IsSupportMIB()) << c.pszName;
    EXPECT_FALSE(info.IsEncrypt()) << c.pszName;
    // Without a type argument the getter still returns an object, whose value is 0.
    EXPECT_EQ(info.GetProtocolType()->GetProtocolType(), c.dwType) << c.pszName;
    EXPECT_EQ(info.GetNodeAddress()->bData[0], 0x42) << c.pszName;
    EXPECT_EQ(info.GetNodeAddress()->bData[NODEADDR_SIZE - 1], 0x42) << c.pszName;
    EXPECT_STREQ(info.GetMACAddress(), "0000481A2B3C") << c.pszName;
    EXPECT_EQ(std::memcmp(info.GetMACAddressOctet(), kMAC, 6), 0) << c.pszName;
    EXPECT_EQ(info.m_pNetSub, pNetSub) << c.pszName;
    EXPECT_FALSE(info.m_bReplica) << c.pszName;
    EXPECT_EQ(info.m_PacketList.GetCount(), 0) << c.pszName;
  }
}

TEST(ProbeInfo, FlagAccessors) {
  Record r(Bytes{});
  ProbeInfoView& info = *r.pInfo;
  // Clears both unicast flags at once, while SetUnicast below restores only the general one.
  info.SetBroadcast();
  EXPECT_FALSE(info.IsUnicast());
  EXPECT_FALSE(info.IsUDPUnicast());
  info.SetUnicast();
  EXPECT_TRUE(info.IsUnicast());
  EXPECT_FALSE(info.IsUDPUnicast());  // only SetUDPUnicast brings it back
  info.SetUDPUnicast(1);
  EXPECT_TRUE(info.IsUDPUnicast());
  info.SetNotSupport0041();
  EXPECT_FALSE(info.IsSupport0041());
  info.SetSupportMIB();
  EXPECT_TRUE(info.IsSupportMIB());
  info.SetEncrypt(1);
  EXPECT_TRUE(info.IsEncrypt());
  _NODEADDR addr = Address(0x77);
  info.SetNodeAddress(&addr);
  EXPECT_EQ(info.GetNodeAddress()->bData[NODEADDR_SIZE - 1], 0x77);
  // A null address is ignored, so the one set before must still be there.
  info.SetNodeAddress(nullptr);
  EXPECT_EQ(info.GetNodeAddress()->bData[0], 0x77);
}

// Every probe-reply getter on records built from reply frames, with the
// neutral values where the reply or the value is missing.
TEST(ProbeInfo, ProbeReplyGetters) {
  // The values the getters must return for one case. A reply that is missing or too short gives
  // zeros, except that GetSupportDevice falls back to the bits 3.
  struct Expect {
    const char* pszName;  // null: GetNICName answers null
    DWORD dwNICType;
    WORD wVersionH, wVersionF;
    DWORD dwProtocol, dwEnable;
    BYTE bLANX, bPhysical, bEncMode, bEncType;
    DWORD dwSupport;
    BYTE bDevice;
    BOOL fExtended;
  };
  struct Case {
    const char* pszCase;
    CardReply card;
    bool fStored;  // a probe reply is stored
    bool fReply;   // it is marked as a reply
    Expect expect;
  };
  // The cards below are copies that differ from their base in a field or two, so a failing case
  // points to the field concerned.
  CardReply full;
  full.name = "KA-NIC-SN";
  full.lanxVersion = '3';
  full.physicalType = 2;
  full.encryptionMode = 1;
  full.encryptionType = 1;
  full.supportDevice = 0x0000000A;
  full.deviceNumber = 5;
  CardReply longName = full;
  longName.name = std::string(32, 'N');
  CardReply noSupport;  // no value: the default bits
  noSupport.supportDevice = 0;
  // A name that starts with "VX-T", in upper or lower case, adds bit 4 to the support bits. Here
  // the default 3 becomes 7.
  CardReply pos = noSupport;  // a POS printer known by its name alone
  pos.name = "vx-t4711";
  CardReply posWithBits = full;
  posWithBits.name = "VX-T1000";
  // The name adds to the reported bits and does not replace them: 0x8 with bit 4 gives 0xC.
  posWithBits.supportDevice = 0x8;
  CardReply nearPos = full;
  // Without the "T" the name does not match, and the reported 0xA stays as it is.
  nearPos.name = "VX-1000";
  CardReply oldCard;  // too short for the revision field and after
  // At 54 bytes the name, type, version and protocol fields are still present, but the revision
  // and the fields after it read as 0.
  oldCard.dataLength = 54;
  CardReply shortPos = oldCard;
  shortPos.name = "Vx-T";
  CardReply noRevision;
  // A full-length reply with revision 0 does not count as extended, although its physical type is
  // still read.
  noRevision.lanxVersion = 0;
  CardReply headerOnly;
  headerOnly.dataLength = 0;
  // The device number is read even when the reply has no data, so it does not depend on the data
  // length.
  headerOnly.deviceNumber = 9;
  const Case cases[] = {
      {"full reply",
       full,
       true,
       true,
       {"KA-NIC-SN", 0x00010203, 0x0102, 0x0304, 0xF, 0xB, '3', 2, 1, 1, 0xA, 5, TRUE}},
      {"32-character name",
       longName,
       true,
       true,
       {"NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN", 0x00010203, 0x0102, 0x0304, 0xF, 0xB, '3', 2, 1, 1, 0xA,
        5, TRUE}},
      {"support device 0",
       noSupport,
       true,
       true,
       {"KA-NIC", 0x00010203, 0x0102, 0x0304, 0xF, 0xB, 'E', 1, 0, 0, 3, 1, TRUE}},
      {"POS name in lower case",
       pos,
       true,
       true,
       {"vx-t4711", 0x00010203, 0x0102, 0x0304, 0xF, 0xB, 'E', 1, 0, 0, 7, 1, TRUE}},
      {"POS name and category-4 bit",
       posWithBits,
       true,
       true,
       {"VX-T1000", 0x00010203, 0x0102, 0x0304, 0xF, 0xB, '3', 2, 1, 1, 0xC, 5, TRUE}},
      {"name close to POS",
       nearPos,
       true,
       true,
       {"VX-1000", 0x00010203, 0x0102, 0x0304, 0xF, 0xB, '3', 2, 1, 1, 0xA, 5, TRUE}},
      {"reply without revision field",
       oldCard,
       true,
       true,
       {"KA-NIC", 0x00010203, 0x0102, 0x0304, 0xF, 0xB, 0, 0, 0, 0, 3, 1, FALSE}},
      {"short reply, POS name",
       shortPos,
       true,
       true,
       {"Vx-T", 0x00010203, 0x0102, 0x0304, 0xF, 0xB, 0, 0, 0, 0, 7, 1, FALSE}},
      {"revision byte 0",
       noRevision,
       true,
       true,
       {"KA-NIC", 0x00010203, 0x0102, 0x0304, 0xF, 0xB, 0, 1, 0, 0, 3, 1, FALSE}},
      {"header only", headerOnly, true, true, {"", 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 9, FALSE}},
      {"stored but not marked as reply",
       full,
       true,
       false,
       {"", 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 5, FALSE}},
      {"no probe reply", full, false, true, {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, FALSE}},
  };
  for (const Case& c : cases) {
    Record r(Bytes{});
    ProbeInfoView& info = *r.pInfo;
    // Stored first, so a getter that took the first packet and ignored the key would fail.
    info.AddPacket(KeyPacket(0, 0x0010, 1));  // other replies are not read
    if (c.fStored) {
      _PACKET* p = ReplyPacket(ProbeReply(c.card));
      // A probe packet not marked as a reply yields neutral values, yet GetDeviceNumber still
      // reads its 5.
      p->bReply = c.fReply ? 1 : 0;
      info.AddPacket(p);
    }
    const Expect& e = c.expect;
    const char* pszName = info.GetNICName();
    // Null means that no probe packet is stored. One that is stored but unusable gives an empty
    // name.
    if (e.pszName == nullptr) {
      EXPECT_EQ(pszName, nullptr) << c.pszCase;
    } else {
      ASSERT_NE(pszName, nullptr) << c.pszCase;
      EXPECT_STREQ(pszName, e.pszName) << c.pszCase;
    }
    EXPECT_EQ(info.GetNICTYPE(), e.dwNICType) << c.pszCase;
    EXPECT_EQ(info.GetNICVersionH(), e.wVersionH) << c.pszCase;
    EXPECT_EQ(info.GetNICVersionF(), e.wVersionF) << c.pszCase;
    EXPECT_EQ(info.GetNICProtocol(), e.dwProtocol) << c.pszCase;
    EXPECT_EQ(info.GetNICEnableProtocol(), e.dwEnable) << c.pszCase;
    EXPECT_EQ(info.GetLANXVersion(), e.bLANX) << c.pszCase;
    EXPECT_EQ(info.GetNICPhysicalType(), e.bPhysical) << c.pszCase;
    EXPECT_EQ(info.GetEncryptionMode(), e.bEncMode) << c.pszCase;
    EXPECT_EQ(info.GetEncryptionType(), e.bEncType) << c.pszCase;
    EXPECT_EQ(info.GetSupportDevice(), e.dwSupport) << c.pszCase;
    EXPECT_EQ(info.GetDeviceNumber(), e.bDevice) << c.pszCase;
    EXPECT_EQ(info.IsExtendedProbePacket(), e.fExtended) << c.pszCase;
  }
}

// GetNICName returns a pointer to one buffer that all records share. A caller who needs the name
// beyond the next call, on any record, must copy it first.
TEST(ProbeInfo, NICNameBufferIsSharedByAllRecords) {
  CardReply a, b;
  a.name = "FIRST";
  b.name = "SECOND";
  Record ra(ProbeReply(a)), rb(ProbeReply(b));
  const char* pszA = ra.pInfo->GetNICName();
  EXPECT_STREQ(pszA, "FIRST");
  const char* pszB = rb.pInfo->GetNICName();
  EXPECT_EQ(pszA, pszB);
  EXPECT_STREQ(pszA, "SECOND");  // overwritten by the other record's call
}

// The revision mapping: 'A'..'D' always, 'E' itself, 'F'..'L' -> '1'..'7',
// 'M'..'O' -> '7'..'9', 'P'..'Z' nothing, anything but a capital letter never.
TEST(ProbeInfo, RevisionTests) {
  struct Case {
    BYTE bCard;  // the card's revision character (0: no revision field)
    char cRev;
    BOOL fIs;
    BOOL fAfter;
  };
  // For 'G' the mapped character is '2': card '2' is that revision, card '3' is only after it,
  // card '1' is neither. 'L' and 'M' both map to '7'. Card 'E' comes before '1' although its
  // character code is higher, so comparing bytes alone would wrongly put it after 'F'. ':' follows
  // '9' in ASCII and is where 'P' would land if the mapping simply went on; '@' and '[' are the
  // neighbours of the capital letters.
  const Case cases[] = {
      {'E', 'C', TRUE, TRUE},   {'1', 'C', TRUE, TRUE},   {0, 'C', TRUE, TRUE},
      {'1', 'A', TRUE, TRUE},   {'9', 'D', TRUE, TRUE},   {'E', 'E', TRUE, TRUE},
      {'1', 'E', FALSE, TRUE},  {'9', 'E', FALSE, TRUE},  {'0', 'E', FALSE, FALSE},
      {'D', 'E', FALSE, FALSE}, {0, 'E', FALSE, FALSE},   {'1', 'F', TRUE, TRUE},
      {'E', 'F', FALSE, FALSE}, {'0', 'F', FALSE, FALSE}, {'2', 'G', TRUE, TRUE},
      {'1', 'G', FALSE, FALSE}, {'3', 'G', FALSE, TRUE},  {'9', 'G', FALSE, TRUE},
      {'E', 'G', FALSE, FALSE}, {'7', 'L', TRUE, TRUE},   {'7', 'M', TRUE, TRUE},
      {'6', 'M', FALSE, FALSE}, {'8', 'M', FALSE, TRUE},  {'8', 'N', TRUE, TRUE},
      {'9', 'O', TRUE, TRUE},   {'8', 'O', FALSE, FALSE}, {'9', 'P', FALSE, FALSE},
      {':', 'P', FALSE, FALSE}, {'9', 'Z', FALSE, FALSE}, {'2', 'a', FALSE, FALSE},
      {'E', 'e', FALSE, FALSE}, {'2', '2', FALSE, FALSE}, {'2', '@', FALSE, FALSE},
      {'2', '[', FALSE, FALSE}, {'A', 'B', TRUE, TRUE},
  };
  for (const Case& c : cases) {
    CardReply card;
    card.lanxVersion = c.bCard;
    Record r(ProbeReply(card));
    EXPECT_EQ(r.pInfo->IsLANXRev(c.cRev), c.fIs) << "card '" << c.bCard << "' rev " << c.cRev;
    EXPECT_EQ(r.pInfo->IsAfterLANXRev(c.cRev), c.fAfter)
        << "card '" << c.bCard << "' rev " << c.cRev;
  }
  // Without any probe reply only 'A'..'D' hold.
  Record none(Bytes{});
  // 'A' to 'D' hold without reading the card, so they are true even here.
  EXPECT_TRUE(none.pInfo->IsLANXRev('D'));
  EXPECT_FALSE(none.pInfo->IsAfterLANXRev('E'));
}

TEST(ProbeInfo, PacketStoreKeepsOrderAndDuplicates) {
  Record r(Bytes{});
  ProbeInfoView& info = *r.pInfo;
  EXPECT_EQ(info.FindPacket(0, 0x0010), nullptr);
  EXPECT_FALSE(info.RemovePacket(0, 0x0010));
  // The cast picks the overload, since a bare nullptr would fit both the packet and the list
  // version.
  EXPECT_FALSE(info.AddPacket(static_cast<_PACKET*>(nullptr)));

  ASSERT_TRUE(info.AddPacket(KeyPacket(0, 0x0010, 'a')));
  ASSERT_TRUE(info.AddPacket(KeyPacket(1, 0x0010, 'b')));  // same code, other category
  ASSERT_TRUE(info.AddPacket(KeyPacket(0, 0x0010, 'c')));  // the same key again
  ASSERT_TRUE(info.AddPacket(KeyPacket(0, 0x1000, 'd')));  // code bytes swapped

  ASSERT_NE(info.FindPacket(0, 0x0010), nullptr);
  EXPECT_EQ(info.FindPacket(0, 0x0010)->bData[14], 'a');
  EXPECT_EQ(info.FindPacket(1, 0x0010)->bData[14], 'b');
  EXPECT_EQ(info.FindPacket(0, 0x1000)->bData[14], 'd');
  EXPECT_EQ(info.FindPacket(2, 0x0010), nullptr);

  // Fetched before the removal, because RemovePacket only unlinks the packet and the test has to
  // delete it itself.
  _PACKET* pFirst = info.FindPacket(0, 0x0010);
  ASSERT_TRUE(info.RemovePacket(0, 0x0010));  // only the first goes, unfreed
  EXPECT_EQ(pFirst->bData[14], 'a');
  delete pFirst;
  ASSERT_NE(info.FindPacket(0, 0x0010), nullptr);
  EXPECT_EQ(info.FindPacket(0, 0x0010)->bData[14], 'c');
  EXPECT_EQ(info.m_PacketList.GetCount(), 3);
  // The packets behind the removed one move up, so 'b' is now first, followed by 'c' and 'd'.
  EXPECT_EQ(info.m_PacketList.GetAt(0)->bData[14], 'b');
}

TEST(ProbeInfo, AddPacketListTakesEveryPacketInOrder) {
  Record r(Bytes{});
  ProbeInfoView& info = *r.pInfo;
  ASSERT_TRUE(info.AddPacket(KeyPacket(0, 0x0006, 'x')));
  CPacketList list;
  ASSERT_TRUE(list.Append(KeyPacket(0, 0x0010, 'a')));
  ASSERT_TRUE(list.Append(KeyPacket(0, 0x0013, 'b')));
  ASSERT_TRUE(info.AddPacket(&list));
  // AddPacket hands over the same packet objects and leaves them in the list as well. Without this
  // step two lists would hold them when the scope ends.
  list.DetachAll();  // the record owns them now
  ASSERT_EQ(info.m_PacketList.GetCount(), 3);
  EXPECT_EQ(info.m_PacketList.GetAt(1)->bData[14], 'a');
  EXPECT_EQ(info.m_PacketList.GetAt(2)->bData[14], 'b');
  EXPECT_FALSE(info.AddPacket(static_cast<CPacketList*>(nullptr)));
}

TEST(ProbeInfo, GetReplyParamReadsTheFieldsRequest) {
  CardReply card;
  Record r(ProbeReply(card));
  ProbeInfoView& info = *r.pInfo;
  _PARAMETER param = {};
  ASSERT_TRUE(info.GetReplyParam(0x00000004, &param));  // MACAddress of 00-0000
  EXPECT_EQ(param.dwLength, 6u);
  EXPECT_EQ(std::memcmp(param.pValue, card.mac, 6), 0);
  // The value lies behind the 14 header bytes at the field's offset 40 and points into the stored
  // packet. It is valid only as long as that packet is.
  EXPECT_EQ(param.pValue, info.FindPacket(0, 0)->bData + 14 + 40);  // a view, no copy

  EXPECT_FALSE(info.GetReplyParam(0x00FFFF00, &param));  // not in the table
  EXPECT_FALSE(info.GetReplyParam(0x00010000, &param));  // a setup field
  // A known reply field fails as well when the packet of its request is not there.
  EXPECT_FALSE(info.GetReplyParam(0x00001007, &param));  // 00-0010 not stored
}

TEST(ProbeInfo, ReplicaDuplicatesEverything) {
  CardReply card;
  card.name = "ORIGINAL";
  Record r(ProbeReply(card));
  ProbeInfoView& src = *r.pInfo;
  src.AddPacket(KeyPacket(0, 0x0010, 'a'));
  src.SetEncrypt(1);
  src.SetNotSupport0041();
  src.SetSupportMIB();
  src.m_pNetSub = reinterpret_cast<INetSub*>(0x2000);
  src.m_bReplica = TRUE;  // the replica's flags start afresh
  src.m_bDisposed = TRUE;
  // The parentheses set the whole object to zero, so the memcmp over its full size at the end
  // compares defined bytes.
  _MIB_OBJECT* pObject = new _MIB_OBJECT();
  pObject->dwObjectID = 4;
  pObject->dwValueLength = 3;
  std::memcpy(pObject->bValue, "1.0", 3);
  // The list takes over the object, so the test does not delete it.
  ASSERT_TRUE(src.m_MIBObjList.Append(pObject));

  ProbeInfoView copy(&src);
  EXPECT_TRUE(copy.IsUnicast());
  EXPECT_TRUE(copy.IsUDPUnicast());
  EXPECT_FALSE(copy.IsSupport0041());
  EXPECT_TRUE(copy.IsSupportMIB());
  EXPECT_TRUE(copy.IsEncrypt());
  EXPECT_EQ(copy.GetProtocolType()->GetProtocolType(), PROTOCOL_UDP);
  EXPECT_EQ(copy.m_pNetSub, src.m_pNetSub);
  EXPECT_EQ(std::memcmp(copy.GetNodeAddress(), src.GetNodeAddress(), sizeof(_NODEADDR)), 0);
  EXPECT_STREQ(copy.GetMACAddress(), "0000481A2B3C");
  EXPECT_FALSE(copy.m_bReplica);
  EXPECT_FALSE(copy.m_bDisposed);

  ASSERT_EQ(copy.m_PacketList.GetCount(), 2);
  for (int i = 0; i < 2; ++i) {
    _PACKET* a = src.m_PacketList.GetAt(i);
    _PACKET* b = copy.m_PacketList.GetAt(i);
    EXPECT_NE(a, b);
    // Compares the whole packet structure, not just the data in use, so a member left out of the
    // copy would show.
    EXPECT_EQ(std::memcmp(a, b, sizeof(_PACKET)), 0);
  }
  // Changes the source after the copy was made. A shared packet would carry the change over to the
  // replica.
  src.FindPacket(0, 0)->bData[14] = 'X';  // the copy has packets of its own
  EXPECT_STREQ(copy.GetNICName(), "ORIGINAL");

  ASSERT_EQ(copy.m_MIBObjList.size(), 1u);
  EXPECT_NE(copy.m_MIBObjList[0], pObject);
  EXPECT_EQ(std::memcmp(copy.m_MIBObjList[0], pObject, sizeof(_MIB_OBJECT)), 0);
}

TEST(ProbeInfo, SNMPListReaderFindsObjectsByRowAndIndex) {
  Record r(Bytes{});
  ProbeInfoView& info = *r.pInfo;
  // Two rows of the printer version table (ids 4 and 6) and one stray id.
  const struct {
    DWORD dwID;
    DWORD dwIndex;
    const char* pszValue;
  } stored[] = {{4, 0, "1.00"}, {4, 1, "2.10"}, {6, 1, "\x01"}, {40, 0, "x"}};
  for (const auto& o : stored) {
    _MIB_OBJECT* p = new _MIB_OBJECT();
    p->dwObjectID = o.dwID;
    p->dwTableIndex = o.dwIndex;
    // The length leaves out the terminating zero, so "\x01" is stored as one byte.
    p->dwValueLength = static_cast<DWORD>(std::strlen(o.pszValue));
    std::memcpy(p->bValue, o.pszValue, p->dwValueLength);
    ASSERT_TRUE(info.m_MIBObjList.Append(p));
  }
  const struct {
    DWORD dwID;
    int nIndex;
    BOOL fFound;
    DWORD dwKind;
    const char* pszValue;
  } cases[] = {
      {4, 0, TRUE, PARAM_OCTET, "1.00"},
      {4, 1, TRUE, PARAM_OCTET, "2.10"},
      {6, 1, TRUE, PARAM_INTEGER, "\x01"},
      {6, 0, FALSE, 0, ""},
      {5, 0, FALSE, 0, ""},
      {15, 0, FALSE, 0, ""},  // beyond the list set
      {40, 0, FALSE, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dwID);
    _PARAMETER param = {};
    EXPECT_EQ(info.GetSNMPReplyParamForListInfo(c.dwID, &param, c.nIndex), c.fFound);
    if (!c.fFound) continue;
    // The kind depends on the id and not on the stored bytes: 4 gives an octet value, 6 an
    // integer.
    EXPECT_EQ(param.dwType, c.dwKind);
    // Built from pointer and length, because the stored length does not include a terminator.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(param.pValue), param.dwLength), c.pszValue);
  }
}
