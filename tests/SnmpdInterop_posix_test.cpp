// SNMPPacket against a real peer: Net-SNMP's snmpd serving a card's objects.
// Requests are built with SNMPPacket, sent over a loopback UDP socket, and
// the replies parsed with SNMPPacket; what was written is read back with
// Net-SNMP's own snmpget.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <zevo/snmp/SNMPPack.h>
#include "SimTestClient.h"
#include "SnmpCardObjects.h"
#include "SnmpdPeer.h"
#include "TestBytes.h"

using namespace ZEVOSDK;
using snmptest::DetailOid;
using snmptest::IntOctets;
using snmptest::ListOid;
using snmptest::OidText;
using snmptest::SnmpdObject;
using snmptest::SnmpdPeer;
using zevotest::Bytes;
using zevotest::Hex;
using zevotest::ToHex;

namespace {

Bytes Field(const FieldPack* p) {
  return p ? Bytes(p->GetFieldValue(), p->GetFieldValue() + p->GetFieldValueLen()) : Bytes();
}

// One binding of a reply, taken out of the parsed message.
struct Answer {
  BYTE bPDU = 0, bID = 0, bStatus = 0, bIndex = 0;
  int nBindings = 0;
  Bytes oid;
  BYTE bType = 0;
  Bytes value;
};

class SnmpdInteropTest : public ::testing::Test {
 protected:
  void SetUp() override { StartPeer(snmptest::CardObjects()); }

  void StartPeer(std::vector<SnmpdObject> objects) {
    std::string why = SnmpdPeer::Unavailable();
    if (!why.empty()) GTEST_SKIP() << why;
    m_peer.reset(new SnmpdPeer(std::move(objects)));
    std::string err;
    ASSERT_TRUE(m_peer->Start(&err)) << err;
    ASSERT_TRUE(m_client.IsBound());
  }

  static Bytes Request(BYTE bPDU, BYTE bID, const Bytes& oid, BYTE bType = 0x05,
                       const Bytes& value = {}, const std::string& community = "quill") {
    SNMPPacket pkt(bPDU, bID, community);
    if (!pkt.SetMIBObjectData(oid.data(), (int)oid.size(), bType, value.data(),
                              (int)value.size()) ||
        !pkt.MakeSendPacket())
      return {};
    return Bytes(pkt.GetPacketData(), pkt.GetPacketData() + pkt.GetPacketLen());
  }

  // Sends a request to the agent and parses its reply with SNMPPacket.
  ::testing::AssertionResult Exchange(const Bytes& request, Answer* pOut) {
    if (request.empty()) return ::testing::AssertionFailure() << "request not built";
    Bytes reply = m_client.Ask(m_peer->Address(), SnmpdPeer::kPort, request);
    if (reply.empty())
      return ::testing::AssertionFailure() << "no reply; snmpd said:\n" << m_peer->Log();
    SNMPPacket pkt(reply.data(), (int)reply.size());
    if (pkt.GetResultCode() != 0)
      return ::testing::AssertionFailure() << "reply not parsed: " << ToHex(reply);
    Answer a;
    a.bPDU = pkt.GetPDUType();
    a.bID = pkt.GetRequestID();
    a.bStatus = pkt.GetErrorStatus();
    a.bIndex = pkt.GetErrorIndex();
    a.nBindings = pkt.GetFieldCountOfMIBObject();
    if (a.nBindings > 0) {
      const FieldPack* b = pkt.GetFieldOfMIBObject(0);
      a.oid = Field(SNMPPacket::GetObjectIDFieldPtr(b));
      const FieldPack* value = SNMPPacket::GetValueFieldPtr(b);
      if (value) a.bType = value->GetFieldType();
      a.value = Field(value);
    }
    if (pkt.GetVerNo() != 0 || pkt.GetCommunityName() != "quill")
      return ::testing::AssertionFailure() << "not a v1 reply of community quill";
    *pOut = a;
    return ::testing::AssertionSuccess();
  }

