// The SNMP engine's detail and set conversations against the test agent:
// the choice between the trap table and the two fixed trap destinations,
// the Rendezvous row left out from revision 'I' on, and the objects the set
// conversation writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <zevo/records/DetailInfo.h>
#include <zevo/snmp/MIBObjList.h>
#include <zevo/snmp/ObjectTable.h>
#include "ProbeReplyFrames.h"
#include "SNMPEngineFixture.h"

using namespace ZEVOSDK;
using namespace zevotest;

namespace {

// 1.3.6.1.4.1.7345.1.1.3.1: the card's settings.
const std::string P = "1.3.6.1.4.1.7345.1.1.3.1.";

// Each test fills m_agent with objects, builds m_pDetail over the fixture's record and then runs a
// conversation, after which it looks at the requests sent, the objects stored in the detail and
// the values left in the agent. As members of the derived class, both go before the record that
// the detail was built from.
class SNMPDetail : public SNMPEngine {
 protected:
  // A detail record of the card, reporting LANX revision character cRev.
  void MakeDetail(BYTE cRev = '3') {
    // The reply packet has to be in the record before the detail is built from it. The default '3'
    // is a revision for which the Rendezvous row is still asked.
    CardReply card;
    card.lanxVersion = cRev;
    m_pRecord->AddPacket(ReplyPacket(ProbeReply(card)));
    m_pDetail.reset(new CDetailInfo(m_pRecord.get()));
  }

  // A card that has neither trap table nor fixed destinations; the tests
  // add what they need.
  void BaseObjects() {
    // The objects 1.39.0 and 1.40.0 start as 1 and "Printer", which differ from the FALSE and
    // "Hall printer" that the set tests write, so a write that did not happen shows.
    m_agent.Put(P + "2.1.0", OctetString("public"));
    m_agent.Put(P + "2.2.0", OctetString("private"));
    m_agent.Put(P + "4.1.0", Int4(0x0F));
    m_agent.Put(P + "1.39.0", Int4(1));
    m_agent.Put(P + "1.40.0", OctetString("Printer"));
    m_agent.Put(P + "14.1.0", Int4(1));
    m_agent.Put(P + "12.3.0", Int4(540));
    m_agent.Put("1.3.6.1.2.1.1.6.0", OctetString("Room 4"));
  }
  void FixedTrapObjects() {
    // The number i is the last part of the OID and also the row of the detail table, so the tests
    // can pass the same i to Asked() and to Indexes().
    for (int i = 5; i <= 10; i++) m_agent.Put(P + "2." + std::to_string(i) + ".0", Int4(i));
  }

  // Runs one complete read: the start sends the first request, Serve() hands over the agent's
  // answers until the final outcome. Exactly one outcome is expected, so reading must not report
  // progress.
  void ReadDetail() {
    ASSERT_EQ(ZEVO_RESULT_START, m_pSNMP->GetDetail(OnOutcome, 3, m_pDetail.get()));
    Serve(m_agent);
    ASSERT_EQ(1u, Outcomes().size());
    ASSERT_EQ(ZEVO_RESULT_DONE, Outcomes()[0].result);
    // Finished() looks at the last outcome. If this DONE stayed in the list, the next Serve()
    // would stop before answering anything.
    Outcomes().clear();
  }

  // Whether any request asked for the object (or column) `dotted` or
  // anything below it.
  bool Asked(const std::string& dotted) const {
    for (size_t i = 0; i < SNMPLog().sent.size(); i++) {
      const std::string oid = RequestAt(i).oid;
      if (oid == dotted || oid.compare(0, dotted.size() + 1, dotted + ".") == 0) return true;
    }
    return false;
  }

  // The stored detail objects of a row, as table indexes.
  std::vector<DWORD> Indexes(DWORD dwRow) const {
    // The indexes come in list order, so an expected {0, 1} checks the order of storing too, and
    // an empty vector means that nothing was stored for the row.
    std::vector<DWORD> v;
    for (const _MIB_OBJECT* p : m_pDetail->m_SNMPObjList) {
      if (p->dwObjectID == dwRow) v.push_back(p->dwTableIndex);
    }
    return v;
  }

