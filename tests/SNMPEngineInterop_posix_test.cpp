// The SNMP engine's conversations against a real peer: Net-SNMP's snmpd
// serving a card's objects (SnmpdPeer.h, SnmpCardObjects.h) on a loopback
// address, reached through the UDP transport module. The list and detail
// conversations read the card; the set conversation writes it, and Net-SNMP's
// own snmpget reads back what was written.
#include <gtest/gtest.h>


#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <zevo/records/DetailInfo.h>
#include <zevo/snmp/MIBObjList.h>
#include <zevo/snmp/ObjectTable.h>
#include <zevo/snmp/SNMP.h>
#include <zevo/util/MessageLoop.h>
#include <zevo/util/UDPBroadcastConfig.h>
#include <zevo/util/ZEVOOption.h>
#include "LoopResults.h"
#include "ProbeInfoView.h"
#include "SnmpCardObjects.h"
#include "SnmpdPeer.h"
#include "TestBytes.h"
#include "UdpCardRecord.h"

using namespace ZEVOSDK;
using snmptest::DetailOid;
using snmptest::SnmpdObject;
using snmptest::SnmpdPeer;
using zevotest::Bytes;
using zevotest::OnLoopResult;
using zevotest::LoopResults;
using zevotest::Hex;
using zevotest::ToHex;

namespace {

class SNMPEngineInterop : public ::testing::Test {
 protected:
  void SetUp() override { StartPeer(snmptest::CardObjects()); }

  void StartPeer(std::vector<SnmpdObject> objects) {
    const std::string why = SnmpdPeer::Unavailable();
    if (!why.empty()) GTEST_SKIP() << why;
    m_pPeer.reset(new SnmpdPeer(std::move(objects)));
    std::string err;
    ASSERT_TRUE(m_pPeer->Start(&err)) << err;

    // Nothing the transport could broadcast leaves the peer's own subnet.
    const std::string subnet = m_pPeer->Address().substr(0, m_pPeer->Address().rfind('.'));
    ASSERT_TRUE(CUDPBroadcastConfig::SetList((subnet + ".255").c_str()));
    ASSERT_TRUE(m_option.SetLibraryPath(ZEVO_TEST_MODULE_DIR));
    // Generous: a conversation of some forty requests tolerates this many
    // time-outs in all, and the machine may be busy with other tests.
    m_option.SetTimeout(6);
    m_option.SetMaxRetry(2);

    // The card's record as discovery makes it: its LANX address.
    m_pRecord = zevotest::UdpCardRecord(m_pPeer->Address(), 3289);
    m_pSNMP.reset(new CSNMP);
    ASSERT_EQ(1, m_pSNMP->Initialize("interop", &m_option));
  }

  // Runs the message loop until the conversation's final callback (bounded).
  ZEVO_RESULT Wait(ZEVO_RESULT started) {
    if (started != ZEVO_RESULT_START) return started;
    return zevotest::RunToLoopResult(20000);
  }

  // The peer's objects under row dwID of pTable, in their instance order.
  std::vector<SnmpdObject> Served(const _SNMP_OBJECT_INFO* pTable, DWORD dwID) const {
    std::vector<SnmpdObject> v;
    for (const SnmpdObject& o : m_pPeer->Objects()) {
      if (IsUnderSNMPObject(&pTable[dwID], o.oid.data(), static_cast<int>(o.oid.size()))) {
        v.push_back(o);
      }
    }
    return v;
  }

  // The value octets the engine stored for an object.
  static std::string Stored(const CMIBObjList& list, DWORD dwID, int nIndex) {
    const _MIB_OBJECT* p = list.Find(dwID, nIndex);
    return p ? ToHex(p->bValue, p->dwValueLength) : "(none)";
  }

  // Checks that every object the peer serves under the rows of a set was
  // stored with its value, and nothing else.
  void ExpectSet(const _SNMP_OBJECT_INFO* pTable, int nRows, const CMIBObjList& list) {
    size_t nExpected = 0;
    for (int id = 0; id < nRows; id++) {
      std::vector<SnmpdObject> served = Served(pTable, static_cast<DWORD>(id));
      for (size_t i = 0; i < served.size(); i++) {
        const int nIndex = served[i].oid.back() > 0 ? served[i].oid.back() - 1 : 0;
        EXPECT_EQ(ToHex(served[i].value), Stored(list, id, nIndex)) << "row " << id << "/" << i;
      }
      nExpected += served.size();
    }
    EXPECT_EQ(nExpected, list.size());
  }

