// CSimProcess: a fleet of virtual cards (the program zevo-sim) running as a
// child process of the tool, for `zevo demo`.
//
// Start runs zevo-sim from the tool's own directory (else from PATH) with
// --count, --subnet, --ready-fd and --exit-with-parent, and waits for its
// ready line ("ready BROADCAST PORT COUNT"), so that nothing is sent before
// every card listens. The fleet lives on loopback addresses 127.0.N.x and
// answers broadcasts on 127.0.N.255. Stop (or destruction) ends it.
//
// The virtual cards run on Linux only; elsewhere Start fails with a message.
#ifndef ZEVO_TOOLS_ZEVO_SIMPROCESS_H
#define ZEVO_TOOLS_ZEVO_SIMPROCESS_H

#include <string>

namespace zevotool {

class CSimProcess {
 public:
  CSimProcess();
  ~CSimProcess();
  CSimProcess(const CSimProcess&) = delete;
  CSimProcess& operator=(const CSimProcess&) = delete;

  // Starts nCount varied cards in 127.0.nSubnet.0/24 (0: the first free
  // subnet) and waits at most nReadyTimeoutMs for them to listen.
  bool Start(int nCount, int nSubnet, unsigned nReadyTimeoutMs, std::string* pError);
  void Stop();

  // From the ready line.
  const std::string& GetBroadcastAddress() const { return m_strBroadcast; }
  int GetCardCount() const { return m_nCards; }

 private:
  long m_nPid;  // the child's process id, 0 when none
  std::string m_strBroadcast;
  int m_nCards;
};

}  // namespace zevotool

#endif  // ZEVO_TOOLS_ZEVO_SIMPROCESS_H
