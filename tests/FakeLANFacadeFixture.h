// A CNetAPI facade on the fake LAN (tests/FakeCardLAN.h) under the manual
// clock: the fake transport in the facade's options, list retrieval by LANX
// only, a time-out of 3 s and no resends.
//
// Base is the test class to build on (::testing::Test, or the trace
// fixture).
#ifndef ZEVO_TESTS_FAKELANFACADEFIXTURE_H
#define ZEVO_TESTS_FAKELANFACADEFIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include <zevo/api/NetAPI.h>
#include <zevo/util/MessageLoop.h>
#include <zevo/util/ProtocolType.h>
#include <zevo/util/ZEVOOption.h>
#include "FakeCardLAN.h"
#include "ScopedTransport.h"

namespace zevotest {

template <class Base>
class FakeLANFacadeFixture : public Base {
 public:
  void SetUp() override {
    Base::SetUp();
    ZEVOSDK::CMessageLoop::Instance().UseManualClock(true);
    ASSERT_TRUE(m_transport.IsRegistered());
    ASSERT_TRUE(m_transport.UseIn(m_option));
    m_option.SetUseSNMPGetList(0);
    m_option.SetTimeout(3);
    m_option.SetMaxRetry(0);
    m_pAPI.reset(new ZEVOSDK::CNetAPI);
  }
  void TearDown() override {
    m_pAPI.reset();
    Base::TearDown();
  }

  // Initializes the facade, opens the fake transport and starts discovery,
  // whose cards go to pfnOnProbe with lParam.
  void StartProbe(ZEVOSDK::ZEVO_PROBE_CALLBACK pfnOnProbe, LONG_PTR lParam) {
    ASSERT_TRUE(m_pAPI->Initialize(nullptr, &m_option));
    ASSERT_EQ(m_pAPI->CreateProbeSocket(), ZEVOSDK::PROTOCOL_UDP);
    ASSERT_EQ(m_pAPI->Probe(pfnOnProbe, lParam, 1), ZEVOSDK::ZEVO_RESULT_START);
  }

  static void Advance(uint32_t ms) { ZEVOSDK::CMessageLoop::Instance().Advance(ms); }
  // A little more than one attempt (time-out 3 s, no resends).
  static constexpr uint32_t kAttemptMs = 3100;

  ZevoTest::ScopedTransport<fakelan::FakeLANSub> m_transport{ZEVOSDK::PROTOCOL_UDP};
  ZEVOSDK::CZEVOOption m_option;
  std::unique_ptr<ZEVOSDK::CNetAPI> m_pAPI;
};

}  // namespace zevotest

#endif  // ZEVO_TESTS_FAKELANFACADEFIXTURE_H
