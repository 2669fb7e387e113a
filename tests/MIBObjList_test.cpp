/*
 * Tests a list of heap-allocated SNMP objects, looked up by row number and table index. Objects
 * are handed to the list on Append and are not deleted by the tests themselves. GetParam combines
 * a listed object with its row in g_SNMPDetailObjectInfo, which supplies the kind of the value.
 */
#include <zevo/snmp/MIBObjList.h>

#include <gtest/gtest.h>

#include <cstring>

#include <zevo/snmp/ObjectTable.h>

using namespace ZEVOSDK;

namespace {

// The length comes from strlen and the terminator is not copied, so a value with a zero byte
// inside cannot be built here. The text must fit into bValue, as nothing checks it.
_MIB_OBJECT* Object(DWORD dwID, DWORD dwIndex, const char* pszValue) {
  _MIB_OBJECT* p = new _MIB_OBJECT();
  p->dwObjectID = dwID;
  p->dwTableIndex = dwIndex;
  p->dwValueLength = static_cast<DWORD>(std::strlen(pszValue));
  std::memcpy(p->bValue, pszValue, p->dwValueLength);
  return p;
}

TEST(MIBObjList, FindsByRowAndTableIndex) {
  CMIBObjList list;
  _MIB_OBJECT* pFirst = Object(2, 0, "first");
  _MIB_OBJECT* pSecond = Object(2, 1, "second");
  _MIB_OBJECT* pRepeat = Object(2, 1, "repeat");
  ASSERT_TRUE(list.Append(pFirst));
  ASSERT_TRUE(list.Append(pSecond));
  ASSERT_TRUE(list.Append(pRepeat));
  EXPECT_FALSE(list.Append(nullptr));
  EXPECT_EQ(pFirst, list.Find(2, 0));
  EXPECT_EQ(pSecond, list.Find(2, 1));  // the first of two
  EXPECT_EQ(nullptr, list.Find(2, 2));
  EXPECT_EQ(nullptr, list.Find(3, 0));
  EXPECT_EQ(nullptr, list.Find(2, -1));
  // pFirst, pSecond and pRepeat must not be used after this call.
  list.DeleteAllItems();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(nullptr, list.Find(2, 0));
}

TEST(MIBObjList, ParameterKindFollowsTheRowNotTheObject) {
  CMIBObjList list;
  list.Append(Object(SNMP_DETAIL_TRAP_IP_ENABLE, 0, "\x01"));
  list.Append(Object(SNMP_DETAIL_SYS_LOCATION, 0, "Room 4"));
  const struct {
    DWORD dwRow;
    int nIndex;
    BOOL fFound;
    DWORD dwKind;
    const char* pszValue;
  } cases[] = {
      {SNMP_DETAIL_TRAP_IP_ENABLE, 0, TRUE, PARAM_INTEGER, "\x01"},
      {SNMP_DETAIL_SYS_LOCATION, 0, TRUE, PARAM_OCTET, "Room 4"},
      {SNMP_DETAIL_SYS_LOCATION, 1, FALSE, 0, ""},
      {SNMP_DETAIL_SYS_OBJECT_ID, 0, FALSE, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dwRow);
    _PARAMETER param = {};
    // The found cases differ in kind although both objects were built the same way. An index
    // without an object, or a row that has none, gives FALSE.
    EXPECT_EQ(c.fFound, list.GetParam(&g_SNMPDetailObjectInfo[c.dwRow], &param, c.nIndex));
    if (!c.fFound) continue;
    EXPECT_EQ(c.dwKind, param.dwType);
    ASSERT_EQ(std::strlen(c.pszValue), param.dwLength);
    EXPECT_EQ(0, std::memcmp(c.pszValue, param.pValue, param.dwLength));
    // As a view, param is valid only while the object stays in the list.
    EXPECT_EQ(list.Find(c.dwRow, c.nIndex)->bValue, param.pValue);  // a view, no copy
  }
  _PARAMETER param = {};
  EXPECT_FALSE(list.GetParam(nullptr, &param, 0));
  EXPECT_FALSE(list.GetParam(&g_SNMPDetailObjectInfo[SNMP_DETAIL_SYS_LOCATION], nullptr, 0));
}

TEST(MIBObjList, CopiesAreObjectsOfTheirOwn) {
  CMIBObjList src;
  src.Append(Object(0, 0, "a"));
  src.Append(Object(4, 3, "b"));
  src[1]->bSetMark = TRUE;
  CMIBObjList copy;
  copy.AppendCopies(src);
  ASSERT_EQ(2u, copy.size());
  for (size_t i = 0; i < 2; i++) {
    EXPECT_NE(src[i], copy[i]);
    // Compares the whole structure, so bSetMark and the bytes after the value must be copied as
    // well.
    EXPECT_EQ(0, std::memcmp(src[i], copy[i], sizeof(_MIB_OBJECT)));
  }
  src.DeleteAllItems();
  // Reading the copy after the source list was emptied shows that the two share no object.
  EXPECT_EQ('b', copy.Find(4, 3)->bValue[0]);
}

}  // namespace
