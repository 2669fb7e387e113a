// The request log of a fleet: one entry for every datagram a card received,
// with what it did about it. Thread-safe: the fleet's thread adds, tests and
// the program read. Entries carry no frame data (so no password or key).
#ifndef ZEVO_SIM_SIMLOG_H
#define ZEVO_SIM_SIMLOG_H

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace ZEVOSDK {

struct SIM_LOG_ENTRY {
  int64_t nTimeMs = 0;    // card clock
  int nCard = -1;         // index in the fleet
  std::string strSender;  // "ip:port"
  bool fBroadcast = false; // received on the fleet's broadcast address
  std::string strRequest; // "CC-FFFF", or "?"
  char cType = '?';       // packet type received
  int nResult = -1;       // result word sent, -1 when nothing was sent
  std::string strNote;

  // "time card sender to type request result note": to is "bcast" or
  // "unicast", result 4 hex digits or "-" when nothing was sent.
  std::string Line() const;
};

class CSimLog {
 public:
  ~CSimLog();
  void Add(const SIM_LOG_ENTRY& e);
  std::vector<SIM_LOG_ENTRY> Entries() const;
  void Clear();
  // Also writes every later entry as a line to the file (appending). False
  // when it cannot be opened.
  bool OpenFile(const std::string& path);
  // Whether entries are also kept in memory (on by default); a long-running
  // program that writes a file turns it off so the log does not grow.
  void KeepInMemory(bool f);

 private:
  mutable std::mutex m_mutex;
  std::vector<SIM_LOG_ENTRY> m_entries;
  FILE* m_pFile = nullptr;
  bool m_fKeep = true;
};

}  // namespace ZEVOSDK

#endif
