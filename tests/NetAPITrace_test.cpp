// CNetAPI's trace: the banners of the first and last facade, and the
// instance-count records of CreateProbeSocket, read back from a log file.
#include <zevo/api/NetAPI.h>

#include <gtest/gtest.h>

#include <string>

#include <zevo/util/ZEVOOption.h>
#include "FakeCardLAN.h"
#include "ScopedTransport.h"
#include "TraceTestConfig.h"
#include "modules/FakeNetSub.h"

using namespace ZEVOSDK;

namespace {

int Count(const std::string& s, const std::string& what) {
  int n = 0;
  for (size_t i = s.find(what); i != std::string::npos; i = s.find(what, i + 1)) ++n;
  return n;
}

class NetAPITraceTest : public zevotest::TraceFixture {};

}  // namespace

// The trace starts with the first facade's Initialize and ends with the
// destruction of the last facade, whichever order they go in.
TEST_F(NetAPITraceTest, TwoFacadesShareOneTraceSession) {
  WriteRegistry(zevotest::TraceConfig());
  CZEVOOption option;
  option.RemoveAllLoadInfo();
  {
    CNetAPI first;
    auto* pSecond = new CNetAPI;
    ASSERT_TRUE(first.Initialize(nullptr, &option));
    ASSERT_TRUE(pSecond->Initialize(nullptr, &option));
    delete pSecond;
    first.SetProbeCallbackInfo(nullptr, 0);
    EXPECT_EQ(first.AbortPolling(), ZEVO_RESULT_DONE);
  }
  const std::string log = ReadLog();
  EXPECT_EQ(Count(log, "----- Starting Vantrel Network API -----"), 1);
  EXPECT_EQ(Count(log, "----- Vantrel Network API done -----"), 1);
  EXPECT_EQ(Count(log, "CNetAPI::Initialize\tfullset"), 2);
  // Still tracing after the first destruction, done after the second.
  const size_t nAbort = log.find("CNetAPI::AbortPolling");
  const size_t nDone = log.find("----- Vantrel Network API done -----");
  ASSERT_NE(nAbort, std::string::npos);
  EXPECT_LT(log.find("----- Starting Vantrel Network API -----"), log.find("CNetAPI::Initialize"));
  EXPECT_GT(nDone, nAbort);
  EXPECT_EQ(Count(log.substr(nDone), "CNetAPI::~CNetAPI"), 0);
}

// A mask of 0x0C gives two instance-count records, the lower bit first.
TEST_F(NetAPITraceTest, CreateProbeSocketCountsEveryAvailableProtocol) {
  WriteRegistry(zevotest::TraceConfig());
  ZevoTest::ScopedTransport<fakelan::FakeLANSub> udp(PROTOCOL_UDP);
  ZevoTest::ScopedTransport<ZevoTest::FakeNetSub> usb(PROTOCOL_USB);
  CZEVOOption option;
  ASSERT_TRUE(usb.UseIn(option));
  const _OPTION_LOADINFO udpRow = udp.LoadInfo();
  ASSERT_TRUE(option.AddLoadInfo(&udpRow));
  {
    CNetAPI api;
    ASSERT_TRUE(api.Initialize(nullptr, &option));
    EXPECT_EQ(api.CreateProbeSocket(), PROTOCOL_UDP | PROTOCOL_USB);
    EXPECT_EQ(api.GetAvailableProtocol(), PROTOCOL_UDP | PROTOCOL_USB);
  }
  const std::string log = ReadLog();
  const size_t nUDP = log.find("CNetAPI::CreateProbeSocket\tdwProtocolType=0x00000004");
  const size_t nUSB = log.find("CNetAPI::CreateProbeSocket\tdwProtocolType=0x00000008");
  ASSERT_NE(nUDP, std::string::npos);
  ASSERT_NE(nUSB, std::string::npos);
  EXPECT_LT(nUDP, nUSB);
  EXPECT_EQ(Count(log, "CNetAPI::CreateProbeSocket\tdwProtocolType="), 2);
}
