// CNetAPI::SetDetail on a card with the MIB whose SNMP agent is Net-SNMP's
// snmpd, a peer nobody here wrote: a virtual card answers LANX on its
// loopback address and snmpd serves the card's objects
// (tests/SnmpCardObjects.h) on port 161 of the same address. The facade,
// through the UDP transport on the real message loop, finds the card, reads
// its details, and writes SNMP and LANX groups: the SNMP SetRequests reach
// snmpd (read back with Net-SNMP's snmpget) before the LANX setup frames
// and the commit reach the card, and a refusal of the SNMP write leaves the
// card's LANX settings alone.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <zevo/api/NetAPI.h>
#include <zevo/records/DetailInfo.h>
#include <zevo/records/ProbeInfo.h>
#include <zevo/snmp/ObjectTable.h>
#include <zevo/util/MessageLoop.h>
#include <zevo/util/UDPBroadcastConfig.h>
#include <zevo/util/ZEVOOption.h>
#include "SnmpCardObjects.h"
#include "SnmpSetMarks.h"
#include "SnmpdPeer.h"
#include "TestBytes.h"
#include "sim/SimFleet.h"
#include "sim/SimFleetConfig.h"

using namespace ZEVOSDK;
using snmptest::DetailOid;
using snmptest::OidText;
using snmptest::SnmpdObject;
using snmptest::SnmpdPeer;
using zevotest::Bytes;
using zevotest::ToHex;