  CZEVOOption m_option;
  std::unique_ptr<SnmpdPeer> m_pPeer;
  std::unique_ptr<zevotest::ProbeInfoView> m_pRecord;
  std::unique_ptr<CSNMP> m_pSNMP;
};

TEST_F(SNMPEngineInterop, ListConversationReadsTheCard) {
  LoopResults().clear();
  ASSERT_EQ(ZEVO_RESULT_DONE, Wait(m_pSNMP->GetList(OnLoopResult, 0, m_pRecord.get())))
      << m_pPeer->Log();
  ExpectSet(g_SNMPListObjectInfo, SNMP_LIST_OBJECT_COUNT, m_pRecord->m_MIBObjList);
  _PARAMETER param = {};
  ASSERT_TRUE(m_pRecord->GetSNMPReplyParamForListInfo(10, &param, 2));
  EXPECT_EQ("0.9", std::string(reinterpret_cast<char*>(param.pValue), param.dwLength));
}

TEST_F(SNMPEngineInterop, DetailConversationReadsTheTrapTableCard) {
  CDetailInfo detail(m_pRecord.get());
  LoopResults().clear();
  ASSERT_EQ(ZEVO_RESULT_DONE, Wait(m_pSNMP->GetDetail(OnLoopResult, 0, &detail))) << m_pPeer->Log();
  // sysLocation is served once, as the list set's row 0, and is the detail
  // set's row 28 too.
  ExpectSet(g_SNMPDetailObjectInfo, SNMP_DETAIL_OBJECT_COUNT, detail.m_SNMPObjList);
  EXPECT_EQ(2u, Served(g_SNMPDetailObjectInfo, SNMP_DETAIL_TRAP_IP_ADDRESS).size());
}

TEST_F(SNMPEngineInterop, DetailConversationReadsTheFixedTrapCard) {
  m_pSNMP.reset();
  m_pPeer.reset();
  StartPeer(snmptest::CardObjects(false));
  CDetailInfo detail(m_pRecord.get());
  LoopResults().clear();
  ASSERT_EQ(ZEVO_RESULT_DONE, Wait(m_pSNMP->GetDetail(OnLoopResult, 0, &detail))) << m_pPeer->Log();
  ExpectSet(g_SNMPDetailObjectInfo, SNMP_DETAIL_OBJECT_COUNT, detail.m_SNMPObjList);
  EXPECT_EQ("7F 00 00 08", Stored(detail.m_SNMPObjList, SNMP_DETAIL_TRAP_IP_ADDRESS2, 0));
}

TEST_F(SNMPEngineInterop, SetConversationWritesWhatSnmpgetReadsBack) {
  CDetailInfo detail(m_pRecord.get());
  LoopResults().clear();
  ASSERT_EQ(ZEVO_RESULT_DONE, Wait(m_pSNMP->GetDetail(OnLoopResult, 0, &detail))) << m_pPeer->Log();

  DETAIL_PARAM& d = detail.m_Param;
  d.TCPIP.UPnP.IsSetupGroup = TRUE;
  d.TCPIP.UPnP.bEnableSSDP = FALSE;
  std::strcpy(d.TCPIP.UPnP.cSsdpFriendlyName, "Room 12");
  d.SNMP.IPXTrap.Table[0].IsSetup = TRUE;
  std::strcpy(d.SNMP.IPXTrap.Table[0].cCommunityName, "ipxtraps");
  d.SNMP.IPXTrap.Table[0].dwEnable = 1;
  std::memcpy(d.SNMP.IPXTrap.Table[0].bIPXAddress, "\x00\x00\x00\x02\x00\x00\x48\x1A\x2B\x3C", 10);
  d.Time.IsSetupGroup = TRUE;
  d.Time.nTimeDifference = -300;
  d.Time.dwTimeServerEnable = 0;
  std::strcpy(d.Time.cTimeServerAddress, "127.0.0.5");
  d.Time.dwTimeServerInterval = 86400;
  d.Information.Basic.Location.IsSetup = TRUE;
  std::strcpy(d.Information.Basic.Location.cSysLocation, "Lab 4");
  // The IP trap destinations are left alone: their addresses are IpAddress
  // objects, which this peer keeps as OCTET STRINGs and would refuse to take
  // as IpAddress.
  LoopResults().clear();
  ASSERT_EQ(ZEVO_RESULT_DONE, Wait(m_pSNMP->SetDetail(OnLoopResult, 0, &detail))) << m_pPeer->Log();
  size_t nProgress = 0;
  for (ZEVO_RESULT r : LoopResults()) nProgress += r == ZEVO_RESULT_PROGRESS;
  EXPECT_EQ(10u, nProgress);  // one per object written

  const struct {
    Bytes oid;
    std::string printed;
  } expected[] = {
      {DetailOid(SNMP_DETAIL_ENABLE_SSDP), "0"},
      {DetailOid(SNMP_DETAIL_SSDP_FRIENDLY_NAME), "\"" + ToHex(zevotest::Text("Room 12")) + " \""},
      {DetailOid(SNMP_DETAIL_TRAP_IPX_COMMUNITY_NAME, 1),
       "\"" + ToHex(zevotest::Text("ipxtraps")) + " \""},
      {DetailOid(SNMP_DETAIL_TRAP_IPX_ENABLE, 1), "1"},
      {DetailOid(SNMP_DETAIL_TRAP_IPX_ADDRESS, 1), "\"00 00 00 02 00 00 48 1A 2B 3C \""},
      {DetailOid(SNMP_DETAIL_TRAP_IP_ENABLE, 2), "0"},  // not marked: unchanged
      {DetailOid(SNMP_DETAIL_TIME_DIFFERENCE), "-300"},
      {DetailOid(SNMP_DETAIL_TIME_SERVER_ENABLE, 1), "0"},
      {DetailOid(SNMP_DETAIL_TIME_SERVER_ADDRESS, 1),
       "\"" + ToHex(zevotest::Text("127.0.0.5")) + " \""},
      {DetailOid(SNMP_DETAIL_TIME_SERVER_INTERVAL, 1), "86400"},
      {DetailOid(SNMP_DETAIL_SYS_LOCATION), "\"" + ToHex(zevotest::Text("Lab 4")) + " \""},
      {DetailOid(SNMP_DETAIL_COMMUNITY_NAME2), "\"" + ToHex(zevotest::Text("public")) + " \""},
  };
  for (const auto& e : expected) {
    std::string printed;
    ASSERT_TRUE(m_pPeer->Snmpget(e.oid, &printed)) << printed;
    EXPECT_EQ(e.printed, printed) << snmptest::OidText(e.oid);
  }
}

}  // namespace
