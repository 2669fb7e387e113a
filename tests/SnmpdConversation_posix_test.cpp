// The SNMP engine's conversations against a real peer: Net-SNMP's snmpd
// serving a card's objects, reached through the UDP transport module that
// the engine's loader loads, on the real message loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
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
#include "SnmpCardObjects.h"
#include "SnmpSetMarks.h"
#include "SnmpdPeer.h"
#include "TestBytes.h"
#include "UdpCardRecord.h"

using namespace ZEVOSDK;
using snmptest::DetailOid;
using snmptest::OidText;
using snmptest::SnmpdObject;
using snmptest::SnmpdPeer;
using zevotest::Bytes;
using zevotest::LoopResults;
using zevotest::OnLoopResult;
using zevotest::ProbeInfoView;
using zevotest::ToHex;

namespace {

// The objects of the card that answer row `row` of pTable, in the agent's
// order, as the engine stores them: the table index is the last
// sub-identifier minus 1 (0 for instance 0).
struct Stored {
  DWORD dwRow;
  int nTableIndex;
  const SnmpdObject* pObject;
};

std::vector<Stored> Expected(const _SNMP_OBJECT_INFO* pTable, int nRows,
                             const std::vector<SnmpdObject>& card) {
  std::vector<const SnmpdObject*> sorted;
  for (const SnmpdObject& o : card) sorted.push_back(&o);
  std::sort(sorted.begin(), sorted.end(), [](const SnmpdObject* a, const SnmpdObject* b) {
    return snmptest::OidArcs(a->oid) < snmptest::OidArcs(b->oid);
  });
  std::vector<Stored> out;
  for (int row = 0; row < nRows; ++row) {
    for (const SnmpdObject* o : sorted) {
      if (!IsUnderSNMPObject(&pTable[row], o->oid.data(), (int)o->oid.size())) continue;
      unsigned long last = snmptest::OidArcs(o->oid).back();
      out.push_back({(DWORD)row, last == 0 ? 0 : (int)last - 1, o});
    }
  }
  return out;
}

const BYTE kCardMAC[6] = {0x00, 0x00, 0x48, 0x51, 0x61, 0x01};

class SnmpdConversationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why = SnmpdPeer::Unavailable();
    if (!why.empty()) GTEST_SKIP() << why;
    LoopResults().clear();
    // Nothing here broadcasts; the guard and list keep it so.
    CUDPBroadcastConfig::SetLoopbackOnly(TRUE);
    ASSERT_TRUE(CUDPBroadcastConfig::SetList("127.0.0.255"));
    ASSERT_TRUE(m_option.SetLibraryPath(ZEVO_TEST_MODULE_DIR));
    m_option.SetTimeout(3);
    m_option.SetMaxRetry(2);
  }

  // Starts snmpd with the card's objects and makes the card's record and
  // the engine.
  void StartCard(std::vector<SnmpdObject> objects, const char* pszCommunity = "quill") {
    m_peer.reset(new SnmpdPeer(std::move(objects), pszCommunity));
    std::string err;
    ASSERT_TRUE(m_peer->Start(&err)) << err;
    ASSERT_TRUE(m_option.SetSNMPCommunity(pszCommunity));
    // The LANX port; SNMP goes to 161.
    m_pRecord = zevotest::UdpCardRecord(m_peer->Address(), 3289, kCardMAC);
    m_pSNMP.reset(new CSNMP);
    ASSERT_EQ(1, m_pSNMP->Initialize("snmpd interop", &m_option));
  }

  // Runs the loop until the conversation's final callback (bounded).
  ZEVO_RESULT RunToEnd() { return zevotest::RunToLoopResult(20000); }

  // The record's list holds exactly `want`, in order, and the reader finds
  // each value.
  template <typename Reader>
  void ExpectObjects(const std::vector<Stored>& want, const CMIBObjList& got,
                     const _SNMP_OBJECT_INFO* pTable, Reader read) {
    ASSERT_FALSE(want.empty());
    ASSERT_EQ(want.size(), got.size());
    for (size_t i = 0; i < want.size(); ++i) {
      const Stored& w = want[i];
      SCOPED_TRACE(OidText(w.pObject->oid));
      const _MIB_OBJECT* o = got[i];
      EXPECT_EQ(w.dwRow, o->dwObjectID);
      EXPECT_EQ((DWORD)w.nTableIndex, o->dwTableIndex);
      EXPECT_EQ(ToHex(w.pObject->oid), ToHex(o->bIdentifier, o->dwIdentifierLength));
      _PARAMETER param = {};
      ASSERT_TRUE(read(w.dwRow, &param, w.nTableIndex));
      EXPECT_EQ(ToHex(w.pObject->value), ToHex(param.pValue, param.dwLength));
      EXPECT_EQ(SNMPTypeToParamType(pTable[w.dwRow].dwType), param.dwType);
    }
  }

  void ExpectListObjects(const std::vector<SnmpdObject>& card) {
    ExpectObjects(Expected(g_SNMPListObjectInfo, SNMP_LIST_OBJECT_COUNT, card),
                  m_pRecord->m_MIBObjList, g_SNMPListObjectInfo,
                  [this](DWORD id, _PARAMETER* p, int n) {
                    return m_pRecord->GetSNMPReplyParamForListInfo(id, p, n);
                  });
  }

  // A detail record of the card, reporting LANX revision character cRev,
  // and its detail objects read from the agent.
  void ReadDetail(BYTE cRev) {
    zevotest::CardReply reply;
    reply.lanxVersion = cRev;
    m_pRecord->AddPacket(zevotest::ReplyPacket(zevotest::ProbeReply(reply)));
    m_pDetail.reset(new CDetailInfo(m_pRecord.get()));
    ASSERT_EQ(ZEVO_RESULT_START, m_pSNMP->GetDetail(OnLoopResult, 2, m_pDetail.get()));
    ASSERT_EQ(ZEVO_RESULT_DONE, RunToEnd()) << m_peer->Log();
    LoopResults().clear();
  }

  std::vector<Stored> ExpectedDetail() const {
    return Expected(g_SNMPDetailObjectInfo, SNMP_DETAIL_OBJECT_COUNT, m_peer->Objects());
  }

  void ExpectDetailObjects(const std::vector<Stored>& want) {
    ExpectObjects(
        want, m_pDetail->m_SNMPObjList, g_SNMPDetailObjectInfo,
        [this](DWORD id, _PARAMETER* p, int n) { return m_pDetail->GetSNMPReplyParam(id, p, n); });
  }

  Bytes Snmpget(const Bytes& oid) { return snmptest::SnmpgetOctets(*m_peer, oid); }

  CZEVOOption m_option;
  std::unique_ptr<SnmpdPeer> m_peer;
  std::unique_ptr<ProbeInfoView> m_pRecord;
  std::unique_ptr<CSNMP> m_pSNMP;
  std::unique_ptr<CDetailInfo> m_pDetail;
};

