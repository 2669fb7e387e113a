// The transport module NETSUB_UDP.dll on Windows, loaded with LoadLibrary
// by the loader from the row's module name alone (the module directory of
// the build, the name made NETSUB_UDP.dll), and used over loopback through
// Winsock as the library uses it: the reply comes through the module's
// hidden window on the thread's message queue.
//
// Everything here sends only to 127.0.0.0/8.
#include <winsock2.h>

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include <zevo/loader/NetSubLoader.h>
#include <zevo/util/ProtocolType.h>
#include <zevo/util/ZEVOOption.h>
#include "UDPModuleTalk.h"
#include "WinsockTestPeer.h"

using namespace ZEVOSDK;
using ZevoTest::kCardAddress;
using ZevoTest::RecordingEngine;
using ZevoTest::WinsockPeer;

namespace {

TEST(UDPModuleWin32, LoadsByItsNameAndTalksThroughWinsock) {
  {
    // The module is the DLL of that name, loaded into this process.
    CZEVOOption option;
    CNetSubLoader loader;
    ASSERT_EQ(ZevoTest::LoadUDPRow(&option, &loader, ZEVO_TEST_MODULE_DIR), DYLO_RESULT_LOADED);
    EXPECT_NE(GetModuleHandleA("NETSUB_UDP.dll"), nullptr);
  }
  WinsockPeer card;
  ASSERT_TRUE(card.Bind(kCardAddress, 0));
  ZevoTest::LoadModuleAndTalk<RecordingEngine>(
      card.Address(), card.Port(), [&](const std::string& s) { return card.Answer(s); });
}

// A module directory without the module: the row cannot be loaded, and no
// transport is made.
TEST(UDPModuleWin32, MissingModuleIsReported) {
  char szDir[MAX_PATH] = "";
  ASSERT_NE(GetTempPathA(MAX_PATH, szDir), 0u);
  CZEVOOption option;
  CNetSubLoader loader;
  EXPECT_NE(ZevoTest::LoadUDPRow(&option, &loader, szDir), DYLO_RESULT_LOADED);
  CProtocolType udp;
  udp.SetProtocolType(PROTOCOL_UDP);
  EXPECT_EQ(loader.CreateInstance(&udp), nullptr);
}

}  // namespace
