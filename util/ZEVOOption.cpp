/*
 * Stores an application's options and checks them on the way in. The three tables (probe networks,
 * priorities, plug-in rows) share the templates Append, Replace and At, which hold the index
 * checks and the handling of exhausted memory, so the public methods mostly validate their
 * arguments and delegate. Refused input leaves the former value in place.
 */
#include <zevo/util/ZEVOOption.h>

#include <cstring>
#include <new>
#include <stdexcept>

#include <zevo/util/ProtocolType.h>

namespace ZEVOSDK {

namespace {

constexpr char kDefaultModule[] = "netsub_udp";
constexpr int kDefaultLANXPort = 3289;
constexpr int kDefaultSNMPPort = 161;
constexpr char kDefaultSNMPCommunity[] = "quill";

template <typename T>
BOOL Append(std::vector<T>& table, const T& row) {
  try {
    // When push_back fails to get memory, the vector keeps its former content, so returning FALSE
    // is enough.
    table.push_back(row);
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  return TRUE;
}

template <typename T>
BOOL Replace(std::vector<T>& table, int i, const T& row) {
  if (i < 0 || static_cast<size_t>(i) >= table.size()) return FALSE;
  table[static_cast<size_t>(i)] = row;
  return TRUE;
}

template <typename T>
const T* At(const std::vector<T>& table, int i) {
  // A negative index is tested before the cast, which would turn it into a huge unsigned value.
  // The returned pointer refers to the vector's own storage, so adding a row can invalidate it.
  if (i < 0 || static_cast<size_t>(i) >= table.size()) return nullptr;
  return &table[static_cast<size_t>(i)];
}

BOOL Assign(std::string& str, const char* psz) {
  try {
    // A failed assign leaves the old text in str, which lets the setters promise an unchanged
    // option.
    str.assign(psz);
  } catch (const std::bad_alloc&) {
    return FALSE;
  } catch (const std::length_error&) {
    return FALSE;
  }
  return TRUE;
}

// A row is usable when its module name is NUL-terminated inside its field.
BOOL IsValidLoadInfo(const _OPTION_LOADINFO* pInfo) {
  return pInfo != nullptr &&
         std::memchr(pInfo->szLibName, '\0', sizeof(pInfo->szLibName)) != nullptr;
}

}  // namespace

CZEVOOption::CZEVOOption()
    : m_nTimeout(3),
      m_nMaxRetry(2),
      m_fSelectProtocol(FALSE),
      m_dwUseProtocols(0xFFFFFFFF),
      m_fUseUDPProbeNet(FALSE),
      m_nUseSNMPGetList(1),
      m_strSNMPCommunity(kDefaultSNMPCommunity) {
  // The empty braces zero the entire row, including the part of szLibName behind the name.
  _OPTION_LOADINFO udp = {};
  udp.fDynamic = TRUE;
  // sizeof of the array counts the terminating NUL, so the copied name is terminated.
  std::memcpy(udp.szLibName, kDefaultModule, sizeof(kDefaultModule));
  udp.dwProtocolType = PROTOCOL_UDP;
  udp.fUseProbeEx = FALSE;
  udp.nSNMPPort = kDefaultSNMPPort;
  udp.nLANXPort = kDefaultLANXPort;
  // Without memory the table stays empty; the library then reports that no
  // transport is available.
  Append(m_LoadInfos, udp);
}

CZEVOOption::~CZEVOOption() = default;

BOOL CZEVOOption::SetTimeout(int nSeconds) {
  if (nSeconds < kMinTimeout || nSeconds > kMaxTimeout) return FALSE;
  m_nTimeout = nSeconds;
  return TRUE;
}

BOOL CZEVOOption::SetMaxRetry(int nRetry) {
  if (nRetry < 0 || nRetry > kMaxRetryLimit) return FALSE;
  m_nMaxRetry = nRetry;
  return TRUE;
}

const BYTE* CZEVOOption::GetUDPProbeNet(int i) const {
  const ProbeNet* pNet = At(m_ProbeNets, i);
  return pNet != nullptr ? pNet->bAddress : nullptr;
}

const BYTE* CZEVOOption::GetUDPProbeMask(int i) const {
  const ProbeNet* pNet = At(m_ProbeNets, i);
  return pNet != nullptr ? pNet->bMask : nullptr;
}

// Copies exactly 4 octets from each pointer without a null check; the callers test both pointers
// first.
CZEVOOption::ProbeNet CZEVOOption::MakeProbeNet(const BYTE* pbAddress, const BYTE* pbMask) {
  ProbeNet net;
  std::memcpy(net.bAddress, pbAddress, 4);
  std::memcpy(net.bMask, pbMask, 4);
  return net;
}

BOOL CZEVOOption::AddUDPProbeNet(const BYTE* pbAddress, const BYTE* pbMask) {
  if (pbAddress == nullptr || pbMask == nullptr) return FALSE;
  return Append(m_ProbeNets, MakeProbeNet(pbAddress, pbMask));
}

BOOL CZEVOOption::AddUDPProbeNetPrefix(const BYTE* pbAddress, int nPrefixLen) {
  if (pbAddress == nullptr || nPrefixLen < 0 || nPrefixLen > 32) return FALSE;
  // Shifting a 32-bit value by 32 is undefined, so prefix 0 gets its mask separately. A prefix of
  // 20 shifts by 12 and gives 0xFFFFF000.
  const DWORD dwMask = nPrefixLen == 0 ? 0 : 0xFFFFFFFFu << (32 - nPrefixLen);
  ProbeNet net;
  for (int i = 0; i < 4; ++i) {
    net.bMask[i] = static_cast<BYTE>(dwMask >> (24 - 8 * i));
    net.bAddress[i] = static_cast<BYTE>(pbAddress[i] | static_cast<BYTE>(~net.bMask[i]));
  }
  return Append(m_ProbeNets, net);
}

BOOL CZEVOOption::SetUDPProbeNet(int i, const BYTE* pbAddress, const BYTE* pbMask) {
  if (pbAddress == nullptr || pbMask == nullptr) return FALSE;
  return Replace(m_ProbeNets, i, MakeProbeNet(pbAddress, pbMask));
}

const _OPTION_PROTOCOL_PRIORITY* CZEVOOption::GetProtocolPriority(int i) const {
  return At(m_Priorities, i);
}

BOOL CZEVOOption::AddProtocolPriority(DWORD dwProtocolType, DWORD dwPriority) {
  // Existing rows are not searched, so adding the same type twice gives two rows.
  return Append(m_Priorities, _OPTION_PROTOCOL_PRIORITY{dwProtocolType, dwPriority});
}

BOOL CZEVOOption::SetProtocolPriority(int i, DWORD dwProtocolType, DWORD dwPriority) {
  return Replace(m_Priorities, i, _OPTION_PROTOCOL_PRIORITY{dwProtocolType, dwPriority});
}

const _OPTION_LOADINFO* CZEVOOption::GetLoadInfo(int i) const { return At(m_LoadInfos, i); }

BOOL CZEVOOption::AddLoadInfo(const _OPTION_LOADINFO* pInfo) {
  // The check has to come before the copy: a name without a NUL would let later readers run past
  // the field.
  if (!IsValidLoadInfo(pInfo)) return FALSE;
  return Append(m_LoadInfos, *pInfo);
}

BOOL CZEVOOption::SetLoadInfo(int i, const _OPTION_LOADINFO* pInfo) {
  if (!IsValidLoadInfo(pInfo)) return FALSE;
  return Replace(m_LoadInfos, i, *pInfo);
}

const char* CZEVOOption::GetLibraryPath() const {
  // An empty path stands for "not set" and is reported as null, so the caller must test the result
  // before using it as a string.
  return m_strLibraryPath.empty() ? nullptr : m_strLibraryPath.c_str();
}

BOOL CZEVOOption::SetLibraryPath(const char* pszPath) {
  return Assign(m_strLibraryPath, pszPath != nullptr ? pszPath : "");
}

BOOL CZEVOOption::SetSNMPCommunity(const char* pszCommunity) {
  // Null is refused here, unlike in SetLibraryPath, but an empty community is accepted and stored.
  if (pszCommunity == nullptr) return FALSE;
  return Assign(m_strSNMPCommunity, pszCommunity);
}

}  // namespace ZEVOSDK
