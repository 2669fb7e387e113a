// The password operations of CLANX (CheckPasswd, Lock, Unlock, FactReset)
// and the frames they send.
//
// All password work is one request, 00-0100, in two forms. Its read form
// (the lock-status read, no data) asks the card whether it is unlocked and
// how it wants the password encoded (CipherType). Its setup form carries:
//
//   offset size field
//   0      6    MACAddress  the card's MAC, from its discovery reply
//   6      1    LockMode    0xF0 unlock for Timeout seconds, 0x00 lock,
//                           0x01 / 0x81 commit the writes (0x81 for a card
//                           that enciphers), 0xFE factory reset
//   7      2    Timeout     seconds, big-endian
//   9      2    PWLength    bytes of Password, big-endian
//   11     n    Password    the password as the card's cipher type wants it
//                           (no terminator), n <= 487
//
// Every operation starts with the lock-status read; the engine appends the
// setup frames when its reply has been accepted (CLANX::ChangeStage).
#include <cstdint>
#include <cstring>
#include <new>

#include <zevo/api/NetAPI.h>
#include <zevo/lanx/LANX.h>
#include <zevo/lanx/LANXSetupData.h>
#include <zevo/records/DetailInfo.h>
#include <zevo/records/ProbeInfo.h>
#include <zevo/runtime/Trace.h>
#include <zevo/util/Base64.h>
#include <zevo/util/SecureZero.h>
#include <zevo/util/ZEVOOption.h>

