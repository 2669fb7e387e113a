// `zevo wait`, `zevo reset --wait` and `zevo check-password --poll` end to
// end: the tool as a process, the library and its UDP transport module, and
// virtual cards on loopback. Each case has a fleet of its own, so that the
// cases run in parallel (a reset takes about ten seconds: the card's restart
// is waited for at 5 % a second; the cards here restart for longer, so that
// the wait after it starts while the card is still silent).
//
// Every run names the fleet's own broadcast address, and the tests'
// environment holds the transport to loopback destinations
// (ZEVO_UDP_LOOPBACK_ONLY).
#ifdef ZEVO_TOOL_PROGRAM

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ToolFleet.h"
#include "ToolRun.h"
#include "sim/SimFleet.h"
#include "sim/SimFleetConfig.h"
#include "sim/SimValue.h"

using namespace ZEVOSDK;
using json = nlohmann::json;
using zevotest::Tool;
using zevotest::ToolRun;

namespace {

// A plain card of the fleet file's form with the password "pw", no SNMP
// agent, and a restart longer than the reset's own wait.
const char* const kCard =
    R"({"nic_name": "ZN-WAIT", "password": "pw", "factory_password": "pw", "reboot_ms": 13000})";

class ZevoWaitTest : public zevotest::ToolFleetTest {
 protected:
  void Start(const std::vector<std::string>& cards) { StartFleet(kCard, cards); }
  // The 00-0100 frames card i received: type and note.
  std::vector<std::string> LockFrames(size_t i) {
    std::vector<std::string> out;
    for (const SIM_LOG_ENTRY& e : m_pFleet->Log().Entries()) {
      if (e.nCard == static_cast<int>(i) && e.strRequest == "00-0100") {
        out.push_back(e.cType + std::string(" ") + e.strNote);
      }
    }
    return out;
  }
  int Count(size_t i, const std::string& strFrame) {
    int n = 0;
    for (const std::string& s : LockFrames(i)) n += s == strFrame ? 1 : 0;
    return n;
  }
  // Of any type (by broadcast, or to the card's address).
  int CountNote(size_t i, const std::string& strNote) {
    int n = 0;
    for (const std::string& s : LockFrames(i)) n += s.substr(2) == strNote ? 1 : 0;
    return n;
  }
};

// After a factory reset the card is waited for until it answers the reboot
// poll, and printed as `zevo probe` prints it; an enciphering card is
// polled enciphered (the record of its discovery says so).
TEST_F(ZevoWaitTest, ResetWaitFindsTheRestartedCard) {
  Start({"{}", R"({"encryption_mode": 1, "encryption_type": 1, "lanx_revision": "4"})"});
  const ToolRun plain = On("reset", 0, "--wait 60");
  ASSERT_EQ(plain.nStatus, 0) << plain.strOut;
  EXPECT_NE(plain.strOut.find(Mac(0) + ": reset to its factory settings"), std::string::npos);
  EXPECT_NE(plain.strOut.find("\n" + Mac(0) + "  127."), std::string::npos) << plain.strOut;
  EXPECT_NE(plain.strOut.find("1 card\n"), std::string::npos) << plain.strOut;
  // Polled while it was still silent, then answered.
  EXPECT_GE(Count(0, "I restarting"), 1);
  EXPECT_GE(Count(0, "I lock mode 00 timeout 0"), 1);

  const ToolRun ciphered = On("reset", 1, "--wait 60 --json");
  ASSERT_EQ(ciphered.nStatus, 0) << ciphered.strOut;
  const json j = json::parse(ciphered.strOut, nullptr, false);
  EXPECT_EQ(j.value("result", ""), "done");
  ASSERT_TRUE(j.contains("card")) << ciphered.strOut;
  EXPECT_EQ(j["card"].value("mac", ""), Mac(1));
  EXPECT_EQ(j["card"].value("encrypt", false), true);
  EXPECT_EQ(j["card"].value("nic_name", ""), "ZN-WAIT");
  EXPECT_GE(Count(1, "I restarting"), 1);
  EXPECT_GE(Count(1, "I lock mode 00 timeout 0"), 1);
}

// A card that does not answer the poll ends the wait with exit status 3
// after its limit, and nothing on standard output; a card that is up is
// found at once and printed with its discovery reply.
TEST_F(ZevoWaitTest, WaitEndsAtItsLimitOrWithTheCard) {
  Start({"{}", R"({"silent": ["00-0100"]})", R"({"encryption_mode": 1, "encryption_type": 1,
                                                 "lanx_revision": "4"})"});
  struct Case {
    const char* pszWhat;
    std::string strMAC;
  };
  const Case cases[] = {{"no card has that MAC", "00004C7F7F7F"},
                        {"the card never answers the poll", Mac(1)},
                        {"a plain poll to an enciphering card", Mac(2)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszWhat);
    const ToolRun r = Tool("wait " + c.strMAC + " --seconds 3 --json" + Options());
    EXPECT_EQ(r.nStatus, 3);
    EXPECT_EQ(r.strOut, "");
  }
  const ToolRun up = Tool("wait " + Mac(0) + " --seconds 5 --json" + Options());
  ASSERT_EQ(up.nStatus, 0);
  const json j = json::parse(up.strOut, nullptr, false);
  EXPECT_EQ(j.value("mac", ""), Mac(0));
  EXPECT_EQ(j.value("nic_name", ""), "ZN-WAIT");
  EXPECT_EQ(j.value("lanx_version", ""), "4");
  EXPECT_EQ(Tool("wait ZN-WAIT --seconds 3" + Options()).nStatus, 2) << "not a MAC address";
  EXPECT_EQ(Tool("wait " + Mac(0) + Options()).nStatus, 2) << "no --seconds";
}

// Password polling: the first answer decides; a right password is polled on
// for the time given and then locked on the way out (the status read and
// lock mode 00 after the last unlock), a wrong one is answered once.
TEST_F(ZevoWaitTest, CheckPasswordPollingLocksOnTheWayOut) {
  Start({"{}"});
  const ToolRun r = On("check-password", 0, "--poll 5 --lock");
  ASSERT_EQ(r.nStatus, 0);
  EXPECT_EQ(r.strOut, Mac(0) + ": the password is right\n");
  const std::vector<std::string> frames = LockFrames(0);
  EXPECT_GE(CountNote(0, "lock mode F0 timeout 4: unlocked"), 3) << "polled every second";
  size_t nLastUnlock = 0;
  for (size_t k = 0; k < frames.size(); ++k) {
    if (frames[k].find("lock mode F0") != std::string::npos) nLastUnlock = k;
  }
  ASSERT_GE(frames.size(), nLastUnlock + 3);
  EXPECT_EQ(frames.back().substr(2), "lock mode 00 timeout 0");
  EXPECT_TRUE(frames[frames.size() - 2][0] == 'Q' || frames[frames.size() - 2][0] == 'P')
      << "the lock's status read";
  EXPECT_EQ(m_pFleet->WithCard(0, [](CSimCard& card) { return card.LockHolder(INT64_MAX / 2); }),
            "");

  const ToolRun wrong = On("check-password", 0, "--poll 3", WriteFile("wrong\n"));
  EXPECT_EQ(wrong.nStatus, 1);
  EXPECT_EQ(CountNote(0, "lock mode F0 timeout 4: wrong password"), 1);
  EXPECT_EQ(
      Tool("check-password " + Mac(0) + " --lock --password-file " + m_strPasswordFile + Options())
          .nStatus,
      2)
      << "--lock without --poll";
}

}  // namespace

#endif  // ZEVO_TOOL_PROGRAM
