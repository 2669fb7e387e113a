// CProbeInfo::BuildVersionInfo: the card's firmware version tree, built
// from the version tables that the SNMP list conversation stored in the
// record (snmp/ObjectTable.h, list set rows 2 to 14).
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <zevo/records/ProbeInfo.h>
#include <zevo/runtime/Trace.h>
#include <zevo/version/VersionInfoApplication.h>
#include <zevo/version/VersionInfoPackage.h>

namespace ZEVOSDK {

namespace {

// List-set rows of the host-resources device table.
constexpr DWORD kListDeviceIndex = 2;
constexpr DWORD kListDeviceType = 3;
// No such column in a table.
constexpr DWORD kNoColumn = 0xFFFFFFFF;

// The columns of one version table as list-set rows.
struct VERSION_TABLE_COLUMNS {
  const char* pszTrace;
  ZEVO_VERINFO_FROM eFrom;
  DWORD dwNumber, dwDescription, dwUpdateable, dwAttribute, dwPackageIndex, dwRelationalIndex;
};

const VERSION_TABLE_COLUMNS kVersionTables[2] = {
    {"CProbeInfo::BuildVersionInfo\t\tuse printer private mib %p\n", ZEVO_VERINFO_FROM_PRINTER, 4,
     5, 6, 7, 8, 9},
    {"CProbeInfo::BuildVersionInfo\t\tuse print server private mib %p\n",
     ZEVO_VERINFO_FROM_PRINTSERVER, 10, 11, kNoColumn, 12, 13, 14},
};

// Longest version text kept (number, description, index texts).
constexpr int kVersionTextSize = 256;
// Bytes of a device type the package compares, zero-padded.
constexpr int kDeviceTypeSize = 16;

// One row of the host-resources device table.
struct DEVICE_ROW {
  int nIndex;
  unsigned char bType[kDeviceTypeSize];
};

}  // namespace

BOOL CProbeInfo::BuildVersionInfo() {
  ZEVO_TRACE("CProbeInfo::BuildVersionInfo\t%p\n", static_cast<void*>(this));
  delete m_pVersionInfo;
  m_pVersionInfo = nullptr;
  try {
    for (int nPass = 0; nPass < 2; ++nPass) {
      if (!AddVersionRows(nPass)) return FALSE;
    }
  } catch (...) {
    // What was built stays; the rest of the rows are left out.
    ZEVO_TRACE("NEW\texception\n");
  }
  return TRUE;
}

BOOL CProbeInfo::AddVersionRows(int nPass) {
  const VERSION_TABLE_COLUMNS& table = kVersionTables[nPass];
  ZEVO_TRACE(table.pszTrace, static_cast<void*>(this));

  // The device table, read once for every package of the pass: rows while
  // the index column lasts and the row has a type.
  std::vector<DEVICE_ROW> devices;
  bool fIndexRanOut = false;
  for (int i = 0;; ++i) {
    _PARAMETER index = {};
    if (!GetSNMPReplyParamForListInfo(kListDeviceIndex, &index, i)) {
      fIndexRanOut = true;
      break;
    }
    _PARAMETER type = {};
    if (!GetSNMPReplyParamForListInfo(kListDeviceType, &type, i)) break;
    DEVICE_ROW row = {};
    row.nIndex = ParamToInt(&index);
    CopyOctet(row.bType, kDeviceTypeSize, &type);
    devices.push_back(row);
  }

  auto readText = [this](DWORD dwID, int nRow, std::string* pText) {
    _PARAMETER param = {};
    if (dwID == kNoColumn || !GetSNMPReplyParamForListInfo(dwID, &param, nRow)) return false;
    char szText[kVersionTextSize] = {};
    CopyString(szText, kVersionTextSize, &param);
    *pText = szText;
    return true;
  };
  auto readByte = [this](DWORD dwID, int nRow, unsigned char* pbValue) {
    _PARAMETER param = {};
    if (dwID == kNoColumn || !GetSNMPReplyParamForListInfo(dwID, &param, nRow) ||
        param.dwLength == 0 || param.pValue == nullptr) {
      return false;
    }
    *pbValue = param.pValue[0];
    return true;
  };

  for (int nRow = 0;; ++nRow) {
    std::string strNumber;
    std::string strDescription;
    if (!readText(table.dwNumber, nRow, &strNumber)) {
      ZEVO_TRACE("CProbeInfo::BuildVersionInfo\t\tno VersionNumber\n");
      return TRUE;
    }
    if (!readText(table.dwDescription, nRow, &strDescription)) {
      ZEVO_TRACE("CProbeInfo::BuildVersionInfo\t\tno VersionDescription\n");
      return TRUE;
    }
    unsigned char byUpdateable = 0;
    unsigned char byAttribute = 0;
    std::string strPackageIndex;
    std::string strRelationalIndex;
    const bool fUpdateable = readByte(table.dwUpdateable, nRow, &byUpdateable);
    if (!fUpdateable) ZEVO_TRACE("CProbeInfo::BuildVersionInfo\t\tno VersionUpdateable\n");
    const bool fAttribute = readByte(table.dwAttribute, nRow, &byAttribute);
    if (!fAttribute) ZEVO_TRACE("CProbeInfo::BuildVersionInfo\t\tno VersionAttribute\n");
    const bool fPackageIndex = readText(table.dwPackageIndex, nRow, &strPackageIndex);
    if (!fPackageIndex) {
      ZEVO_TRACE("CProbeInfo::BuildVersionInfo\t\tno VersionPackageComponentIndex\n");
    }
    const bool fRelationalIndex = readText(table.dwRelationalIndex, nRow, &strRelationalIndex);
    if (!fRelationalIndex) {
      ZEVO_TRACE("CProbeInfo::BuildVersionInfo\t\tno VersionRelationalIndex\n");
    }

    if (m_pVersionInfo == nullptr) {
      m_pVersionInfo = new (std::nothrow) CVersionInfoRoot(nullptr);
      if (m_pVersionInfo == nullptr) {
        ZEVO_TRACE("CProbeInfo::BuildVersionInfo\t\troot allocate error=%d %p\n", errno,
                   static_cast<void*>(this));
        return TRUE;
      }
    }

    std::unique_ptr<CVersionInfo> pComponent;
    if (fAttribute && (byAttribute & VERSION_ATTR_PACKAGE) != 0) {
      pComponent.reset(new CVersionInfoPackage(nullptr));
      for (DEVICE_ROW& device : devices) {
        pComponent->AddDeviceTypeInfo(device.nIndex, device.bType);
      }
      if (fIndexRanOut) ZEVO_TRACE("CProbeInfo::BuildVersionInfo\t\tno DeviceIndex\n");
    } else {
      pComponent.reset(new CVersionInfoApplication(nullptr));
    }
    pComponent->SetFrom(table.eFrom);
    pComponent->SetIndex(nRow + 1);
    pComponent->SetNumber(strNumber.c_str());
    pComponent->SetDescription(strDescription.c_str());
    if (fUpdateable) pComponent->SetUpdateable(byUpdateable, TRUE);
    if (fAttribute) pComponent->SetVersionAttribute(byAttribute, TRUE);
    if (fPackageIndex) {
      pComponent->SetVersionPackageComponentIndex(strPackageIndex.c_str(), TRUE);
      if (!pComponent->CheckPackageComponentIndex()) return FALSE;
    }
    if (fRelationalIndex) pComponent->SetVersionRelationalIndex(strRelationalIndex.c_str(), TRUE);
    m_pVersionInfo->AddComponent(pComponent.get());
  }
}

}  // namespace ZEVOSDK
