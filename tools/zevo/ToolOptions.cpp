/*
 * Binds the command line to members that begin with the library's own defaults, then copies them
 * into the caller's option object. The broadcast list and the trace do not go through that object
 * but through process-wide configuration. Apply stops at the first value it cannot use and leaves
 * the settings made before it in place, so after a failure the option object is only partly
 * filled.
 */
#include "ToolOptions.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <string>

#include <zevo/util/Environment.h>
#include <zevo/util/IPv4Address.h>
#include <zevo/util/UDPBroadcastConfig.h>
#include <zevo/util/ZEVOOption.h>
#include "ToolPlatform.h"

namespace zevotool {

CToolOptions::CToolOptions() : m_fJson(false) {
  const ZEVOSDK::CZEVOOption defaults;
  m_nTimeout = defaults.GetTimeout();
  m_nRetries = defaults.GetMaxRetry();
  m_strCommunity = defaults.GetSNMPCommunity();
}

// CLI11 holds references to the members and writes them while parsing, so this object must outlive
// the parser's run.
void CToolOptions::AddTo(CLI::App* pApp, bool fNetwork) {
  pApp->add_option("-t", m_nTimeout, "reply time-out in seconds")
      ->check(CLI::Range(ZEVOSDK::CZEVOOption::kMinTimeout, ZEVOSDK::CZEVOOption::kMaxTimeout))
      ->capture_default_str();
  pApp->add_option("-r", m_nRetries, "resends after a time-out")
      ->check(CLI::Range(0, ZEVOSDK::CZEVOOption::kMaxRetryLimit))
      ->capture_default_str();
  pApp->add_option("-c", m_strCommunity, "SNMP community")->capture_default_str();
  pApp->add_option("--trace", m_strTraceFile, "write the library's trace to FILE");
  pApp->add_flag("--json", m_fJson, "print JSON");
  if (!fNetwork) return;
  pApp->add_option("--broadcast", m_strBroadcast,
                   "UDP broadcast list: addresses, @LOCAL, @IF(name), comma-separated");
  // The check only rejects bad text early (an empty string means accepted) and drops the parsed
  // octets; Apply parses the stored text again.
  pApp->add_option("--net", m_Nets, "probe network A.B.C.D/LEN (repeatable)")
      ->check(
          [](const std::string& s) {
            unsigned char b[4];
            int n = 0;
            return ParseNet(s, b, &n) ? std::string() : "not A.B.C.D/LEN: " + s;
          },
          "A.B.C.D/LEN");
}

bool CToolOptions::ParseNet(const std::string& strNet, unsigned char* pbAddress, int* pnPrefix) {
  const size_t nSlash = strNet.find('/');
  if (nSlash == std::string::npos) return false;
  const std::string strPrefix = strNet.substr(nSlash + 1);
  // One or two digits and nothing else, so std::stoi can neither throw nor overflow; a sign or a
  // space is refused as well.
  if (strPrefix.empty() || strPrefix.size() > 2 ||
      strPrefix.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  const int nPrefix = std::stoi(strPrefix);
  if (nPrefix > 32) return false;
  if (!ZEVOSDK::CIPv4Address::Parse(strNet.c_str(), nSlash, pbAddress)) return false;
  *pnPrefix = nPrefix;
  return true;
}

bool CToolOptions::Apply(ZEVOSDK::CZEVOOption* pOption, std::string* pError) const {
  if (!pOption->SetTimeout(m_nTimeout)) {
    *pError = "-t: time-out out of range";
    return false;
  }
  if (!pOption->SetMaxRetry(m_nRetries)) {
    *pError = "-r: retry count out of range";
    return false;
  }
  if (!pOption->SetSNMPCommunity(m_strCommunity.c_str())) {
    *pError = "-c: community not usable";
    return false;
  }
  for (const std::string& strNet : m_Nets) {
    unsigned char bAddress[4];
    int nPrefix = 0;
    if (!ParseNet(strNet, bAddress, &nPrefix) || !pOption->AddUDPProbeNetPrefix(bAddress, nPrefix)) {
      *pError = "--net: not usable: " + strNet;
      return false;
    }
  }
  // Without --net the flag stays as the caller's option object had it.
  if (!m_Nets.empty()) pOption->SetUseUDPProbeNet(TRUE);

  // The transport modules are found next to the tool when it runs from a
  // build tree, unless ZEVO_MODULE_PATH says otherwise.
  if (ZEVOSDK::CEnvironment::Get("ZEVO_MODULE_PATH") == nullptr) {
    const std::string strDir = CToolPlatform::BuildTreeModuleDirectory();
    if (!strDir.empty() && !pOption->SetLibraryPath(strDir.c_str())) {
      *pError = "module directory path too long";
      return false;
    }
  }
  // An empty list is not passed on, so a broadcast list configured elsewhere stays in force.
  if (!m_strBroadcast.empty() &&
      !ZEVOSDK::CUDPBroadcastConfig::SetList(m_strBroadcast.c_str())) {
    *pError = "--broadcast: not a broadcast list: " + m_strBroadcast;
    return false;
  }
  // Comes last because enabling the trace can create a temporary file and set the environment,
  // which a bad value above should not leave behind.
  if (!m_strTraceFile.empty() && !CToolPlatform::EnableTrace(m_strTraceFile, pError)) return false;
  return true;
}

}  // namespace zevotool
