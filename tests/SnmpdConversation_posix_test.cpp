// The SNMP engine's conversations against a real peer: Net-SNMP's snmpd
// serving a card's objects, reached through the UDP transport module that
// the engine's loader loads, on the real message loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ProbeInfoView.h"
#include "SnmpCardObjects.h"
#include "SnmpdPeer.h"
#include "TestBytes.h"
#include "snmp/ObjectTable.h"
#include "snmp/SNMP.h"
#include "transports/udp/UDPNodeAddress.h"
#include "util/MessageLoop.h"
#include "util/UDPBroadcastConfig.h"
#include "util/ZEVOOption.h"

using namespace ZEVOSDK;
using snmptest::OidText;
using snmptest::SnmpdObject;
using snmptest::SnmpdPeer;
using zevotest::Bytes;
using zevotest::ProbeInfoView;
using zevotest::ToHex;

namespace {

std::vector<ZEVO_RESULT>& Results() {
  static std::vector<ZEVO_RESULT> results;
  return results;
}

void __stdcall OnResult(ZEVO_RESULT result, LONG_PTR) {
  Results().push_back(result);
  if (result != ZEVO_RESULT_PROGRESS) CMessageLoop::Instance().Quit();
}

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
    Results().clear();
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
    BYTE ip[4] = {};
    std::stringstream ss(m_peer->Address());
    std::string part;
    for (int i = 0; i < 4 && std::getline(ss, part, '.'); ++i) ip[i] = (BYTE)std::stoi(part);
    _NODEADDR addr = {};
    CUDPNodeAddress::Write(&addr, ip, 3289);  // the LANX port; SNMP goes to 161
    CProtocolType type;
    type.SetProtocolType(PROTOCOL_UDP);
    m_pRecord.reset(new ProbeInfoView(nullptr, &type, &addr, const_cast<BYTE*>(kCardMAC), 1, 1, 0));
    m_pSNMP.reset(new CSNMP);
    ASSERT_EQ(1, m_pSNMP->Initialize("snmpd interop", &m_option));
  }

  // Runs the loop until the conversation's final callback (bounded).
  ZEVO_RESULT RunToEnd() {
    CMessageLoop::Instance().RunFor(20000);
    return Results().empty() ? ZEVO_RESULT_UNKNOWN : Results().back();
  }

  void ExpectListObjects(const std::vector<SnmpdObject>& card) {
    const std::vector<Stored> want = Expected(g_SNMPListObjectInfo, SNMP_LIST_OBJECT_COUNT, card);
    ASSERT_FALSE(want.empty());
    const CMIBObjList& got = m_pRecord->m_MIBObjList;
    ASSERT_EQ(want.size(), got.size());
    for (size_t i = 0; i < want.size(); ++i) {
      const Stored& w = want[i];
      SCOPED_TRACE(OidText(w.pObject->oid));
      const _MIB_OBJECT* o = got[i];
      EXPECT_EQ(w.dwRow, o->dwObjectID);
      EXPECT_EQ((DWORD)w.nTableIndex, o->dwTableIndex);
      EXPECT_EQ(ToHex(w.pObject->oid), ToHex(o->bIdentifier, o->dwIdentifierLength));
      _PARAMETER param = {};
      ASSERT_TRUE(m_pRecord->GetSNMPReplyParamForListInfo(w.dwRow, &param, w.nTableIndex));
      EXPECT_EQ(ToHex(w.pObject->value), ToHex(param.pValue, param.dwLength));
      EXPECT_EQ(SNMPTypeToParamType(g_SNMPListObjectInfo[w.dwRow].dwType), param.dwType);
    }
  }

  CZEVOOption m_option;
  std::unique_ptr<SnmpdPeer> m_peer;
  std::unique_ptr<ProbeInfoView> m_pRecord;
  std::unique_ptr<CSNMP> m_pSNMP;
};

TEST_F(SnmpdConversationTest, ListConversationReadsEveryListObjectOfTheCard) {
  StartCard(snmptest::CardObjects());
  ASSERT_EQ(ZEVO_RESULT_START, m_pSNMP->GetList(OnResult, 1, m_pRecord.get()));
  ASSERT_EQ(ZEVO_RESULT_DONE, RunToEnd()) << m_peer->Log();
  EXPECT_EQ(1u, Results().size());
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
  ASSERT_EQ(ZEVO_RESULT_START, m_pSNMP->GetList(OnResult, 1, m_pRecord.get()));
  ASSERT_EQ(ZEVO_RESULT_DONE, RunToEnd()) << m_peer->Log();
  ExpectListObjects(card);
  _PARAMETER param = {};
  EXPECT_FALSE(m_pRecord->GetSNMPReplyParamForListInfo(0, &param, 0));
}

TEST_F(SnmpdConversationTest, ListConversationUsesTheOptionsCommunity) {
  StartCard(snmptest::CardObjects(), "mobius");
  ASSERT_EQ(ZEVO_RESULT_START, m_pSNMP->GetList(OnResult, 1, m_pRecord.get()));
  ASSERT_EQ(ZEVO_RESULT_DONE, RunToEnd()) << m_peer->Log();
  ExpectListObjects(m_peer->Objects());
}

}  // namespace
