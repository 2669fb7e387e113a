// CProtocolType: the record of one transport protocol type.
//
// A protocol type is a single bit of a 32-bit mask (PROTOCOL_UDP, the
// direct USB connection PROTOCOL_USB, or a bit that a plug-in module brings
// along). Setting the type also sets the defaults that belong to it, from one
// table in ProtocolType.cpp:
//
//   bit  name       direct  max. concurrent list retrievals  priority
//   4    "UDP"      no      16                               2
//   8    "USB"      yes     1                                1
//   else "unknown"  no      1                                0
//
// The priority and the limit can be changed afterwards (SetPriority,
// SetMaxInstance); SetProtocolType starts again from the table. The record is
// a plain value: copyable, no ownership, no locking (one thread at a time).
#ifndef ZEVO_UTIL_PROTOCOLTYPE_H
#define ZEVO_UTIL_PROTOCOLTYPE_H

#include <zevo/ZevoExport.h>
#include <zevo/ZevoTypes.h>

namespace ZEVOSDK {

// UDP over IPv4.
constexpr DWORD PROTOCOL_UDP = 0x00000004;
// The direct USB connection to one device.
constexpr DWORD PROTOCOL_USB = 0x00000008;

class ZEVOUTIL_EXPORT CProtocolType {
 public:
  // An empty record: type 0 ("unknown", limit 1, priority 0, no probe-ex).
  CProtocolType();
  // A copy of *pSrc, or an empty record when pSrc is null.
  explicit CProtocolType(const CProtocolType* pSrc);
  CProtocolType(const CProtocolType& src);
  CProtocolType& operator=(const CProtocolType& src);
  virtual ~CProtocolType();

  DWORD GetProtocolType() const { return m_dwProtocolType; }
  // Sets the type and resets name, direct flag, limit and priority to the
  // table's values for it. The probe-ex flag is kept.
  void SetProtocolType(DWORD dwProtocolType);
  // Nonzero when dwProtocolType equals this record's type.
  BOOL Compare(DWORD dwProtocolType) const { return m_dwProtocolType == dwProtocolType; }

  // How many list retrievals may run at the same time over this protocol.
  int GetMaxInstance() const { return m_nMaxInstance; }
  void SetMaxInstance(int nMaxInstance) { m_nMaxInstance = nMaxInstance; }

  DWORD GetPriority() const { return m_dwPriority; }
  void SetPriority(DWORD dwPriority) { m_dwPriority = dwPriority; }

  // The protocol's name for logs ("UDP", "USB", "unknown"); a static text.
  const char* GetProtocolName() const;
  // Nonzero for a direct connection to one device (USB).
  BOOL IsDirect() const;

  // Nonzero when the protocol's module implements INetSubProbeEx.
  BOOL IsUseProbeEx() const { return m_fUseProbeEx; }
  void SetUseProbeEx(BOOL fUseProbeEx) { m_fUseProbeEx = fUseProbeEx ? TRUE : FALSE; }

 private:
  DWORD m_dwProtocolType;
  DWORD m_dwPriority;
  int m_nMaxInstance;
  BOOL m_fUseProbeEx;
};

}  // namespace ZEVOSDK

#endif  // ZEVO_UTIL_PROTOCOLTYPE_H
