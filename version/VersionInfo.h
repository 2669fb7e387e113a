// CVersionInfo: one firmware component of a card, the base of the version
// tree's classes.
//
// A card and its printer report the versions of their firmware parts in two
// version tables of their private MIBs (the printer's and the print
// server's). Each row is one component: a version number, a description, an
// attribute byte of flags, and index texts that tie applications to the
// packages that contain them. The tree made of those rows has a root
// (CVersionInfoRoot), packages (CVersionInfoPackage) and applications
// (CVersionInfoApplication); CProbeInfo::BuildVersionInfo builds it and
// CVersionInfoRoot::SetupAll chooses what is shown and which component is
// the main firmware.
//
// Ownership: every object owns what its owning lists hold and frees it when
// destroyed; a tree is freed by deleting its root. Enumerations hand out
// pointers to the tree's own objects, valid while the tree lives; the
// caller frees nothing. Copies are made only by the replica constructors.
//
// No lock: a tree is used by one thread at a time (the interface list
// guards the trees it keeps with its entries' locks).
#ifndef ZEVO_VERSION_VERSIONINFO_H
#define ZEVO_VERSION_VERSIONINFO_H

#include <string>
#include <vector>

#include <zevo/ZevoExport.h>
#include <zevo/ZevoTypes.h>

namespace ZEVOSDK {

// What GetType answers. No class answers 1; a package refuses a component
// of type 1 as it refuses a package.
enum ZEVO_VTYPE {
  ZEVO_VTYPE_ROOT = 0,  // the base class and the root
  ZEVO_VTYPE_PACKAGE = 2,
  ZEVO_VTYPE_APPLICATION = 3,
};

// The table a component came from.
enum ZEVO_VERINFO_FROM {
  ZEVO_VERINFO_FROM_NONE = 0,  // unknown; in enumerations: any source
  ZEVO_VERINFO_FROM_PRINTER = 1,
  ZEVO_VERINFO_FROM_PRINTSERVER = 2,
};

// Attribute bits of a version row.
constexpr unsigned char VERSION_ATTR_SW_UPDATE = 0x80;
constexpr unsigned char VERSION_ATTR_MAIN_VERSION = 0x40;
constexpr unsigned char VERSION_ATTR_PACKAGE = 0x10;
constexpr unsigned char VERSION_ATTR_DELETE = 0x08;
constexpr unsigned char VERSION_ATTR_INDEPENDENT = 0x04;
constexpr unsigned char VERSION_ATTR_PACKAGE_VISIBLE = 0x02;
constexpr unsigned char VERSION_ATTR_VISIBLE = 0x01;

class CVersionInfo;
// Lists of components (owning or not, as each member says).
using CVersionInfoList = std::vector<CVersionInfo*>;

class ZEVOAPI_EXPORT CVersionInfo {
 public:
  // An empty component with null (or the object itself); otherwise a copy
  // of every field of *pSrc.
  explicit CVersionInfo(CVersionInfo* pSrc = nullptr);
  virtual ~CVersionInfo();
  CVersionInfo(const CVersionInfo&) = delete;
  CVersionInfo& operator=(const CVersionInfo&) = delete;

  virtual ZEVO_VTYPE GetType() { return ZEVO_VTYPE_ROOT; }
  // Takes a copy of pComponent into the tree (package and root); the
  // argument stays the caller's. The base and an application refuse.
  virtual BOOL AddComponent(CVersionInfo* pComponent);
  // Records which table device nDeviceIndex of the host-resources device
  // table stands for (package). pDeviceType: the content octets of the
  // device's type identifier in a zero-padded buffer of at least 10 bytes.
  // The base refuses; application and root accept and do nothing.
  virtual BOOL AddDeviceTypeInfo(int nDeviceIndex, unsigned char* pDeviceType);
  // The components from eFrom (any with ZEVO_VERINFO_FROM_NONE); bExpand
  // nonzero goes into the packages. The base answers an empty list.
  virtual CVersionInfoList EnumComponent(ZEVO_VERINFO_FROM eFrom, int bExpand);
  // The same, kept in the object's reference list; the pointer stays valid
  // until the next call or the object's end. Null from the base, which has
  // no list.
  virtual CVersionInfoList* EnumComponentRef(ZEVO_VERINFO_FROM eFrom, int bExpand);
  // Writes the fields to the trace.
  virtual void Dump();

  // The pieces of strText between occurrences of strDelimiter, in order,
  // empty pieces included (one piece without a delimiter; one empty piece
  // for an empty text). An empty delimiter gives the whole text.
  static std::vector<std::string> ParseIndex(std::string strText, std::string strDelimiter);

  // Syntax of the package component index: items separated by ","; an
  // item is N, or two references joined by ":", each N or D.N. FALSE
  // (traced) when there is no index or an item has another form.
  BOOL CheckPackageComponentIndex();