namespace {

const char kPassword[] = "ledger";
const char kOldHostName[] = "zevo-old-host";

// One callback of the write, with how many LANX frames the card had
// received by then.
struct Step {
  ZEVO_RESULT result;
  int nProgress;
  size_t nCardFrames;
};

class NetAPISetDetailSnmpdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string why = SnmpdPeer::Unavailable();
    if (!why.empty()) GTEST_SKIP() << why;
  }

  void TearDown() override {
    m_pAPI.reset();  // before the card it talks to
    m_pDetail.reset();
    delete m_pCard;
    m_pAgent.reset();
    m_pFleet.reset();
  }

  // A card of revision H with the MIB and the IP trap table, answering
  // LANX on its address; snmpd serves objects on port 161 of that address.
  // The facade is set up with the agent's community.
  void StartCard(std::vector<SnmpdObject> objects) {
    SIM_FLEET_CONFIG cfg;
    SIM_CARD_DESC d = CSimFleetConfig::Varied(0, 5);
    d.cLANXRev = '3';
    d.dwProtocol = d.dwEnableProtocol = 0x0F;
    d.dwSupportDevice = 0x01;
    d.bPhysicalType = 0;
    d.fBroadcastOnly = false;
    d.silent.clear();
    d.faults = SIM_FAULTS();
    d.bEncryptionMode = d.bEncryptionType = 0;
    d.strNICName = "ZS-01SN1";  // the MIB
    d.strPassword = kPassword;
    d.nRebootMs = 500;
    d.settings["00-0011"]["HostName"] = kOldHostName;
    cfg.cards.push_back(d);
    cfg.wSnmpPort = 0;  // port 161 of the card's address is snmpd's
    m_pFleet.reset(new CSimFleet(cfg));
    std::string err;
    ASSERT_TRUE(m_pFleet->Start(&err)) << err;
    m_pAgent.reset(new SnmpdPeer(std::move(objects)));
    ASSERT_TRUE(m_pAgent->StartAt(m_pFleet->CardAddress(0), &err)) << err << "\n"
                                                                   << m_pAgent->Log();

    // Nothing leaves loopback: broadcasts go to the fleet's own address.
    CUDPBroadcastConfig::SetLoopbackOnly(TRUE);
    ASSERT_TRUE(CUDPBroadcastConfig::SetList(m_pFleet->BroadcastAddress().c_str()));
    ASSERT_TRUE(m_option.SetLibraryPath(ZEVO_TEST_MODULE_DIR));
    ASSERT_TRUE(m_option.SetSNMPCommunity(m_pAgent->Community().c_str()));
    ASSERT_TRUE(m_option.SetTimeout(2));
    ASSERT_TRUE(m_option.SetMaxRetry(1));
    m_pAPI.reset(new CNetAPI);
    ASSERT_TRUE(m_pAPI->Initialize(nullptr, &m_option));
    ASSERT_EQ(m_pAPI->CreateProbeSocket(), PROTOCOL_UDP);
  }

  // Finds the card by discovery, then reads its details into m_pDetail.
  void DiscoverAndRead() {
    ASSERT_EQ(m_pAPI->Probe(OnProbe, reinterpret_cast<LONG_PTR>(this), 1), ZEVO_RESULT_START);
    CMessageLoop::Instance().RunFor(20000);
    ASSERT_NE(m_pCard, nullptr) << "the card was not found";
    ASSERT_NO_FATAL_FAILURE(ReadDetail(&m_pDetail));
    ASSERT_TRUE(m_pDetail->IsSupportMIB());
    ASSERT_TRUE(m_pDetail->IsUnicast());
    ASSERT_FALSE(m_pDetail->m_SNMPObjList.empty()) << "no SNMP object read from snmpd";
  }

  void ReadDetail(std::unique_ptr<CDetailInfo>* ppDetail) {
    m_readResult = ZEVO_RESULT_UNKNOWN;
    m_pRead = nullptr;
    ASSERT_EQ(m_pAPI->GetDetail(OnRead, reinterpret_cast<LONG_PTR>(this), m_pCard),
              ZEVO_RESULT_START);
    CMessageLoop::Instance().RunFor(30000);
    ppDetail->reset(m_pRead);
    ASSERT_EQ(m_readResult, ZEVO_RESULT_DONE) << CNetAPI::GetResultString(m_readResult) << "\n"
                                              << m_pAgent->Log();
  }

  // Runs the write to its final callback (the after-setting phase takes
  // about ten seconds); ZEVO_RESULT_UNKNOWN when none came.
  ZEVO_RESULT Write() {
    m_steps.clear();
    const ZEVO_RESULT start = m_pAPI->SetDetail(OnStep, reinterpret_cast<LONG_PTR>(this),
                                                m_pDetail.get(), kPassword, kPassword);
    EXPECT_EQ(start, ZEVO_RESULT_START) << CNetAPI::GetResultString(start);
    if (start != ZEVO_RESULT_START) return start;
    CMessageLoop::Instance().RunFor(60000);
    if (m_steps.empty() || m_steps.back().result == ZEVO_RESULT_PROGRESS) {
      return ZEVO_RESULT_UNKNOWN;
    }
    return m_steps.back().result;
  }

  // Setup frames other than lock frames (the LANX write's own) among the
  // frames the card received from the nFrom-th on, and whether a commit was
  // among the lock frames.
  size_t LANXWritesAfter(size_t nFrom) {
    const std::vector<SIM_LOG_ENTRY> entries = m_pFleet->Log().Entries();
    size_t n = 0;
    for (size_t i = nFrom; i < entries.size(); ++i) {
      const SIM_LOG_ENTRY& e = entries[i];
      if ((e.cType == 'S' || e.cType == 'I') && e.strRequest != "00-0100") ++n;
    }
    return n;
  }
  bool Committed() {
    for (const SIM_LOG_ENTRY& e : m_pFleet->Log().Entries()) {
      if (e.strRequest == "00-0100" && e.strNote.find("committed") != std::string::npos)
        return true;
    }
    return false;
  }
  std::string CardLog() {
    std::string out;
    for (const SIM_LOG_ENTRY& e : m_pFleet->Log().Entries()) out += e.Line() + "\n";
    return out;
  }

  std::string CardHostName() {
    std::vector<BYTE> v;
    const bool fHas = m_pFleet->WithCard(
        0, [&v](CSimCard& card) { return card.Settings().GetField(0, 0x0011, "HostName", &v); });
    EXPECT_TRUE(fHas);
    return std::string(v.begin(), v.end()).c_str();
  }

  Bytes Snmpget(const Bytes& oid) { return snmptest::SnmpgetOctets(*m_pAgent, oid); }

  static void __stdcall OnProbe(ZEVO_RESULT result, LONG_PTR lParam, CProbeInfo* pCard) {
    auto* self = reinterpret_cast<NetAPISetDetailSnmpdTest*>(lParam);
    if (result != ZEVO_RESULT_DONE || pCard == nullptr) return;
    if (self->m_pCard != nullptr) {
      delete pCard;
      return;
    }
    self->m_pCard = pCard;
    CMessageLoop::Instance().Quit();
  }

  static void __stdcall OnRead(ZEVO_RESULT result, LONG_PTR lParam, CDetailInfo* pDetail) {
    auto* self = reinterpret_cast<NetAPISetDetailSnmpdTest*>(lParam);
    self->m_readResult = result;
    self->m_pRead = pDetail;
    CMessageLoop::Instance().Quit();
  }

  static void __stdcall OnStep(ZEVO_RESULT result, LONG_PTR lParam, CDetailInfo* pDetail) {
    auto* self = reinterpret_cast<NetAPISetDetailSnmpdTest*>(lParam);
    EXPECT_EQ(pDetail, self->m_pDetail.get());
    self->m_steps.push_back({result, pDetail != nullptr ? pDetail->GetProgress() : -1,
                             self->m_pFleet->Log().Entries().size()});
    if (result != ZEVO_RESULT_PROGRESS) CMessageLoop::Instance().Quit();
  }

  CZEVOOption m_option;
  std::unique_ptr<CSimFleet> m_pFleet;
  std::unique_ptr<SnmpdPeer> m_pAgent;
  std::unique_ptr<CNetAPI> m_pAPI;
  CProbeInfo* m_pCard = nullptr;  // the card as discovery reported it (ours)
  std::unique_ptr<CDetailInfo> m_pDetail;
  ZEVO_RESULT m_readResult = ZEVO_RESULT_UNKNOWN;
  CDetailInfo* m_pRead = nullptr;
  std::vector<Step> m_steps;
};

}  // namespace

