// The fleet's SNMP agents on port 161 of the cards' loopback addresses, with
// real clients: Net-SNMP's snmpget, snmpwalk and snmpset, and the library's
// SNMP engine with its list, detail and set conversations. What the clients
// read is checked against the cards themselves. Port 161 needs root; the
// tests skip without it (and without Net-SNMP's tools, for the tools' test).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <zevo/records/DetailInfo.h>
#include <zevo/snmp/ObjectTable.h>
#include <zevo/snmp/SNMP.h>
#include <zevo/util/MessageLoop.h>
#include <zevo/util/UDPBroadcastConfig.h>
#include <zevo/util/ZEVOOption.h>
#include "LoopResults.h"
#include "ProbeInfoView.h"
#include "ProbeReplyFrames.h"
#include "SimTestClient.h"
#include "SnmpdPeer.h"
#include "TestBytes.h"
#include "UdpCardRecord.h"
#include "sim/SimFleet.h"

using namespace ZEVOSDK;
using zevotest::Bytes;
using zevotest::LoopResults;
using zevotest::OnLoopResult;
using zevotest::Text;
using zevotest::ToHex;

namespace {

const char kSysLocation[] = "1.3.6.1.2.1.1.6.0";
const std::string kCard = "1.3.6.1.4.1.7345.1.1.3.1.";

// A present object of a card: identifier and value.
struct CardObject {
  SIM_OID oid;
  BYTE bType;
  Bytes value;
};

class SimSnmpFleetTest : public ::testing::Test {
 protected:
  // Card 0: revision I, the trap table; 1: revision C, the fixed trap
  // destinations and a write community of its own; 2: no SNMP agent.
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "the cards' SNMP port 161 needs root; not root, skipped";
    SIM_CARD_DESC a;
    a.strNICName = "ZN-SN1";
    SIM_CARD_DESC b;
    b.bMAC[5] = 2;
    b.strNICName = "ZN-OLD-SN1";
    b.cLANXRev = 'C';
    b.snmp = {{"write_community", "admin"}};
    SIM_CARD_DESC c;
    c.bMAC[5] = 3;
    c.strNICName = "ZN-0003";
    m_config.cards = {a, b, c};
    m_pFleet.reset(new CSimFleet(m_config));
    m_pFleet->SetClock(m_clock);  // the cards' clocks stand still
    std::string err;
    ASSERT_TRUE(m_pFleet->Start(&err)) << err;
    ASSERT_EQ("", m_pFleet->SnmpUnavailable());
  }

  // The card's present objects, in SNMP order.
  std::vector<CardObject> Objects(size_t nCard) {
    return m_pFleet->WithCard(nCard, [this](CSimCard& c) {
      std::vector<CardObject> v;
      const SIM_SNMP_CONTEXT ctx = c.SnmpContext(m_clock->NowMs());
      for (const auto& kv : c.Snmp().Objects()) {
        CardObject o;
        o.oid = kv.first;
        if (c.Snmp().Get(kv.first, ctx, &o.bType, &o.value)) v.push_back(o);
      }
      return v;
    });
  }
  Bytes Value(size_t nCard, const std::string& dotted) {
    SIM_OID oid;
    CSimBer::ParseOid(dotted, &oid);
    for (const CardObject& o : Objects(nCard)) {
      if (o.oid == oid) return o.value;
    }
    return {};
  }

  // The card's location as its LANX side holds it (00-0003 NICLocation).
  Bytes LanxLocation(size_t nCard) {
    return m_pFleet->WithCard(nCard, [](CSimCard& c) {
      Bytes v;
      c.Settings().GetField(0, 0x0003, "NICLocation", &v);
      return Bytes(v.begin(), std::find(v.begin(), v.end(), 0));
    });
  }

  bool Tool(const std::string& tool, size_t nCard, const std::string& options,
            const std::string& objects, std::string* pOut, std::string* pErr = nullptr,
            const std::string& community = "quill") {
    return snmptest::NetSnmp(tool, community, m_pFleet->CardAddress(nCard), options, objects, pOut,
                             pErr);
  }

  SIM_FLEET_CONFIG m_config;
  std::shared_ptr<CSimManualClock> m_clock = std::make_shared<CSimManualClock>();
  std::unique_ptr<CSimFleet> m_pFleet;
};

