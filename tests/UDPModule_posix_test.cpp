// The module file netsub_udp loaded by the loader as a dynamic row, and used
// over loopback as the library uses it.
#include <gtest/gtest.h>

#include <string>

#include <zevo/loader/NetSubLoader.h>
#include <zevo/runtime/NetSub.h>
#include <zevo/util/ProtocolType.h>
#include <zevo/util/UDPBroadcastConfig.h>
#include <zevo/util/ZEVOOption.h>
#include "UdpTestSupport.h"

using namespace ZEVOSDK;
using namespace ZevoTest;

namespace {

TEST(UDPModule, LoadsAsTheDefaultDynamicRowAndTalks) {
  CZEVOOption option;  // its one row: UDP, dynamic, "netsub_udp"
  ASSERT_TRUE(option.SetLibraryPath(ZEVO_TEST_MODULE_DIR));
  CNetSubLoader loader;
  ASSERT_TRUE(loader.Initialize("transport test", &option));
  ASSERT_TRUE(loader.AddProtocolTypes(&option));
  CProtocolType udp;
  udp.SetProtocolType(PROTOCOL_UDP);
  ASSERT_EQ(loader.Load(&udp), DYLO_RESULT_LOADED);
  INetSub* pNetSub = loader.CreateInstance(&udp);
  ASSERT_NE(pNetSub, nullptr);

  PeerGroup card;
  ASSERT_TRUE(card.Bind({1}));
  ASSERT_TRUE(CUDPBroadcastConfig::SetList(card[0].Address().c_str()));
  char szName[] = "transport test";
  NETSUB_INIT init = {szName, &option};
  ASSERT_TRUE(pNetSub->Initialize(&init));
  ASSERT_TRUE(pNetSub->Create(0));
  ASSERT_NE(pNetSub->GetProtocolType(), nullptr);
  EXPECT_EQ(pNetSub->GetProtocolType()->GetProtocolType(), PROTOCOL_UDP);

  // A broadcast, as discovery sends it, answered by the card.
  RecordingEngine engine;
  _NODEADDR to = {};
  pNetSub->SetAddress(nullptr, card.Port(), &to, sizeof to);
  const BYTE bFrame[3] = {0x00, 0x00, 0x01};
  EXPECT_EQ(pNetSub->SendTo(&engine, &to, bFrame, sizeof bFrame), 3);
  EXPECT_EQ(card[0].Answer("reply"), std::string("\0\0\1", 3));
  ASSERT_TRUE(engine.WaitForReplies(1));
  EXPECT_EQ(engine.m_Replies[0].pSource, static_cast<void*>(pNetSub));
  EXPECT_EQ(engine.m_Replies[0].strData, "reply");
  char szText[512];
  std::snprintf(szText, sizeof szText, "%s", pNetSub->AddressToString(&engine.m_Replies[0].from));
  EXPECT_EQ(std::string(szText), card[0].Address());
  BYTE bIP[4];
  pNetSub->StringToIPAddress(szText, bIP);
  EXPECT_EQ(bIP[0], 127);
  EXPECT_EQ(pNetSub->GetCreateParam(&engine.m_Replies[0].from),
            (DWORD)((bIP[0] << 24) | (bIP[1] << 16) | (bIP[2] << 8) | bIP[3]));

  pNetSub->Close();
  EXPECT_TRUE(loader.DeleteInstance(&udp, pNetSub));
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
