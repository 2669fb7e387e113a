// Texts from cards that are not UTF-8, or hold control characters, through
// every printed form of `zevo probe` and `zevo detail`: the tool as a
// process against virtual cards on loopback. Card 0's interface name, host
// name and domain name are raw bytes of its fleet file (`{"hex": ...}`
// settings), card 2's interface name is raw bytes of its description; card 1
// is plain. JSON comes out valid (the strict parser takes it) with every bad
// byte as U+FFFD; tables and text lines show the bytes as \xNN, and no
// control character reaches the terminal.
//
// Every run names the fleet's own broadcast address, and the tests'
// environment holds the transport to loopback destinations
// (ZEVO_UDP_LOOPBACK_ONLY).
#ifdef ZEVO_TOOL_PROGRAM

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ToolRun.h"
#include "sim/SimFleet.h"
#include "sim/SimFleetConfig.h"
#include "sim/SimValue.h"

using namespace ZEVOSDK;
using zevotest::Tool;
using zevotest::ToolRun;

namespace {

// Card 0: "B\xFCro-" (Latin-1), ESC [31m, a lone continuation byte; host
// name "zn" + a truncated sequence + "-" + BEL; domain name "L\xC3\xA4bor \ "
// (valid UTF-8 and a backslash) + an overlong '/'.
const char* const kFleet = R"({
  "snmp_port": 0,
  "cards": [
    {"nic_name": "ZT-0000",
     "settings": {
       "00-0000": {"NICName": {"hex": "42FC726F2D1B5B33316D80"}},
       "00-0011": {"HostName": {"hex": "7A6EE6972D07"},
                   "DomainName": {"hex": "4CC3A4626F72205C20C0AF"}}}},
    {"nic_name": "ZT-0001"},
    {"nic_name": "ZT-0002"}
  ]
})";

const std::string R = "\xEF\xBF\xBD";  // U+FFFD

bool HasControl(const std::string& s) {
  for (unsigned char c : s) {
    if (c != '\n' && (c < 0x20 || c == 0x7F)) return true;
  }
  return false;
}

class ZevoCardTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string err;
    ASSERT_TRUE(CSimFleetConfig::FromJson(nlohmann::json::parse(kFleet), &m_cfg, &err)) << err;
    // A surrogate half in three bytes, which a fleet file's JSON cannot hold.
    m_cfg.cards[2].strNICName = "\xED\xA0\x80name";
    m_pFleet.reset(new CSimFleet(m_cfg));
    ASSERT_TRUE(m_pFleet->Start(&err)) << err;
  }

  std::string MAC(size_t i) const { return CSimValue::MACText(m_cfg.cards[i].bMAC); }
  std::string Options() const { return " -t 4 -r 1 --broadcast " + m_pFleet->BroadcastAddress(); }

  SIM_FLEET_CONFIG m_cfg;
  std::unique_ptr<CSimFleet> m_pFleet;
};

}  // namespace

TEST_F(ZevoCardTextTest, ProbeJsonIsValidAndHasEveryCardOnce) {
  const ToolRun r = Tool("probe --json" + Options());
  ASSERT_EQ(r.nStatus, 0) << r.strOut;
  EXPECT_FALSE(HasControl(r.strOut)) << r.strOut;
  const nlohmann::json j = nlohmann::json::parse(r.strOut, nullptr, false);
  ASSERT_TRUE(j.is_array()) << r.strOut;
  std::map<std::string, std::string> names;  // by MAC
  for (const nlohmann::json& card : j) {
    const std::string mac = card.value("mac", "");
    EXPECT_EQ(names.count(mac), 0u) << mac << " reported twice";
    names[mac] = card.value("nic_name", "?");
  }
  const std::map<std::string, std::string> expected = {
      {MAC(0), "B" + R + "ro-\x1B[31m" + R},
      {MAC(1), "ZT-0001"},
      {MAC(2), R + R + R + "name"},
  };
  EXPECT_EQ(names, expected);
}

TEST_F(ZevoCardTextTest, ProbeTableShowsTheBytesEscaped) {
  const ToolRun r = Tool("probe" + Options());
  ASSERT_EQ(r.nStatus, 0) << r.strOut;
  EXPECT_FALSE(HasControl(r.strOut)) << r.strOut;
  for (const std::string& cell :
       std::vector<std::string>{MAC(0) + "  127.0.", "  B\\xFCro-\\x1B[31m\\x80  ", "  ZT-0001  ",
                                "  \\xED\\xA0\\x80name  ", "\n3 cards\n"}) {
    EXPECT_NE(r.strOut.find(cell), std::string::npos) << cell << "\n" << r.strOut;
  }
}

TEST_F(ZevoCardTextTest, DetailJsonAndTextOfACardWithBadTexts) {
  const ToolRun r = Tool("detail " + MAC(0) + " --json" + Options());
  ASSERT_EQ(r.nStatus, 0) << r.strOut;
  EXPECT_FALSE(HasControl(r.strOut)) << r.strOut;
  const nlohmann::json j = nlohmann::json::parse(r.strOut, nullptr, false);
  ASSERT_TRUE(j.is_object()) << r.strOut;
  EXPECT_EQ(j["TCPIP"]["DNS"]["cHostName"], "zn" + R + R + "-\x07");
  EXPECT_EQ(j["TCPIP"]["DNS"]["cDomainName"],
            "L\xC3\xA4"
            "bor \\ " +
                R + R);

  const ToolRun t = Tool("detail " + MAC(0) + Options());
  ASSERT_EQ(t.nStatus, 0) << t.strOut;
  EXPECT_FALSE(HasControl(t.strOut)) << t.strOut;
  for (const char* pszLine : {
           "\nTCPIP.DNS.cHostName = \"zn\\xE6\\x97-\\x07\"\n",
           "\nTCPIP.DNS.cDomainName = \"L\xC3\xA4"
           "bor \\\\ \\xC0\\xAF\"\n",
       }) {
    EXPECT_NE(t.strOut.find(pszLine), std::string::npos) << pszLine << "\n" << t.strOut;
  }
}

#endif  // ZEVO_TOOL_PROGRAM
