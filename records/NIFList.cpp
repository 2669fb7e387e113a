#include <zevo/records/NIFList.h>

#include <memory>
#include <new>

#include <zevo/records/ProbeInfo.h>
#include <zevo/runtime/Trace.h>

namespace ZEVOSDK {

namespace {

// Characters of a MAC text that FindNIF compares.
constexpr int kMACTextLength = 12;

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

CNIFList::CNIFList() : m_nIndexedSize(0), m_pIndexedData(nullptr), m_pIndexedBack(nullptr) {}

CNIFList::~CNIFList() { DeleteAllItems(); }

BOOL CNIFList::AddNIF(CProbeInfo* pProbeInfo, int bSAP, int bUpdate) {
  if (pProbeInfo == nullptr) {
    ZEVO_TRACE("CNIFList::AddNIF\tinvalid param\n");
    return FALSE;
  }
  ZEVO_TRACE("CNIFList::AddNIF\t%s\n", pProbeInfo->GetMACAddress());
  CNIF* pNIF = FindNIF(pProbeInfo->GetMACAddress());
  if (pNIF == nullptr) {
    ZEVO_TRACE("CNIFList::AddNIF\tadd new NI/F %s %08X\n", pProbeInfo->GetMACAddress(),
               static_cast<unsigned>(pProbeInfo->GetProtocolType()->GetProtocolType()));
    const bool fIndexed = IsIndexCurrent();
    try {
      // Room for the entry first, so that push_back cannot fail; the
      // vector grows by half its length at a time (not one entry a time,
      // which copied the whole vector on every card).
      if (size() == capacity()) reserve(size() + size() / 2 + 16);
      pNIF = new CNIF(pProbeInfo);
    } catch (...) {
      ZEVO_TRACE("NEW\texception\n");
      delete pProbeInfo;
      return FALSE;
    }
    push_back(pNIF);
    if (fIndexed) {
      try {
        m_index.emplace(KeyOf(pNIF->GetMACAddress()), size() - 1);
        MarkIndexed();
      } catch (...) {
        // Left stale: the next look-up makes it again or walks the list.
        m_index.clear();
      }
    }
  } else {
    ZEVO_TRACE("CNIFList::AddNIF\tupdate NI/F %s %08X\n", pProbeInfo->GetMACAddress(),
               static_cast<unsigned>(pProbeInfo->GetProtocolType()->GetProtocolType()));
    pNIF->SetRebootPolling(0);
    pNIF->UpdateProbeInfo(pProbeInfo, bUpdate);
  }
  if (bSAP) pNIF->AddSAPProtocol();
  return TRUE;
}

CNIF* CNIFList::FindNIF(const char* pszMACAddress) {
  if (pszMACAddress == nullptr) return nullptr;
  try {
    if (!IsIndexCurrent() && !RebuildIndex()) return ScanNIF(pszMACAddress);
    const std::string strKey = KeyOf(pszMACAddress);
    auto it = m_index.find(strKey);
    if (it == m_index.end()) return nullptr;
    // The entry is read at its place (never through a pointer the index
    // kept): one replaced in place, or whose record changed its address,
    // makes the index again.
    CNIF* pNIF = (*this)[it->second];
    const char* pszEntry = pNIF->GetMACAddress();
    if (pszEntry != nullptr && KeyOf(pszEntry) == strKey) return pNIF;
    if (!RebuildIndex()) return ScanNIF(pszMACAddress);
    it = m_index.find(strKey);
    return it == m_index.end() ? nullptr : (*this)[it->second];
  } catch (const std::bad_alloc&) {
    return ScanNIF(pszMACAddress);
  }
}

std::string CNIFList::KeyOf(const char* pszMACAddress) {
  std::string strKey;
  for (int i = 0; i < kMACTextLength && pszMACAddress[i] != '\0'; ++i) {
    strKey += Upper(pszMACAddress[i]);
  }
  return strKey;
}

bool CNIFList::IsIndexCurrent() const {
  return m_nIndexedSize == size() && m_pIndexedData == data() &&
         m_pIndexedBack == (empty() ? nullptr : back());
}

void CNIFList::MarkIndexed() {
  m_nIndexedSize = size();
  m_pIndexedData = data();
  m_pIndexedBack = empty() ? nullptr : back();
}

bool CNIFList::RebuildIndex() {
  m_index.clear();
  try {
    m_index.reserve(size());
    for (size_t i = 0; i < size(); ++i) {
      const char* pszEntry = (*this)[i]->GetMACAddress();
      if (pszEntry != nullptr) m_index.emplace(KeyOf(pszEntry), i);
    }
  } catch (const std::bad_alloc&) {
    m_index.clear();
    m_nIndexedSize = static_cast<size_t>(-1);
    return false;
  }
  MarkIndexed();
  return true;
}

CNIF* CNIFList::ScanNIF(const char* pszMACAddress) {
  for (CNIF* pNIF : *this) {
    const char* pszEntry = pNIF->GetMACAddress();
    if (pszEntry == nullptr) continue;
    int i = 0;
    for (; i < kMACTextLength; ++i) {
      if (Upper(pszEntry[i]) != Upper(pszMACAddress[i])) break;
      if (pszEntry[i] == '\0') {
        i = kMACTextLength;
        break;
      }
    }
    if (i == kMACTextLength) return pNIF;
  }
  return nullptr;
}

void CNIFList::DeleteAllItems() {
  ZEVO_TRACE("CNIFList::DeleteAllItems\n");
  for (CNIF* pNIF : *this) delete pNIF;
  clear();
  m_index.clear();
  MarkIndexed();
}

}  // namespace ZEVOSDK
