// CLANX: the LANX engine. This file holds the frame side of the engine: how
// a request frame is built (and when its data are enciphered), how a reply
// frame is checked and deciphered, and the readers and the writer that find
// a field inside a frame's data through the parameter table
// (lanx/ParamTable.h).
//
// LANX frame (UDP port 3289), all multi-byte fields big-endian:
//
//   offset size field
//   0      5    magic "KALDO"
//   5      1    packet type: requests 'P' read/broadcast, 'Q' read/unicast,
//               'I' setup/broadcast, 'S' setup/unicast; replies the same in
//               lower case ('p'/'q' answer reads, 'i'/'s' setups), or 'c'
//   6      1    category, 0 to 5 (copied into the reply)
//   7      1    device number (0xFF in broadcast discovery and polling)
//   8      2    request code (copied into the reply)
//   10     2    result word: 0 in requests; in replies below 0x1000 and
//               0xE000..0xEFFF success, 0xFF00..0xFFFF "not supported"
//   12     2    data length: number of plain data bytes
//   14     n    data, n <= 498, so a frame fits the 512 bytes of a _PACKET
//
// A request is named CC-FFFF (category, code in hexadecimal: 00-0010).
//
// Encryption: an engine either has a forced setting (SetForceEncrypt with a
// nonzero flag: type and six MAC octets) or takes the values of its probe
// record (IsEncrypt, GetEncryptionType, GetMACAddressOctet). Type 1 ("mode
// 0") is the only type the system applies: CryptMode0 keyed by the card's
// six MAC octets, on the data only; the header's length field always holds
// the plain length, and an enciphered frame is sent with its data rounded up
// to an even length.
//
// The readers and the writer are static, so device records call them on
// stored packets without an engine. A _PARAMETER they fill points into the
// frame it was read from and is valid as long as that frame. No reader ever
// points past the bytes it was given.
//
// An engine is used on the thread that runs the message loop; the static
// operations may be called from any thread.
#ifndef ZEVO_LANX_LANX_H
#define ZEVO_LANX_LANX_H

#include "ZevoExport.h"
#include "ZevoTypes.h"
#include "lanx/ParamTable.h"
#include "records/PacketList.h"
#include "records/Parameter.h"
#include "runtime/WinSockSuper.h"

namespace ZEVOSDK {

class CProbeInfo;

constexpr int LANX_HEADER_SIZE = 14;
constexpr int LANX_MAX_DATA = PACKET_DATA_SIZE - LANX_HEADER_SIZE;  // 498
// The one encryption type the system applies ("mode 0").
constexpr BYTE LANX_ENCRYPTION_MODE0 = 1;

// The encryption values a frame is built or read with.
struct _LANX_CIPHER_STATE {
  BOOL fEncrypt;  // a forced setting is present, or the record says IsEncrypt
  BYTE bType;     // encryption type; 0 with neither a forced setting nor a record
  BYTE bKey[6];   // the card's MAC octets
};

// Where CheckReplyPacket finds the MAC address in a reply: one row per
// request, the field of a 'p'/'q' reply and that of an 'i'/'s'/'c' reply
// (LANX_PARAM_END: the reply carries none and is not compared).
struct _LANX_MAC_FIELD {
  BYTE bCategory;
  WORD wCode;
  DWORD dwReplyID;
  DWORD dwSetupID;
};
constexpr int LANX_MAC_FIELD_ROWS = 25;
extern const _LANX_MAC_FIELD g_LANXMACField[LANX_MAC_FIELD_ROWS];

class ZEVOAPI_EXPORT CLANX : public CWinSockSuper {
 public:
  CLANX();
  ~CLANX() override;

  // Builds a request frame into pFrame (at least 512 bytes) and returns its
  // length: 14 + the data length, or 14 + the data length rounded up to even
  // when the data are enciphered. The discovery request 00-0000 is never
  // enciphered; otherwise the data are enciphered with a forced setting,
  // when the record says IsEncrypt, or for 00-0052 and 00-0065 (WEP key and
  // password setup) whatever the record says; a type other than mode 0 goes
  // plain. Returns 0 (nothing built) for a null frame, a data length outside
  // 0..498, or null data with a nonzero length.
  int MakePacket(BYTE* pFrame, BYTE bPacketType, BYTE bCategory, BYTE bDeviceNumber, WORD wCode,
                 WORD wResult, const BYTE* pData, int nDataLength);

