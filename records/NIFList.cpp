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

CNIFList::CNIFList() {}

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
    try {
      reserve(size() + 1);
      pNIF = new CNIF(pProbeInfo);
    } catch (...) {
      ZEVO_TRACE("NEW\texception\n");
      delete pProbeInfo;
      return FALSE;
    }
    push_back(pNIF);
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
}

}  // namespace ZEVOSDK