TEST_F(NetAPISetDetailSnmpdTest, SnmpWriteReachesSnmpdThenTheLANXWriteCommits) {
  std::vector<SnmpdObject> objects = snmptest::CardObjects(true);
  for (SnmpdObject& o : objects) {
    // A capability with IPP (bit 26), so that the IPP objects are decoded.
    if (o.oid == DetailOid(14)) o.value = snmptest::IntOctets(0x0400000F);
  }
  ASSERT_NO_FATAL_FAILURE(StartCard(objects));
  ASSERT_NO_FATAL_FAILURE(DiscoverAndRead());
  ASSERT_TRUE(m_pDetail->m_Param.TCPIP.IPP.IsSupportGroup);
  ASSERT_STREQ(m_pDetail->m_Param.TCPIP.DNS.cHostName, kOldHostName);
  ASSERT_STREQ(m_pDetail->m_Param.SNMP.cCommunityName2, "public");

  DETAIL_PARAM& d = m_pDetail->m_Param;
  const std::vector<snmptest::SnmpWritten> written = snmptest::MarkSnmpGroups(&d);
  d.TCPIP.DNS.IsSetupGroup = TRUE;
  std::strcpy(d.TCPIP.DNS.cHostName, "zevo-hall");

  ASSERT_EQ(Write(), ZEVO_RESULT_DONE) << CardLog() << m_pAgent->Log();
  for (size_t i = 0; i + 1 < m_steps.size(); ++i) {
    EXPECT_EQ(m_steps[i].result, ZEVO_RESULT_PROGRESS) << i;
  }
  EXPECT_EQ(m_steps.back().nProgress, 100);

  // snmpd holds the new values.
  for (const auto& w : written) {
    SCOPED_TRACE(OidText(w.oid));
    EXPECT_EQ(ToHex(w.value), ToHex(Snmpget(w.oid)));
  }
  // Not marked, not written.
  EXPECT_EQ(ToHex(zevotest::Text("trap1")), ToHex(Snmpget(DetailOid(2, 1))));
  EXPECT_EQ(ToHex(snmptest::IntOctets(540)), ToHex(Snmpget(DetailOid(22))));

  // The card holds the new host name, committed.
  EXPECT_TRUE(Committed()) << CardLog();
  EXPECT_EQ(CardHostName(), "zevo-hall");

  // Order: the unlock reports its progress three times (up to 10); then
  // each SetRequest that snmpd acknowledged reports one while the card gets
  // no frame; only then does the LANX write reach the card.
  ASSERT_GT(m_steps.size(), 3 + written.size());
  EXPECT_EQ(m_steps[2].nProgress, 10);
  const size_t nAfterUnlock = m_steps[2].nCardFrames;
  size_t nSNMPSteps = 0;
  while (3 + nSNMPSteps < m_steps.size() && m_steps[3 + nSNMPSteps].nCardFrames == nAfterUnlock) {
    ++nSNMPSteps;
  }
  EXPECT_EQ(nSNMPSteps, written.size()) << CardLog();
  EXPECT_EQ(LANXWritesAfter(nAfterUnlock), LANXWritesAfter(0)) << CardLog();
  EXPECT_GT(LANXWritesAfter(0), 0u) << CardLog();

  // After the card's restart the facade reads both writes back.
  std::unique_ptr<CDetailInfo> pAgain;
  ASSERT_NO_FATAL_FAILURE(ReadDetail(&pAgain));
  EXPECT_STREQ(pAgain->m_Param.TCPIP.DNS.cHostName, "zevo-hall");
  EXPECT_STREQ(pAgain->m_Param.SNMP.cCommunityName2, "audit");
  EXPECT_STREQ(pAgain->m_Param.TCPIP.IPP.cIppSettingPrtLocation, "Building 7");
  EXPECT_STREQ(pAgain->m_Param.Information.Basic.Location.cSysLocation,
               std::string(200, 'L').c_str());
}