  // The agent keeps its objects from one conversation to the next, so a set changes what Value()
  // returns afterwards.
  TestAgent m_agent;
  std::unique_ptr<CDetailInfo> m_pDetail;
};

TEST_F(SNMPDetail, EmptyTrapColumnMeansTheFixedDestinations) {
  MakeDetail();
  BaseObjects();
  FixedTrapObjects();
  ReadDetail();
  EXPECT_TRUE(Asked(P + "2.16.1.2"));
  EXPECT_FALSE(Asked(P + "2.16.1.3"));
  EXPECT_FALSE(Asked(P + "2.16.1.4"));
  for (int i = 5; i <= 10; i++) {
    EXPECT_TRUE(Asked(P + "2." + std::to_string(i) + ".0")) << i;
    // A fixed object is a single instance ending in .0 and is stored once, under index 0.
    EXPECT_EQ(std::vector<DWORD>{0}, Indexes(static_cast<DWORD>(i))) << i;
  }
  EXPECT_TRUE(Indexes(SNMP_DETAIL_TRAP_IP_COMMUNITY_NAME).empty());
  EXPECT_TRUE(Asked(P + "2.15.1.2"));  // then the IPX traps
}

// An error on column 2 is handled differently from an empty column 2: columns 3 and 4 are still
// read, and the fixed destinations are asked for as well. The entries end in .1 and are stored
// under index 0.
TEST_F(SNMPDetail, TrapColumnAnsweredWithAnErrorIsStillWalkedOn) {
  MakeDetail();
  BaseObjects();
  FixedTrapObjects();
  m_agent.Put(P + "2.16.1.3.1", Int4(1));
  // Type 0x40 is SNMP's IpAddress, whose value is the four address octets: 7F 00 09 01 is
  // 127.0.9.1.
  m_agent.Put(P + "2.16.1.4.1", Tlv(0x40, Hex("7F 00 09 01")));
  m_agent.failing.insert(P + "2.16.1.2");
  ReadDetail();
  EXPECT_EQ(std::vector<DWORD>{0}, Indexes(SNMP_DETAIL_TRAP_IP_ENABLE));
  EXPECT_EQ(std::vector<DWORD>{0}, Indexes(SNMP_DETAIL_TRAP_IP_ADDRESS));
  for (int i = 5; i <= 10; i++) EXPECT_TRUE(Asked(P + "2." + std::to_string(i) + ".0")) << i;
}

// The fixed objects are present in the agent, so their absence from the requests is the engine's
// choice and not the agent's. Instances 1 and 2 are stored under the indexes 0 and 1.
TEST_F(SNMPDetail, TrapTableWithTwoEntriesSkipsTheFixedDestinations) {
  MakeDetail();
  BaseObjects();
  FixedTrapObjects();
  for (int i = 1; i <= 2; i++) {
    const std::string n = std::to_string(i);
    m_agent.Put(P + "2.16.1.2." + n, OctetString("trap" + n));
    m_agent.Put(P + "2.16.1.3." + n, Int4(1));
    // The digit completes the last octet, "0" + "2" giving 02, which works for one-digit instances
    // only.
    m_agent.Put(P + "2.16.1.4." + n, Tlv(0x40, Hex("7F 00 09 0" + n)));
  }
  ReadDetail();
  EXPECT_EQ((std::vector<DWORD>{0, 1}), Indexes(SNMP_DETAIL_TRAP_IP_COMMUNITY_NAME));
  EXPECT_EQ((std::vector<DWORD>{0, 1}), Indexes(SNMP_DETAIL_TRAP_IP_ENABLE));
  EXPECT_EQ((std::vector<DWORD>{0, 1}), Indexes(SNMP_DETAIL_TRAP_IP_ADDRESS));
  for (int i = 5; i <= 10; i++) {
    EXPECT_FALSE(Asked(P + "2." + std::to_string(i) + ".0")) << i;
  }
  // The IPX trap column is asked for whichever way the IP destinations were read.
  EXPECT_TRUE(Asked(P + "2.15.1.2"));
}

TEST_F(SNMPDetail, RendezvousIsAskedOnlyBeforeRevisionI) {
  const struct {
    BYTE cRev;
    bool fAsked;
  } cases[] = {{'3', true}, {'4', false}, {'9', false}};  // 'H', 'I', 'O'
  for (const auto& c : cases) {
    // Asked() searches the whole log, so requests of the former case would count for this one. The
    // log and m_nAnswered are reset together, because Serve() uses the counter as its index into
    // the log.
    SNMPLog().sent.clear();
    m_nAnswered = 0;
    // MakeDetail() adds a packet to the same record each time. Without this the packet with the
    // former revision would still be in the list.
    m_pRecord->m_PacketList.DeleteAllItems();
    MakeDetail(c.cRev);
    BaseObjects();
    ReadDetail();
    EXPECT_TRUE(Asked(P + "1.40.0"));
    EXPECT_EQ(c.fAsked, Asked(P + "14.1.0")) << c.cRev;
    // The agent has no 12.1.0. What counts is that it is asked for, with or without the Rendezvous
    // row.
    EXPECT_TRUE(Asked(P + "12.1.0")) << c.cRev;
  }
}

TEST_F(SNMPDetail, DetailReaderFindsTheStoredObjects) {
  MakeDetail();
  BaseObjects();
  ReadDetail();
  _PARAMETER param = {};
  ASSERT_TRUE(m_pDetail->GetSNMPReplyParam(SNMP_DETAIL_SYS_LOCATION, &param, 0));
  EXPECT_EQ(static_cast<DWORD>(PARAM_OCTET), param.dwType);
  // The string is built with dwLength, so the check does not rely on a terminating zero.
  EXPECT_EQ("Room 4", std::string(reinterpret_cast<char*>(param.pValue), param.dwLength));
  // Nothing was stored under 30, so the lookup reports failure.
  EXPECT_FALSE(m_pDetail->GetSNMPReplyParam(30, &param, 0));
}

// The uninitialised engine gets good arguments and the initialised one gets bad ones, so each
// result has one cause. A failed start is told by the return value alone: no request goes out and
// no callback comes.
TEST_F(SNMPDetail, StartFailures) {
  MakeDetail();
  SNMPView uninitialised;
  EXPECT_EQ(ZEVO_RESULT_NOT_INIT, uninitialised.GetDetail(OnOutcome, 0, m_pDetail.get()));
  EXPECT_EQ(ZEVO_RESULT_NOT_INIT, uninitialised.SetDetail(OnOutcome, 0, m_pDetail.get()));
  EXPECT_EQ(ZEVO_RESULT_PARAM_ERROR, m_pSNMP->GetDetail(nullptr, 0, m_pDetail.get()));
  EXPECT_EQ(ZEVO_RESULT_PARAM_ERROR, m_pSNMP->GetDetail(OnOutcome, 0, nullptr));
  EXPECT_EQ(ZEVO_RESULT_PARAM_ERROR, m_pSNMP->SetDetail(OnOutcome, 0, nullptr));
  EXPECT_TRUE(SNMPLog().sent.empty());
  EXPECT_TRUE(Outcomes().empty());
}

TEST_F(SNMPDetail, SetWritesExactlyTheMarkedObjectsWithTheirTypes) {
  MakeDetail();
  BaseObjects();
  ReadDetail();
  const size_t nRead = SNMPLog().sent.size();
  // Serve() goes on from the first request of the set conversation, and nRead is that request's
  // place in the log.
  m_nAnswered = nRead;
  DETAIL_TCPIP_UPNP& upnp = m_pDetail->m_Param.TCPIP.UPnP;
  // One group flag marks both UPnP objects, the switch and the name, which gives the two requests
  // expected below.
  upnp.IsSetupGroup = TRUE;
  upnp.bEnableSSDP = FALSE;
  std::strcpy(upnp.cSsdpFriendlyName, "Hall printer");

  ASSERT_EQ(ZEVO_RESULT_START, m_pSNMP->SetDetail(OnOutcome, 4, m_pDetail.get()));
  Serve(m_agent);
  ASSERT_EQ(nRead + 2, SNMPLog().sent.size());
  // This agent serves as a decoder only: it takes the request apart into its last... fields, and
  // its answer is dropped.
  TestAgent reader;
  reader.Answer(SNMPLog().sent[nRead].message);
  EXPECT_EQ(0xA3, reader.lastType);
  EXPECT_EQ(P + "1.39.0", reader.lastOID);
  EXPECT_EQ(0x02, reader.lastValueType);
  // The integer goes out with four octets even for 0, and the name below goes out without a
  // terminating zero.
  EXPECT_EQ(Hex("00 00 00 00"), reader.lastValue);
  reader.Answer(SNMPLog().sent[nRead + 1].message);
  EXPECT_EQ(P + "1.40.0", reader.lastOID);
  EXPECT_EQ(0x04, reader.lastValueType);
  EXPECT_EQ(Text("Hall printer"), reader.lastValue);

  // Each accepted object reports PROGRESS, and the final DONE carries the 4 given at the start.
  ASSERT_EQ(3u, Outcomes().size());
  EXPECT_EQ(ZEVO_RESULT_PROGRESS, Outcomes()[0].result);
  EXPECT_EQ(ZEVO_RESULT_PROGRESS, Outcomes()[1].result);
  EXPECT_EQ(ZEVO_RESULT_DONE, Outcomes()[2].result);
  EXPECT_EQ(4, Outcomes()[2].lParam);
  EXPECT_EQ(30, m_pDetail->GetProgress());
  EXPECT_EQ(OctetString("Hall printer"), m_agent.Value(P + "1.40.0"));
}

TEST_F(SNMPDetail, SetEndsAtTheFirstRefusedObject) {
  MakeDetail();
  BaseObjects();
  ReadDetail();
  m_nAnswered = SNMPLog().sent.size();
  DETAIL_TCPIP_UPNP& upnp = m_pDetail->m_Param.TCPIP.UPnP;
  upnp.IsSetupGroup = TRUE;
  upnp.bEnableSSDP = FALSE;
  std::strcpy(upnp.cSsdpFriendlyName, "Hall printer");
  // The refusal is set up only after ReadDetail(), so the read still gets the old name. Of the two
  // writes the first is kept, as nothing is rolled back, and the conversation ends with
  // REPLY_ERROR in place of a second PROGRESS.
  m_agent.failing.insert(P + "1.40.0");
  ASSERT_EQ(ZEVO_RESULT_START, m_pSNMP->SetDetail(OnOutcome, 0, m_pDetail.get()));
  Serve(m_agent);
  ASSERT_EQ(2u, Outcomes().size());
  EXPECT_EQ(ZEVO_RESULT_PROGRESS, Outcomes()[0].result);
  EXPECT_EQ(ZEVO_RESULT_REPLY_ERROR, Outcomes()[1].result);
  EXPECT_EQ(Int4(0), m_agent.Value(P + "1.39.0"));  // written before the refusal
  EXPECT_EQ(OctetString("Printer"), m_agent.Value(P + "1.40.0"));
}

// Nothing to write: the conversation ends as it starts, so the start says
// so and no callback follows.
TEST_F(SNMPDetail, SetWithNothingMarkedIsDoneAtOnce) {
  MakeDetail();
  BaseObjects();
  ReadDetail();
  const size_t nRead = SNMPLog().sent.size();
  // The read has filled the object list, so it is the missing setup flags, not an empty list, that
  // leave nothing to send.
  ASSERT_EQ(ZEVO_RESULT_DONE, m_pSNMP->SetDetail(OnOutcome, 0, m_pDetail.get()));
  EXPECT_TRUE(Outcomes().empty());
  EXPECT_EQ(nRead, SNMPLog().sent.size());
}

// Marking, on objects stored by hand.
class SNMPMarking : public SNMPDetail {
 protected:
  // The object goes into the detail's list, and the returned pointer lets a test look at its mark
  // and value after marking.
  _MIB_OBJECT* Store(DWORD dwID, DWORD dwIndex = 0) {
    _MIB_OBJECT* p = new _MIB_OBJECT();
    p->dwObjectID = dwID;
    p->dwTableIndex = dwIndex;
    m_pDetail->m_SNMPObjList.Append(p);
    return p;
  }
  static Bytes ValueOf(const _MIB_OBJECT* p) {
    // The single octet EE stands for "not marked", which keeps it apart from a marked object with
    // an empty value. No case here may therefore expect EE as a real value.
    return p->bSetMark ? Bytes(p->bValue, p->bValue + p->dwValueLength) : Bytes{0xEE};
  }
};

TEST_F(SNMPMarking, EachObjectByItsGroupFlag) {
  MakeDetail('4');  // revision 'I': Rendezvous goes by LANX
  DETAIL_PARAM& d = m_pDetail->m_Param;
  d.SNMP.IsSetupGroup = TRUE;
  std::strcpy(d.SNMP.cCommunityName1, "one");
  std::strcpy(d.SNMP.cCommunityName2, "two");
  // Row 1 of the tree feeds both forms of trap destination: the table objects at index 1 and the
  // fixed destination 2. Row 0 stays unmarked, and so does fixed destination 1.
  d.SNMP.IPTrap.Table[1].IsSetup = TRUE;
  std::strcpy(d.SNMP.IPTrap.Table[1].cCommunityName, "trap");
  d.SNMP.IPTrap.Table[1].dwEnable = 1;
  std::memcpy(d.SNMP.IPTrap.Table[1].bIPAddress, "\x7F\x00\x09\x02", 4);
  // dwEnable is not set for this row, yet its object is expected to be marked with four zero
  // octets: the row's flag decides, not the value.
  d.SNMP.IPXTrap.Table[0].IsSetup = TRUE;
  std::memcpy(d.SNMP.IPXTrap.Table[0].bIPXAddress, "\x00\x00\x00\x01\x00\x00\x48\x1A\x2B\x3C", 10);
  d.TCPIP.Rendezvous.IsSetupGroup = TRUE;
  d.TCPIP.Rendezvous.bKalRendezvousEnable = TRUE;
  d.Time.IsSetupGroup = TRUE;
  // In four octets of two's complement -90 is FF FF FF A6, as 256 - 90 = 166 = A6. The interval
  // below shows the octet order, highest first.
  d.Time.nTimeDifference = -90;
  d.Time.dwTimeServerInterval = 0x01020304;
  std::strcpy(d.Time.cTimeServerAddress, "127.0.9.1");
  d.Information.Basic.Location.IsSetup = TRUE;
  std::strcpy(d.Information.Basic.Location.cSysLocation, "Room 5");
  m_pDetail->SetProgress(10);

  const struct {
    DWORD dwID;
    DWORD dwIndex;
    Bytes value;  // 0xEE: not marked
  } cases[] = {
      {SNMP_DETAIL_COMMUNITY_NAME1, 0, {0xEE}},  // never written
      {SNMP_DETAIL_COMMUNITY_NAME2, 0, Text("two")},
      {SNMP_DETAIL_TRAP_IP_COMMUNITY_NAME, 0, {0xEE}},  // row 0 not marked for writing
      {SNMP_DETAIL_TRAP_IP_COMMUNITY_NAME, 1, Text("trap")},
      {SNMP_DETAIL_TRAP_IP_ENABLE, 1, Hex("00 00 00 01")},
      {SNMP_DETAIL_TRAP_IP_ADDRESS, 1, Hex("7F 00 09 02")},
      {SNMP_DETAIL_TRAP_IP_ADDRESS, 4, {0xEE}},  // beyond the rows the tree holds
      {SNMP_DETAIL_TRAP_IP_COMMUNITY_NAME1, 0, {0xEE}},
      {SNMP_DETAIL_TRAP_IP_COMMUNITY_NAME2, 0, Text("trap")},
      {SNMP_DETAIL_TRAP_IP_ENABLE2, 0, Hex("00 00 00 01")},
      {SNMP_DETAIL_TRAP_IPX_ADDRESS, 0, Hex("00 00 00 01 00 00 48 1A 2B 3C")},
      {SNMP_DETAIL_TRAP_IPX_ENABLE, 0, Hex("00 00 00 00")},
      {SNMP_DETAIL_PROTOCOL_CAPABILITY, 0, {0xEE}},
      {SNMP_DETAIL_SSDP_FRIENDLY_NAME, 0, {0xEE}},  // UPnP not marked
      {SNMP_DETAIL_RENDEZVOUS_ENABLE, 0, {0xEE}},   // revision 'I'
      {SNMP_DETAIL_TIME_DATE_AND_TIME, 0, {0xEE}},  // without IsSetupDateAndTime
      {SNMP_DETAIL_TIME_DIFFERENCE, 0, Hex("FF FF FF A6")},
      {SNMP_DETAIL_TIME_SERVER_ADDRESS, 0, Text("127.0.9.1")},
      {SNMP_DETAIL_TIME_SERVER_INTERVAL, 0, Hex("01 02 03 04")},
      {SNMP_DETAIL_TIME_MAX_DATE_AND_TIME, 0, {0xEE}},
      {SNMP_DETAIL_SYS_LOCATION, 0, Text("Room 5")},
      {SNMP_DETAIL_SYS_OBJECT_ID, 0, {0xEE}},
  };
  std::vector<_MIB_OBJECT*> objects;
  // Objects are stored in the order of the cases, so objects[i] belongs to cases[i].
  for (const auto& c : cases) objects.push_back(Store(c.dwID, c.dwIndex));
  m_pSNMP->MakeSetDetailPacket(m_pDetail.get());
  int nCounted = 0;
  for (size_t i = 0; i < objects.size(); i++) {
    EXPECT_EQ(ToHex(cases[i].value), ToHex(ValueOf(objects[i])))
        << cases[i].dwID << "/" << cases[i].dwIndex;
    const DWORD id = cases[i].dwID;
    // The ids 2, 5, 6 and 11 are the trap communities. Twelve cases are marked and two of them are
    // such communities, which leaves ten steps.
    if (objects[i]->bSetMark && id != 2 && id != 5 && id != 6 && id != 11) nCounted++;
  }
  // Progress: from where it stood to 30, one step per marked object that is
  // not a trap community.
  EXPECT_EQ(10, nCounted);
  m_pDetail->TickProgress();
  // With ten steps from 10 to 30, the first tick gives 10 + 20 * 1 / 10 = 12.
  EXPECT_EQ(10 + 20 * 1 / nCounted, m_pDetail->GetProgress());
}

// The year takes two octets, 2031 being 07 EF, and tm_mon counts from 0, so 4 becomes 05. After a
// zero octet come the sign, '+' (2B) or '-' (2D), and the difference in hours and minutes: 540 is
// 09 00 and -90 is 01 1E. A difference of 0 takes '+', and the calendar fields are not shifted by
// it.
TEST(SNMPDateAndTime, CalendarFieldsAndDifference) {
  struct tm t = {};
  t.tm_year = 2031 - 1900;
  t.tm_mon = 4;
  t.tm_mday = 17;
  t.tm_hour = 8;
  t.tm_min = 4;
  t.tm_sec = 9;
  const struct {
    int nDifference;
    const char* pszOctets;
  } cases[] = {
      {540, "07 EF 05 11 08 04 09 00 2B 09 00"},
      {0, "07 EF 05 11 08 04 09 00 2B 00 00"},
      {-90, "07 EF 05 11 08 04 09 00 2D 01 1E"},
  };
  for (const auto& c : cases) {
    BYTE out[11];
    SNMPView::EncodeDateAndTime(&t, c.nDifference, out);
    EXPECT_EQ(c.pszOctets, ToHex(out, sizeof(out))) << c.nDifference;
  }
}

TEST_F(SNMPMarking, DateAndTimeGoesIntoTheTreeAndTheObject) {
  MakeDetail();
  DETAIL_TIME& t = m_pDetail->m_Param.Time;
  t.IsSetupGroup = TRUE;
  t.IsSetupDateAndTime = TRUE;
  t.nTimeDifference = 60;
  _MIB_OBJECT* p = Store(SNMP_DETAIL_TIME_DATE_AND_TIME);
  m_pSNMP->MakeSetDetailPacket(m_pDetail.get());
  ASSERT_TRUE(p->bSetMark);
  ASSERT_EQ(11u, p->dwValueLength);
  EXPECT_EQ(ToHex(t.bDateAndTime, 11), ToHex(p->bValue, 11));
  // The date comes from the running clock, so only the fixed end is compared: a zero octet, '+',
  // one hour and no minutes for the difference of 60. The year gets a lower bound.
  EXPECT_EQ(Hex("00 2B 01 00"), Bytes(p->bValue + 7, p->bValue + 11));
  const int nYear = (p->bValue[0] << 8) | p->bValue[1];
  EXPECT_GE(nYear, 2024);
}

}  // namespace
