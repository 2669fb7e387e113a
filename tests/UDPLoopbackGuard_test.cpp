// The UDP transport's loopback-only guard is on in every test of this
// program: the initialiser below turns it on before any test runs, and the
// test runner also sets ZEVO_UDP_LOOPBACK_ONLY for the programs a test
// starts. Whatever a test asks for, the transport sends nothing outside
// 127.0.0.0/8 (tests that need more make a network namespace of their own).
#include <zevo/util/UDPBroadcastConfig.h>

#include <gtest/gtest.h>

using namespace ZEVOSDK;

namespace {

const bool kGuardOn = (CUDPBroadcastConfig::SetLoopbackOnly(TRUE), true);

TEST(UDPLoopbackGuard, IsOnInEveryTest) {
  EXPECT_TRUE(kGuardOn);
  EXPECT_TRUE(CUDPBroadcastConfig::IsLoopbackOnly());
  const BYTE bOutside[4] = {192, 0, 2, 1};
  EXPECT_FALSE(CUDPBroadcastConfig::IsAllowedDestination(bOutside));
}

}  // namespace
