// The SNMP v1 agent of a virtual card, driven through the card itself: its
// objects for the list and detail sets, GetRequest, GetNextRequest and
// SetRequest with their errors, communities, the clock, and the settings it
// shares with the card's LANX side. Requests are built and replies parsed
// with the library's SNMPPacket (and raw BER where SNMPPacket cannot go);
// time is the card's own argument, so restarts and the clock are exact.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SimSnmpClient.h"
#include "SimTestClient.h"
#include "TestBytes.h"
#include "sim/SimCard.h"
#include "sim/SimFleetConfig.h"

using namespace ZEVOSDK;
using simsnmp::Parse;
using simsnmp::Reply;
using simsnmp::Request;
using zevotest::Bytes;
using zevotest::Cat;
using zevotest::Hex;
using zevotest::Text;
using zevotest::Tlv;
using zevotest::ToHex;

namespace {

const char kSysContact[] = "1.3.6.1.2.1.1.4.0";
const char kSysLocation[] = "1.3.6.1.2.1.1.6.0";
const char kSysObjectID[] = "1.3.6.1.2.1.1.2.0";
const std::string kCard = "1.3.6.1.4.1.7345.1.1.3.1.";
const std::string kRendezvous = kCard + "14.1.0";
const std::string kFriendlyName = kCard + "1.40.0";
const std::string kDateAndTime = kCard + "12.2.0";
const std::string kDifference = kCard + "12.3.0";
const DWORD kIP = 0x7F000901;  // 127.0.9.1: its default location is "Lab rack 0901"
const char kClient[] = "127.0.0.2:4000";

const BYTE kGet = SNMPPacket::kGetRequest;
const BYTE kNext = SNMPPacket::kGetNextRequest;
const BYTE kSet = SNMPPacket::kSetRequest;

// An SNMP-capable card of revision I ("SN" before the support-device word 1).
SIM_CARD_DESC SnmpCard() {
  SIM_CARD_DESC d;
  d.strNICName = "ZN-SN1";
  return d;
}

class SimSnmpAgentTest : public ::testing::Test {
 protected:
  void Make(const SIM_CARD_DESC& d) {
    m_desc = d;
    m_card.reset(new CSimCard(d, kIP, 1));
    std::string err;
    ASSERT_TRUE(m_card->Build(m_now, &err)) << err;
  }
  void Make(const nlohmann::json& snmp = nlohmann::json::object()) {
    SIM_CARD_DESC d = SnmpCard();
    d.snmp = snmp;
    Make(d);
  }

  // The card's SNMP answer (not replied: fReplied false).
  Reply Ask(const Bytes& request) {
    SIM_OUTCOME out = m_card->HandleSnmp(request.data(), request.size(), m_now);
    EXPECT_LE(out.replies.size(), 1u);
    return out.replies.empty() ? Reply() : Parse(out.replies[0].frame);
  }
  // The value of one object (empty when absent).
  Bytes Value(const std::string& oid) {
    Reply r = Ask(Request(kGet, 1, {oid}));
    return r.fReplied && r.bStatus == 0 && r.values.size() == 1 ? r.values[0] : Bytes();
  }
  BYTE SetStatus(const std::string& oid, BYTE bType, const Bytes& value,
                 const std::string& community = "quill") {
    Reply r = Ask(Request(kSet, 2, {oid}, bType, value, community));
    return r.fReplied ? r.bStatus : 0xFF;
  }

  // One LANX frame from the client; the reply frame (empty when none).
  Bytes Lanx(const Bytes& frame) {
    SIM_OUTCOME out = m_card->Handle(frame.data(), frame.size(), kClient, false, m_now);
    return out.replies.empty() ? Bytes() : out.replies[0].frame;
  }
  WORD Lock(BYTE bMode) {
    return simtest::Result(
        Lanx(simtest::Frame('S', 0, 0x100, simtest::LockData(m_desc.bMAC, bMode, 30, {}))));
  }
  Bytes LanxField(BYTE bCategory, WORD wCode, DWORD dwID) {
    return simtest::ReplyField(Lanx(simtest::Frame('Q', bCategory, wCode)), dwID);
  }
  // A setup frame written under the client's unlock (the unlock left open).
  void LanxSetup(BYTE bCategory, WORD wCode, const Bytes& data) {
    ASSERT_EQ(0, Lock(0xF0));
    ASSERT_EQ(0, simtest::Result(Lanx(simtest::Frame('S', bCategory, wCode, data))));
  }
  // Commits the client's writes and lets the card restart.
  void LanxCommit(BYTE bMode = 0x01) {
    ASSERT_EQ(0, Lock(bMode));
    m_now += m_desc.nRebootMs;
  }

