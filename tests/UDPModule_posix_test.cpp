// The module file netsub_udp loaded by the loader as a dynamic row, and used
// over loopback as the library uses it.
#include <gtest/gtest.h>

#include <string>

#include <zevo/loader/NetSubLoader.h>
#include <zevo/runtime/NetSub.h>
#include <zevo/util/ProtocolType.h>
#include <zevo/util/UDPBroadcastConfig.h>
#include <zevo/util/ZEVOOption.h>
#include "UDPModuleTalk.h"
#include "UdpTestSupport.h"

using namespace ZEVOSDK;
using namespace ZevoTest;

namespace {

TEST(UDPModule, LoadsAsTheDefaultDynamicRowAndTalks) {
  PeerGroup card;
  ASSERT_TRUE(card.Bind({1}));
  LoadModuleAndTalk<RecordingEngine>(card[0].Address(), card.Port(),
                                     [&](const std::string& s) { return card[0].Answer(s); });
}

TEST(UDPModule, ServesNoOtherProtocol) {
  CZEVOOption option;
  ASSERT_TRUE(option.SetLibraryPath(ZEVO_TEST_MODULE_DIR));
  _OPTION_LOADINFO row = *option.GetLoadInfo(0);
  row.dwProtocolType = PROTOCOL_USB;
  option.RemoveAllLoadInfo();
  ASSERT_TRUE(option.AddLoadInfo(&row));
  CNetSubLoader loader;
  ASSERT_TRUE(loader.Initialize(nullptr, &option));
  ASSERT_TRUE(loader.AddProtocolTypes(&option));
  CProtocolType usb;
  usb.SetProtocolType(PROTOCOL_USB);
  ASSERT_EQ(loader.Load(&usb), DYLO_RESULT_LOADED);
  EXPECT_EQ(loader.CreateInstance(&usb), nullptr);
  row.fUseProbeEx = TRUE;  // and it has no discovery channel of its own
  CNetSubLoader loader2;
  ASSERT_TRUE(loader2.Initialize(nullptr, &option));
  CLoadProtocolInfo info;
  ASSERT_TRUE(info.SetFromLoadInfo(&row));
  ASSERT_TRUE(loader2.AddProtocolType(&info));
  EXPECT_EQ(loader2.Load(&usb), DYLO_RESULT_NO_ENTRY);
}

}  // namespace
