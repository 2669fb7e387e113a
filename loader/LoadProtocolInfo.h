// CLoadProtocolInfo: one row of a loader's table (CLoadInformation): a
// protocol type (the CProtocolType part, with its use-probe-ex flag), whether
// its module is a file loaded at run time (dynamic) or a factory registered
// in-process, the module's name, and the instance recorded for the type.
//
// A plain value: copyable, owns nothing (the instance belongs to the loader
// that created it), no locking.
#ifndef ZEVO_LOADER_LOADPROTOCOLINFO_H
#define ZEVO_LOADER_LOADPROTOCOLINFO_H

#include <zevo/ZevoExport.h>
#include <zevo/ZevoTypes.h>
#include <zevo/util/ProtocolType.h>
#include <zevo/util/ZEVOOption.h>

namespace ZEVOSDK {

class DYLO_EXPORT CLoadProtocolInfo : public CProtocolType {
 public:
  // An empty row: type 0, not dynamic, no name, no instance.
  CLoadProtocolInfo();
  // A copy of *pSrc (instance included), or an empty row for null.
  explicit CLoadProtocolInfo(const CLoadProtocolInfo* pSrc);
  CLoadProtocolInfo(const CLoadProtocolInfo& src);
  CLoadProtocolInfo& operator=(const CLoadProtocolInfo& src);
  ~CLoadProtocolInfo() override;

  // A row from a plug-in table entry of the options (fDynamic, szLibName,
  // dwProtocolType, fUseProbeEx); FALSE for null or an unterminated name.
  BOOL SetFromLoadInfo(const _OPTION_LOADINFO* pInfo);

  BOOL IsDynamic() const { return m_fDynamic; }
  void SetDynamic(BOOL fDynamic) { m_fDynamic = fDynamic ? TRUE : FALSE; }

  // The module name, never null ("" when none).
  const char* GetProtocolLibName() const { return m_szLibName; }
  // Sets the name (null clears it). FALSE, name unchanged, when it does not
  // fit ZEVO_LIBNAME_SIZE - 1 characters.
  BOOL SetProtocolLibName(const char* pszLibName);

  // The instance recorded for the type (an INetSub*, or an INetSubProbeEx*
  // when IsUseProbeEx), or null. Not owned.
  void* GetInstance() const { return m_pInstance; }
  void SetInstance(void* pInstance) { m_pInstance = pInstance; }

 private:
  BOOL m_fDynamic;
  char m_szLibName[ZEVO_LIBNAME_SIZE];
  void* m_pInstance;
};

}  // namespace ZEVOSDK

#endif  // ZEVO_LOADER_LOADPROTOCOLINFO_H
