// CLANXSetupData: the data area of one LANX setup frame, written field by
// field by the field's name in the parameter table (lanx/ParamTable.h) and in
// the table's kind: numbers big-endian in the field's length, BOOLs as 1 or
// 0, texts as their characters without a terminator; every field the frame
// does not name stays 0. A value that does not fit its field is never cut:
// the first field that cannot be written makes the frame unusable (Failed),
// traced under the builder's name. Fields marked secret (passwords, keys)
// are shown as 00 in the frame's dump (HideSecrets).
//
// Private to the LANX engine; one builder at a time. The area is wiped when
// the object goes.
#ifndef ZEVO_LANX_LANXSETUPDATA_H
#define ZEVO_LANX_LANXSETUPDATA_H

#include <cstddef>

#include <zevo/ZevoTypes.h>
#include <zevo/lanx/LANX.h>
#include <zevo/lanx/ParamTable.h>
#include <zevo/records/Parameter.h>

namespace ZEVOSDK {

class CLANXSetupData {
 public:
  // pszFunc names the builder in the trace ("MakeSetDetailPacket").
  CLANXSetupData(const char* pszFunc, BYTE bCategory, WORD wCode);
  ~CLANXSetupData();
  CLANXSetupData(const CLANXSetupData&) = delete;
  CLANXSetupData& operator=(const CLANXSetupData&) = delete;

  BYTE Category() const { return m_bCategory; }
  WORD Code() const { return m_wCode; }
  const BYTE* Data() const { return m_bData; }
  bool Failed() const { return m_fFailed; }
  // The single-value fields of the request and the bytes written into its
  // array fields.
  int DataLength() const;

  // nLength raw bytes into the field; fSecret: shown as 00 in dumps.
  void Bytes(const char* pszName, const void* pValue, size_t nLength, bool fSecret = false);
  // A number, big-endian in the field's length; refused when it does not fit.
  void Number(const char* pszName, DWORD dwValue);
  void Bool(const char* pszName, BOOL fValue) { Number(pszName, fValue ? 1 : 0); }
  // The characters of a NUL-terminated text of at most nSize bytes.
  void Text(const char* pszName, const char* pszText, size_t nSize);
  // A value read from the card's stored replies; null: the record does not
  // hold it, which makes the frame unusable.
  void Value(const char* pszName, const _PARAMETER* pParam, DWORD dwReplyID);
  // Clears the secret fields in a copy of the data (nDataLength bytes).
  void HideSecrets(BYTE* pCopy, int nDataLength) const;

  // The length of a NUL-terminated text of at most nSize bytes.
  static size_t TextLength(const char* pszText, size_t nSize);

 private:
  const PARSE_INFO* Find(const char* pszName) const;
  const PARSE_INFO* Row(const char* pszName);
  void Fail(const char* pszName);

  static constexpr int kMaxSecrets = 4;

  const char* m_pszFunc;
  BYTE m_bCategory;
  WORD m_wCode;
  BYTE m_bData[LANX_MAX_DATA];
  int m_nArrayBytes;
  bool m_fFailed;
  const PARSE_INFO* m_pSecrets[kMaxSecrets];
  int m_nSecrets;
};

}  // namespace ZEVOSDK

#endif  // ZEVO_LANX_LANXSETUPDATA_H