  // Checks a received reply frame: length 14..512, magic, packet type
  // ('p', 'q', 'i', 's', 'c'), data length field + 14 equal to nLength;
  // then, when pExpectedMAC (six octets) is given, the MAC field of the
  // request (by category, code and packet type) against it. With
  // fAcceptUnsupported a result word of 0xFF00 or more passes without the
  // MAC comparison. A 'c' reply is checked through the same field as an
  // 'i'/'s' reply. TRUE when the frame may be used.
  static BOOL CheckReplyPacket(BYTE* pFrame, int nLength, const BYTE* pExpectedMAC,
                               int fAcceptUnsupported);

  // Deciphers a received frame in place before it is checked: a frame other
  // than 00-0000 is deciphered when the engine has a forced setting or a
  // record that says IsEncrypt; *pnLength becomes 14 + the plain length of
  // the header. FALSE: drop the frame (unknown encryption type, more than
  // 512 bytes, or a plain length beyond the received data). A frame shorter
  // than a header is left alone for CheckReplyPacket to refuse.
  BOOL DecryptReceivedFrame(BYTE* pFrame, int* pnLength);

  // Reads a reply field (a row with bReply 1) from a 'p'/'q' reply of nLength
  // bytes: the frame must be of the row's request, and the field must lie
  // within both the data length of its header and the nLength bytes.
  static BOOL GetReplyParam(BYTE* pFrame, int nLength, DWORD dwParamID, _PARAMETER* pParam);
  // As above on a stored packet (at most its 512 bytes); refuses a packet
  // whose bReply is 0.
  static BOOL GetReplyParam(_PACKET* pPacket, DWORD dwParamID, _PARAMETER* pParam);
  // As above on the first packet of the engine's request list that belongs
  // to the field's request.
  BOOL GetReplyParam(DWORD dwParamID, _PARAMETER* pParam);

  // Reads a setup field (a row with bReply 0) from a setup frame or its echo.
  // The header's data length is not consulted; the field must lie within the
  // nLength bytes.
  static BOOL GetSetupParam(BYTE* pFrame, int nLength, DWORD dwParamID, _PARAMETER* pParam);
  // As above on a stored packet (its whole 512-byte block); refuses a packet
  // whose bReply is 0.
  static BOOL GetSetupParam(_PACKET* pPacket, DWORD dwParamID, _PARAMETER* pParam);

  // Writes a setup field into a data area (the bytes after the header) of
  // nSize bytes: the kind must be the row's, the length at most the row's
  // length x its count (x 1 for a single value), and the field must fit
  // nSize.
  static BOOL SetSetupParam(BYTE* pData, int nSize, DWORD dwParamID, const _PARAMETER* pParam);

  // Data length of a setup request: the lengths of its single-value setup
  // rows (array fields are added by the builder as they are filled).
  static int GetSetupDataFieldLength(BYTE bCategory, WORD wCode);

  // Row index of dwParamID in g_LANXParseInfo, or -1.
  static int FindParseInfoIndex(DWORD dwParamID);

  // With a nonzero fForce: frames are built and read with type bType and the
  // six octets of pMAC as key, whatever the record says. With 0: the
  // record's values apply again.
  void SetForceEncrypt(BOOL fForce, BYTE bType, const BYTE* pMAC);

 protected:
  // The encryption values in force: the forced setting, else the record's,
  // else none (type 0).
  void GetCipherState(_LANX_CIPHER_STATE* pState);

  // MakePacket and DecryptReceivedFrame with explicit encryption values.
  static int BuildFrame(const _LANX_CIPHER_STATE& state, BYTE* pFrame, BYTE bPacketType,
                        BYTE bCategory, BYTE bDeviceNumber, WORD wCode, WORD wResult,
                        const BYTE* pData, int nDataLength);
  static BOOL DecryptFrame(const _LANX_CIPHER_STATE& state, BYTE* pFrame, int* pnLength);

  CProbeInfo* m_pProbeInfo;   // the card worked on; not owned
  CPacketList m_RequestList;  // requests of the operation, each replaced by its reply

 private:
  // The probe record's encryption values (CProbeInfo::IsEncrypt,
  // GetEncryptionType, GetMACAddressOctet), defined with the record.
  static BOOL RecordIsEncrypt(CProbeInfo* pRecord);
  static BYTE RecordEncryptionType(CProbeInfo* pRecord);
  static const BYTE* RecordMACAddressOctet(CProbeInfo* pRecord);

  BOOL m_fForceEncrypt;
  BYTE m_bForceEncryptType;
  BYTE m_bForceMACAddress[6];
};

}  // namespace ZEVOSDK

#endif  // ZEVO_LANX_LANX_H
