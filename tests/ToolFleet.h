// A fleet of virtual cards for the `zevo` end-to-end tests, from fleet-file
// card objects laid on top of a base card (no SNMP agents); and
// ToolFleetTest, the fixture of the tests that run commands on its cards
// with a password file.
#ifndef ZEVO_TESTS_TOOLFLEET_H
#define ZEVO_TESTS_TOOLFLEET_H

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sim/SimFleet.h"
#include "sim/SimFleetConfig.h"

namespace zevotest {

// Starts the fleet: false and the reason in *pError when it cannot.
inline bool StartToolFleet(const char* pszBase, const std::vector<std::string>& cards,
                           ZEVOSDK::SIM_FLEET_CONFIG* pCfg,
                           std::unique_ptr<ZEVOSDK::CSimFleet>* pFleet, std::string* pError) {
  nlohmann::json j;
  j["snmp_port"] = 0;
  j["cards"] = nlohmann::json::array();
  for (const std::string& s : cards) {
    nlohmann::json card = nlohmann::json::parse(pszBase);
    card.update(nlohmann::json::parse(s));
    j["cards"].push_back(card);
  }
  if (!ZEVOSDK::CSimFleetConfig::FromJson(j, pCfg, pError)) return false;
  pFleet->reset(new ZEVOSDK::CSimFleet(*pCfg));
  return (*pFleet)->Start(pError);
}

}  // namespace zevotest

#ifdef ZEVO_TOOL_PROGRAM

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "ToolRun.h"
#include "sim/SimValue.h"

namespace zevotest {

// Every command names the fleet's own broadcast address (Options).
class ToolFleetTest : public ::testing::Test {
 protected:
  // Starts a fleet of the cards given (fleet-file card objects on top of
  // pszBase) and writes the password file m_strPasswordFile ("pw").
  void StartFleet(const char* pszBase, const std::vector<std::string>& cards) {
    std::string err;
    ASSERT_TRUE(StartToolFleet(pszBase, cards, &m_cfg, &m_pFleet, &err)) << err;
    m_strPasswordFile = WriteFile("pw\n");
  }
  void TearDown() override {
    for (const std::string& s : m_files) unlink(s.c_str());
  }

  // A temporary file holding strText, removed after the test.
  std::string WriteFile(const std::string& strText) {
    char szPath[] = "/tmp/zevo-tool-test-XXXXXX";
    const int fd = mkstemp(szPath);
    EXPECT_GE(fd, 0);
    if (fd >= 0) close(fd);
    std::ofstream(szPath) << strText;
    m_files.push_back(szPath);
    return szPath;
  }

  std::string Mac(size_t i) const { return ZEVOSDK::CSimValue::MACText(m_cfg.cards[i].bMAC); }
  std::string Options() const { return " -t 2 -r 1 --broadcast " + m_pFleet->BroadcastAddress(); }
  // A command on card i with the password file (m_strPasswordFile unless
  // another is given) and the fleet's options.
  ToolRun On(const std::string& strCommand, size_t i, const std::string& strArgs = "",
             const std::string& strPasswordFile = "") {
    return Tool(strCommand + " " + Mac(i) + " " + strArgs + " --password-file " +
                (strPasswordFile.empty() ? m_strPasswordFile : strPasswordFile) + Options());
  }

  ZEVOSDK::SIM_FLEET_CONFIG m_cfg;
  std::unique_ptr<ZEVOSDK::CSimFleet> m_pFleet;
  std::string m_strPasswordFile;
  std::vector<std::string> m_files;
};

}  // namespace zevotest

#endif  // ZEVO_TOOL_PROGRAM

#endif  // ZEVO_TESTS_TOOLFLEET_H
