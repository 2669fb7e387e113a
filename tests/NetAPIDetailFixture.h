// The fixture of the tests of CNetAPI's requests on one card's details:
// a facade on the fake LAN under the manual clock
// (tests/FakeLANFacadeFixture.h), discovery of the LAN's cards, and the
// detail callbacks collected.
//
// Base is the test class to build on (::testing::Test, or the trace
// fixture).
#ifndef ZEVO_TESTS_NETAPIDETAILFIXTURE_H
#define ZEVO_TESTS_NETAPIDETAILFIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <zevo/api/NetAPI.h>
#include <zevo/records/DetailInfo.h>
#include <zevo/records/ProbeInfo.h>
#include "FakeCardLAN.h"
#include "FakeLANFacadeFixture.h"
#include "ProbeInfoView.h"

namespace zevotest {

using fakelan::FakeCard;
using fakelan::FakeLAN;
using fakelan::FakeLANSub;
using namespace ZEVOSDK;

constexpr WORD kSNMPPort = 161;

// A TCP/IP card of the given revision; "SN" before the support-device word
// of its name marks it as one with the card's MIB.
inline FakeCard Card(int n, BYTE bRevision = 'E', bool fMIB = false) {
  FakeCard c;
  c.nNumber = n;
  c.reply.name = fMIB ? "NIC-SN10" : "NIC-10";
  c.reply.mac[5] = static_cast<BYTE>(n);
  c.reply.protocol = 0x1;
  c.reply.enableProtocol = 0x1;
  c.reply.lanxVersion = bRevision;
  c.reply.physicalType = 0;
  c.reply.supportDevice = 0x10;
  return c;
}

// The MAC address text of a card record.
inline std::string MACOf(CProbeInfo* pCard) {
  return zevotest::ProbeInfoView(pCard).GetMACAddress();
}
inline int NumberOf(CProbeInfo* pCard) {
  return zevotest::ProbeInfoView(pCard).GetMACAddressOctet()[5];
}

// What one detail callback brought.
struct Delivered {
  ZEVO_RESULT result;
  CDetailInfo* pDetail;
};

template <class Base>
class NetAPIDetailFixture : public FakeLANFacadeFixture<Base> {
 public:
  using Facade = FakeLANFacadeFixture<Base>;
  using Facade::Advance;
  using Facade::kAttemptMs;
  using Facade::m_option;
  using Facade::m_pAPI;

  void TearDown() override {
    m_pAPI.reset();
    for (Delivered& d : m_delivered) {
      if (d.result == ZEVO_RESULT_DONE && d.pDetail != m_pOwnDetail) delete d.pDetail;
    }
    for (CProbeInfo* p : m_cards) delete p;
    Facade::TearDown();
  }

  // Discovers the cards of the fake LAN and fetches their list information;
  // m_cards then holds every card reported.
  void Discover() {
    ASSERT_NO_FATAL_FAILURE(this->StartProbe(OnProbe, reinterpret_cast<LONG_PTR>(this)));
    FakeLAN& lan = FakeLAN::Get();
    lan.AnswerDiscovery();
    for (int n = 0; n < 3 && m_pAPI->GetPendingProbeCount() > 0; ++n) {
      lan.Answer();
      if (m_pAPI->GetPendingProbeCount() > 0) Advance(kAttemptMs);
    }
    ASSERT_EQ(m_pAPI->GetPendingProbeCount(), 0);
  }

  // The cards answer every LANX frame sent so far (the detail read asks
  // 00-0000 again, which the fake LAN answers as discovery), and those the
  // answers make the engines send.
  static void AnswerAll() {
    FakeLAN& lan = FakeLAN::Get();
    for (int n = 0; n < 8; ++n) {
      const size_t nSent = lan.sent.size();
      lan.AnswerDiscovery();
      lan.Answer();
      if (lan.sent.size() == nSent) break;
    }
  }

  // Discovers card (the only one of the LAN) and reads its details: the
  // record delivered is the caller's (m_delivered is emptied).
  void ReadCardDetail(const FakeCard& card, CDetailInfo** ppDetail) {
    *ppDetail = nullptr;
    FakeLAN::Get().AddCard(card);
    Discover();
    ASSERT_EQ(m_cards.size(), 1u);
    ASSERT_EQ(StartGetDetail(m_cards[0]), ZEVO_RESULT_START);
    AnswerAll();
    ASSERT_EQ(m_delivered.size(), 1u);
    ASSERT_EQ(m_delivered[0].result, ZEVO_RESULT_DONE);
    *ppDetail = m_delivered[0].pDetail;
    m_delivered.clear();
  }

  static void __stdcall OnProbe(ZEVO_RESULT result, LONG_PTR lParam, CProbeInfo* pCard) {
    if (result == ZEVO_RESULT_DONE && pCard != nullptr) {
      reinterpret_cast<NetAPIDetailFixture*>(lParam)->m_cards.push_back(pCard);
    }
  }

  static void __stdcall OnDetail(ZEVO_RESULT result, LONG_PTR lParam, CDetailInfo* pDetail) {
    reinterpret_cast<NetAPIDetailFixture*>(lParam)->m_delivered.push_back({result, pDetail});
  }

  ZEVO_RESULT StartGetDetail(CProbeInfo* pCard) {
    return m_pAPI->GetDetail(OnDetail, reinterpret_cast<LONG_PTR>(this), pCard);
  }

  // Runs the clock in attempt steps until a callback came (at most n steps).
  void AdvanceUntilDelivered(int nSteps = 10) {
    for (int i = 0; i < nSteps && m_delivered.empty(); ++i) Advance(kAttemptMs);
  }

  std::vector<CProbeInfo*> m_cards;
  std::vector<Delivered> m_delivered;
  CDetailInfo* m_pOwnDetail = nullptr;  // a record the test made and deletes itself
};

}  // namespace zevotest

#endif  // ZEVO_TESTS_NETAPIDETAILFIXTURE_H
