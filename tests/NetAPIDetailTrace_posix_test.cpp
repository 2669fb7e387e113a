// The trace of CNetAPI's requests on one card's details, read back from a
// log file: each request's start and engine result, the engine callbacks
// and handlers with the card's MAC address and the result, refusals, and
// the records removed with the facade.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "NetAPIDetailFixture.h"
#include "TraceTestConfig.h"

using namespace ZEVOSDK;
using fakelan::FakeCard;
using fakelan::FakeLAN;

namespace {

using NetAPIDetailTraceTest = zevotest::NetAPIDetailFixture<zevotest::TraceFixture>;
using zevotest::Card;

// The lines appear in this order in the log (other lines between them).
void ExpectInOrder(const std::string& log, const std::vector<std::string>& lines) {
  size_t nAt = 0;
  for (const std::string& line : lines) {
    const size_t nFound = log.find(line, nAt);
    ASSERT_NE(nFound, std::string::npos) << "missing, or out of order: " << line;
    nAt = nFound + line.size();
  }
}

}  // namespace

TEST_F(NetAPIDetailTraceTest, RequestsHandlersAndRemovalAreTraced) {
  WriteRegistry(zevotest::TraceConfig());
  FakeCard wireless = Card(1, '4');
  wireless.reply.physicalType = 2;
  FakeLAN::Get().AddCard(wireless);
  FakeLAN::Get().AddCard(Card(2, 'E', true));
  Discover();
  ASSERT_EQ(m_cards.size(), 2u);
  CProbeInfo* pWireless = zevotest::NumberOf(m_cards[0]) == 1 ? m_cards[0] : m_cards[1];
  CProbeInfo* pMIB = pWireless == m_cards[0] ? m_cards[1] : m_cards[0];

  // Read in full, then the survey. The trace of the process runs while an
  // engine lives (the last one to go ends it until the next starts it), so
  // the refusals come while the read is running.
  ASSERT_EQ(StartGetDetail(pWireless), ZEVO_RESULT_START);
  EXPECT_EQ(m_pAPI->GetDetail(OnDetail, 0, nullptr), ZEVO_RESULT_PARAM_ERROR);
  {
    CNetAPI uninitialised;
    EXPECT_EQ(uninitialised.GetDetail(OnDetail, 0, pMIB), ZEVO_RESULT_NOT_INIT);
  }
  AnswerAll();
  ASSERT_EQ(m_delivered.size(), 1u);
  std::unique_ptr<CDetailInfo> own(m_delivered[0].pDetail);
  m_pOwnDetail = own.get();
  m_delivered.clear();
  ASSERT_EQ(m_pAPI->GetWirelessInfo(OnDetail, reinterpret_cast<LONG_PTR>(this), own.get()),
            ZEVO_RESULT_START);
  AnswerAll();
  ASSERT_EQ(m_delivered.size(), 1u);
  m_delivered.clear();

  // The SNMP stage of the card with the MIB goes unanswered.
  ASSERT_EQ(StartGetDetail(pMIB), ZEVO_RESULT_START);
  AnswerAll();
  AdvanceUntilDelivered();
  ASSERT_EQ(m_delivered.size(), 1u);
  EXPECT_EQ(m_delivered[0].result, ZEVO_RESULT_TIMEOUT);
  m_delivered.clear();

  // Still running when the facade goes.
  ASSERT_EQ(StartGetDetail(pWireless), ZEVO_RESULT_START);
  m_pAPI.reset();
  EXPECT_TRUE(m_delivered.empty());

  const std::string log = ReadLog();
  const std::string w = "0000481A2B01", m = "0000481A2B02";
  ExpectInOrder(log, {
                         "CNetAPI::GetDetail\tCLANX::GetDetail result [start]\r\n",
                         "CNetAPI::GetDetail\tinvalid param\r\n",
                         "CNetAPI::GetDetail\r\n",
                         "CNetAPI::GetDetail\tnot initialized\r\n",
                         "CNetAPI::GetDetailCallbackLANX\r\n",
                         "CNetAPI::OnGetDetailLANX\t" + w + " done\r\n",
                         "CNetAPI::OnGetDetail\t" + w + " done\r\n",
                         "CNetAPI::GetWirelessInfo\tCLANX::GetWirelessInfo result [start]\r\n",
                         "CNetAPI::GetWirelessInfoCallback\r\n",
                         "CNetAPI::OnGetWirelessInfo\t" + w + " done\r\n",
                         "CNetAPI::OnGetDetailLANX\t" + m + " done\r\n",
                         "CNetAPI::GetDetailCallbackSNMP\r\n",
                         "CNetAPI::OnGetDetailSNMP\t" + m + " timeout\r\n",
                         "CNetAPI::OnGetDetail\t" + m + " timeout\r\n",
                         "CNetAPI::GetDetail\tCLANX::GetDetail result [start]\r\n",
                         "CNetAPI::~CNetAPI\r\n",
                         "CNetAPI::RemoveAllNifControlInfo\r\n",
                         "CNetAPI::RemoveAllNifControlInfo\t",
                     });
  // One record was still there.
  const std::string strRemoved = "CNetAPI::RemoveAllNifControlInfo\t";
  EXPECT_EQ(log.find(strRemoved, log.find(strRemoved) + 1), std::string::npos);
}
