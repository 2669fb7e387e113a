// CToolOptions: the options every `zevo` command shares, and how they reach
// the library.
//
//   -t SECONDS        reply time-out of the option object (GetTimeout)
//   -r RETRIES        resends after a time-out (GetMaxRetry)
//   -c COMMUNITY      SNMP community
//   --broadcast LIST  the UDP transport's broadcast list, in the syntax of
//                     ZEVO_UDP_BROADCAST (comma list of addresses, @LOCAL,
//                     @IF(name))
//   --net A.B.C.D/LEN a probe network (repeatable), stored as its directed
//                     broadcast address and mask
//   --trace FILE      turns the library's trace on, lines and frame dumps to
//                     FILE
//   --json            machine-readable output
//
// Apply must run before the facade is initialised: the trace configuration
// and the transport's broadcast list are read when the library starts.
#ifndef ZEVO_TOOLS_ZEVO_TOOLOPTIONS_H
#define ZEVO_TOOLS_ZEVO_TOOLOPTIONS_H

#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace ZEVOSDK {
class CZEVOOption;
}

namespace zevotool {

class CToolOptions {
 public:
  CToolOptions();

  // Registers the options on a (sub)command; --broadcast and --net only
  // with fNetwork.
  void AddTo(CLI::App* pApp, bool fNetwork = true);

  // Fills the option object and sets up the environment the library reads.
  // false, with a message for the user, when a value is not usable.
  bool Apply(ZEVOSDK::CZEVOOption* pOption, std::string* pError) const;

  int GetTimeout() const { return m_nTimeout; }
  bool HasProbeNets() const { return !m_Nets.empty(); }
  bool IsJson() const { return m_fJson; }
  void SetBroadcast(const std::string& strList) { m_strBroadcast = strList; }
  const std::string& GetBroadcast() const { return m_strBroadcast; }

  // Parses "A.B.C.D/LEN" into four octets and a prefix length (0 .. 32).
  static bool ParseNet(const std::string& strNet, unsigned char* pbAddress, int* pnPrefix);

 private:
  int m_nTimeout;
  int m_nRetries;
  std::string m_strCommunity;
  std::string m_strBroadcast;
  std::vector<std::string> m_Nets;
  std::string m_strTraceFile;
  bool m_fJson;
};

}  // namespace zevotool

#endif  // ZEVO_TOOLS_ZEVO_TOOLOPTIONS_H