  int64_t m_now = 5000000;
  SIM_CARD_DESC m_desc;
  std::unique_ptr<CSimCard> m_card;
};

TEST_F(SimSnmpAgentTest, AnswersGetGetNextAndSetWithV1Errors) {
  Make();
  const std::string community33(33, 'c');
  const struct {
    const char* pszName;
    Bytes request;
    BYTE bStatus, bIndex;
    std::string oid;  // of the binding answered
    BYTE bType;
    Bytes value;
  } cases[] = {
      {"get a setting of the LANX side", Request(kGet, 1, {kSysLocation}), 0, 0, kSysLocation, 0x04,
       Text("Lab rack 0901")},
      {"get an identifier", Request(kGet, 2, {kSysObjectID}), 0, 0, kSysObjectID, 0x06,
       zevotest::OIDOctets("1.3.6.1.4.1.7345.1.2")},
      {"get an absent object",
       Request(kGet, 3, {kCard + "2.99.0"}),
       2,
       1,
       kCard + "2.99.0",
       0x05,
       {}},
      {"get a column without instance",
       Request(kGet, 4, {kCard + "2.16.1.2"}),
       2,
       1,
       kCard + "2.16.1.2",
       0x05,
       {}},
      {"getnext into a column", Request(kNext, 5, {kCard + "2.16.1.2"}), 0, 0, kCard + "2.16.1.2.1",
       0x04, Text("public")},
      {"getnext past a column", Request(kNext, 6, {kCard + "2.16.1.2.2"}), 0, 0,
       kCard + "2.16.1.3.1", 0x02, Hex("00")},
      {"getnext past the last object",
       Request(kNext, 7, {"1.3.6.1.4.1.7345.9"}),
       2,
       1,
       "1.3.6.1.4.1.7345.9",
       0x05,
       {}},
      {"set a number sent in four octets",
       Request(kSet, 8, {kDifference}, 0x02, Hex("FF FF FE D4")), 0, 0, kDifference, 0x02,
       Hex("FE D4")},
      {"set a trap address", Request(kSet, 9, {kCard + "2.16.1.4.2"}, 0x40, Hex("7F 00 00 09")), 0,
       0, kCard + "2.16.1.4.2", 0x40, Hex("7F 00 00 09")},
      {"set a read-only object", Request(kSet, 10, {kSysObjectID}, 0x06, Hex("2B 06")), 2, 1,
       kSysObjectID, 0x06, Hex("2B 06")},
      {"set the capability (read-only)", Request(kSet, 11, {kCard + "4.1.0"}, 0x02, Hex("01")), 2,
       1, kCard + "4.1.0", 0x02, Hex("01")},
      {"set an absent object", Request(kSet, 12, {kCard + "2.99.0"}, 0x02, Hex("01")), 2, 1,
       kCard + "2.99.0", 0x02, Hex("01")},
      {"set another type", Request(kSet, 13, {kSysLocation}, 0x02, Hex("01")), 3, 1, kSysLocation,
       0x02, Hex("01")},
      {"set an address of five octets",
       Request(kSet, 14, {kCard + "2.16.1.4.1"}, 0x40, Hex("7F 00 00 09 01")), 3, 1,
       kCard + "2.16.1.4.1", 0x40, Hex("7F 00 00 09 01")},
      {"set a switch to 2", Request(kSet, 15, {kCard + "1.39.0"}, 0x02, Hex("00 00 00 02")), 3, 1,
       kCard + "1.39.0", 0x02, Hex("00 00 00 02")},
      {"set an IPX address of nine octets",
       Request(kSet, 16, {kCard + "2.15.1.4.1"}, 0x04, Bytes(9, 1)), 3, 1, kCard + "2.15.1.4.1",
       0x04, Bytes(9, 1)},
      {"set a community of 33 characters",
       Request(kSet, 17, {kCard + "2.2.0"}, 0x04, Text(community33)), 3, 1, kCard + "2.2.0", 0x04,
       Text(community33)},
      {"set a LANX text with a NUL", Request(kSet, 18, {kSysLocation}, 0x04, Hex("41 00 42")), 3, 1,
       kSysLocation, 0x04, Hex("41 00 42")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszName);
    Reply r = Ask(c.request);
    ASSERT_TRUE(r.fReplied);
    EXPECT_EQ(c.bStatus, r.bStatus);
    EXPECT_EQ(c.bIndex, r.bIndex);
    ASSERT_EQ(1u, r.oids.size());
    EXPECT_EQ(c.oid, r.oids[0]);
    EXPECT_EQ(c.bType, r.types[0]);
    EXPECT_EQ(ToHex(c.value), ToHex(r.values[0]));
  }
  // What the sets stored, read back; what they refused, unchanged.
  Reply r = Ask(Request(
      kGet, 20,
      {kDifference, kCard + "2.16.1.4.2", kSysLocation, kCard + "1.39.0", kCard + "2.2.0"}));
  ASSERT_EQ(5u, r.values.size());
  EXPECT_EQ(0, r.bStatus);
  EXPECT_EQ("FE D4", ToHex(r.values[0]));
  EXPECT_EQ("7F 00 00 09", ToHex(r.values[1]));
  EXPECT_EQ(ToHex(Text("Lab rack 0901")), ToHex(r.values[2]));
  EXPECT_EQ("01", ToHex(r.values[3]));
  EXPECT_EQ(ToHex(Text("quill")), ToHex(r.values[4]));
}

TEST_F(SimSnmpAgentTest, AnErrorNamesItsBindingAndASetStoresAllOrNothing) {
  Make();
  // The second binding is absent: noSuchName at index 2, the request's
  // bindings (NULL values) sent back.
  Reply r = Ask(Request(kGet, 1, {kSysLocation, kCard + "2.99.0", kFriendlyName}));
  EXPECT_EQ(2, r.bStatus);
  EXPECT_EQ(2, r.bIndex);
  ASSERT_EQ(3u, r.types.size());
  for (BYTE t : r.types) EXPECT_EQ(0x05, t);

  // A set whose second binding is read-only stores nothing.
  SNMPPacket set(kSet, 2, "quill");
  Bytes a = zevotest::OIDOctets(kSysLocation), b = zevotest::OIDOctets(kSysObjectID),
        v = Text("moved");
  ASSERT_TRUE(set.SetMIBObjectData(a.data(), (int)a.size(), 0x04, v.data(), (int)v.size()));
  ASSERT_TRUE(set.SetMIBObjectData(b.data(), (int)b.size(), 0x04, v.data(), (int)v.size()));
  ASSERT_TRUE(set.MakeSendPacket());
  r = Ask(Bytes(set.GetPacketData(), set.GetPacketData() + set.GetPacketLen()));
  EXPECT_EQ(2, r.bStatus);
  EXPECT_EQ(2, r.bIndex);
  EXPECT_EQ(ToHex(Text("Lab rack 0901")), ToHex(Value(kSysLocation)));
}

// A walk from the root meets every object the card has, in SNMP order
// (RFC 1157: sub-identifiers compared one by one), and ends with
// noSuchName; an object whose LANX request the card lacks is skipped.
TEST_F(SimSnmpAgentTest, WalkGoesThroughEveryObjectInOrder) {
  SIM_CARD_DESC d = SnmpCard();
  d.unsupported = {0x000004};  // no manager, so no sysContact
  Make(d);
  std::vector<std::vector<unsigned long>> walked;
  std::string current = "1.3.6.1";
  BYTE id = 0;
  for (;;) {
    Reply r = Ask(Request(kNext, ++id, {current}));
    ASSERT_TRUE(r.fReplied);
    if (r.bStatus != 0) {
      EXPECT_EQ(2, r.bStatus);
      EXPECT_EQ(1, r.bIndex);
      break;
    }
    ASSERT_EQ(1u, r.oids.size());
    walked.push_back(zevotest::Arcs(r.oids[0]));
    if (walked.size() > 1) {
      ASSERT_LT(walked[walked.size() - 2], walked.back()) << r.oids[0];
    }
    current = r.oids[0];
    ASSERT_LT(walked.size(), 500u);
  }
  // Every object the card holds, but sysContact.
  EXPECT_EQ(m_card->Snmp().Objects().size() - 1, walked.size());
  EXPECT_EQ(2, Ask(Request(kGet, 1, {kSysContact})).bStatus);
  EXPECT_EQ(ToHex(Text("Lab rack 0901")), ToHex(Value(kSysLocation)));
}

TEST_F(SimSnmpAgentTest, CommunitiesAndWhatIsNotAnswered) {
  Make({{"read_community", "viewer"}, {"write_community", "admin"}});
  EXPECT_TRUE(Ask(Request(kGet, 1, {kSysLocation}, 0x05, {}, "viewer")).fReplied);
  EXPECT_TRUE(Ask(Request(kGet, 1, {kSysLocation}, 0x05, {}, "admin")).fReplied);
  // The card's community objects tell its names.
  Reply r = Ask(Request(kGet, 1, {kCard + "2.1.0", kCard + "2.2.0"}, 0x05, {}, "viewer"));
  ASSERT_EQ(2u, r.values.size());
  EXPECT_EQ(ToHex(Text("viewer")), ToHex(r.values[0]));
  EXPECT_EQ(ToHex(Text("admin")), ToHex(r.values[1]));
  // Writing the second one changes the community writes need.
  EXPECT_EQ(0, SetStatus(kCard + "2.2.0", 0x04, Text("newadmin"), "admin"));
  EXPECT_EQ(0xFF, SetStatus(kSysLocation, 0x04, Text("x"), "admin"));
  EXPECT_EQ(0, SetStatus(kSysLocation, 0x04, Text("x"), "newadmin"));

  const Bytes getV1 = Request(kGet, 1, {kSysLocation}, 0x05, {}, "viewer");
  Bytes v2c = getV1;
  v2c[4] = 0x01;  // version 2c (the octet after 30 L 02 01)
  Bytes response = getV1;
  response[13] = 0xA2;  // after 30 L, 02 01 00 and 04 06 "viewer": the PDU type
  Bytes extra = getV1;
  extra.push_back(0x00);
  const struct {
    const char* pszName;
    Bytes request;
  } dropped[] = {
      {"unknown community", Request(kGet, 1, {kSysLocation}, 0x05, {}, "quill")},
      {"set with the read community", Request(kSet, 2, {kSysLocation}, 0x04, Text("x"), "viewer")},
      {"SNMPv2c", v2c},
      {"truncated", Bytes(getV1.begin(), getV1.end() - 3)},
      {"octets after the message", extra},
      {"a GetResponse", response},
      {"empty", Bytes()},
  };
  for (const auto& d : dropped) {
    SCOPED_TRACE(d.pszName);
    SIM_OUTCOME out = m_card->HandleSnmp(d.request.data(), d.request.size(), m_now);
    EXPECT_TRUE(out.replies.empty());
    EXPECT_EQ(-1, out.nResult);
    EXPECT_FALSE(out.strNote.empty());
    // The log note never carries the community given.
    EXPECT_EQ(std::string::npos, out.strNote.find("quill"));
  }

  // A card whose name does not mark it SNMP-capable has no agent.
  SIM_CARD_DESC plain;
  Make(plain);
  EXPECT_FALSE(Ask(Request(kGet, 1, {kSysLocation})).fReplied);
}

TEST_F(SimSnmpAgentTest, SnmpCapabilityIsReadFromTheNameAsDiscoveryReadsIt) {
  const struct {
    const char* pszName;
    DWORD dwSupportDevice;
    bool fShortProbe;
    bool fCapable;
  } cases[] = {
      {"ZN-SN1", 0x01, false, true},
      {"ZN-0001", 0x01, false, false},
      {"ZN0005SN1B", 0x1B, false, true},
      {"ZN0005SN1B", 0x01, false, false},
      {"ZN-SN", 0x01, false, false},
      {"ZN-SN", 0x01, true, true},
      {"SN1", 0x01, false, true},
      {"N1", 0x01, false, false},
      {"ZN-SN11", 0x11, false, true},
      {"", 0x01, false, false},
      // Only the first 32 characters count.
      {"ZN-SN1-with-a-name-longer-than-32-characters", 0x01, false, false},
      {"ZN-PRINTER-IN-THE-HALL-NUMBER-SN1", 0x01, false, false},
      {"ZN-PRINTER-IN-THE-HALL-NUMBERSN1", 0x01, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszName);
    SIM_CARD_DESC d;
    d.strNICName = c.pszName;
    d.dwSupportDevice = c.dwSupportDevice;
    d.fShortProbe = c.fShortProbe;
    EXPECT_EQ(c.fCapable, CSimCard::IsSnmpCapable(d));
  }
  // A varied fleet marks every fifth card.
  for (size_t i = 0; i < 20; ++i)
    EXPECT_EQ(i % 5 == 0, CSimCard::IsSnmpCapable(CSimFleetConfig::Varied(i, 1))) << i;
}

TEST_F(SimSnmpAgentTest, RequestIdIsEchoedAsItCame) {
  Make();
  // Net-SNMP's tools send four-octet request ids; the library one octet
  // with the high bit set from 0x80.
  for (const char* pszID : {"02 04 12 34 56 78", "02 01 80", "02 02 00 80"}) {
    SCOPED_TRACE(pszID);
    const Bytes id = Hex(pszID);
    const Bytes binding =
        Tlv(0x30, Cat({Tlv(0x06, zevotest::OIDOctets(kSysLocation)), Hex("05 00")}));
    const Bytes pdu = Tlv(0xA0, Cat({id, Hex("02 01 00 02 01 00"), Tlv(0x30, binding)}));
    const Bytes msg = Tlv(0x30, Cat({Hex("02 01 00"), Tlv(0x04, Text("quill")), pdu}));
    SIM_OUTCOME out = m_card->HandleSnmp(msg.data(), msg.size(), m_now);
    ASSERT_EQ(1u, out.replies.size());
    const Bytes& reply = out.replies[0].frame;
    ASSERT_GT(reply.size(), 14u + id.size());
    EXPECT_EQ(ToHex(id), ToHex(Bytes(reply.begin() + 14, reply.begin() + 14 + id.size())));
  }
}

TEST_F(SimSnmpAgentTest, TrapFormsVersionTablesAndTheDescriptionsObjects) {
  // A card before revision E reports the fixed destinations, later ones the
  // table; the description may choose either.
  const struct {
    char cRev;
    nlohmann::json snmp;
    bool fTable;
  } forms[] = {{'C', nlohmann::json::object(), false},
               {'4', nlohmann::json::object(), true},
               {'4', {{"trap_form", "fixed"}}, false},
               {'C', {{"trap_form", "table"}}, true}};
  for (const auto& f : forms) {
    SCOPED_TRACE(std::string(1, f.cRev) + f.snmp.dump());
    SIM_CARD_DESC d = SnmpCard();
    d.cLANXRev = f.cRev;
    d.snmp = f.snmp;
    Make(d);
    EXPECT_EQ(f.fTable, !Value(kCard + "2.16.1.2.1").empty());
    EXPECT_EQ(!f.fTable, !Value(kCard + "2.5.0").empty());
  }

  // Both version tables have several rows: a walk of the print server's
  // version numbers gives its three rows, with the card's firmware versions.
  Make();
  std::vector<std::string> walked;
  const std::string column = "1.3.6.1.4.1.7345.1.1.3.1.21.1.1.2";
  std::string current = column;
  for (;;) {
    Reply r = Ask(Request(kNext, 1, {current}));
    if (r.bStatus != 0 || r.oids.at(0).compare(0, column.size() + 1, column + ".") != 0) break;
    walked.push_back(std::string(r.values[0].begin(), r.values[0].end()));
    current = r.oids[0];
  }
  EXPECT_EQ((std::vector<std::string>{"2.10", "2.10", "1.00"}), walked);

  // The description adds, replaces and removes objects.
  Make({{"objects",
         {{kFriendlyName, "Hall"},
          {kDifference, {{"type", "integer"}, {"value", -60}, {"writable", true}}},
          {kCard + "2.16.1.4.1", {{"type", "ipaddress"}, {"value", "127.0.0.9"}}},
          {kCard + "99.0", {{"type", "hex"}, {"value", "0A0B"}}},
          {kSysObjectID, nullptr}}}});
  Reply r =
      Ask(Request(kGet, 1, {kFriendlyName, kDifference, kCard + "2.16.1.4.1", kCard + "99.0"}));
  ASSERT_EQ(0, r.bStatus);
  EXPECT_EQ(ToHex(Text("Hall")), ToHex(r.values[0]));
  EXPECT_EQ("C4", ToHex(r.values[1]));
  EXPECT_EQ(0x40, r.types[2]);
  EXPECT_EQ("7F 00 00 09", ToHex(r.values[2]));
  EXPECT_EQ("0A 0B", ToHex(r.values[3]));
  EXPECT_EQ(2, Ask(Request(kGet, 1, {kSysObjectID})).bStatus);

  const nlohmann::json bad[] = {
      {{"colour", "red"}},
      {{"trap_form", "both"}},
      {{"objects", {{"1.3.x", 1}}}},
      {{"objects", {{kSysLocation, {{"type", "ipaddress"}, {"value", "not an address"}}}}}},
      {{"objects", {{kSysLocation, {{"value", 1}, {"mode", "rw"}}}}}},
      {{"read_community", 5}},
      {{"write_community", ""}},
      {{"clock", "tomorrow"}},
      {{"clock", "2031-13-01T00:00:00"}},
  };
  for (const auto& j : bad) {
    SCOPED_TRACE(j.dump());
    SIM_CARD_DESC d = SnmpCard();
    d.snmp = j;
    CSimCard card(d, kIP, 1);
    std::string err;
    EXPECT_FALSE(card.Build(m_now, &err));
    EXPECT_NE(std::string::npos, err.find("snmp")) << err;
  }
}

// The endless-walk fault (from a fleet file): a walk of the print server's
// version descriptions never leaves the column, its instances always
// increasing; the card's own rows keep their values. Outside the column, and
// on a card without the fault, the walk is as ever.
TEST_F(SimSnmpAgentTest, EndlessWalkNeverLeavesTheVersionDescriptionColumn) {
  const std::string column = kCard + "21.1.1.3";
  SIM_FLEET_CONFIG cfg;
  std::string err;
  ASSERT_TRUE(CSimFleetConfig::FromJson(
      nlohmann::json::parse(
          R"({"cards": [{"nic_name": "ZN-SN1", "faults": {"endless_walk": true}}]})"),
      &cfg, &err))
      << err;
  ASSERT_EQ(1u, cfg.cards.size());
  ASSERT_TRUE(cfg.cards[0].faults.fEndlessWalk);
  Make(cfg.cards[0]);

  std::string current = column;
  for (unsigned long i = 1; i <= 2000; ++i) {
    Reply r = Ask(Request(kNext, 1, {current}));
    ASSERT_TRUE(r.fReplied && r.bStatus == 0 && r.oids.size() == 1) << i;
    ASSERT_EQ(column + "." + std::to_string(i), r.oids[0]);
    const std::string value(r.values[0].begin(), r.values[0].end());
    const char* const own[] = {"Firmware", "Network", "Boot"};
    ASSERT_EQ(i <= 3 ? own[i - 1] : "Row " + std::to_string(i), value) << i;
    current = r.oids[0];
  }
  // Deeper instances go on from their first sub-identifier.
  EXPECT_EQ(column + ".8", Ask(Request(kNext, 1, {column + ".7.5.1"})).oids.at(0));
  // The column before it ends as usual, into the endless one.
  EXPECT_EQ(column + ".1", Ask(Request(kNext, 1, {kCard + "21.1.1.2.3"})).oids.at(0));
  EXPECT_EQ(kCard + "21.1.1.5.1", Ask(Request(kNext, 1, {kCard + "21.1.1.4"})).oids.at(0));

  Make();  // no fault: the column ends after its three rows
  EXPECT_EQ(kCard + "21.1.1.5.1", Ask(Request(kNext, 1, {column + ".3"})).oids.at(0));

  SIM_FLEET_CONFIG bad;
  EXPECT_FALSE(CSimFleetConfig::FromJson(
      nlohmann::json::parse(R"({"cards": [{"faults": {"endless_walk": 1}}]})"), &bad, &err));
}

// The settings both sides keep: an SNMP write is read by LANX, a LANX write
// (committed) is read by SNMP.
TEST_F(SimSnmpAgentTest, LanxAndSnmpShareTheSameSettings) {
  const struct {
    const char* pszName;
    std::string oid;
    BYTE bCategory;
    WORD wCode;
    DWORD dwSetup, dwReply;  // LANX field ids of the setting
    bool fText;
  } cases[] = {
      {"sysLocation, NICLocation", kSysLocation, 0, 0x0003, 0x00000300, 0x00000301, true},
      {"sysContact, NICManager", kSysContact, 0, 0x0004, 0x00000400, 0x00000401, true},
      {"sysName, HostName", "1.3.6.1.2.1.1.5.0", 0, 0x0011, 0x00001102, 0x00001106, true},
      {"Rendezvous switch", kRendezvous, 0, 0x0013, 0x00001301, 0x00001303, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszName);
    Make();
    // SNMP to LANX.
    const Bytes snmpValue = c.fText ? Text("written by SNMP") : Hex("00");
    ASSERT_EQ(0, SetStatus(c.oid, c.fText ? 0x04 : 0x02, snmpValue));
    Bytes lanx = LanxField(c.bCategory, c.wCode, c.dwReply);
    if (c.fText) lanx.resize(snmpValue.size());
    EXPECT_EQ(ToHex(snmpValue), ToHex(lanx));
    // LANX to SNMP: a whole setup frame of that request, the setting in it.
    simtest::SetupData data;
    for (const SIM_FIELD_ROW* row : CSimParams::RowsOf(c.bCategory, c.wCode, false)) {
      if (row->strName == "MACAddress")
        data.Octets(row->dwParamID, Bytes(m_desc.bMAC, m_desc.bMAC + 6));
      else if (row->dwParamID == c.dwSetup && c.fText)
        data.Text(row->dwParamID, "written by LANX");
      else if (row->dwParamID == c.dwSetup)
        data.Field(row->dwParamID, PARAM_BOOL, {1});
    }
    ASSERT_TRUE(data.Ok());
    LanxSetup(c.bCategory, c.wCode, data.Data(c.bCategory, c.wCode));
    EXPECT_EQ(ToHex(snmpValue), ToHex(Value(c.oid))) << "not before the commit";
    LanxCommit();
    EXPECT_EQ(ToHex(c.fText ? Text("written by LANX") : Hex("01")), ToHex(Value(c.oid)));
  }

  // A card before revision I keeps its Rendezvous switch on the SNMP side.
  SIM_CARD_DESC old = SnmpCard();
  old.cLANXRev = 'C';
  Make(old);
  EXPECT_EQ(0xFF00, simtest::Result(Lanx(simtest::Frame('Q', 0, 0x0013))));
  EXPECT_EQ("01", ToHex(Value(kRendezvous)));
  EXPECT_EQ(0, SetStatus(kRendezvous, 0x02, Hex("00 00 00 00")));
  EXPECT_EQ("00", ToHex(Value(kRendezvous)));
}

TEST_F(SimSnmpAgentTest, WritesMeetLanxSessionsRestartsAndFactoryResets) {
  Make();
  // An SNMP write while a LANX client holds the unlock is kept by its
  // commit, beside the client's own write.
  LanxSetup(0, 0x0004, simtest::SetupData().Text(0x00000400, "lanx admin").Data(0, 0x0004));
  ASSERT_EQ(0, SetStatus(kSysLocation, 0x04, Text("snmp room")));
  LanxCommit();
  EXPECT_EQ(ToHex(Text("snmp room")), ToHex(Value(kSysLocation)));
  EXPECT_EQ(ToHex(Text("lanx admin")), ToHex(Value(kSysContact)));

  // A restarting card does not answer SNMP either.
  ASSERT_EQ(0, Lock(0xF0));
  ASSERT_EQ(0, Lock(0x01));
  EXPECT_FALSE(Ask(Request(kGet, 1, {kSysLocation})).fReplied);
  m_now += m_desc.nRebootMs;
  EXPECT_TRUE(Ask(Request(kGet, 1, {kSysLocation})).fReplied);

  // A factory reset restores the SNMP side's settings with the LANX side's.
  ASSERT_EQ(0, SetStatus(kFriendlyName, 0x04, Text("renamed")));
  ASSERT_EQ(0, Lock(0xF0));
  LanxCommit(0xFE);
  EXPECT_EQ(ToHex(Text("ZN-SN1")), ToHex(Value(kFriendlyName)));
  EXPECT_EQ(ToHex(Text("Lab rack 0901")), ToHex(Value(kSysLocation)));

  // Loss and delay faults apply to SNMP answers too.
  SIM_CARD_DESC lossy = SnmpCard();
  lossy.faults.dLoss = 1;
  Make(lossy);
  EXPECT_FALSE(Ask(Request(kGet, 1, {kSysLocation})).fReplied);
  SIM_CARD_DESC slow = SnmpCard();
  slow.faults.nDelayMs = 250;
  slow.faults.fDuplicate = true;
  Make(slow);
  const Bytes get = Request(kGet, 1, {kSysLocation});
  SIM_OUTCOME out = m_card->HandleSnmp(get.data(), get.size(), m_now);
  ASSERT_EQ(2u, out.replies.size());
  EXPECT_EQ(250, out.replies[0].nDelayMs);
}

// The card's clock starts at the described moment in the card's difference
// from UTC, runs on the card's time, and is set by a DateAndTime write.
TEST_F(SimSnmpAgentTest, ClockRunsAndIsSetByDateAndTime) {
  Make({{"clock", "2031-05-17T08:04:09"},
        {"objects", {{kDifference, {{"type", "integer"}, {"value", 540}, {"writable", true}}}}}});
  EXPECT_EQ("07 EF 05 11 08 04 09 00 2B 09 00", ToHex(Value(kDateAndTime)));
  m_now += 61500;
  EXPECT_EQ("07 EF 05 11 08 05 0A 05 2B 09 00", ToHex(Value(kDateAndTime)));
  // Shown at another difference, the same moment.
  ASSERT_EQ(0, SetStatus(kDifference, 0x02, Hex("FF FF FE D4")));  // -300
  EXPECT_EQ("07 EF 05 10 12 05 0A 05 2D 05 00", ToHex(Value(kDateAndTime)));

  // A write with its own difference (the library's form), and one of eight
  // octets read at the card's difference.
  ASSERT_EQ(0, SetStatus(kDateAndTime, 0x04, Hex("07 E8 02 1D 17 3B 3B 00 2B 00 00")));
  EXPECT_EQ("07 E8 02 1D 12 3B 3B 00 2D 05 00", ToHex(Value(kDateAndTime)));
  ASSERT_EQ(0, SetStatus(kDateAndTime, 0x04, Hex("07 E9 01 01 00 00 00 00")));
  EXPECT_EQ("07 E9 01 01 00 00 00 00 2D 05 00", ToHex(Value(kDateAndTime)));

  const struct {
    const char* pszName;
    BYTE bType;
    Bytes value;
  } bad[] = {
      {"an INTEGER", 0x02, Hex("01")},
      {"nine octets", 0x04, Hex("07 E8 02 1D 17 3B 3B 00 2B")},
      {"month 13", 0x04, Hex("07 E8 0D 01 00 00 00 00")},
      {"30 February", 0x04, Hex("07 E8 02 1E 00 00 00 00")},
      {"a direction of '*'", 0x04, Hex("07 E8 02 1D 17 3B 3B 00 2A 00 00")},
      {"15 hours from UTC", 0x04, Hex("07 E8 02 1D 17 3B 3B 00 2B 0F 00")},
      {"before the supported range", 0x04, Hex("07 CF 0C 1F 17 3B 3B 00")},
      {"after the supported range", 0x04, Hex("07 F6 01 01 00 00 00 00")},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.pszName);
    EXPECT_EQ(3, SetStatus(kDateAndTime, c.bType, c.value));
  }
  EXPECT_EQ("07 E9 01 01 00 00 00 00 2D 05 00", ToHex(Value(kDateAndTime))) << "unchanged";
  // The clock objects themselves: the range is read-only.
  EXPECT_EQ(2, SetStatus(kCard + "12.4.0", 0x04, Hex("07 E8 01 01 00 00 00 00")));
}