  // Attribute tests; FALSE when the attribute is not known.
  BOOL IsSWUpdate() const { return HasAttributeBits(VERSION_ATTR_SW_UPDATE); }
  BOOL IsMainVersion() const { return HasAttributeBits(VERSION_ATTR_MAIN_VERSION); }
  BOOL IsPackageVersion() const { return HasAttributeBits(VERSION_ATTR_PACKAGE); }
  BOOL IsDelete() const { return HasAttributeBits(VERSION_ATTR_DELETE); }
  BOOL IsIndependent() const { return HasAttributeBits(VERSION_ATTR_INDEPENDENT); }
  BOOL IsPackageVisible() const { return HasAttributeBits(VERSION_ATTR_PACKAGE_VISIBLE); }
  BOOL IsVisible() const { return HasAttributeBits(VERSION_ATTR_VISIBLE); }
  BOOL IsFWUpdateAuth() const {
    return HasAttributeBits(VERSION_ATTR_SW_UPDATE | VERSION_ATTR_INDEPENDENT);
  }

  ZEVO_VERINFO_FROM GetFrom() const { return m_From; }
  void SetFrom(ZEVO_VERINFO_FROM eFrom) { m_From = eFrom; }
  BOOL IsNewVersionTbl() const { return m_bNewVersionTbl; }
  void SetNewVersionTbl(int bNew) { m_bNewVersionTbl = bNew; }
  BOOL IsVersionVisible() const { return m_bVersionVisible; }
  void SetVersionVisible(int bVisible) { m_bVersionVisible = bVisible; }
  BOOL IsMainFirm() const { return m_bMainFirm; }
  void SetMainFirm(int bMainFirm) { m_bMainFirm = bMainFirm; }
  BOOL IsPackMIBChainApp() const { return m_bPackMIBChainApp; }
  void SetPackMIBChainAppFlag(int bLinked) { m_bPackMIBChainApp = bLinked; }
  ZEVO_VERINFO_FROM GetFromPackMIBChainApp() const { return m_FromPackMIBChainApp; }
  void SetFromPackMIBChainApp(ZEVO_VERINFO_FROM eFrom) { m_FromPackMIBChainApp = eFrom; }
  int GetPackMIBChainAppIndex() const { return m_nPackMIBChainAppIndex; }
  void SetPackMIBChainAppIndex(int nIndex) { m_nPackMIBChainAppIndex = nIndex; }
  int GetIndex() const { return m_nIndex; }
  void SetIndex(int nIndex) { m_nIndex = nIndex; }
  const char* GetNumber() const { return m_strNumber.c_str(); }
  void SetNumber(const char* pszNumber) { m_strNumber = pszNumber != nullptr ? pszNumber : ""; }
  const char* GetDescription() const { return m_strDescription.c_str(); }
  void SetDescription(const char* pszDescription) {
    m_strDescription = pszDescription != nullptr ? pszDescription : "";
  }

  // Optional values: FALSE (traced) when the row did not have them.
  BOOL GetUpdateable(int& nValue);
  BOOL GetVersionAttribute(unsigned char& byValue);
  BOOL GetVersionPackageComponentIndex(std::string& strValue);
  BOOL GetVersionRelationalIndex(std::string& strValue);
  void SetUpdateable(int nValue, int bGot);
  void SetVersionAttribute(unsigned char byValue, int bGot);
  void SetVersionPackageComponentIndex(const char* pszValue, int bGot);
  void SetVersionRelationalIndex(const char* pszValue, int bGot);

  // A decimal number at the start of pszText (after an optional sign), 0
  // when there is none; values beyond the range of int are clamped.
  static int IndexNumber(const std::string& strText);

  // Whether the two texts are equal without regard to the case of ASCII
  // letters.
  static BOOL EqualsNoCase(const std::string& strA, const std::string& strB);

  // Copies every field of src (not the lists of the subclasses).
  void CopyFields(const CVersionInfo& src);

 protected:
  // Writes the fields to the trace, each line starting with pszClass.
  void DumpFields(const char* pszClass);

  ZEVO_VERINFO_FROM m_From;
  BOOL m_bNewVersionTbl;
  BOOL m_bVersionVisible;
  BOOL m_bMainFirm;
  BOOL m_bPackMIBChainApp;
  ZEVO_VERINFO_FROM m_FromPackMIBChainApp;
  int m_nPackMIBChainAppIndex;
  int m_nIndex;
  std::string m_strNumber;
  std::string m_strDescription;
  BOOL m_bGotUpdateable;
  int m_nUpdateable;
  BOOL m_bGotAttribute;
  unsigned char m_byAttribute;
  BOOL m_bGotPackageComponentIndex;
  std::string m_strPackageComponentIndex;
  BOOL m_bGotRelationalIndex;
  std::string m_strRelationalIndex;

 private:
  BOOL HasAttributeBits(unsigned char byBits) const {
    return m_bGotAttribute && (m_byAttribute & byBits) == byBits ? TRUE : FALSE;
  }
};

}  // namespace ZEVOSDK

#endif  // ZEVO_VERSION_VERSIONINFO_H