TEST_F(SimSnmpFleetTest, NetSnmpToolsReadWalkAndWriteTheCards) {
  if (snmptest::SnmpdPeer::Unavailable().find("not installed") != std::string::npos)
    GTEST_SKIP() << "Net-SNMP's tools are not installed";
  std::string out, err;
  // sysLocation is the card's LANX location.
  const Bytes location = LanxLocation(0);
  ASSERT_TRUE(Tool("snmpget", 0, "-Oqv", kSysLocation, &out, &err)) << err;
  EXPECT_EQ("\"" + std::string(location.begin(), location.end()) + "\"", out);

  // A walk of the whole card: every object, in the card's order, and no
  // error at the end.
  for (size_t nCard : {0, 1}) {
    SCOPED_TRACE(nCard);
    ASSERT_TRUE(Tool("snmpwalk", nCard, "-On -Oq", ".1", &out, &err)) << err;
    EXPECT_EQ("", err);
    std::vector<std::string> walked;
    std::stringstream ss(out);
    std::string line;
    // Object lines; the tool ends a walk of the whole tree with a note.
    while (std::getline(ss, line)) {
      if (line.compare(0, 1, ".") == 0) walked.push_back(line.substr(0, line.find(' ')));
    }
    EXPECT_EQ("End of MIB", line);
    std::vector<std::string> expected;
    for (const CardObject& o : Objects(nCard)) expected.push_back("." + CSimBer::OidText(o.oid));
    EXPECT_EQ(expected, walked);
  }
  // Card 1 (revision C) has the fixed destinations.
  ASSERT_TRUE(Tool("snmpwalk", 1, "-On -Oq", kCard + "2", &out, &err)) << err;
  EXPECT_NE(std::string::npos, out.find("." + kCard + "2.7.0 0.0.0.0")) << out;

  // snmpset with the write community, read back, and seen by the LANX side.
  ASSERT_TRUE(Tool("snmpset", 0, "-Oqv", kCard + "2.16.1.4.1 a 127.0.0.42", &out, &err)) << err;
  ASSERT_TRUE(Tool("snmpget", 0, "-Oqv", kCard + "2.16.1.4.1", &out, &err)) << err;
  EXPECT_EQ("127.0.0.42", out);
  ASSERT_TRUE(Tool("snmpset", 0, "-Oqv", std::string(kSysLocation) + " s Lobby", &out, &err))
      << err;
  simtest::Client lanx;
  Bytes reply =
      lanx.Ask(m_pFleet->CardAddress(0), m_pFleet->Port(), simtest::Frame('Q', 0, 0x0003));
  Bytes field = simtest::ReplyField(reply, 0x00000301);
  field.resize(std::min<size_t>(field.size(), 5));
  EXPECT_EQ(ToHex(Text("Lobby")), ToHex(field));

  // Card 1 does not answer a write with "quill"; the tool gives up after one
  // short attempt. With its write community it is written.
  EXPECT_FALSE(
      Tool("snmpset", 1, "-t 0.3 -r 0", std::string(kSysLocation) + " s nope", &out, &err));
  EXPECT_NE(std::string::npos, err.find("Timeout")) << err;
  ASSERT_TRUE(
      Tool("snmpset", 1, "-Oqv", std::string(kSysLocation) + " s moved", &out, &err, "admin"))
      << err;
  EXPECT_EQ("\"moved\"", out);

  // Errors as SNMPv1 gives them.
  const struct {
    const char* pszName;
    std::string tool, objects, reason;
  } errors[] = {
      {"an absent object", "snmpget", kCard + "2.99.0", "noSuchName"},
      {"a read-only object", "snmpset", "1.3.6.1.2.1.1.2.0 o 1.3.6.1", "noSuchName"},
      {"another type", "snmpset", std::string(kSysLocation) + " i 5", "badValue"},
      {"a switch out of range", "snmpset", kCard + "1.39.0 i 7", "badValue"},
  };
  for (const auto& e : errors) {
    SCOPED_TRACE(e.pszName);
    EXPECT_FALSE(Tool(e.tool, 0, "", e.objects, &out, &err));
    EXPECT_NE(std::string::npos, err.find(e.reason)) << err;
  }
  // A card without an agent does not answer at all.
  EXPECT_FALSE(Tool("snmpget", 2, "-t 0.3 -r 0", kSysLocation, &out, &err));
  EXPECT_NE(std::string::npos, err.find("Timeout")) << err;

  bool fLogged = false;
  for (const SIM_LOG_ENTRY& e : m_pFleet->Log().Entries())
    fLogged = fLogged || (e.strRequest == "SNMP:SET" && e.nCard == 1 && e.nResult == 0);
  EXPECT_TRUE(fLogged);
}