TEST_F(SnmpdConversationTest, ListConversationReadsEveryListObjectOfTheCard) {
  StartCard(snmptest::CardObjects());
  ASSERT_EQ(ZEVO_RESULT_START, m_pSNMP->GetList(OnLoopResult, 1, m_pRecord.get()));
  ASSERT_EQ(ZEVO_RESULT_DONE, RunToEnd()) << m_peer->Log();
  EXPECT_EQ(1u, LoopResults().size());
  ExpectListObjects(m_peer->Objects());
}

TEST_F(SnmpdConversationTest, ListConversationGoesOnPastObjectsTheCardLacks) {
  // Only the printer's version table: sysLocation is answered with
  // noSuchName, the other columns are left at once, and the print
  // server's walk runs into the end of the agent's objects.
  std::vector<SnmpdObject> card;
  for (const SnmpdObject& o : snmptest::CardObjects()) {
    for (DWORD row = 4; row <= 9; ++row) {
      if (IsUnderSNMPObject(&g_SNMPListObjectInfo[row], o.oid.data(), (int)o.oid.size()))
        card.push_back(o);
    }
  }
  ASSERT_FALSE(card.empty());
  StartCard(card);
  ASSERT_EQ(ZEVO_RESULT_START, m_pSNMP->GetList(OnLoopResult, 1, m_pRecord.get()));
  ASSERT_EQ(ZEVO_RESULT_DONE, RunToEnd()) << m_peer->Log();
  ExpectListObjects(card);
  _PARAMETER param = {};
  EXPECT_FALSE(m_pRecord->GetSNMPReplyParamForListInfo(0, &param, 0));
}

TEST_F(SnmpdConversationTest, ListConversationUsesTheOptionsCommunity) {
  StartCard(snmptest::CardObjects(), "mobius");
  ASSERT_EQ(ZEVO_RESULT_START, m_pSNMP->GetList(OnLoopResult, 1, m_pRecord.get()));
  ASSERT_EQ(ZEVO_RESULT_DONE, RunToEnd()) << m_peer->Log();
  ExpectListObjects(m_peer->Objects());
}

TEST_F(SnmpdConversationTest, DetailConversationReadsEitherTrapFormAndTheRevisionsRows) {
  // '3' is revision H, which is asked for kalRendezvousEnable; '4' is
  // revision I, which is not.
  const struct {
    bool fTrapTable;
    BYTE cRev;
  } cases[] = {{true, '3'}, {false, '4'}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fTrapTable ? "trap table, revision H" : "fixed traps, revision I");
    StartCard(snmptest::CardObjects(c.fTrapTable));
    ReadDetail(c.cRev);
    std::vector<Stored> want = ExpectedDetail();
    if (c.cRev == '4') {
      want.erase(
          std::remove_if(want.begin(), want.end(),
                         [](const Stored& w) { return w.dwRow == SNMP_DETAIL_RENDEZVOUS_ENABLE; }),
          want.end());
    }
    ExpectDetailObjects(want);
    m_pSNMP.reset();
    m_peer.reset();
  }
}