  std::unique_ptr<SnmpdPeer> m_peer;
  simtest::Client m_client;
};

TEST_F(SnmpdInteropTest, GetRequestReadsEveryObjectOfTheCard) {
  BYTE id = 0;
  for (const SnmpdObject& o : m_peer->Objects()) {
    SCOPED_TRACE(OidText(o.oid));
    Answer a;
    ASSERT_TRUE(Exchange(Request(SNMPPacket::kGetRequest, ++id, o.oid), &a));
    EXPECT_EQ(SNMPPacket::kGetResponse, a.bPDU);
    EXPECT_EQ(id, a.bID);
    EXPECT_EQ(0, a.bStatus);
    ASSERT_EQ(1, a.nBindings);
    EXPECT_EQ(ToHex(o.oid), ToHex(a.oid));
    EXPECT_EQ(o.bType, a.bType);
    EXPECT_EQ(ToHex(o.value), ToHex(a.value));
  }
}

TEST_F(SnmpdInteropTest, GetNextWalksTheWholeCardInTheAgentsOrder) {
  std::vector<SnmpdObject> expected = m_peer->Objects();
  std::sort(expected.begin(), expected.end(), [](const SnmpdObject& a, const SnmpdObject& b) {
    return snmptest::OidArcs(a.oid) < snmptest::OidArcs(b.oid);
  });
  Bytes current = Hex("2B 06 01");  // 1.3.6.1
  BYTE id = 0x70;                   // runs through the ids with the high bit set
  size_t n = 0;
  for (;; ++n) {
    Answer a;
    ASSERT_TRUE(Exchange(Request(SNMPPacket::kGetNextRequest, id, current), &a));
    EXPECT_EQ(id, a.bID);
    ++id;
    if (a.bStatus != 0) {
      // The end of the agent's objects: SNMPv1 noSuchName for the binding.
      EXPECT_EQ(2, a.bStatus);
      EXPECT_EQ(1, a.bIndex);
      break;
    }
    ASSERT_LT(n, expected.size()) << "walked past the card's objects to " << OidText(a.oid);
    SCOPED_TRACE(OidText(expected[n].oid));
    EXPECT_EQ(ToHex(expected[n].oid), ToHex(a.oid));
    EXPECT_EQ(expected[n].bType, a.bType);
    EXPECT_EQ(ToHex(expected[n].value), ToHex(a.value));
    current = a.oid;
  }
  EXPECT_EQ(expected.size(), n);
}

TEST_F(SnmpdInteropTest, GetNextFromAColumnGivesItsRowsThenLeavesIt) {
  // The IP trap community column, asked as the walk of a column row asks:
  // the row identifier without its instance octet.
  Bytes column = DetailOid(2, 0);
  column.pop_back();
  const Bytes want[] = {DetailOid(2, 1), DetailOid(2, 2), DetailOid(3, 1)};
  Bytes current = column;
  for (const Bytes& w : want) {
    Answer a;
    ASSERT_TRUE(Exchange(Request(SNMPPacket::kGetNextRequest, 9, current), &a));
    EXPECT_EQ(0, a.bStatus);
    EXPECT_EQ(ToHex(w), ToHex(a.oid));
    current = a.oid;
  }
}

TEST_F(SnmpdInteropTest, AbsentObjectsGetNoSuchName) {
  const Bytes absent[] = {
      DetailOid(5),  // fixed trap destinations: not on a table card
      Hex("2B 06 01 04 01 B9 31 01 01 03 01 02 63 00"),  // ...7345.1.1.3.1.2.99.0
      DetailOid(2, 0),                                   // a column without an instance
  };
  for (const Bytes& oid : absent) {
    SCOPED_TRACE(OidText(oid));
    Answer a;
    ASSERT_TRUE(Exchange(Request(SNMPPacket::kGetRequest, 0x42, oid), &a));
    EXPECT_EQ(0x42, a.bID);
    EXPECT_EQ(2, a.bStatus);  // noSuchName
    EXPECT_EQ(1, a.bIndex);
    ASSERT_EQ(1, a.nBindings);
    EXPECT_EQ(ToHex(oid), ToHex(a.oid));
  }
}

TEST_F(SnmpdInteropTest, RequestIdOctetIsEchoedOverTheWholeRange) {
  for (int id : {0x00, 0x01, 0x7F, 0x80, 0xC3, 0xFE, 0xFF}) {
    SCOPED_TRACE(id);
    Answer a;
    ASSERT_TRUE(Exchange(Request(SNMPPacket::kGetRequest, (BYTE)id, ListOid(0)), &a));
    EXPECT_EQ(id, a.bID);
    EXPECT_EQ(0, a.bStatus);
  }
}

// Values the settings write sends: numbers as four octets, strings as
// their characters, the DateAndTime of eleven octets.
struct SetCase {
  const char* pszName;
  Bytes oid;
  BYTE bType;
  Bytes value;   // as sent
  Bytes stored;  // as the agent sends it back (INTEGERs minimal)
};

std::vector<SetCase> SetCases() {
  const Bytes longText(200, 'x');  // the message then takes long-form lengths
  const Bytes dateAndTime = Hex("07 EF 05 11 08 04 09 00 2B 09 00");
  return {
      {"enableSSDP off", DetailOid(17), 0x02, Hex("00 00 00 00"), Hex("00")},
      {"time difference -300", DetailOid(22), 0x02, Hex("FF FF FE D4"), IntOctets(-300)},
      {"time server interval", DetailOid(27, 1), 0x02, Hex("00 01 51 80"), IntOctets(86400)},
      {"friendly name", DetailOid(18), 0x04, zevotest::Text("Room 12"), zevotest::Text("Room 12")},
      {"second trap community", DetailOid(2, 2), 0x04, zevotest::Text("traps"),
       zevotest::Text("traps")},
      {"date and time", DetailOid(21), 0x04, dateAndTime, dateAndTime},
      {"long location", ListOid(0), 0x04, longText, longText},
      {"empty IPP port name", DetailOid(16, 1), 0x04, Bytes(), Bytes()},
  };
}

// What Net-SNMP's snmpget prints for a value (-Oqvnx): numbers in decimal,
// octet strings as quoted hex.
void ExpectPrinted(BYTE bType, const Bytes& value, const std::string& printed) {
  if (bType == 0x02) {
    EXPECT_EQ(std::to_string(snmptest::IntValue(value)), printed);
  } else {
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ('"', printed.front()) << printed;
    EXPECT_EQ(ToHex(value), ToHex(SnmpdPeer::HexValue(printed)));
  }
}

TEST_F(SnmpdInteropTest, SetRequestIsStoredAndReadBackWithSnmpget) {
  BYTE id = 0xF0;
  for (const SetCase& c : SetCases()) {
    SCOPED_TRACE(c.pszName);
    Answer a;
    ASSERT_TRUE(Exchange(Request(SNMPPacket::kSetRequest, id, c.oid, c.bType, c.value), &a));
    EXPECT_EQ(SNMPPacket::kGetResponse, a.bPDU);
    EXPECT_EQ(id, a.bID);
    EXPECT_EQ(0, a.bStatus);
    EXPECT_EQ(ToHex(c.oid), ToHex(a.oid));
    ++id;

    std::string printed;
    ASSERT_TRUE(m_peer->Snmpget(c.oid, &printed)) << printed;
    ExpectPrinted(c.bType, c.stored, printed);

    ASSERT_TRUE(Exchange(Request(SNMPPacket::kGetRequest, id++, c.oid), &a));
    EXPECT_EQ(c.bType, a.bType);
    EXPECT_EQ(ToHex(c.stored), ToHex(a.value));
  }
}

TEST_F(SnmpdInteropTest, SetRequestOfAReadOnlyObjectIsRefusedAndLeavesIt) {
  Answer a;
  ASSERT_TRUE(Exchange(
      Request(SNMPPacket::kSetRequest, 5, DetailOid(0), 0x04, zevotest::Text("stolen")), &a));
  EXPECT_NE(0, a.bStatus);
  EXPECT_EQ(1, a.bIndex);
  std::string printed;
  ASSERT_TRUE(m_peer->Snmpget(DetailOid(0), &printed)) << printed;
  ExpectPrinted(0x04, zevotest::Text("quill"), printed);
}

TEST_F(SnmpdInteropTest, FixedTrapDestinationCardServesThemInsteadOfTheTable) {
  m_peer.reset();
  StartPeer(snmptest::CardObjects(false));
  Answer a;
  ASSERT_TRUE(Exchange(Request(SNMPPacket::kGetRequest, 1, DetailOid(7)), &a));
  EXPECT_EQ(0, a.bStatus);
  EXPECT_EQ("7F 00 00 07", ToHex(a.value));
  Bytes column = DetailOid(2, 0);
  column.pop_back();
  ASSERT_TRUE(Exchange(Request(SNMPPacket::kGetNextRequest, 2, column), &a));
  EXPECT_EQ(0, a.bStatus);
  // The walk of the absent column lands on the next object the card has,
  // printServerProtocolCapability.
  EXPECT_EQ(ToHex(DetailOid(14)), ToHex(a.oid));
}

}  // namespace
