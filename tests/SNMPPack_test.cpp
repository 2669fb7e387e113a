/*
 * Checks how SNMPPacket encodes requests and takes replies apart, octet by octet. The helpers put
 * a message together from the inside out, value into binding, binding into list, list into PDU and
 * PDU into message, so a test can spoil one part while the lengths around it stay right. A request
 * is built by the constructor, SetMIBObjectData and MakeSendPacket in this order, and is often
 * parsed again by a second packet. Building calls return 1 or 0, whereas parsing gives 0 or -1.
 * The last tests settle who owns a binding list taken out of its packet.
 */
#include <zevo/snmp/SNMPPack.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestBytes.h"

using namespace ZEVOSDK;
using zevotest::Bytes;
using zevotest::Cat;
using zevotest::Hex;
using zevotest::Text;
using zevotest::Tlv;
using zevotest::ToHex;

namespace {

// The OIDs are given as content octets, without type and length. The first octet joins the first
// two numbers, 1 * 40 + 3 = 2B.
const char kSysDescr[] = "2B 06 01 02 01 01 01 00";     // 1.3.6.1.2.1.1.1.0
const char kSysLocation[] = "2B 06 01 02 01 01 06 00";  // 1.3.6.1.2.1.1.6.0
// Numbers above 127 take several octets of seven bits each, with the high bit set on all but the
// last: 7345 = 57 * 128 + 49 gives B9 31.
const char kCommunityName2[] = "2B 06 01 04 01 B9 31 01 01 03 01 02 02 00";

// The octet is used as it is, so Int1(0x80) stays one octet long, which the request id tests need.
Bytes Int1(BYTE b) { return Bytes{0x02, 0x01, b}; }

// The value is passed as a complete encoding with type and length, so a binding can carry types
// that the packet class itself would refuse to build.
Bytes Binding(const char* pszOID, const Bytes& value) {
  return Tlv(0x30, Cat({Tlv(0x06, Hex(pszOID)), value}));
}

// A message of the documented layout with its parts given as encodings.
Bytes Message(const Bytes& version, const Bytes& community, BYTE bPDU, const Bytes& pduBody) {
  return Tlv(0x30, Cat({version, community, Tlv(bPDU, pduBody)}));
}

// The result has no type or length of its own; Message() adds them. An empty argument leaves that
// child out, which is how the PDU with three children is made.
Bytes PduBody(const Bytes& id, const Bytes& status, const Bytes& index, const Bytes& list) {
  return Cat({id, status, index, list});
}

// Wraps a body as a GetResponse (A2) of version 0 with the community "quill".
Bytes Reply(const Bytes& pduBody) {
  return Message(Int1(0), Tlv(0x04, Text("quill")), 0xA2, pduBody);
}

// The lengths inside still count the octet removed, so the result is a truncated message. The
// input must not be empty.
Bytes WithoutLastOctet(Bytes b) {
  b.pop_back();
  return b;
}

// The single binding has a NULL value, as in a request.
Bytes OneBindingList() { return Tlv(0x30, Binding(kSysDescr, Hex("05 00"))); }

std::string ValueHex(const FieldPack* p) {
  return ToHex(p->GetFieldValue(), static_cast<size_t>(p->GetFieldValueLen()));
}

std::string PacketHex(const SNMPPacket& pkt) {
  return ToHex(pkt.GetPacketData(), static_cast<size_t>(pkt.GetPacketLen()));
}

// The lengths add up from the inside: the PDU is 2 + 25 = 27 octets, and with version (3) and
// community (7) the content is 37 = 0x25. The header of two octets makes 39.
TEST(SNMPPacketTest, BuildsTheGetRequestOctetForOctet) {
  SNMPPacket pkt(SNMPPacket::kGetRequest, 1, "quill");
  Bytes oid = Hex(kSysDescr);
  ASSERT_EQ(1, pkt.SetMIBObjectData(oid.data(), static_cast<int>(oid.size()), 0x05, nullptr, 0));
  ASSERT_EQ(1, pkt.MakeSendPacket());
  EXPECT_EQ(39, pkt.GetPacketLen());
  EXPECT_EQ(
      "30 25 02 01 00 04 05 71 75 69 6C 6C A0 19 02 01 01 02 01 00 02 01 00 30 0E 30 0C 06 08 "
      "2B 06 01 02 01 01 01 00 05 00",
      PacketHex(pkt));

  // The binding list stays the message's own: a second build is the same.
  ASSERT_EQ(1, pkt.GetFieldCountOfMIBObject());
  ASSERT_EQ(1, pkt.MakeSendPacket());
  EXPECT_EQ(39, pkt.GetPacketLen());
}

// The id is one raw octet even above 7F, where a positive INTEGER would need a leading zero octet.
// The parser gives the same unsigned value back, so the whole range 0 to 255 can be matched with a
// reply.
TEST(SNMPPacketTest, RequestIdGoesOnTheWireAsItsRawOctet) {
  const BYTE kIds[] = {0x00, 0x01, 0x7F, 0x80, 0xFF};
  for (BYTE bId : kIds) {
    SCOPED_TRACE(static_cast<int>(bId));
    SNMPPacket request(SNMPPacket::kGetNextRequest, bId, "quill");
    Bytes oid = Hex(kSysDescr);
    request.SetMIBObjectData(oid.data(), static_cast<int>(oid.size()), 0x05, nullptr, 0);
    ASSERT_EQ(1, request.MakeSendPacket());
    ASSERT_GT(request.GetPacketLen(), 17);
    // The id field starts at 14: message header 2, version 3, community 2 + 5 and PDU header 2.
    // The check above makes sure that the three octets read here exist.
    EXPECT_EQ(ToHex(Int1(bId)), ToHex(request.GetPacketData() + 14, 3));

    // An agent echoes the same octet.
    SNMPPacket reply(request.GetPacketData(), request.GetPacketLen());
    EXPECT_EQ(0, reply.GetResultCode());
    EXPECT_EQ(bId, reply.GetRequestID());
  }
}

TEST(SNMPPacketTest, ParsesOnlyTheDocumentedLayout) {
  const Bytes kCommunity = Tlv(0x04, Text("quill"));
  const Bytes kBody = PduBody(Int1(7), Int1(0), Int1(0), OneBindingList());
  // The cases with result 0 show what is tolerated: long-form lengths, an empty list, another PDU
  // type and surplus octets or children after the expected ones. Those with -1 each break one part
  // of the layout. In the long-form case 0x15 = 21 counts 3 for the version, 4 for the community
  // and 3 + 11 for the PDU.
  struct Case {
    const char* pszName;
    Bytes in;
    int nResult;
  } cases[] = {
      {"GetResponse", Reply(kBody), 0},
      {"long-form lengths",
       Hex("30 81 15 02 01 00 04 81 01 71 A2 81 0B 02 01 07 02 01 00 "
           "02 01 00 30 00"),
       0},
      {"empty binding list", Reply(PduBody(Int1(7), Int1(0), Int1(0), Hex("30 00"))), 0},
      {"SetRequest PDU", Message(Int1(0), kCommunity, 0xA3, kBody), 0},
      {"request id with the high bit", Reply(PduBody(Int1(0x80), Int1(0), Int1(0), Hex("30 00"))),
       0},
      {"octets after the message", Cat({Reply(kBody), Hex("00 00")}), 0},
      {"further children of message and PDU",
       Tlv(0x30, Cat({Int1(0), kCommunity, Tlv(0xA2, Cat({kBody, Int1(9)})), Int1(1)})), 0},
      {"request id in two octets",
       Reply(PduBody(Hex("02 02 00 80"), Int1(0), Int1(0), Hex("30 00"))), -1},
      {"error status in two octets",
       Reply(PduBody(Int1(7), Hex("02 02 00 01"), Int1(0), Hex("30 00"))), -1},
      {"error index above 127", Reply(PduBody(Int1(7), Int1(5), Hex("02 02 00 80"), Hex("30 00"))),
       -1},
      {"request id empty", Reply(PduBody(Hex("02 00"), Int1(0), Int1(0), Hex("30 00"))), -1},
      {"request id not an INTEGER", Reply(PduBody(Hex("04 01 07"), Int1(0), Int1(0), Hex("30 00"))),
       -1},
      {"version in two octets", Message(Hex("02 02 00 00"), kCommunity, 0xA2, kBody), -1},
      {"version not an INTEGER", Message(Hex("04 01 00"), kCommunity, 0xA2, kBody), -1},
      {"community not an OCTET STRING", Message(Int1(0), Int1(1), 0xA2, kBody), -1},
      {"PDU not context-specific constructed", Message(Int1(0), kCommunity, 0x30, kBody), -1},
      {"Trap PDU of another layout",
       Message(Int1(0), kCommunity, 0xA4, Cat({Tlv(0x06, Hex(kSysDescr)), kBody})), -1},
      {"binding list not a SEQUENCE", Reply(PduBody(Int1(7), Int1(0), Int1(0), Hex("04 00"))), -1},
      {"PDU with three children", Reply(PduBody(Int1(7), Int1(0), Int1(0), Bytes())), -1},
      {"message with two children", Tlv(0x30, Cat({Int1(0), kCommunity})), -1},
      {"root not a SEQUENCE", Tlv(0x31, Cat({Int1(0), kCommunity, Tlv(0xA2, kBody)})), -1},
      {"root a primitive", Int1(0), -1},
      {"truncated", WithoutLastOctet(Reply(kBody)), -1},
      {"one octet", Hex("30"), -1},
      {"empty", Bytes(), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    SNMPPacket pkt(c.in.data(), static_cast<int>(c.in.size()));
    EXPECT_EQ(c.nResult, pkt.GetResultCode());
    // The octets handed in stay readable whether or not they could be parsed.
    EXPECT_EQ(ToHex(c.in), PacketHex(pkt));
    if (c.nResult != 0) {
      // A refused message leaves no partial result: even where its id was a well-formed 7, the id
      // reads as 0 and there is no list.
      EXPECT_EQ(nullptr, pkt.GetMIBObjectField());
      EXPECT_EQ(0, pkt.GetRequestID());
    }
  }
}

TEST(SNMPPacketTest, GetResponseWithSeveralBindings) {
  // The five bindings have different value types, among them TimeTicks (43), which can be parsed
  // though not built. In the third OID 81 00 is the number 128, in two octets.
  Bytes list =
      Tlv(0x30,
          Cat({
              Binding(kSysLocation, Tlv(0x04, Text("Room 4"))),
              Binding("2B 06 01 02 01 01 03 00", Hex("43 04 00 01 E2 40")),
              Binding("2B 06 01 02 01 19 03 02 01 01 81 00", Int1(0x2A)),
              Binding("2B 06 01 04 01 B9 31 01 01 03 01 02 10 01 04 01", Hex("40 04 C0 A8 00 0A")),
              Binding("2B 06 01 02 01 01 02 00", Tlv(0x06, Hex("2B 06 01 04"))),
          }));
  // The length 7 is needed, as a string made from the literal alone would end at the zero octet
  // and the community would never contain it.
  Bytes in = Message(Int1(0), Tlv(0x04, Text(std::string("pub\0lic", 7))), 0xA2,
                     PduBody(Int1(0xC8), Int1(2), Int1(3), list));
  SNMPPacket pkt(in.data(), static_cast<int>(in.size()));
  // The result code speaks of the layout only. The agent's error status 2 and index 3 are read
  // separately below, and the bindings stay available.
  ASSERT_EQ(0, pkt.GetResultCode());
  EXPECT_EQ(0, pkt.GetVerNo());
  EXPECT_EQ("pub", pkt.GetCommunityName());  // up to the first zero octet
  EXPECT_EQ(SNMPPacket::kGetResponse, pkt.GetPDUType());
  EXPECT_EQ(0xC8, pkt.GetRequestID());
  EXPECT_EQ(2, pkt.GetErrorStatus());
  EXPECT_EQ(3, pkt.GetErrorIndex());
  EXPECT_EQ(ToHex(in), PacketHex(pkt));
  ASSERT_NE(nullptr, pkt.GetMIBObjectField());
  EXPECT_EQ(0x30, pkt.GetMIBObjectField()->GetFieldType());

  struct Expected {
    const char* pszOID;
    BYTE bType;
    const char* pszValue;
  } expected[] = {
      {kSysLocation, 0x04, "52 6F 6F 6D 20 34"},
      {"2B 06 01 02 01 01 03 00", 0x43, "00 01 E2 40"},
      {"2B 06 01 02 01 19 03 02 01 01 81 00", 0x02, "2A"},
      {"2B 06 01 04 01 B9 31 01 01 03 01 02 10 01 04 01", 0x40, "C0 A8 00 0A"},
      {"2B 06 01 02 01 01 02 00", 0x06, "2B 06 01 04"},
  };
  ASSERT_EQ(5, pkt.GetFieldCountOfMIBObject());
  for (int i = 0; i < 5; i++) {
    SCOPED_TRACE(i);
    const FieldPack* pBinding = pkt.GetFieldOfMIBObject(i);
    ASSERT_NE(nullptr, pBinding);
    const FieldPack* pOID = SNMPPacket::GetObjectIDFieldPtr(pBinding);
    const FieldPack* pValue = SNMPPacket::GetValueFieldPtr(pBinding);
    ASSERT_NE(nullptr, pOID);
    ASSERT_NE(nullptr, pValue);
    // Passing the expected text through Hex() and ToHex() brings both sides to the same notation.
    EXPECT_EQ(ToHex(Hex(expected[i].pszOID)), ValueHex(pOID));
    EXPECT_EQ(expected[i].bType, pValue->GetFieldType());
    EXPECT_EQ(expected[i].pszValue, ValueHex(pValue));
  }
  // An index on either side of the valid range 0 to 4 gives null.
  EXPECT_EQ(nullptr, pkt.GetFieldOfMIBObject(5));
  EXPECT_EQ(nullptr, pkt.GetFieldOfMIBObject(-1));
}

TEST(SNMPPacketTest, BindingAccessorsOnOddBindings) {
  FieldPack empty(0x30);
  EXPECT_EQ(nullptr, SNMPPacket::GetObjectIDFieldPtr(&empty));
  EXPECT_EQ(nullptr, SNMPPacket::GetValueFieldPtr(&empty));
  EXPECT_EQ(nullptr, SNMPPacket::GetObjectIDFieldPtr(nullptr));

  // With a NULL as its only child, the binding has no object id, because the accessor looks at the
  // type, while the value accessor still finds the child.
  FieldPack valueFirst(0x30);
  FieldPack* pNull = FieldPack::Create(0x05);
  valueFirst.ListAdd(pNull);
  EXPECT_EQ(nullptr, SNMPPacket::GetObjectIDFieldPtr(&valueFirst));
  EXPECT_EQ(pNull, SNMPPacket::GetValueFieldPtr(&valueFirst));

  // A packet made without data has no binding list, and the accessors treat this as an empty one.
  SNMPPacket none;
  EXPECT_EQ(0, none.GetFieldCountOfMIBObject());
  EXPECT_EQ(nullptr, none.GetFieldOfMIBObject(0));
}

// What one packet builds a second one must parse back unchanged. The four-octet integers come back
// with four octets and are not shortened, and the value of 300 octets needs the long form of
// lengths, for itself and for the fields around it.
TEST(SNMPPacketTest, SetRequestRoundTripsEveryEncodableType) {
  struct Case {
    BYTE bType;
    Bytes value;
  } cases[] = {
      {0x02, Hex("00 00 00 01")},
      {0x02, Hex("FF FF FF FE")},
      {0x04, Text("new location")},
      {0x04, Bytes(300, 0x41)},
      {0x05, Bytes()},
      {0x06, Hex("2B 06 01 04 01")},
      {0x40, Hex("7F 00 00 01")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToHex(c.value));
    SNMPPacket request(SNMPPacket::kSetRequest, 0x42, "secret");
    Bytes oid = Hex(kSysLocation);
    ASSERT_EQ(1, request.SetMIBObjectData(oid.data(), static_cast<int>(oid.size()), c.bType,
                                          c.value.data(), static_cast<int>(c.value.size())));
    ASSERT_EQ(1, request.MakeSendPacket());

    // The second packet sees only the octets, so nothing can be carried over from the first.
    SNMPPacket back(request.GetPacketData(), request.GetPacketLen());
    ASSERT_EQ(0, back.GetResultCode());
    EXPECT_EQ(SNMPPacket::kSetRequest, back.GetPDUType());
    EXPECT_EQ(0x42, back.GetRequestID());
    EXPECT_EQ("secret", back.GetCommunityName());
    ASSERT_EQ(1, back.GetFieldCountOfMIBObject());
    const FieldPack* pValue = SNMPPacket::GetValueFieldPtr(back.GetFieldOfMIBObject(0));
    EXPECT_EQ(c.bType, pValue->GetFieldType());
    EXPECT_EQ(ToHex(c.value), ValueHex(pValue));
  }
}

TEST(SNMPPacketTest, RefusesWhatCannotBeEncoded) {
  Bytes oid = Hex(kSysDescr);
  BYTE ticks[] = {0, 0, 1, 0};
  SNMPPacket pkt(SNMPPacket::kSetRequest, 1, "quill");
  // TimeTicks (43) is not encodable. The static maker returns null for it, and SetMIBObjectData
  // reports 0 and adds no binding.
  EXPECT_EQ(nullptr, SNMPPacket::MakeMIBObjectField(oid.data(), static_cast<int>(oid.size()), 0x43,
                                                    ticks, 4));
  EXPECT_EQ(0, pkt.SetMIBObjectData(oid.data(), static_cast<int>(oid.size()), 0x43, ticks, 4));
  EXPECT_EQ(0, pkt.GetFieldCountOfMIBObject());

  // A binding taken from a reply with a TimeTicks value cannot be sent.
  pkt.AddMIBObjectField(
      SNMPPacket::MakeMIBObjectField(oid.data(), static_cast<int>(oid.size()), 0x05, nullptr, 0));
  // The type is changed after the binding was made as a NULL, because the maker would not have
  // produced a binding of this type.
  SNMPPacket::GetValueFieldPtr(pkt.GetFieldOfMIBObject(0))->SetFieldType(0x43);
  EXPECT_EQ(0, pkt.MakeSendPacket());
  // A failed build leaves no partly written packet behind.
  EXPECT_EQ(0, pkt.GetPacketLen());

  // The type 02 is an INTEGER and not a PDU, so this fails before bindings matter.
  SNMPPacket notPDU(0x02, 1, "quill");
  EXPECT_EQ(0, notPDU.MakeSendPacket());
}

// An empty community and an empty list still appear, as 04 00 and 30 00. The PDU content is 3 * 3
// + 2 = 11 octets, and the message content 3 + 2 + 13 = 18 = 0x12.
TEST(SNMPPacketTest, RequestWithoutBindingsCarriesAnEmptyList) {
  SNMPPacket pkt(SNMPPacket::kGetRequest, 9, "");
  ASSERT_EQ(1, pkt.MakeSendPacket());
  EXPECT_EQ("30 12 02 01 00 04 00 A0 0B 02 01 09 02 01 00 02 01 00 30 00", PacketHex(pkt));
}

TEST(SNMPPacketTest, KnowsTheCommunityNameObjects) {
  // The names are told by their place below the branch ending in 03 01 02: the scalars 1, 2, 5 and
  // 6, and column 2 of the tables 16 (10) and 15 (0F). In a table any instance counts, also one in
  // two octets such as 81 00, while the neighbouring column 3 and the bare branch do not.
  struct Case {
    const char* pszOID;
    BOOL fCommunity;
  } cases[] = {
      {"2B 06 01 04 01 B9 31 01 01 03 01 02 01 00", TRUE},        // communityName1
      {kCommunityName2, TRUE},                                    // communityName2
      {"2B 06 01 04 01 B9 31 01 01 03 01 02 10 01 02 01", TRUE},  // trapIPCommunityName.1
      {"2B 06 01 04 01 B9 31 01 01 03 01 02 10 01 02 81 00", TRUE},
      {"2B 06 01 04 01 B9 31 01 01 03 01 02 05 00", TRUE},         // trapIPCommunityName1
      {"2B 06 01 04 01 B9 31 01 01 03 01 02 06 00", TRUE},         // trapIPCommunityName2
      {"2B 06 01 04 01 B9 31 01 01 03 01 02 0F 01 02 03", TRUE},   // trapIPXCommunityName.3
      {"2B 06 01 04 01 B9 31 01 01 03 01 02 10 01 03 01", FALSE},  // trapIPEnable.1
      {"2B 06 01 04 01 B9 31 01 01 03 01 02 07 00", FALSE},        // trapIPAddress1
      {"2B 06 01 04 01 B9 31 01 01 03 01 02", FALSE},
      {kSysLocation, FALSE},
      {"", FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszOID);
    Bytes oid = Hex(c.pszOID);
    EXPECT_EQ(c.fCommunity,
              SNMPPacket::IsCommunityObject(oid.data(), static_cast<int>(oid.size())));
  }
}

TEST(SNMPPacketTest, ClearAndDeleteEmptyTheMessage) {
  Bytes in = Reply(PduBody(Int1(7), Int1(1), Int1(1), OneBindingList()));
  SNMPPacket pkt(in.data(), static_cast<int>(in.size()));
  ASSERT_EQ(1, pkt.GetFieldCountOfMIBObject());
  // AllDelete drops the raw octets as well as the parsed fields, so the packet needs SetPacketData
  // before it can be parsed again.
  pkt.AllDelete();
  EXPECT_EQ(0, pkt.GetFieldCountOfMIBObject());
  EXPECT_EQ(0, pkt.GetPacketLen());
  EXPECT_EQ(nullptr, pkt.GetPacketData());
  EXPECT_EQ("", pkt.GetCommunityName());
  EXPECT_EQ(0, pkt.GetRequestID());

  // Parsing again replaces the list.
  ASSERT_TRUE(pkt.SetPacketData(in.data(), static_cast<int>(in.size())));
  EXPECT_EQ(0, pkt.ExtractRcvPacket());
  // The second parse of the same octets must give one binding, not two.
  EXPECT_EQ(0, pkt.ExtractRcvPacket());
  EXPECT_EQ(1, pkt.GetFieldCountOfMIBObject());
}

// AllClear clears without freeing: a binding list taken before it stays
// usable and is the taker's to delete.
TEST(SNMPPacketTest, ClearKeepsTheListItsTakerHolds) {
  Bytes in = Reply(PduBody(Int1(7), Int1(1), Int1(1), OneBindingList()));
  SNMPPacket pkt(in.data(), static_cast<int>(in.size()));
  // Until AllClear runs, the packet and pList refer to the same list. The packet has to let go of
  // it before it is destroyed, or both would free it.
  std::unique_ptr<FieldPack> pList(pkt.GetMIBObjectField());
  ASSERT_NE(nullptr, pList);
  pkt.AllClear();
  EXPECT_EQ(nullptr, pkt.GetMIBObjectField());
  EXPECT_EQ(0, pkt.GetFieldCountOfMIBObject());
  EXPECT_EQ(0, pkt.GetPacketLen());
  EXPECT_EQ(0, pkt.GetRequestID());
  ASSERT_EQ(1u, pList->size());
  EXPECT_NE(nullptr, SNMPPacket::GetObjectIDFieldPtr((*pList)[0]));
}

}  // namespace

namespace {

// A parsed binding list reads the message's octets in place; taken out, it
// keeps them after the message is gone, and a caller writing into a value
// changes that value alone, not the octets of the list or of the message.
TEST(SNMPPacketTest, TakenListOutlivesItsMessage) {
  const Bytes list = Tlv(0x30, Binding(kSysLocation, Tlv(0x04, Text("Lab 3, second floor"))));
  const Bytes in = Reply(PduBody(Int1(7), Int1(0), Int1(0), list));
  // The packet is on the heap so that the test can destroy it before the list is used.
  auto pkt = std::make_unique<SNMPPacket>(in.data(), static_cast<int>(in.size()));
  ASSERT_EQ(0, pkt->GetResultCode());
  std::unique_ptr<FieldPack> pList(pkt->GetMIBObjectField());
  // AllClear comes before the reset, so that destroying the packet leaves the list to pList.
  pkt->AllClear();
  pkt.reset();

  ASSERT_EQ(1u, pList->size());
  FieldPack* pValue = SNMPPacket::GetValueFieldPtr((*pList)[0]);
  ASSERT_NE(nullptr, pValue);
  EXPECT_EQ(ToHex(Text("Lab 3, second floor")), ValueHex(pValue));
  // The list still has its encoded octets in full, although the message they were read from is
  // gone.
  EXPECT_EQ(ToHex(list), ToHex(pList->GetFieldArray(), pList->GetFieldArrayLen()));

  // Writing through this pointer gives the value octets of its own. The list's encoding therefore
  // still shows the old text until ListToArray builds it anew.
  BYTE* pWritable = pValue->GetFieldValue();
  ASSERT_NE(nullptr, pWritable);
  pWritable[0] = 'X';
  EXPECT_EQ(ToHex(Text("Xab 3, second floor")), ValueHex(pValue));
  EXPECT_EQ(ToHex(list), ToHex(pList->GetFieldArray(), pList->GetFieldArrayLen()));

  // Encoded again, the list carries the changed value.
  ASSERT_EQ(static_cast<int>(list.size()), pList->GetAllFieldLength());
  ASSERT_EQ(static_cast<int>(list.size()), pList->ListToArray());
  Bytes changed = list;
  // The text is 19 octets long and ends the list, so its first letter is 19 from the end. One
  // letter replaces another, so no length changes and the other octets stay as they were.
  changed[changed.size() - 19] = 'X';
  EXPECT_EQ(ToHex(changed), ToHex(pList->GetFieldArray(), pList->GetFieldArrayLen()));
}

}  // namespace
