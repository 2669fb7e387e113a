/*
 * Formats requests to the virtual cards as log lines and keeps them in memory, in a file, or both.
 * One mutex guards the entries, the file pointer and the keep flag.
 */
#include "sim/SimLog.h"

namespace ZEVOSDK {

std::string SIM_LOG_ENTRY::Line() const {
  char result[16] = "-";
  // A negative result prints as "-", while 26 prints as 001A.
  if (nResult >= 0) std::snprintf(result, sizeof result, "%04X", (unsigned)nResult);
  char head[64];
  std::snprintf(head, sizeof head, "%lld %d ", (long long)nTimeMs, nCard);
  return head + strSender + (fBroadcast ? " bcast " : " unicast ") + std::string(1, cType) + " " + strRequest + " " + result +
         (strNote.empty() ? "" : " " + strNote);
}

CSimLog::~CSimLog() {
  // Takes no lock, so other threads must have finished with the log.
  if (m_pFile) std::fclose(m_pFile);
}

void CSimLog::Add(const SIM_LOG_ENTRY& e) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_fKeep) m_entries.push_back(e);
  if (m_pFile) {
    std::fprintf(m_pFile, "%s\n", e.Line().c_str());
    std::fflush(m_pFile);
  }
}

std::vector<SIM_LOG_ENTRY> CSimLog::Entries() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_entries;
}

void CSimLog::Clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_entries.clear();
}

bool CSimLog::OpenFile(const std::string& path) {
  std::lock_guard<std::mutex> lock(m_mutex);
  FILE* f = std::fopen(path.c_str(), "a");
  if (!f) return false;
  // The old file is closed only after the new one has opened, so a failed open leaves logging as
  // it was.
  if (m_pFile) std::fclose(m_pFile);
  m_pFile = f;
  return true;
}

void CSimLog::KeepInMemory(bool f) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_fKeep = f;
  if (!f) m_entries.clear();
}

}  // namespace ZEVOSDK