TEST_F(SimSnmpAgentTest, FleetFileGivesTheSnmpPortAndCommunity) {
  SIM_FLEET_CONFIG cfg;
  std::string err;
  ASSERT_TRUE(CSimFleetConfig::FromJson(
      nlohmann::json::parse(
          R"({"snmp_port": 1161, "community": "lab", "generate": 2, "cards": [{"nic_name": "A"}]})"),
      &cfg, &err))
      << err;
  EXPECT_EQ(1161, cfg.wSnmpPort);
  ASSERT_EQ(3u, cfg.cards.size());
  for (const SIM_CARD_DESC& d : cfg.cards) EXPECT_EQ("lab", d.strCommunity);
  // A card's own community names win over the fleet's.
  SIM_CARD_DESC d = SnmpCard();
  d.strCommunity = "lab";
  d.snmp = {{"write_community", "admin"}};
  Make(d);
  EXPECT_TRUE(Ask(Request(kGet, 1, {kSysLocation}, 0x05, {}, "lab")).fReplied);
  EXPECT_EQ(0xFF, SetStatus(kSysLocation, 0x04, Text("x"), "lab"));
  EXPECT_EQ(0, SetStatus(kSysLocation, 0x04, Text("x"), "admin"));

  for (const nlohmann::json& j :
       {nlohmann::json{{"snmp_port", 70000}}, nlohmann::json{{"community", ""}},
        nlohmann::json{{"community", 7}}, nlohmann::json{{"snmp_community", "x"}}}) {
    SCOPED_TRACE(j.dump());
    SIM_FLEET_CONFIG c;
    EXPECT_FALSE(CSimFleetConfig::FromJson(j, &c, &err));
  }
}

}  // namespace
