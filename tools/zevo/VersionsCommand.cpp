/*
 * Finds one card, lets the library build its tree of firmware versions and writes that tree as
 * nested JSON or indented text. Run drives the steps: name, card request, interface list, tree,
 * output. Both forms walk the tree recursively with a parent ahead of its components, and pass the
 * card's texts through CTextSafe in the form that suits the output. A card without a tree ends
 * with status 1 before anything is printed to the output stream.
 */
#include "VersionsCommand.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <new>

#include <zevo/records/NIFList.h>
#include <zevo/records/ProbeInfo.h>
#include <zevo/version/VersionInfoPackage.h>
#include <zevo/version/VersionInfoRoot.h>
#include "CardRequest.h"
#include "TextSafe.h"

namespace zevotool {

namespace {

const char* const kCommand = "zevo versions";

const char* FromName(ZEVOSDK::ZEVO_VERINFO_FROM eFrom) {
  switch (eFrom) {
    case ZEVOSDK::ZEVO_VERINFO_FROM_PRINTER:
      return "printer";
    case ZEVOSDK::ZEVO_VERINFO_FROM_PRINTSERVER:
      return "printserver";
    default:
      return "unknown";
  }
}

const char* TypeName(ZEVOSDK::CVersionInfo* p) {
  // Everything that is not a package is named an application.
  return p->GetType() == ZEVOSDK::ZEVO_VTYPE_PACKAGE ? "package" : "application";
}

// The components a package holds (none for an application).
const ZEVOSDK::CVersionInfoList& Children(ZEVOSDK::CVersionInfo* p) {
  // Static because a reference to it is returned; it stands in for the components of an entry that
  // is not a package, where the cast below gives null.
  static const ZEVOSDK::CVersionInfoList kNone;
  ZEVOSDK::CVersionInfoPackage* pPackage = dynamic_cast<ZEVOSDK::CVersionInfoPackage*>(p);
  return pPackage != nullptr ? pPackage->GetComponents() : kNone;
}

}  // namespace

CVersionsCommand::CVersionsCommand(const CToolOptions& options) : m_Options(options) {}

void CVersionsCommand::AddTo(CLI::App* pApp) {
  pApp->add_option("CARD", m_strCard, "the card: MAC address, IP address or interface name")
      ->required();
}

nlohmann::ordered_json CVersionsCommand::ComponentJson(ZEVOSDK::CVersionInfo* p) {
  nlohmann::ordered_json j;
  j["type"] = TypeName(p);
  j["from"] = FromName(p->GetFrom());
  j["index"] = p->GetIndex();
  j["number"] = CTextSafe::ToUtf8(p->GetNumber());
  j["description"] = CTextSafe::ToUtf8(p->GetDescription());
  // Comparing with 0 yields a bool, so JSON shows true or false and not a number.
  j["visible"] = p->IsVersionVisible() != 0;
  j["main_firmware"] = p->IsMainFirm() != 0;
  // Created as an array so that an entry without components prints [] and not null.
  nlohmann::ordered_json children = nlohmann::ordered_json::array();
  for (ZEVOSDK::CVersionInfo* pChild : Children(p)) children.push_back(ComponentJson(pChild));
  j["components"] = children;
  return j;
}

// A null root gives an object with an empty "components" array, so readers find the key either
// way.
nlohmann::ordered_json CVersionsCommand::ToJson(ZEVOSDK::CVersionInfoRoot* pRoot) {
  nlohmann::ordered_json components = nlohmann::ordered_json::array();
  if (pRoot != nullptr) {
    for (ZEVOSDK::CVersionInfo* p : pRoot->GetComponents()) components.push_back(ComponentJson(p));
  }
  nlohmann::ordered_json j;
  j["components"] = components;
  return j;
}

void CVersionsCommand::PrintComponent(ZEVOSDK::CVersionInfo* p, int nDepth, std::ostream& out) {
  // Two spaces per level: at depth 1, application 3 of the printer with number 1.02 and
  // description Boot prints as "  printer application 3: 1.02  Boot".
  out << std::string(static_cast<size_t>(nDepth) * 2, ' ') << FromName(p->GetFrom()) << " "
      << TypeName(p) << " " << p->GetIndex() << ": " << CTextSafe::ToTerminal(p->GetNumber())
      << "  " << CTextSafe::ToTerminal(p->GetDescription());
  if (!p->IsVersionVisible()) out << "  (hidden)";
  if (p->IsMainFirm()) out << "  * main firmware";
  out << "\n";
  for (ZEVOSDK::CVersionInfo* pChild : Children(p)) PrintComponent(pChild, nDepth + 1, out);
}

void CVersionsCommand::PrintText(ZEVOSDK::CVersionInfoRoot* pRoot, std::ostream& out) {
  if (pRoot == nullptr) return;
  for (ZEVOSDK::CVersionInfo* p : pRoot->GetComponents()) PrintComponent(p, 0, out);
}

int CVersionsCommand::Run(std::ostream& out, std::ostream& err) {
  CCardRequest request(m_Options, kCommand);
  // A name that cannot be parsed is a usage error, 2, found before the request is opened; a
  // non-zero status from Open is passed on unchanged.
  if (!request.ParseName(m_strCard, err)) return 2;
  const int nStatus = request.Open(err);
  if (nStatus != 0) return nStatus;

  // The interface list builds the tree of the record it keeps; it keeps a
  // copy of the card the request found.
  ZEVOSDK::CNIFList list;
  // The list is also checked for being empty because list[0] is read next.
  if (!list.AddNIF(new ZEVOSDK::CProbeInfo(request.Card()), 0, 0) || list.empty()) {
    throw std::bad_alloc();
  }
  // The tree goes back through the library's own disposer, not delete. Declared after the list, it
  // is released before the list and the record that built it.
  std::unique_ptr<ZEVOSDK::CVersionInfoRoot, void (*)(ZEVOSDK::CVersionInfoRoot*)> pTree(
      list[0]->GetReplicaVersionInfo(), ZEVOSDK::CNIF::DisposeReplicaVersionInfo);
  if (pTree == nullptr) {
    err << kCommand << ": " << m_strCard
        << " reports no firmware versions (no SNMP version tables read)\n";
    return 1;
  }
  if (m_Options.IsJson()) {
    // The replace handler substitutes bytes that are not valid UTF-8, where the default handler
    // would throw in the middle of the command.
    out << ToJson(pTree.get()).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
        << "\n";
  } else {
    PrintText(pTree.get(), out);
  }
  return 0;
}

}  // namespace zevotool