// The library's engine, as the facade runs it for a card: a record with
// the card's LANX address (the engine asks port 161).
class SimSnmpEngineTest : public SimSnmpFleetTest {
 protected:
  void SetUp() override {
    SimSnmpFleetTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    CUDPBroadcastConfig::SetLoopbackOnly(TRUE);
    ASSERT_TRUE(CUDPBroadcastConfig::SetList(m_pFleet->BroadcastAddress().c_str()));
    ASSERT_TRUE(m_option.SetLibraryPath(ZEVO_TEST_MODULE_DIR));
    ASSERT_TRUE(m_option.SetTimeout(6));
    ASSERT_TRUE(m_option.SetMaxRetry(2));
    ASSERT_EQ(1, m_snmp.Initialize("sim snmp", &m_option));
  }

  // The card's record as discovery makes it: its address and its
  // discovery reply (which tells its revision).
  std::unique_ptr<zevotest::ProbeInfoView> Record(size_t nCard) {
    const std::string strAddress = m_pFleet->CardAddress(nCard);
    std::unique_ptr<zevotest::ProbeInfoView> record =
        zevotest::UdpCardRecord(strAddress, m_pFleet->Port(), m_config.cards[nCard].bMAC);
    simtest::Client client;
    const Bytes reply = client.Ask(strAddress, m_pFleet->Port(), simtest::Discovery());
    EXPECT_FALSE(reply.empty());
    if (!reply.empty() && reply.size() <= PACKET_DATA_SIZE) {
      record->AddPacket(zevotest::ReplyPacket(reply));
    }
    return record;
  }

  ZEVO_RESULT Run(ZEVO_RESULT started) {
    if (started != ZEVO_RESULT_START) return started;
    return zevotest::RunToLoopResult(30000);
  }

  // Every object the engine stored holds the card's value at its
  // identifier, and the engine stored every object of the card under the
  // set's rows (but those of rows the conversation does not ask).
  void ExpectCardsObjects(size_t nCard, const _SNMP_OBJECT_INFO* pTable, int nRows,
                          const std::vector<int>& notAsked, const CMIBObjList& stored) {
    size_t nExpected = 0;
    for (const CardObject& o : Objects(nCard)) {
      const std::vector<BYTE> octets = CSimBer::OidOctets(o.oid);
      for (int id = 0; id < nRows; ++id) {
        if (std::find(notAsked.begin(), notAsked.end(), id) != notAsked.end()) continue;
        if (IsUnderSNMPObject(&pTable[id], octets.data(), (int)octets.size())) ++nExpected;
      }
    }
    EXPECT_EQ(nExpected, stored.size());
    const std::vector<CardObject> objects = Objects(nCard);
    for (const _MIB_OBJECT* p : stored) {
      SIM_OID oid;
      ASSERT_TRUE(CSimBer::OidArcs(p->bIdentifier, p->dwIdentifierLength, &oid));
      SCOPED_TRACE(CSimBer::OidText(oid));
      auto it = std::find_if(objects.begin(), objects.end(),
                             [&](const CardObject& o) { return o.oid == oid; });
      ASSERT_NE(objects.end(), it);
      EXPECT_EQ(ToHex(it->value), ToHex(p->bValue, p->dwValueLength));
      EXPECT_EQ(oid.back() > 0 ? oid.back() - 1 : 0, p->dwTableIndex);
    }
  }

  CZEVOOption m_option;
  CSNMP m_snmp;
};

TEST_F(SimSnmpEngineTest, ListAndDetailConversationsReadWhatTheCardsHold) {
  const struct {
    size_t nCard;
    std::vector<int> notAsked;  // detail rows the conversation skips for this card
  } cases[] = {
      // Revision I: the trap table, so not the fixed destinations; the
      // Rendezvous switch is the LANX side's, so not row 19.
      {0, {5, 6, 7, 8, 9, 10, 19}},
      // Revision C: no trap table, so the fixed destinations.
      {1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nCard);
    std::unique_ptr<zevotest::ProbeInfoView> record = Record(c.nCard);
    LoopResults().clear();
    ASSERT_EQ(ZEVO_RESULT_DONE, Run(m_snmp.GetList(OnLoopResult, 1, record.get())));
    ExpectCardsObjects(c.nCard, g_SNMPListObjectInfo, SNMP_LIST_OBJECT_COUNT, {},
                       record->m_MIBObjList);
    // Two device rows, and version tables of two and three rows.
    _PARAMETER p = {};
    EXPECT_TRUE(record->GetSNMPReplyParamForListInfo(3, &p, 1));
    EXPECT_TRUE(record->GetSNMPReplyParamForListInfo(4, &p, 1));
    ASSERT_TRUE(record->GetSNMPReplyParamForListInfo(10, &p, 2));
    EXPECT_EQ("1.00", std::string((const char*)p.pValue, p.dwLength));

    CDetailInfo detail(record.get());
    LoopResults().clear();
    ASSERT_EQ(ZEVO_RESULT_DONE, Run(m_snmp.GetDetail(OnLoopResult, 2, &detail)));
    ExpectCardsObjects(c.nCard, g_SNMPDetailObjectInfo, SNMP_DETAIL_OBJECT_COUNT, c.notAsked,
                       detail.m_SNMPObjList);
    // The location the engine read is the one the card's LANX side reports.
    const Bytes location = LanxLocation(c.nCard);
    ASSERT_TRUE(detail.GetSNMPReplyParam(SNMP_DETAIL_SYS_LOCATION, &p, 0));
    EXPECT_EQ(ToHex(location), ToHex(p.pValue, p.dwLength));
  }
}

