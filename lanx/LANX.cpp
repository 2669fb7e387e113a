// The frame side of CLANX: building, checking and deciphering frames, and
// the readers and the writer of their fields.
#include <zevo/lanx/LANX.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <utility>

#include <zevo/runtime/Trace.h>
#include <zevo/util/CryptMode0.h>

namespace ZEVOSDK {

// Identifiers of the MACAddress fields (see the parameter table).
const _LANX_MAC_FIELD g_LANXMACField[LANX_MAC_FIELD_ROWS] = {
    {0x00, 0x0000, 0x00000004, LANX_PARAM_END}, {0x00, 0x0006, 0x00000603, 0x00000600},
    {0x00, 0x0010, 0x00001007, 0x00001001},     {0x00, 0x0013, 0x00001302, 0x00001300},
    {0x00, 0x0014, 0x00001402, 0x00001400},     {0x00, 0x0015, 0x00001503, 0x00001500},
    {0x00, 0x0041, 0x00004109, 0x00004104},     {0x00, 0x0050, 0x00005000, LANX_PARAM_END},
    {0x00, 0x0051, 0x00005111, 0x00005100},     {0x00, 0x0053, 0x00005300, LANX_PARAM_END},
    {0x00, 0x0054, 0x00005400, LANX_PARAM_END}, {0x00, 0x0055, 0x00005500, LANX_PARAM_END},
    {0x00, 0x0060, 0x00006000, LANX_PARAM_END}, {0x00, 0x0061, 0x00006100, LANX_PARAM_END},
    {0x00, 0x0062, 0x00006204, 0x00006200},     {0x00, 0x0063, 0x0000630B, 0x00006300},
    {0x00, 0x0064, 0x00006404, 0x00006400},     {0x00, 0x0100, 0x00010005, 0x00010000},
    {0x01, 0x0001, 0x01000102, 0x01000100},     {0x01, 0x0041, 0x01004105, 0x01004102},
    {0x02, 0x0001, 0x02000100, LANX_PARAM_END}, {0x03, 0x0000, LANX_PARAM_END, 0x03000000},
    {0x03, 0x0001, 0x03000100, LANX_PARAM_END}, {0x04, 0x0000, 0x04000000, LANX_PARAM_END},
    {0x05, 0x0000, 0x05000000, LANX_PARAM_END},
};

namespace {

// Five characters without a terminator, so sizeof gives exactly the bytes that are copied and
// compared. A sixth would run into the packet type at offset 5.
const char kMagic[5] = {'K', 'A', 'L', 'D', 'O'};

// Header field offsets.
constexpr int kOffType = 5;
constexpr int kOffCategory = 6;
constexpr int kOffDevice = 7;
constexpr int kOffCode = 8;
constexpr int kOffResult = 10;
// Counts the data bytes before padding, so an enciphered frame can carry one byte more than this
// says.
constexpr int kOffLength = 12;

constexpr WORD kResultUnsupported = 0xFF00;  // and above: request not supported

// Big-endian whatever the host: bytes 01 90 read as 0x0190 = 400.
WORD GetWord(const BYTE* p) { return static_cast<WORD>((p[0] << 8) | p[1]); }

void PutWord(BYTE* p, WORD w) {
  p[0] = static_cast<BYTE>(w >> 8);
  p[1] = static_cast<BYTE>(w);
}

// The discovery request 00-0000 is never enciphered.
bool IsDiscovery(BYTE bCategory, WORD wCode) { return bCategory == 0 && wCode == 0; }

// Requests enciphered even when the card does not encipher: 00-0052 (WEP
// keys) and 00-0065 (password).
bool IsAlwaysEnciphered(BYTE bCategory, WORD wCode) {
  return bCategory == 0 && (wCode == 0x0052 || wCode == 0x0065);
}

// The row of a MAC field table entry for the frame's request, or null.
const _LANX_MAC_FIELD* FindMACField(BYTE bCategory, WORD wCode) {
  // A miss is no error: CheckReplyPacket takes null to mean that the request has no address to
  // compare.
  for (const _LANX_MAC_FIELD& row : g_LANXMACField) {
    if (row.bCategory == bCategory && row.wCode == wCode) {
      return &row;
    }
  }
  return nullptr;
}

// A stored packet as a frame: its valid bytes, never more than its block.
int PacketFrameLength(const _PACKET* pPacket) {
  // The limit is tested while the length is still unsigned; cast first, a huge dwLength would turn
  // negative and pass as small.
  return pPacket->dwLength > static_cast<DWORD>(PACKET_DATA_SIZE)
             ? PACKET_DATA_SIZE
             : static_cast<int>(pPacket->dwLength);
}

// The row of dwParamID for a reader (bReply = the direction it reads), or
// null after the reader's trace line.
const PARSE_INFO* FindRow(DWORD dwParamID, BOOL bReply, const char* pszFunc) {
  int nIndex = CLANX::FindParseInfoIndex(dwParamID);
  if (nIndex < 0) {
    ZEVO_TRACE("CLANX::%s\tnot found parameter id %08X\n", pszFunc, (unsigned int)dwParamID);
    return nullptr;
  }
  const PARSE_INFO* pRow = &g_LANXParseInfo[nIndex];
  // Both sides are reduced to true or false first, since a BOOL may hold any non-zero value.
  if ((pRow->bReply != 0) != (bReply != 0)) {
    ZEVO_TRACE("CLANX::%s\tlogical error\n", pszFunc);
    return nullptr;
  }
  return pRow;
}

// Shared body of the frame readers: the frame must be of the row's request
// and hold the field within its nLength bytes and, for replies, within the
// data length of its header.
BOOL ReadField(const PARSE_INFO* pRow, BYTE* pFrame, int nLength, _PARAMETER* pParam,
               const char* pszFunc) {
  // The length test stands before the header reads, so a null or short frame is never
  // dereferenced.
  bool fFound = pFrame != nullptr && nLength >= LANX_HEADER_SIZE &&
                pFrame[kOffCategory] == pRow->bCategory &&
                GetWord(pFrame + kOffCode) == pRow->wCode;
  // End of the field counted from the start of the data: offset 4 and length 6 give 10, so a reply
  // whose header states 9 data bytes is refused.
  DWORD dwEnd = pRow->dwOffset + pRow->dwLength;
  if (fFound && pRow->bReply && dwEnd > GetWord(pFrame + kOffLength)) {
    fFound = false;
  }
  // Tests against the bytes really held, for both directions. The subtraction cannot go negative,
  // because fFound already implies a whole header.
  if (fFound && dwEnd > static_cast<DWORD>(nLength - LANX_HEADER_SIZE)) {
    fFound = false;
  }
  if (!fFound) {
    ZEVO_TRACE("CLANX::%s\tnot found parameter value %08X\n", pszFunc,
               (unsigned int)pRow->dwParamID);
    return FALSE;
  }
  pParam->dwType = pRow->dwType;
  // Points into the frame and copies nothing: the value lives as long as the frame buffer and
  // changes with it.
  pParam->pValue = pFrame + LANX_HEADER_SIZE + pRow->dwOffset;
  pParam->dwLength = pRow->dwLength;
  return TRUE;
}

// The frame form of GetReplyParam (bReply 1) and GetSetupParam (bReply 0).
BOOL ReadParam(BYTE* pFrame, int nLength, DWORD dwParamID, _PARAMETER* pParam, BOOL bReply) {
  const char* pszFunc = bReply ? "GetReplyParam" : "GetSetupParam";
  if (pParam == nullptr) {
    return FALSE;
  }
  const PARSE_INFO* pRow = FindRow(dwParamID, bReply, pszFunc);
  return pRow != nullptr && ReadField(pRow, pFrame, nLength, pParam, pszFunc);
}

}  // namespace

// ---- Building a request -------------------------------------------------

int CLANX::MakePacket(BYTE* pFrame, BYTE bPacketType, BYTE bCategory, BYTE bDeviceNumber,
                      WORD wCode, WORD wResult, const BYTE* pData, int nDataLength) {
  // One snapshot of the cipher state serves the whole frame, so flag, type and key belong
  // together.
  _LANX_CIPHER_STATE state;
  GetCipherState(&state);
  return BuildFrame(state, pFrame, bPacketType, bCategory, bDeviceNumber, wCode, wResult, pData,
                    nDataLength);
}

// Returns the whole frame length, or 0 for bad arguments; a built frame is never 0 long because
// the header counts. pFrame needs room for the header and the data rounded up to an even length.
// The cipher settings come from state alone, so the caller decides where they come from.
int CLANX::BuildFrame(const _LANX_CIPHER_STATE& state, BYTE* pFrame, BYTE bPacketType,
                      BYTE bCategory, BYTE bDeviceNumber, WORD wCode, WORD wResult,
                      const BYTE* pData, int nDataLength) {
  // Null data is accepted with length 0, which builds a frame of the header alone. The upper limit
  // also keeps the length within bCipher below.
  if (pFrame == nullptr || nDataLength < 0 || nDataLength > LANX_MAX_DATA ||
      (pData == nullptr && nDataLength > 0)) {
    ZEVO_TRACE("CLANX::MakePacket\tinvalid param\n");
    return 0;
  }
  std::memset(pFrame, 0, LANX_HEADER_SIZE);
  std::memcpy(pFrame, kMagic, sizeof(kMagic));
  pFrame[kOffType] = bPacketType;
  pFrame[kOffCategory] = bCategory;
  pFrame[kOffDevice] = bDeviceNumber;
  PutWord(pFrame + kOffCode, wCode);
  PutWord(pFrame + kOffResult, wResult);

  bool fEncipher =
      !IsDiscovery(bCategory, wCode) && (state.fEncrypt || IsAlwaysEnciphered(bCategory, wCode));
  if (fEncipher) {
    if (IsEncipheredRequest(state, bCategory, wCode)) {
      ZEVO_TRACE("CLANX::MakePacket\tencryption type mode 0\n");
      // The two spare bytes leave room for the padding of an odd data length.
      BYTE bCipher[LANX_MAX_DATA + 2];
      int nCipher = 0;
      if (nDataLength > 0) {
        nCipher = CryptMode0(state.bKey, pData, nDataLength, bCipher, 1);
      }
      ZEVO_TRACE("CLANX::MakePacket\tencrypted data size [%d] from [%d]\n", nCipher, nDataLength);
      // Rounds up to whole 16-bit words: 11 becomes 12 & ~1 = 12, and 12 becomes 13 & ~1 = 12.
      int nPadded = (nDataLength + 1) & ~1;
      // The cipher works on 16-bit words: its output is the padded length.
      // Anything else is not sent beyond what the frame can hold.
      int nCopy = nCipher < 0 ? 0 : (nCipher > nPadded ? nPadded : nCipher);
      // Cleared before the copy, so that if the cipher returns fewer bytes than expected the rest
      // goes out as zeros and not as old contents of the caller's buffer.
      std::memset(pFrame + LANX_HEADER_SIZE, 0, static_cast<size_t>(nPadded));
      std::memcpy(pFrame + LANX_HEADER_SIZE, bCipher, static_cast<size_t>(nCopy));
      // The unpadded length is stored, because the receiver needs it to drop the padding: 11 data
      // bytes travel as 12, with 11 in the header. DecryptFrame relies on the same rule.
      PutWord(pFrame + kOffLength, static_cast<WORD>(nDataLength));
      return LANX_HEADER_SIZE + nPadded;
    }
    ZEVO_TRACE("CLANX::MakePacket\tunknown encryption type\n");
  }
  ZEVO_TRACE("CLANX::MakePacket\tplane data\n");
  PutWord(pFrame + kOffLength, static_cast<WORD>(nDataLength));
  if (nDataLength > 0) {
    std::memcpy(pFrame + LANX_HEADER_SIZE, pData, static_cast<size_t>(nDataLength));
  }
  return LANX_HEADER_SIZE + nDataLength;
}

// ---- Encryption state ---------------------------------------------------

void CLANX::SetForceEncrypt(BOOL fForce, BYTE bType, const BYTE* pMAC) {
  // Switching off leaves the forced type and key in place; GetCipherState reads them only while
  // the flag is set.
  if (!fForce) {
    m_fForceEncrypt = FALSE;
    return;
  }
  // A null address changes nothing, so a forced state set earlier stays in effect.
  if (pMAC == nullptr) {
    ZEVO_TRACE("CLANX::SetForceEncrypt\tinvalid param\n");
    return;
  }
  m_fForceEncrypt = TRUE;
  m_bForceEncryptType = bType;
  std::memcpy(m_bForceMACAddress, pMAC, sizeof(m_bForceMACAddress));
}

// The type must be mode 0 even for the requests that are enciphered regardless of the card. With
// fEncrypt false and mode 0, 00-0065 gives TRUE and 00-0010 gives FALSE; 00-0000 gives FALSE in
// every state.
BOOL CLANX::IsEncipheredRequest(const _LANX_CIPHER_STATE& state, BYTE bCategory, WORD wCode) {
  return !IsDiscovery(bCategory, wCode) &&
                 (state.fEncrypt || IsAlwaysEnciphered(bCategory, wCode)) &&
                 state.bType == LANX_ENCRYPTION_MODE0
             ? TRUE
             : FALSE;
}

// A forced state wins over the card record. With neither, or with a record that has no address,
// the state stays zeroed and fEncrypt is false.
void CLANX::GetCipherState(_LANX_CIPHER_STATE* pState) {
  std::memset(pState, 0, sizeof(*pState));
  if (m_fForceEncrypt) {
    pState->fEncrypt = TRUE;
    pState->bType = m_bForceEncryptType;
    std::memcpy(pState->bKey, m_bForceMACAddress, sizeof(pState->bKey));
    return;
  }
  if (m_pProbeInfo == nullptr) {
    return;
  }
  const BYTE* pKey = RecordMACAddressOctet(m_pProbeInfo);
  if (pKey == nullptr) {
    return;  // no key: nothing can be enciphered
  }
  // Type and key are filled in even when the card does not encipher, because BuildFrame needs them
  // for the requests that are always enciphered.
  pState->fEncrypt = RecordIsEncrypt(m_pProbeInfo) ? TRUE : FALSE;
  pState->bType = RecordEncryptionType(m_pProbeInfo);
  std::memcpy(pState->bKey, pKey, sizeof(pState->bKey));
}

// ---- Deciphering a reply ------------------------------------------------

BOOL CLANX::DecryptReceivedFrame(BYTE* pFrame, int* pnLength) {
  _LANX_CIPHER_STATE state;
  GetCipherState(&state);
  return DecryptFrame(state, pFrame, pnLength);
}

// Deciphers in place and shortens *pnLength to the real data. Nothing is written until all checks
// have passed, so after FALSE the frame and its length are as they were. It has to run before
// CheckReplyPacket, which compares the exact length and reads the MAC address in clear.
BOOL CLANX::DecryptFrame(const _LANX_CIPHER_STATE& state, BYTE* pFrame, int* pnLength) {
  if (pFrame == nullptr || pnLength == nullptr) {
    return FALSE;
  }
  int nLength = *pnLength;
  // TRUE here means nothing to decipher, not a good frame: one shorter than a header passes
  // through and is left for CheckReplyPacket to refuse.
  if (nLength < LANX_HEADER_SIZE || !state.fEncrypt ||
      IsDiscovery(pFrame[kOffCategory], GetWord(pFrame + kOffCode))) {
    return TRUE;
  }
  if (state.bType != LANX_ENCRYPTION_MODE0) {
    ZEVO_TRACE("CLANX::OnReceive\tunknown encryption type %02X\n", (unsigned int)state.bType);
    return FALSE;
  }
  ZEVO_TRACE("CLANX::OnReceive\tencryption type mode 0\n");
  // Must come before CryptMode0, which writes to the fixed bPlain buffer and is given the received
  // length.
  if (nLength > PACKET_DATA_SIZE) {
    ZEVO_TRACE("CLANX::OnReceive\tinvalid packet length %d\n", nLength);
    return FALSE;
  }
  int nReceived = nLength - LANX_HEADER_SIZE;
  BYTE bPlain[LANX_MAX_DATA + 2];
  std::memset(bPlain, 0, sizeof(bPlain));
  if (nReceived > 0) {
    CryptMode0(state.bKey, pFrame + LANX_HEADER_SIZE, nReceived, bPlain, 0);
  }
  // The header is never enciphered, so the data length can be read directly. It replaces the
  // cipher's own result, which may include padding.
  int nPlain = GetWord(pFrame + kOffLength);
  ZEVO_TRACE("CLANX::OnReceive\tdecrypted data size [%d] from [%d]\n", nPlain, nReceived);
  // The sender's length is not taken on trust: a header claiming 400 bytes over 12 received ones
  // would copy bytes that never arrived.
  if (nPlain > nReceived) {
    ZEVO_TRACE("CLANX::OnReceive\tinvalid data length\n");
    return FALSE;
  }
  // With 11 in the header and 12 bytes received, 11 are copied back and the new length is the
  // header plus 11, which is the equality CheckReplyPacket asks for.
  std::memcpy(pFrame + LANX_HEADER_SIZE, bPlain, static_cast<size_t>(nPlain));
  *pnLength = LANX_HEADER_SIZE + nPlain;
  return TRUE;
}

// ---- Checking a reply ---------------------------------------------------

BOOL CLANX::CheckReplyPacket(BYTE* pFrame, int nLength, const BYTE* pExpectedMAC,
                             int fAcceptUnsupported) {
  // Comes first because the tests below read header offsets without looking at the length again.
  if (pFrame == nullptr || nLength < LANX_HEADER_SIZE || nLength > PACKET_DATA_SIZE) {
    ZEVO_TRACE("CLANX::CheckReplyPacket\tinvalid packet length\n");
    return FALSE;
  }
  if (std::memcmp(pFrame, kMagic, sizeof(kMagic)) != 0) {
    ZEVO_TRACE("CLANX::CheckReplyPacket\tinvalid protocol id\n");
    return FALSE;
  }
  BYTE bType = pFrame[kOffType];
  if (bType != 'p' && bType != 'q' && bType != 'i' && bType != 's' && bType != 'c') {
    ZEVO_TRACE("CLANX::CheckReplyPacket\tinvalid packet type\n");
    return FALSE;
  }
  // Exact match, so both a truncated frame and one with trailing bytes are refused. An enciphered
  // frame with padding fails here until DecryptFrame has cut it.
  if (GetWord(pFrame + kOffLength) + LANX_HEADER_SIZE != nLength) {
    ZEVO_TRACE("CLANX::CheckReplyPacket\tinvalid data length\n");
    return FALSE;
  }
  // Without an expected address the check ends with the form of the frame, and a reply from any
  // card passes.
  if (pExpectedMAC == nullptr) {
    return TRUE;
  }
  WORD wResult = GetWord(pFrame + kOffResult);
  // Decided before the address is looked up, since a refusal need not carry the field that would
  // hold it.
  if (fAcceptUnsupported && wResult >= kResultUnsupported) {
    ZEVO_TRACE("CLANX::CheckReplyPacket\tnot support function\n");
    return TRUE;
  }
  BYTE bCategory = pFrame[kOffCategory];
  WORD wCode = GetWord(pFrame + kOffCode);
  const _LANX_MAC_FIELD* pField = FindMACField(bCategory, wCode);
  // Types 'p' and 'q' are read by the reply rows, 'i', 's' and 'c' by the setup rows, as the same
  // request may hold the address at different places in each.
  bool fRead = bType == 'p' || bType == 'q';
  DWORD dwParamID =
      pField == nullptr ? LANX_PARAM_END : (fRead ? pField->dwReplyID : pField->dwSetupID);
  // No address field is known for this request and direction, so the frame passes without a
  // comparison. For 03-0000 that holds for 'p', while 's' is compared through 03000000.
  if (dwParamID == LANX_PARAM_END) {
    return TRUE;
  }
  _PARAMETER param;
  if (fRead) {
    if (!GetReplyParam(pFrame, nLength, dwParamID, &param)) {
      // A card may refuse 00-0006 with a short 'p' reply that holds no MAC.
      return bType == 'p' && bCategory == 0 && wCode == 0x0006 && wResult >= kResultUnsupported;
    }
  } else if (!GetSetupParam(pFrame, nLength, dwParamID, &param)) {
    return FALSE;
  }
  // The trace and the comparison below both read six bytes, whatever length the table row gives.
  if (param.dwLength < 6) {
    return FALSE;
  }
  const BYTE* m = param.pValue;
  const BYTE* e = pExpectedMAC;
  // Spares the formatting when it is not wanted; the result below does not depend on it.
  if (!ZEVO_TqIsOff()) {
    char szText[64];
    std::snprintf(szText, sizeof(szText), "%02X%02X%02X%02X%02X%02X : %02X%02X%02X%02X%02X%02X",
                  m[0], m[1], m[2], m[3], m[4], m[5], e[0], e[1], e[2], e[3], e[4], e[5]);
    ZEVO_TRACE("CLANX::CheckReplyPacket\t%s\n", szText);
  }
  return std::memcmp(m, e, 6) == 0 ? TRUE : FALSE;
}

// ---- Reading and writing fields -----------------------------------------

namespace {

// The rows of g_LANXParseInfo ordered by identifier (rows of one identifier
// in table order), made once, so that a look-up is a binary search and not a
// walk of the table on every field read.
struct PARSE_INDEX {
  std::array<std::pair<DWORD, int>, LANX_PARAM_ROWS> rows;
  // Rows in use; entries past this number are not sorted and must stay outside the search.
  size_t nRows = 0;
  PARSE_INDEX() {
    // Stops at the end marker or when the array is full, whichever comes first.
    for (int i = 0; g_LANXParseInfo[i].dwParamID != LANX_PARAM_END && nRows < rows.size(); ++i) {
      rows[nRows++] = {g_LANXParseInfo[i].dwParamID, i};
    }
    // Stable, so that among rows with the same identifier the first in the table is also the first
    // found.
    std::stable_sort(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(nRows),
                     [](const std::pair<DWORD, int>& a, const std::pair<DWORD, int>& b) {
                       return a.first < b.first;
                     });
  }
};

}  // namespace

// Returns a position in g_LANXParseInfo, not in the sorted copy, or -1 for an unknown identifier.
int CLANX::FindParseInfoIndex(DWORD dwParamID) {
  // Built on the first call and kept, so the table must be complete by then and must not change
  // afterwards.
  static const PARSE_INDEX index;
  const auto pEnd = index.rows.begin() + static_cast<std::ptrdiff_t>(index.nRows);
  const auto it = std::lower_bound(
      index.rows.begin(), pEnd, dwParamID,
      [](const std::pair<DWORD, int>& row, DWORD dwID) { return row.first < dwID; });
  // lower_bound gives the first row not below the identifier, which may be another one: among 5,
  // 7, 7, 9 a search for 7 finds the first 7, but 8 lands on 9 and must yield -1.
  return it != pEnd && it->first == dwParamID ? it->second : -1;
}

BOOL CLANX::GetReplyParam(BYTE* pFrame, int nLength, DWORD dwParamID, _PARAMETER* pParam) {
  return ReadParam(pFrame, nLength, dwParamID, pParam, TRUE);
}

// Reads a stored reply. The value points into the packet's own block, so it must not be used after
// the packet is deleted.
BOOL CLANX::GetReplyParam(_PACKET* pPacket, DWORD dwParamID, _PARAMETER* pParam) {
  if (pPacket == nullptr || !pPacket->bReply) {
    ZEVO_TRACE("CLANX::GetReplyParam\tpacket is not reply\n");
    return FALSE;
  }
  return GetReplyParam(pPacket->bData, PacketFrameLength(pPacket), dwParamID, pParam);
}

// Searches the stored packets by the request that the identifier's row belongs to, so the caller
// need not know which packet holds the field.
BOOL CLANX::GetReplyParam(DWORD dwParamID, _PARAMETER* pParam) {
  if (pParam == nullptr) {
    return FALSE;
  }
  const PARSE_INFO* pRow = FindRow(dwParamID, TRUE, "GetReplyParam");
  if (pRow == nullptr) {
    return FALSE;
  }
  for (_PACKET* pPacket : m_RequestList) {
    if (pPacket->bData[kOffCategory] == pRow->bCategory &&
        GetWord(pPacket->bData + kOffCode) == pRow->wCode) {
      // The first packet of the request decides: if it is too short for the field the result is
      // FALSE, and later packets are not tried.
      return ReadField(pRow, pPacket->bData, PacketFrameLength(pPacket), pParam, "GetReplyParam");
    }
  }
  ZEVO_TRACE("CLANX::GetReplyParam\tnot found parameter value %08X\n", (unsigned int)dwParamID);
  return FALSE;
}

BOOL CLANX::GetSetupParam(BYTE* pFrame, int nLength, DWORD dwParamID, _PARAMETER* pParam) {
  return ReadParam(pFrame, nLength, dwParamID, pParam, FALSE);
}

BOOL CLANX::GetSetupParam(_PACKET* pPacket, DWORD dwParamID, _PARAMETER* pParam) {
  if (pPacket == nullptr || !pPacket->bReply) {
    ZEVO_TRACE("CLANX::GetSetupParam\tpacket is not setup\n");
    return FALSE;
  }
  return GetSetupParam(pPacket->bData, PACKET_DATA_SIZE, dwParamID, pParam);
}

// Writes one field into a request's data before it is framed. Offsets count from pData itself,
// whereas the readers add the header size, so pass the data block and not a whole frame.
BOOL CLANX::SetSetupParam(BYTE* pData, int nSize, DWORD dwParamID, const _PARAMETER* pParam) {
  int nIndex = FindParseInfoIndex(dwParamID);
  if (nIndex < 0) {
    ZEVO_TRACE("CLANX::SetSetupParam\tnot found parameter id %08X\n", (unsigned int)dwParamID);
    return FALSE;
  }
  const PARSE_INFO& row = g_LANXParseInfo[nIndex];
  // A row with a count is an array and may be written up to its full size: length 6 and count 3
  // allow 18 bytes. Count 0 stands for a single field.
  DWORD dwMax = row.dwLength * (row.dwCount == 0 ? 1 : row.dwCount);
  // A shorter value is allowed and leaves the rest of the field as it was, so the caller should
  // prepare the block first.
  if (pParam == nullptr || row.bReply || pParam->dwType != row.dwType || pParam->dwLength > dwMax) {
    ZEVO_TRACE("CLANX::SetSetupParam\tlogical error\n");
    return FALSE;
  }
  // The sign is tested before the cast, which would turn a negative size into a very large one.
  if (pData == nullptr || nSize < 0 ||
      row.dwOffset + pParam->dwLength > static_cast<DWORD>(nSize) ||
      (pParam->pValue == nullptr && pParam->dwLength > 0)) {
    ZEVO_TRACE("CLANX::SetSetupParam\tinvalid param\n");
    return FALSE;
  }
  // An empty value is a success that writes nothing, and its pointer may be null.
  if (pParam->dwLength > 0) {
    std::memcpy(pData + row.dwOffset, pParam->pValue, pParam->dwLength);
  }
  return TRUE;
}

// Adds up the single setup fields of a request and leaves out rows with a count: lengths 6 and 1
// beside an array row give 7. Gaps between offsets are not counted, and a request without such
// rows gives 0.
int CLANX::GetSetupDataFieldLength(BYTE bCategory, WORD wCode) {
  int nLength = 0;
  for (int i = 0; g_LANXParseInfo[i].dwParamID != LANX_PARAM_END; ++i) {
    const PARSE_INFO& row = g_LANXParseInfo[i];
    if (!row.bReply && row.bCategory == bCategory && row.wCode == wCode && row.dwCount == 0) {
      nLength += static_cast<int>(row.dwLength);
    }
  }
  ZEVO_TRACE("CLANX::GetSetupDataFieldLength\t%02X-%04X length %d\n", (unsigned int)bCategory,
             (unsigned int)wCode, nLength);
  return nLength;
}

}  // namespace ZEVOSDK
