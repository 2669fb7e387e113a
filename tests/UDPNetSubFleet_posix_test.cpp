// The UDP endpoint against the virtual cards (sim/): a discovery broadcast
// to the fleet's broadcast address answered by every card, and a request to
// one card answered by that card alone.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include <zevo/util/UDPBroadcastConfig.h>
#include "UdpTestSupport.h"
#include "sim/SimFleet.h"
#include "transports/udp/UDPNetSub.h"

using namespace ZEVOSDK;
using namespace ZevoTest;

namespace {

// The discovery request 00-0000 ("KALDO", 'P', category 0, device 0xFF).
const BYTE kDiscovery[14] = {'K', 'A', 'L', 'D', 'O', 'P', 0, 0xFF, 0, 0, 0, 0, 0, 0};

class UDPNetSubFleetTest : public testing::Test {
 protected:
  void SetUp() override {
    CSimFleetConfig::AddVaried(&m_config, 300);  // past the first 254 addresses
    m_pFleet.reset(new CSimFleet(m_config));
    std::string strError;
    ASSERT_TRUE(m_pFleet->Start(&strError)) << strError;
    ASSERT_TRUE(CUDPBroadcastConfig::SetList(m_pFleet->BroadcastAddress().c_str()));
    ASSERT_TRUE(m_NetSub.Create(0));
  }
  int Send(const char* pszHost) {
    _NODEADDR to = {};
    m_NetSub.SetAddress(pszHost, m_pFleet->Port(), &to, sizeof to);
    return m_NetSub.SendTo(&m_Engine, &to, kDiscovery, sizeof kDiscovery);
  }

  SIM_FLEET_CONFIG m_config;
  std::unique_ptr<CSimFleet> m_pFleet;
  RecordingEngine m_Engine;
  CUDPNetSub m_NetSub;
};

TEST_F(UDPNetSubFleetTest, BroadcastIsAnsweredByEveryCard) {
  ASSERT_EQ(Send(nullptr), 14);
  EXPECT_EQ(m_NetSub.GetCounters().dwSent, 1u);
  ASSERT_TRUE(m_Engine.WaitForReplies(m_config.cards.size()));
  std::set<std::string> from;
  for (auto& reply : m_Engine.m_Replies) {
    from.insert(m_NetSub.AddressToString(&reply.from));
    // A discovery reply: the same header kind, category and code.
    ASSERT_GE(reply.strData.size(), 14u);
    EXPECT_EQ(reply.strData.compare(0, 5, "KALDO"), 0);
  }
  EXPECT_EQ(from.size(), m_config.cards.size());
  for (size_t i = 0; i < m_config.cards.size(); ++i) {
    EXPECT_EQ(from.count(m_pFleet->CardAddress(i)), 1u) << i;
  }
}

TEST_F(UDPNetSubFleetTest, ARequestToOneCardIsAnsweredByThatCard) {
  // Card 0 answers directed requests (not a broadcast-only card).
  ASSERT_FALSE(m_config.cards[0].fBroadcastOnly);
  std::string strCard = m_pFleet->CardAddress(0);
  ASSERT_EQ(Send(strCard.c_str()), 14);
  ASSERT_TRUE(m_Engine.WaitForReplies(1));
  EXPECT_EQ(m_NetSub.AddressToString(&m_Engine.m_Replies[0].from), strCard);
  // The reply is that card's: it carries its MAC address.
  std::string strMAC(reinterpret_cast<const char*>(m_config.cards[0].bMAC), 6);
  EXPECT_NE(m_Engine.m_Replies[0].strData.find(strMAC), std::string::npos);
  EXPECT_EQ(m_Engine.m_Replies.size(), 1u);
}

}  // namespace
