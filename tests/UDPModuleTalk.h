// The check that the module file of the UDP transport, loaded by the loader
// as the default dynamic row, talks as the library uses it: shared by the
// POSIX and Windows tests, each with its own card socket and recording
// engine (tests/UdpTestSupport.h, tests/WinsockTestPeer.h).
#ifndef ZEVO_TESTS_UDPMODULETALK_H
#define ZEVO_TESTS_UDPMODULETALK_H

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <zevo/loader/NetSubLoader.h>
#include <zevo/runtime/NetSub.h>
#include <zevo/util/ProtocolType.h>
#include <zevo/util/UDPBroadcastConfig.h>
#include <zevo/util/ZEVOOption.h>

namespace ZevoTest {

// A loader of the option's rows, its UDP row loaded from pszModuleDir;
// the load's result.
inline int LoadUDPRow(ZEVOSDK::CZEVOOption* pOption, ZEVOSDK::CNetSubLoader* pLoader,
                      const char* pszModuleDir) {
  EXPECT_TRUE(pOption->SetLibraryPath(pszModuleDir));
  EXPECT_TRUE(pLoader->Initialize("transport test", pOption));
  EXPECT_TRUE(pLoader->AddProtocolTypes(pOption));
  ZEVOSDK::CProtocolType udp;
  udp.SetProtocolType(ZEVOSDK::PROTOCOL_UDP);
  return pLoader->Load(&udp);
}

// Loads the module from the build's module directory, sends a discovery
// broadcast (the broadcast list: the card's address) to the card at
// strCardAddress:wCardPort, and checks the card's answer as the engine
// gets it. answer(strReply) answers the card's next datagram and returns
// what it received.
template <class Engine, class Answer>
void LoadModuleAndTalk(const std::string& strCardAddress, WORD wCardPort, Answer answer) {
  using namespace ZEVOSDK;
  CZEVOOption option;  // its one row: UDP, dynamic, "netsub_udp"
  CNetSubLoader loader;
  ASSERT_EQ(LoadUDPRow(&option, &loader, ZEVO_TEST_MODULE_DIR), DYLO_RESULT_LOADED);
  CProtocolType udp;
  udp.SetProtocolType(PROTOCOL_UDP);
  INetSub* pNetSub = loader.CreateInstance(&udp);
  ASSERT_NE(pNetSub, nullptr);

  ASSERT_TRUE(CUDPBroadcastConfig::SetList(strCardAddress.c_str()));
  char szName[] = "transport test";
  NETSUB_INIT init = {szName, &option};
  ASSERT_TRUE(pNetSub->Initialize(&init));
  ASSERT_TRUE(pNetSub->Create(0));
  ASSERT_NE(pNetSub->GetProtocolType(), nullptr);
  EXPECT_EQ(pNetSub->GetProtocolType()->GetProtocolType(), PROTOCOL_UDP);

  // A broadcast, as discovery sends it, answered by the card.
  Engine engine;
  _NODEADDR to = {};
  pNetSub->SetAddress(nullptr, wCardPort, &to, sizeof to);
  const BYTE bFrame[3] = {0x00, 0x00, 0x01};
  EXPECT_EQ(pNetSub->SendTo(&engine, &to, bFrame, sizeof bFrame), 3);
  EXPECT_EQ(answer("reply"), std::string("\0\0\1", 3));
  ASSERT_TRUE(engine.WaitForReplies(1));
  EXPECT_EQ(engine.m_Replies[0].pSource, static_cast<void*>(pNetSub));
  EXPECT_EQ(engine.m_Replies[0].strData, "reply");
  char szText[512];
  std::snprintf(szText, sizeof szText, "%s", pNetSub->AddressToString(&engine.m_Replies[0].from));
  EXPECT_EQ(std::string(szText), strCardAddress);
  BYTE bIP[4];
  pNetSub->StringToIPAddress(szText, bIP);
  EXPECT_EQ(bIP[0], 127);
  EXPECT_EQ(pNetSub->GetCreateParam(&engine.m_Replies[0].from),
            (DWORD)((bIP[0] << 24) | (bIP[1] << 16) | (bIP[2] << 8) | bIP[3]));

  pNetSub->Close();
  EXPECT_TRUE(loader.DeleteInstance(&udp, pNetSub));
}

}  // namespace ZevoTest

#endif  // ZEVO_TESTS_UDPMODULETALK_H
