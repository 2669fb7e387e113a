// Tests' short text of a version tree, so that a whole tree is one
// comparison: each component as its source (p printer, s print server),
// its kind (P package, A application) and its index, then v when it is
// visible, m when it is the main firmware, L<from>.<index> when it is
// linked to a component of the other table; a package's components follow
// in braces. Components are separated by spaces.
//
//   "pP1vm{pA2v pA3v} pA4v sA7L1.5"
#ifndef ZEVO_TESTS_VERSIONTREETEXT_H
#define ZEVO_TESTS_VERSIONTREETEXT_H

#include <string>

#include <zevo/version/VersionInfoPackage.h>
#include <zevo/version/VersionInfoRoot.h>

namespace zevotest {

inline std::string VersionText(ZEVOSDK::CVersionInfo* p) {
  using namespace ZEVOSDK;
  std::string s;
  s += p->GetFrom() == ZEVO_VERINFO_FROM_PRINTER       ? "p"
       : p->GetFrom() == ZEVO_VERINFO_FROM_PRINTSERVER ? "s"
                                                       : "?";
  s += p->GetType() == ZEVO_VTYPE_PACKAGE ? "P" : "A";
  s += std::to_string(p->GetIndex());
  if (p->IsVersionVisible()) s += "v";
  if (p->IsMainFirm()) s += "m";
  if (p->IsPackMIBChainApp()) {
    s += "L" + std::to_string(static_cast<int>(p->GetFromPackMIBChainApp())) + "." +
         std::to_string(p->GetPackMIBChainAppIndex());
  }
  if (CVersionInfoPackage* pPackage = dynamic_cast<CVersionInfoPackage*>(p)) {
    s += "{";
    const char* pszSep = "";
    for (CVersionInfo* pChild : pPackage->GetComponents()) {
      s += pszSep + VersionText(pChild);
      pszSep = " ";
    }
    s += "}";
  }
  return s;
}

inline std::string TreeText(ZEVOSDK::CVersionInfoRoot* pRoot) {
  if (pRoot == nullptr) return "(none)";
  std::string s;
  const char* pszSep = "";
  for (ZEVOSDK::CVersionInfo* p : pRoot->GetComponents()) {
    s += pszSep + VersionText(p);
    pszSep = " ";
  }
  return s;
}

}  // namespace zevotest

#endif  // ZEVO_TESTS_VERSIONTREETEXT_H
