// `zevo resolve`, `zevo printer-info` and `zevo check-unicast` end to end:
// the tool as a process, the library and its UDP transport module, and
// virtual cards on loopback. Every run names the fleet's own broadcast
// address, and the tests' environment holds the transport to loopback
// destinations (ZEVO_UDP_LOOPBACK_ONLY).
#ifdef ZEVO_TOOL_PROGRAM

#include <gtest/gtest.h>

#include <cctype>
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

// Card 0: an interface name of the KA form and an MS network name; card 1:
// an interface name of another form; card 2: answers broadcasts only; card
// 3: NetWare alone, no TCP/IP, answers broadcasts only.
const char* const kCard = R"({"protocol": 15, "enable_protocol": 15, "support_device": 17})";
const std::vector<std::string> kCards = {
    R"({"nic_name": "KA12AB34LANX5",
     "settings": {
       "00-0010": {"IPAddress": "10.1.2.3", "SubnetMask": "255.255.0.0", "Gateway": "10.1.0.1",
                   "NICAutoIP": 4, "NICSupportIP": 32791},
       "00-0011": {"HostName": "office-printer", "DomainName": "example.net"},
       "00-0040": {"EnableNetBEUI": true, "DomainName": "WORK", "NodeName": "PRN-ONE"}}})",
    R"({"nic_name": "NIC-2",
     "settings": {"00-0040": {"EnableNetBEUI": true, "NodeName": "PRN-TWO"}}})",
    R"({"nic_name": "KA99VOSK1", "broadcast_only": true})",
    R"({"nic_name": "KA77NW1", "protocol": 2, "enable_protocol": 2, "broadcast_only": true})",
};

class ZevoResolveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string err;
    ASSERT_TRUE(zevotest::StartToolFleet(kCard, kCards, &m_cfg, &m_pFleet, &err)) << err;
  }

  std::string Mac(size_t i) const { return CSimValue::MACText(m_cfg.cards[i].bMAC); }
  std::string Ip(size_t i) const { return m_pFleet->CardAddress(i); }
  std::string Options() const { return " -t 2 -r 1 --broadcast " + m_pFleet->BroadcastAddress(); }
  ToolRun Run(const std::string& strArgs) { return Tool(strArgs + Options()); }

  SIM_FLEET_CONFIG m_cfg;
  std::unique_ptr<CSimFleet> m_pFleet;
};

std::string Colons(const std::string& strMAC) {
  std::string s;
  for (size_t i = 0; i < strMAC.size(); ++i) {
    if (i > 0 && i % 2 == 0) s += ':';
    s += static_cast<char>(std::tolower(static_cast<unsigned char>(strMAC[i])));
  }
  return s;
}

TEST_F(ZevoResolveTest, ResolveEveryDirection) {
  struct Case {
    std::string strArgs;
    int nStatus;
    std::string strOut;
  } cases[] = {
      {"--mac " + Colons(Mac(0)) + " --to ip", 0, Ip(0)},
      {"--mac " + Mac(1) + " --to ip", 0, Ip(1)},
      {"--ip " + Ip(0) + " --to mac", 0, Mac(0)},
      {"--ip " + Ip(0) + " --to nic-name", 0, "KA12AB34"},
      {"--nic-name ka12ab34VOSK7 --to ip", 0, Ip(0)},
      {"--name prn-two --to ip", 0, Ip(1)},
      {"--ip " + Ip(0) + " --to name", 0, "PRN-ONE"},
      {"--ip " + Ip(1) + " --to name", 0, "PRN-TWO"},
      // A card whose interface name is not of the KA form has none to give.
      {"--ip " + Ip(1) + " --to nic-name", 1, ""},
      // A name is matched whole, never by a part of it.
      {"--name PRN-TW --to ip", 3, ""},
      {"--mac 0000DEADBEEF --to ip", 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strArgs);
    const ToolRun r = Run("resolve " + c.strArgs);
    EXPECT_EQ(r.nStatus, c.nStatus);
    EXPECT_EQ(r.strOut, c.strOut.empty() ? "" : c.strOut + "\n");
  }
}

