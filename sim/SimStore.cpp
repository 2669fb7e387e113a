/*
 * Keeps reply blocks in one map and write-only setup data in another, both keyed by SimRequestKey
 * of category and code. A block begins with Add, which SetField also calls, and SetField copies
 * bytes to the offset the parameter table gives. BLOCK::Length then decides how much of the
 * fixed-size buffer counts as reply; GetField and ReplyData both stop there.
 */
#include "sim/SimStore.h"

#include <algorithm>

namespace ZEVOSDK {

// A forced length wins, even over arrays written later. Otherwise the reply runs to the furthest
// array end, but never below the fixed length: fixed 10 with 6 bytes in an array at offset 10
// gives 16.
size_t CSimStore::BLOCK::Length() const {
  if (nForcedLength >= 0) return (size_t)nForcedLength;
  size_t n = nFixed;
  for (const auto& kv : arrayEnd) n = std::max(n, kv.second);
  return std::min(n, kMaxData);
}

bool CSimStore::Has(BYTE bCategory, WORD wCode) const {
  return m_blocks.count(SimRequestKey(bCategory, wCode)) != 0;
}

bool CSimStore::Add(BYTE bCategory, WORD wCode) {
  if (CSimParams::RowsOf(bCategory, wCode, true).empty()) return false;
  DWORD key = SimRequestKey(bCategory, wCode);
  if (!m_blocks.count(key)) m_blocks[key].nFixed = CSimParams::FixedLength(bCategory, wCode, true);
  return true;
}

// Data kept by SetWritten stays; a later Add starts from a zeroed block with no forced length.
void CSimStore::Remove(BYTE bCategory, WORD wCode) {
  m_blocks.erase(SimRequestKey(bCategory, wCode));
}

std::vector<DWORD> CSimStore::Requests() const {
  std::vector<DWORD> keys;
  for (const auto& kv : m_blocks) keys.push_back(kv.first);
  return keys;
}

bool CSimStore::SetField(BYTE bCategory, WORD wCode, const std::string& name,
                         const std::vector<BYTE>& value, std::string* pError) {
  const SIM_FIELD_ROW* row = CSimParams::Find(bCategory, wCode, true, name);
  if (!row) {
    if (pError)
      *pError = CSimParams::RequestName(bCategory, wCode) + " has no reply field " + name;
    return false;
  }
  size_t span = row->IsArray() ? row->Span() : row->dwLength;
  if (value.size() > span || row->dwOffset + span > kMaxData) {
    if (pError) *pError = "value too long for " + CSimParams::RequestName(bCategory, wCode) + " " + name;
    return false;
  }
  // Only after the checks, so that a refused value leaves no new block behind.
  Add(bCategory, wCode);
  BLOCK& b = m_blocks[SimRequestKey(bCategory, wCode)];
  BYTE* p = b.data.data() + row->dwOffset;
  // Clears the whole span first, so that a shorter value leaves no bytes of the old one.
  std::fill(p, p + span, 0);
  std::copy(value.begin(), value.end(), p);
  if (row->IsArray()) b.arrayEnd[row->dwParamID] = row->dwOffset + value.size();
  return true;
}

bool CSimStore::GetField(BYTE bCategory, WORD wCode, const std::string& name,
                         std::vector<BYTE>* pOut) const {
  const SIM_FIELD_ROW* row = CSimParams::Find(bCategory, wCode, true, name);
  auto it = m_blocks.find(SimRequestKey(bCategory, wCode));
  if (!row || it == m_blocks.end()) return false;
  const BLOCK& b = it->second;
  // An array never written ends at its own offset and so reads as empty.
  size_t end = row->dwOffset + (row->IsArray() ? 0 : row->dwLength);
  if (row->IsArray()) {
    auto a = b.arrayEnd.find(row->dwParamID);
    if (a != b.arrayEnd.end()) end = a->second;
  }
  end = std::min(end, b.Length());
  // A reply that stops before the field makes it absent; one that stops inside it gives the bytes
  // up to there.
  if (end < row->dwOffset) return false;
  pOut->assign(b.data.begin() + row->dwOffset, b.data.begin() + end);
  return true;
}

void CSimStore::SetLength(BYTE bCategory, WORD wCode, size_t nLength) {
  auto it = m_blocks.find(SimRequestKey(bCategory, wCode));
  if (it != m_blocks.end()) it->second.nForcedLength = (long)std::min(nLength, kMaxData);
}

std::vector<BYTE> CSimStore::ReplyData(BYTE bCategory, WORD wCode) const {
  auto it = m_blocks.find(SimRequestKey(bCategory, wCode));
  if (it == m_blocks.end()) return {};
  return std::vector<BYTE>(it->second.data.begin(), it->second.data.begin() + it->second.Length());
}

void CSimStore::SetWritten(BYTE bCategory, WORD wCode, const std::vector<BYTE>& data) {
  m_written[SimRequestKey(bCategory, wCode)] = data;
}

bool CSimStore::GetWritten(BYTE bCategory, WORD wCode, std::vector<BYTE>* pOut) const {
  auto it = m_written.find(SimRequestKey(bCategory, wCode));
  if (it == m_written.end()) return false;
  *pOut = it->second;
  return true;
}

}  // namespace ZEVOSDK
