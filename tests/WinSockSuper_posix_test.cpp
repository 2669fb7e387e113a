/*
 * Checks that an engine creates its control window on construction and destroys it with itself,
 * and that the base receive handler only reports to stderr that it was reached.
 */
#include <zevo/runtime/WinSockSuper.h>

#include <gtest/gtest.h>

#include <string>

#include <zevo/runtime/WindowTable.h>

using namespace ZEVOSDK;

namespace {

// Shows the control window that an engine inherits.
class Engine : public CWinSockSuper {
 public:
  HWND Control() { return m_ControlWnd.GetWindowHandle(); }
  BOOL Created() const { return m_fCreated; }
};

TEST(WinSockSuper, OwnsItsControlWindow) {
  // Declared outside the block so that the handle value outlives the engine and can be looked up
  // after its destruction.
  HWND hWnd;
  {
    Engine engine;
    EXPECT_TRUE(engine.Created());
    hWnd = engine.Control();
    ASSERT_NE(hWnd, nullptr);
    std::string name;
    ASSERT_TRUE(CWindowTable::Instance().GetWindowNames(hWnd, nullptr, &name));
    EXPECT_EQ(name, "WinSock super Control");
  }
  EXPECT_FALSE(CWindowTable::Instance().HasWindow(hWnd));
}

TEST(WinSockSuper, BaseOnReceiveRaisesTheAlarm) {
  Engine engine;
  unsigned char data[4] = {1, 2, 3, 4};
  // Capture has to start before the call, or the message would go to the real stderr and the
  // comparison would see an empty string.
  testing::internal::CaptureStderr();
  engine.OnReceive(nullptr, nullptr, data, sizeof data);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "WinSockSuper: call base class CWinSockSuper::OnReceive\n");
}

}  // namespace