TEST_F(ZevoResolveTest, ResolveJson) {
  ToolRun r = Run("resolve --mac " + Mac(0) + " --to ip --json");
  ASSERT_EQ(r.nStatus, 0);
  json j = json::parse(r.strOut, nullptr, false);
  EXPECT_EQ(j, json::parse(R"({"result": "done", "ip": ")" + Ip(0) + R"(", "mac": ")" + Mac(0) +
                           R"(", "nic_name": null, "name": null})"));

  r = Run("resolve --ip " + Ip(1) + " --to nic-name --json");
  EXPECT_EQ(r.nStatus, 1);
  j = json::parse(r.strOut, nullptr, false);
  EXPECT_EQ(j.value("result", ""), "no address");
  EXPECT_EQ(j.value("ip", ""), Ip(1));
  EXPECT_TRUE(j["nic_name"].is_null());

  r = Run("resolve --name NOBODY --to ip --json");
  EXPECT_EQ(r.nStatus, 3);
  j = json::parse(r.strOut, nullptr, false);
  EXPECT_EQ(j.value("result", ""), "timeout");
  EXPECT_EQ(j.value("name", ""), "NOBODY");
  EXPECT_TRUE(j["ip"].is_null());
}

TEST_F(ZevoResolveTest, ResolveRefusesWhatItCannotAsk) {
  const char* const kArgs[] = {
      "--mac 0000481A2B3C --to name",                // a pair the resolution does not have
      "--mac 0000481A2B3C --to mac",                 //
      "--ip 10.1.2.3 --to ip",                       //
      "--name PRN-ONE --to nic-name",                //
      "--mac 0000481A2B3C --ip 10.1.2.3 --to name",  // two addresses
      "--to ip",                                     // none
      "--mac 00:00:48:1a:2b --to ip",                // not a MAC address
      "--mac 0000481A2B3C00 --to ip",                //
      "--ip 10.1.2 --to mac",                        //
      "--name SIXTEEN-CHARS-XX --to ip",             // too long for the field: never cut
      "--nic-name KA123456789012345678901234567890X --to ip",  // 33 characters
      "--nic-name NIC-2 --to ip",                              // interface names begin with KA
      "--mac 0000481A2B3C --to printer",                       // not an address
  };
  for (const char* pszArgs : kArgs) {
    SCOPED_TRACE(pszArgs);
    const ToolRun r = Run(std::string("resolve ") + pszArgs);
    EXPECT_EQ(r.nStatus, 2);
    EXPECT_EQ(r.strOut, "");
  }
  // The fleet was never asked anything.
  EXPECT_TRUE(m_pFleet->Log().Entries().empty());
}

TEST_F(ZevoResolveTest, PrinterInfo) {
  ToolRun r = Run("printer-info " + Mac(0) + " --json");
  ASSERT_EQ(r.nStatus, 0);
  const json j = json::parse(r.strOut, nullptr, false);
  EXPECT_EQ(j, json::parse(R"({"auto_ip": 4, "support_ip": 32791, "ip": "10.1.2.3",
      "subnet_mask": "255.255.0.0", "gateway": "10.1.0.1", "host_name": "office-printer",
      "domain_name": "example.net", "netbeui": true, "ms_domain_name": "WORK",
      "ms_node_name": "PRN-ONE", "manual": false, "apipa": false, "dhcp": true,
      "bootp": false, "rarp": false})"));

  r = Run("printer-info " + Ip(0));
  ASSERT_EQ(r.nStatus, 0);
  EXPECT_NE(r.strOut.find("address:        10.1.2.3\n"), std::string::npos);
  EXPECT_NE(r.strOut.find("DHCP:           yes\n"), std::string::npos);
  EXPECT_NE(r.strOut.find("MS node name:   PRN-ONE\n"), std::string::npos);

  // A broadcast-only card without TCP/IP has no printer information:
  // nothing is asked, and the tool says so.
  r = Tool("printer-info " + Mac(3) + Options() + " 2>&1");
  EXPECT_EQ(r.nStatus, 1);
  EXPECT_EQ(r.strOut,
            "zevo printer-info: " + Mac(3) + ": the card holds no printer information to read\n");

  EXPECT_EQ(Run("printer-info 0000DEADBEEF").nStatus, 3);
  EXPECT_EQ(Run("printer-info").nStatus, 2);
}

TEST_F(ZevoResolveTest, CheckUnicast) {
  ToolRun r = Run("check-unicast " + Mac(0) + " --json");
  ASSERT_EQ(r.nStatus, 0);
  EXPECT_EQ(json::parse(r.strOut, nullptr, false), json::parse(R"({"udp_unicast": true})"));
  r = Run("check-unicast " + Mac(2) + " --json");
  ASSERT_EQ(r.nStatus, 0);
  EXPECT_EQ(json::parse(r.strOut, nullptr, false), json::parse(R"({"udp_unicast": false})"));
  r = Run("check-unicast " + Mac(0));
  EXPECT_EQ(r.nStatus, 0);
  EXPECT_EQ(r.strOut, "yes\n");
}

}  // namespace

#endif  // ZEVO_TOOL_PROGRAM
