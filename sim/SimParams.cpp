/*
 * Copies the library's parameter table into a list of rows and answers lookups on it by category,
 * code and direction. The first lookup builds the list together with an index of row pointers
 * grouped by request key, and later ones only read them. RowsOf selects one group, which Find and
 * FixedLength then scan. RequestName and ParseRequestName convert between a request and its text
 * without touching the table.
 */
#include "sim/SimParams.h"

#include <cstdio>
#include <map>

#include <zevo/lanx/ParamTable.h>
#include "sim/SimValue.h"

namespace ZEVOSDK {

namespace {

std::vector<SIM_FIELD_ROW> LoadRows() {
  std::vector<SIM_FIELD_ROW> rows;
  for (const PARSE_INFO& r : g_LANXParseInfo) {
    if (r.dwParamID == LANX_PARAM_END) break;
    SIM_FIELD_ROW row;
    row.dwParamID = r.dwParamID;
    row.strName = r.szName;
    row.fReply = r.bReply != 0;
    row.dwKind = r.dwType;
    row.bCategory = r.bCategory;
    row.wCode = r.wCode;
    row.dwOffset = r.dwOffset;
    row.dwLength = r.dwLength;
    row.dwCount = r.dwCount;
    rows.push_back(row);
  }
  return rows;
}

// Rows grouped by request key and direction, built once with the list.
struct INDEX {
  std::vector<SIM_FIELD_ROW> rows;
  std::map<DWORD, std::vector<const SIM_FIELD_ROW*>> byRequest[2];  // [fReply]
};

const INDEX& Index() {
  static const INDEX* pIndex = [] {
    // Never freed, so the row pointers handed out stay valid until the process ends.
    INDEX* p = new INDEX;
    p->rows = LoadRows();
    // Pointers are taken only once rows is complete, because a later push_back could move the
    // elements.
    for (const SIM_FIELD_ROW& r : p->rows)
      p->byRequest[r.fReply ? 1 : 0][SimRequestKey(r.bCategory, r.wCode)].push_back(&r);
    return p;
  }();
  return *pIndex;
}

}  // namespace

const std::vector<SIM_FIELD_ROW>& CSimParams::Rows() { return Index().rows; }

std::vector<const SIM_FIELD_ROW*> CSimParams::RowsOf(BYTE bCategory, WORD wCode, bool fReply) {
  const auto& m = Index().byRequest[fReply ? 1 : 0];
  auto it = m.find(SimRequestKey(bCategory, wCode));
  return it == m.end() ? std::vector<const SIM_FIELD_ROW*>() : it->second;
}

const SIM_FIELD_ROW* CSimParams::Find(BYTE bCategory, WORD wCode, bool fReply,
                                      const std::string& name) {
  for (const SIM_FIELD_ROW* r : RowsOf(bCategory, wCode, fReply))
    if (r->strName == name) return r;
  return nullptr;
}

size_t CSimParams::FixedLength(BYTE bCategory, WORD wCode, bool fReply) {
  size_t n = 0;
  for (const SIM_FIELD_ROW* r : RowsOf(bCategory, wCode, fReply)) {
    // An array counts only up to its offset: a 2-byte single field at offset 4 and an array at
    // offset 6 give 6.
    size_t end = r->dwOffset + (r->IsArray() ? 0 : r->dwLength);
    if (end > n) n = end;
  }
  return n;
}

std::vector<DWORD> CSimParams::Requests(bool fReply) {
  std::vector<DWORD> keys;
  for (const auto& kv : Index().byRequest[fReply ? 1 : 0]) keys.push_back(kv.first);
  return keys;
}

std::string CSimParams::RequestName(BYTE bCategory, WORD wCode) {
  char sz[16];
  std::snprintf(sz, sizeof sz, "%02X-%04X", bCategory, wCode);
  return sz;
}

// Leaves *pdwKey untouched when it returns false.
bool CSimParams::ParseRequestName(const std::string& text, DWORD* pdwKey) {
  if (text.size() != 7 || text[2] != '-') return false;
  DWORD v = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i == 2) continue;
    int d = CSimValue::HexDigit(text[i]);
    if (d < 0) return false;
    // The six digits land in the layout of SimRequestKey: "01-0203" becomes 0x010203.
    v = v << 4 | (DWORD)d;
  }
  *pdwKey = v;
  return true;
}

}  // namespace ZEVOSDK