namespace ZEVOSDK {

namespace {

constexpr BYTE kCategory = 0x00;
constexpr WORD kCode = 0x0100;

constexpr DWORD kParamDiscoveryMAC = 0x00000004;  // reply field of 00-0000
// Bytes the Password field holds.
constexpr int kPasswordField = 487;
// The longest password every cipher type can carry: its Base64 form
// (4 characters for every 3, rounded up) must fit the Password field.
constexpr size_t kMaxPassword = 363;

constexpr BYTE kLockUnlock = 0xF0;
constexpr BYTE kLockLock = 0x00;
constexpr BYTE kLockReset = 0xFE;

constexpr WORD kCipherClear = 0;
constexpr WORD kCipherBase64 = 1;
constexpr WORD kCipherNone = 0xFFFF;

// Support-device bit of a card that scans: it takes longer over a reset.
constexpr DWORD kDeviceScanner = 0x8;
constexpr int kResetTimeoutScanner = 15;
constexpr int kResetTimeout = 10;

}  // namespace

// ---- Password encoding -----------------------------------------------------

int CLANX::GetEncryptedPassword(const char* pszPassword, WORD wCipherType, BYTE* pOut, int nSize) {
  const char* pszText = pszPassword != nullptr ? pszPassword : "";
  const char* pszEncoded = pszText;
  char* pszBase64 = nullptr;
  switch (wCipherType) {
    case kCipherClear:
      ZEVO_TRACE("CLANX::GetEncryptedPassword\tCipherType:[Clear Text]\n");
      break;
    case kCipherBase64:
      ZEVO_TRACE("CLANX::GetEncryptedPassword\tCipherType:[Base64]\n");
      if (!EncryptBase64(pszText, &pszBase64) || pszBase64 == nullptr) {
        return -1;
      }
      pszEncoded = pszBase64;
      break;
    case kCipherNone:
      ZEVO_TRACE("CLANX::GetEncryptedPassword\tCipherType:[no password]\n");
      return 0;
    default:
      ZEVO_TRACE("CLANX::GetEncryptedPassword\tunknown password encryption type %d\n",
                 (int)wCipherType);
      break;
  }
  const size_t nLength = std::strlen(pszEncoded);
  int nResult = -1;
  if (pOut != nullptr && nSize >= 0 && nLength <= static_cast<size_t>(nSize)) {
    std::memcpy(pOut, pszEncoded, nLength);
    nResult = static_cast<int>(nLength);
  }
  if (pszBase64 != nullptr) {
    SecureZero(pszBase64, std::strlen(pszBase64));
    FreeBase64(pszBase64);
  }
  return nResult;
}

// ---- The operations' passwords ----------------------------------------------

BOOL CLANX::StorePasswords(const char* pszFunc, const char* pszPassword,
                           const char* pszNewPassword) {
  const char* pszCurrent = pszPassword != nullptr ? pszPassword : "";
  const char* pszNew = pszNewPassword != nullptr ? pszNewPassword : "";
  // A password is never cut: a cut password would lock its owner out.
  if (std::strlen(pszCurrent) > kMaxPassword || std::strlen(pszNew) > kMaxPassword) {
    ZEVO_TRACE("CLANX::%s\tinvalid param\n", pszFunc);
    return FALSE;
  }
  ClearPasswords();
  std::memcpy(m_szPassword, pszCurrent, std::strlen(pszCurrent));
  std::memcpy(m_szNewPassword, pszNew, std::strlen(pszNew));
  return TRUE;
}

void CLANX::ClearPasswords() {
  SecureZero(m_szPassword, sizeof(m_szPassword));
  SecureZero(m_szNewPassword, sizeof(m_szNewPassword));
}

ZEVO_RESULT CLANX::StartWithPasswords(const char* pszFunc, int nCallMethod,
                                      ZEVO_ENGINE_CALLBACK pfnCallback, LONG_PTR lParam,
                                      CProbeInfo* pProbeInfo, const char* pszPassword,
                                      const char* pszNewPassword,
                                      ZEVO_RESULT (CLANX::*pfnBuild)()) {
  // The checks of StartOperation come first; only a password that does not
  // fit is refused before them.
  if (m_pNetSubLoader != nullptr && m_pOption != nullptr && pfnCallback != nullptr &&
      pProbeInfo != nullptr && !StorePasswords(pszFunc, pszPassword, pszNewPassword)) {
    return ZEVO_RESULT_PARAM_ERROR;
  }
  const ZEVO_RESULT result =
      StartOperation(pszFunc, nCallMethod, pfnCallback, lParam, pProbeInfo, pfnBuild);
  if (result != ZEVO_RESULT_START) {
    ClearPasswords();
  }
  return result;
}

// ---- Operations ----------------------------------------------------------------

ZEVO_RESULT CLANX::CheckPasswd(ZEVO_ENGINE_CALLBACK pfnCallback, LONG_PTR lParam,
                               CProbeInfo* pProbeInfo, const char* pszPassword, BOOL fNoLock) {
  ZEVO_TRACE("CLANX::CheckPasswd\t%08X\n", (unsigned int)(uintptr_t)pProbeInfo);
  return StartWithPasswords(
      "CheckPasswd", fNoLock ? LANX_CALL_CHECKPASSWD_NOLOCK : LANX_CALL_CHECKPASSWD_LOCK,
      pfnCallback, lParam, pProbeInfo, pszPassword, nullptr, &CLANX::MakeGetLockStatusPacket);
}

ZEVO_RESULT CLANX::Lock(ZEVO_ENGINE_CALLBACK pfnCallback, LONG_PTR lParam, CProbeInfo* pProbeInfo,
                        const char* pszPassword) {
  ZEVO_TRACE("CLANX::Lock\t%08X\n", (unsigned int)(uintptr_t)pProbeInfo);
  return StartWithPasswords("Lock", LANX_CALL_LOCK, pfnCallback, lParam, pProbeInfo, pszPassword,
                            nullptr, &CLANX::MakeGetLockStatusPacket);
}

ZEVO_RESULT CLANX::Unlock(ZEVO_ENGINE_CALLBACK pfnCallback, LONG_PTR lParam,
                          CDetailInfo* pDetailInfo, const char* pszPassword) {
  ZEVO_TRACE("CLANX::Unlock\t%08X\n", (unsigned int)(uintptr_t)pDetailInfo);
  const ZEVO_RESULT result =
      StartWithPasswords("Unlock", LANX_CALL_UNLOCK, pfnCallback, lParam, pDetailInfo, pszPassword,
                         nullptr, &CLANX::MakeGetLockStatusPacket);
  if (result == ZEVO_RESULT_START) {
    // No reply can have come yet: replies come from the message loop.
    pDetailInfo->SetProgressInfo(0, 10, 3);
  }
  return result;
}

ZEVO_RESULT CLANX::FactReset(ZEVO_ENGINE_CALLBACK pfnCallback, LONG_PTR lParam,
                             CDetailInfo* pDetailInfo, const char* pszPassword) {
  ZEVO_TRACE("CLANX::FactReset\t%08X\n", (unsigned int)(uintptr_t)pDetailInfo);
  const ZEVO_RESULT result =
      StartWithPasswords("FactReset", LANX_CALL_FACTRESET_UNLOCK, pfnCallback, lParam, pDetailInfo,
                         pszPassword, nullptr, &CLANX::MakeGetLockStatusPacket);
  if (result == ZEVO_RESULT_START) {
    pDetailInfo->SetProgressInfo(0, 50, 3);
  }
  return result;
}

// ---- Builders --------------------------------------------------------------------

ZEVO_RESULT CLANX::MakeGetLockStatusPacket() {
  ZEVO_TRACE("CLANX::MakeGetLockStatusPacket\n");
  return AddReadRequest("MakeGetLockStatusPacket", kCategory, kCode) ? ZEVO_RESULT_DONE
                                                                     : ZEVO_RESULT_RESOURCE_ERROR;
}

ZEVO_RESULT CLANX::AddPasswordFrame(const char* pszFunc, BYTE bLockMode, int nTimeout,
                                    const char* pszPassword) {
  BYTE password[kPasswordField];
  const int nPassword =
      GetEncryptedPassword(pszPassword, m_wPasswordCipherType, password, kPasswordField);
  if (nPassword < 0) {
    // Checked before anything was sent; still never cut here.
    ZEVO_TRACE("CLANX::%s\tpassword too long\n", pszFunc);
    return ZEVO_RESULT_PARAM_ERROR;
  }
  CLANXSetupData d(pszFunc, kCategory, kCode);
  _PARAMETER mac;
  d.Value("MACAddress", m_pProbeInfo->GetReplyParam(kParamDiscoveryMAC, &mac) ? &mac : nullptr,
          kParamDiscoveryMAC);
  d.Number("LockMode", bLockMode);
  d.Number("Timeout", static_cast<WORD>(nTimeout));
  d.Number("PWLength", static_cast<DWORD>(nPassword));
  d.Bytes("Password", password, static_cast<size_t>(nPassword), true);
  SecureZero(password, sizeof(password));
  if (d.Failed()) {
    ZEVO_TRACE("CLANX::%s\tcan't create packet\n", pszFunc);
    return ZEVO_RESULT_RESOURCE_ERROR;
  }
  return AddSetupFrame(pszFunc, d) ? ZEVO_RESULT_DONE : ZEVO_RESULT_RESOURCE_ERROR;
}

BOOL CLANX::AddSetupFrame(const char* pszFunc, const CLANXSetupData& data) {
  const BYTE bType = m_pProbeInfo->IsUnicast() ? 'S' : 'I';
  const int nDataLength = data.DataLength();
  BYTE frame[PACKET_DATA_SIZE];
  const int nLength = MakePacket(frame, bType, data.Category(), m_pProbeInfo->GetDeviceNumber(),
                                 data.Code(), 0, data.Data(), nDataLength);
  BOOL fAdded = nLength > 0 && m_RequestList.AddPacket(frame, nLength);
  if (!fAdded) {
    ZEVO_TRACE("CLANX::%s\tcan't create packet\n", pszFunc);
  } else {
    ZEVO_TRACE("CLANX::%s\trequest %02X-%04X\n", pszFunc, (unsigned int)data.Category(),
               (unsigned int)data.Code());
    if (!ZEVO_TqIsOff()) {
      // The dump shows the plain data, with the password and key bytes as 00.
      BYTE dump[PACKET_DATA_SIZE];
      std::memcpy(dump, frame, LANX_HEADER_SIZE);
      std::memcpy(dump + LANX_HEADER_SIZE, data.Data(), static_cast<size_t>(nDataLength));
      data.HideSecrets(dump + LANX_HEADER_SIZE, nDataLength);
      ZEVO_DUMP(dump, LANX_HEADER_SIZE + nDataLength);
      SecureZero(dump, sizeof(dump));
    }
  }
  SecureZero(frame, sizeof(frame));
  return fAdded;
}

ZEVO_RESULT CLANX::AddPasswordCheckPacket(int fNoLock) {
  ZEVO_TRACE("CLANX::AddPasswordCheckPacket\t%d\n", fNoLock);
  const int nTimeout = 2 * m_pOption->GetTimeout();
  ZEVO_TRACE("CLANX::AddPasswordCheckPacket\tunlock timeout %d\n", nTimeout);
  ZEVO_RESULT result =
      AddPasswordFrame("AddPasswordCheckPacket", kLockUnlock, nTimeout, m_szPassword);
  if (result == ZEVO_RESULT_DONE && !fNoLock) {
    result = AddPasswordFrame("AddPasswordCheckPacket", kLockLock, 0, m_szPassword);
  }
  return result;
}

ZEVO_RESULT CLANX::AddLockPacket() {
  ZEVO_TRACE("CLANX::AddLockPacket\n");
  ZEVO_TRACE("CLANX::AddLockPacket\tunlock timeout %d\n", 2 * m_pOption->GetTimeout());
  return AddPasswordFrame("AddLockPacket", kLockLock, 0, m_szPassword);
}

ZEVO_RESULT CLANX::AddFactResetPacket() {
  ZEVO_TRACE("CLANX::AddFactResetPacket\n");
  const int nTimeout = (m_pProbeInfo->GetSupportDevice() & kDeviceScanner) != 0
                           ? kResetTimeoutScanner
                           : kResetTimeout;
  ZEVO_TRACE("CLANX::AddFactResetPacket\tunlock timeout %d\n", nTimeout);
  ZEVO_RESULT result = AddPasswordFrame("AddFactResetPacket", kLockUnlock, nTimeout, m_szPassword);
  if (result == ZEVO_RESULT_DONE) {
    result = AddPasswordFrame("AddFactResetPacket", kLockReset, nTimeout, m_szPassword);
  }
  return result;
}

}  // namespace ZEVOSDK