TEST_F(SimSnmpEngineTest, SetConversationWritesTheCard) {
  std::unique_ptr<zevotest::ProbeInfoView> record = Record(0);
  CDetailInfo detail(record.get());
  LoopResults().clear();
  ASSERT_EQ(ZEVO_RESULT_DONE, Run(m_snmp.GetDetail(OnLoopResult, 1, &detail)));

  DETAIL_PARAM& d = detail.m_Param;
  DETAIL_SNMP_IP_TRAP_ENTRY& row = d.SNMP.IPTrap.Table[1];
  row.IsSetup = TRUE;
  std::strcpy(row.cCommunityName, "alerts");
  row.dwEnable = 1;
  std::memcpy(row.bIPAddress, "\x7F\x00\x00\x2A", 4);
  d.TCPIP.UPnP.IsSetupGroup = TRUE;
  d.TCPIP.UPnP.bEnableSSDP = FALSE;
  std::strcpy(d.TCPIP.UPnP.cSsdpFriendlyName, "Room 12");
  d.Time.IsSetupGroup = TRUE;
  d.Time.IsSetupDateAndTime = TRUE;
  d.Time.nTimeDifference = 0;
  d.Time.dwTimeServerEnable = 1;
  std::strcpy(d.Time.cTimeServerAddress, "127.0.0.5");
  d.Time.dwTimeServerInterval = 600;
  d.Information.Basic.Location.IsSetup = TRUE;
  std::strcpy(d.Information.Basic.Location.cSysLocation, "Lab 4");
  LoopResults().clear();
  // The computer's time as the engine takes it (std::time). Linux serves
  // std::time from the coarse clock, which turns to the next second a few
  // milliseconds after the precise clock of std::chrono::system_clock: a
  // bound read from that one may lie a second after the time written.
  const int64_t before = static_cast<int64_t>(std::time(nullptr));
  ASSERT_EQ(ZEVO_RESULT_DONE, Run(m_snmp.SetDetail(OnLoopResult, 2, &detail)));
  const int64_t after = static_cast<int64_t>(std::time(nullptr));

  const struct {
    std::string oid;
    Bytes value;
  } written[] = {
      {kCard + "2.16.1.2.2", Text("alerts")},
      {kCard + "2.16.1.3.2", {1}},
      {kCard + "2.16.1.4.2", {0x7F, 0, 0, 0x2A}},
      {kCard + "2.16.1.2.1", Text("public")},  // not marked: unchanged
      {kCard + "1.39.0", {0}},
      {kCard + "1.40.0", Text("Room 12")},
      {kCard + "12.3.0", {0}},
      {kCard + "13.1.1.2.1", {1}},
      {kCard + "13.1.1.3.1", Text("127.0.0.5")},
      {kCard + "13.1.1.4.1", {0x02, 0x58}},
      {kSysLocation, Text("Lab 4")},
  };
  for (const auto& w : written) {
    SCOPED_TRACE(w.oid);
    EXPECT_EQ(ToHex(w.value), ToHex(Value(0, w.oid)));
  }
  // The clock now shows the computer's time of the write (UTC, difference
  // 0), to the second.
  const int64_t clock = m_pFleet->WithCard(
      0, [this](CSimCard& c) { return c.Snmp().ClockMs(m_clock->NowMs()) / 1000; });
  EXPECT_LE(before, clock);
  EXPECT_GE(after, clock);
  // The location is the LANX side's too.
  EXPECT_EQ(ToHex(Text("Lab 4")), ToHex(LanxLocation(0)));
}

}  // namespace