TEST_F(SnmpdConversationTest, SetConversationWritesTheMarkedGroupsReadBackWithSnmpget) {
  StartCard(snmptest::CardObjects());
  ReadDetail('3');
  DETAIL_PARAM& d = m_pDetail->m_Param;
  std::vector<snmptest::SnmpWritten> written = snmptest::MarkSnmpGroups(&d);
  d.TCPIP.Rendezvous.IsSetupGroup = TRUE;
  d.TCPIP.Rendezvous.bKalRendezvousEnable = FALSE;
  d.Time.IsSetupGroup = TRUE;
  d.Time.IsSetupDateAndTime = TRUE;
  d.Time.nTimeDifference = -90;
  d.Time.dwTimeServerEnable = 0;
  std::strcpy(d.Time.cTimeServerAddress, "127.0.0.124");
  d.Time.dwTimeServerInterval = 86400;

  ASSERT_EQ(ZEVO_RESULT_START, m_pSNMP->SetDetail(OnLoopResult, 4, m_pDetail.get()));
  ASSERT_EQ(ZEVO_RESULT_DONE, RunToEnd()) << m_peer->Log();
  // A progress report after each of the 15 acknowledged SetRequests, then
  // the end.
  ASSERT_EQ(16u, LoopResults().size());
  for (size_t i = 0; i + 1 < LoopResults().size(); ++i)
    EXPECT_EQ(ZEVO_RESULT_PROGRESS, LoopResults()[i]);

  const Bytes dateAndTime(d.Time.bDateAndTime, d.Time.bDateAndTime + 11);
  EXPECT_EQ("00 2D 01 1E", ToHex(Bytes(dateAndTime.begin() + 7, dateAndTime.end())));
  written.insert(written.end(), {
                                    {DetailOid(19), snmptest::IntOctets(0)},
                                    {DetailOid(21), dateAndTime},
                                    {DetailOid(22), snmptest::IntOctets(-90)},
                                    {DetailOid(25, 1), snmptest::IntOctets(0)},
                                    {DetailOid(26, 1), zevotest::Text("127.0.0.124")},
                                    {DetailOid(27, 1), snmptest::IntOctets(86400)},
                                });
  for (const auto& w : written) {
    SCOPED_TRACE(OidText(w.oid));
    EXPECT_EQ(ToHex(w.value), ToHex(Snmpget(w.oid)));
  }
  // Untouched: the trap table (not marked) and what is never written.
  EXPECT_EQ(ToHex(zevotest::Text("trap1")), ToHex(Snmpget(DetailOid(2, 1))));
  EXPECT_EQ(ToHex(zevotest::Text("quill")), ToHex(Snmpget(DetailOid(0))));
}

TEST_F(SnmpdConversationTest, SetConversationStopsAtTheObjectTheAgentRefuses) {
  // snmpd serves the trap addresses as OCTET STRINGs and refuses the
  // IpAddress the set conversation sends for them (badValue): the
  // community and enable of that row, sent before, stay written.
  StartCard(snmptest::CardObjects());
  ReadDetail('3');
  DETAIL_SNMP_IP_TRAP_ENTRY& row = m_pDetail->m_Param.SNMP.IPTrap.Table[1];
  row.IsSetup = TRUE;
  std::strcpy(row.cCommunityName, "newtrap");
  row.dwEnable = 1;
  std::memcpy(row.bIPAddress, "\x7F\x00\x00\x63", 4);
  m_pDetail->m_Param.Information.Basic.Location.IsSetup = TRUE;
  std::strcpy(m_pDetail->m_Param.Information.Basic.Location.cSysLocation, "after the refusal");

  ASSERT_EQ(ZEVO_RESULT_START, m_pSNMP->SetDetail(OnLoopResult, 5, m_pDetail.get()));
  EXPECT_EQ(ZEVO_RESULT_REPLY_ERROR, RunToEnd()) << m_peer->Log();
  EXPECT_EQ(ToHex(zevotest::Text("newtrap")), ToHex(Snmpget(DetailOid(2, 2))));
  EXPECT_EQ(ToHex(snmptest::IntOctets(1)), ToHex(Snmpget(DetailOid(3, 2))));
  EXPECT_EQ("7F 00 00 08", ToHex(Snmpget(DetailOid(4, 2))));
  EXPECT_EQ(ToHex(zevotest::Text("Lab 3, second floor")), ToHex(Snmpget(DetailOid(28))));
}

}  // namespace