namespace {

// How snmpd refuses the SNMP write, and the write's end.
struct RefusalCase {
  const char* pszName;
  bool fReadOnly;            // the community object is served read-only
  const char* pszCommunity;  // the community of the write
  ZEVO_RESULT expected;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.pszName; }

const RefusalCase kRefusals[] = {
    // snmpd answers the SetRequest with an error status.
    {"ReadOnlyObject", true, "quill", ZEVO_RESULT_REPLY_ERROR},
    // snmpd drops a request of another community without an answer.
    {"WrongCommunity", false, "not-quill", ZEVO_RESULT_TIMEOUT},
};

class NetAPISetDetailSnmpdRefusalTest : public NetAPISetDetailSnmpdTest,
                                        public ::testing::WithParamInterface<RefusalCase> {};

}  // namespace

TEST_P(NetAPISetDetailSnmpdRefusalTest, RefusedSnmpWriteEndsTheWriteBeforeLANX) {
  const RefusalCase& c = GetParam();
  std::vector<SnmpdObject> objects = snmptest::CardObjects(true);
  for (SnmpdObject& o : objects) {
    if (o.oid == DetailOid(1)) o.fWritable = !c.fReadOnly;
  }
  ASSERT_NO_FATAL_FAILURE(StartCard(objects));
  ASSERT_NO_FATAL_FAILURE(DiscoverAndRead());
  ASSERT_TRUE(m_option.SetSNMPCommunity(c.pszCommunity));

  DETAIL_PARAM& d = m_pDetail->m_Param;
  d.SNMP.IsSetupGroup = TRUE;
  std::strcpy(d.SNMP.cCommunityName2, "audit");
  d.TCPIP.DNS.IsSetupGroup = TRUE;
  std::strcpy(d.TCPIP.DNS.cHostName, "zevo-hall");

  EXPECT_EQ(Write(), c.expected) << CardLog() << m_pAgent->Log();
  // Only the unlock reported progress.
  for (size_t i = 0; i + 1 < m_steps.size(); ++i) {
    EXPECT_EQ(m_steps[i].result, ZEVO_RESULT_PROGRESS) << i;
    EXPECT_LE(m_steps[i].nProgress, 10) << i;
  }
  EXPECT_EQ(ToHex(zevotest::Text("public")), ToHex(Snmpget(DetailOid(1))));
  EXPECT_EQ(LANXWritesAfter(0), 0u) << CardLog();
  EXPECT_FALSE(Committed()) << CardLog();
  EXPECT_EQ(CardHostName(), kOldHostName);
}

INSTANTIATE_TEST_SUITE_P(Snmpd, NetAPISetDetailSnmpdRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) {
                           return std::string(info.param.pszName);
                         });
