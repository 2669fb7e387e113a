#include <zevo/api/ProbeWaitList.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <zevo/api/ProbeControlInfo.h>
#include <zevo/runtime/InstanceCntList.h>
#include <zevo/util/ProtocolType.h>
#include "ProbeInfoView.h"

using namespace ZEVOSDK;

namespace {

// Waiting cards of a facade with UDP and USB transports: cards are added by
// name with their protocol and limit, started (taken out and counted) and
// finished (uncounted) as the list pass does.
class ProbeWaitListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_counts.AddCount(PROTOCOL_UDP));
    ASSERT_TRUE(m_counts.AddCount(PROTOCOL_USB));
  }
  void TearDown() override {
    for (auto& pCtrl : m_records) delete pCtrl->pProbeInfo;
  }

  _PROBE_CONTROL_INFO* Found(const std::string& strName, DWORD dwType, int nMax) {
    CProtocolType type;
    type.SetProtocolType(dwType);
    type.SetMaxInstance(nMax);
    m_records.push_back(std::make_unique<_PROBE_CONTROL_INFO>());
    _PROBE_CONTROL_INFO* pCtrl = m_records.back().get();
    pCtrl->pNetAPI = nullptr;
    pCtrl->pProbeInfo = new zevotest::ProbeInfoView(nullptr, &type, nullptr, nullptr, 1, 0, 0);
    pCtrl->fStarted = FALSE;
    m_names.push_back(strName);
    EXPECT_TRUE(m_list.Add(pCtrl));
    return pCtrl;
  }
  std::string NameOf(const _PROBE_CONTROL_INFO* pCtrl) const {
    for (size_t i = 0; i < m_records.size(); ++i) {
      if (m_records[i].get() == pCtrl) return m_names[i];
    }
    return pCtrl == nullptr ? "none" : "?";
  }
  // Starts, as the list pass does, every card it may and returns their
  // names in the order started.
  std::vector<std::string> StartAll() {
    std::vector<std::string> started;
    while (_PROBE_CONTROL_INFO* pCtrl = m_list.Next(&m_counts)) {
      m_list.Remove(pCtrl);
      m_counts.Increment(Type(pCtrl));
      started.push_back(NameOf(pCtrl));
    }
    return started;
  }
  void Finish(_PROBE_CONTROL_INFO* pCtrl) { m_counts.Decriment(Type(pCtrl)); }
  static CProtocolType* Type(_PROBE_CONTROL_INFO* pCtrl) {
    return static_cast<zevotest::ProbeInfoView*>(pCtrl->pProbeInfo)->GetProtocolType();
  }

  CInstanceCntList m_counts;
  CProbeWaitList m_list;
  std::vector<std::unique_ptr<_PROBE_CONTROL_INFO>> m_records;
  std::vector<std::string> m_names;
};

// A full protocol holds back its own cards only; the next card is always
// the one found first of those that may start.
TEST_F(ProbeWaitListTest, StartsTheEarliestCardWhoseProtocolIsBelowItsLimit) {
  _PROBE_CONTROL_INFO* pU1 = Found("udp1", PROTOCOL_UDP, 2);
  Found("udp2", PROTOCOL_UDP, 2);
  Found("udp3", PROTOCOL_UDP, 2);
  _PROBE_CONTROL_INFO* pS1 = Found("usb1", PROTOCOL_USB, 1);
  Found("usb2", PROTOCOL_USB, 1);
  Found("udp4", PROTOCOL_UDP, 2);
  EXPECT_EQ(StartAll(), (std::vector<std::string>{"udp1", "udp2", "usb1"}));
  EXPECT_EQ(m_list.Count(), 3u);

  Finish(pS1);
  EXPECT_EQ(StartAll(), (std::vector<std::string>{"usb2"}));
  Finish(pU1);
  EXPECT_EQ(StartAll(), (std::vector<std::string>{"udp3"}));
  EXPECT_EQ(m_list.Count(), 1u);
}

// A card whose retrieval is made again waits at its place in the order
// found: ahead of the cards found after it, behind those found before.
TEST_F(ProbeWaitListTest, ACardQueuedAgainKeepsItsPlaceInTheOrderFound) {
  _PROBE_CONTROL_INFO* pA = Found("a", PROTOCOL_UDP, 1);
  _PROBE_CONTROL_INFO* pB = Found("b", PROTOCOL_UDP, 1);
  Found("c", PROTOCOL_UDP, 1);
  EXPECT_EQ(StartAll(), (std::vector<std::string>{"a"}));
  Finish(pA);
  EXPECT_EQ(StartAll(), (std::vector<std::string>{"b"}));
  // a times out and waits again; b's retrieval also needs a second one.
  m_list.Requeue(pA);
  Finish(pB);
  m_list.Requeue(pB);
  m_list.Requeue(pB);  // a second Requeue changes nothing
  EXPECT_EQ(m_list.Count(), 3u);
  std::vector<std::string> order;
  while (_PROBE_CONTROL_INFO* pCtrl = m_list.Next(&m_counts)) {
    order.push_back(NameOf(pCtrl));
    m_list.Remove(pCtrl);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(m_list.Count(), 0u);
}

// Cards of one protocol with different limits wait apart: one whose limit
// is reached does not hold back one with room left.
TEST_F(ProbeWaitListTest, CardsOfOneProtocolWithDifferentLimitsWaitApart) {
  Found("zero", PROTOCOL_UDP, 0);
  Found("one", PROTOCOL_UDP, 1);
  Found("two", PROTOCOL_UDP, 2);
  Found("three", PROTOCOL_UDP, 3);
  // The count is the protocol's: each start counts against every limit.
  EXPECT_EQ(StartAll(), (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(NameOf(m_list.Next(&m_counts)), "none");
}

// Taking out a waiting card in the middle, at either end, or one that is
// not queued leaves the others in order; Clear forgets all.
TEST_F(ProbeWaitListTest, RemoveAndClearKeepTheRestInOrder) {
  _PROBE_CONTROL_INFO* pA = Found("a", PROTOCOL_UDP, 16);
  _PROBE_CONTROL_INFO* pB = Found("b", PROTOCOL_UDP, 16);
  _PROBE_CONTROL_INFO* pC = Found("c", PROTOCOL_UDP, 16);
  Found("d", PROTOCOL_UDP, 16);
  _PROBE_CONTROL_INFO* pE = Found("e", PROTOCOL_UDP, 16);
  m_list.Remove(pB);
  m_list.Remove(pB);
  m_list.Remove(pA);
  m_list.Remove(pE);
  EXPECT_EQ(m_list.Count(), 2u);
  EXPECT_EQ(StartAll(), (std::vector<std::string>{"c", "d"}));
  m_list.Requeue(pC);
  Found("f", PROTOCOL_USB, 1);
  m_list.Clear();
  EXPECT_EQ(m_list.Count(), 0u);
  EXPECT_EQ(NameOf(m_list.Next(&m_counts)), "none");
}

}  // namespace
