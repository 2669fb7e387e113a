#include <zevo/snmp/FieldPack.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TestBytes.h"

using namespace ZEVOSDK;
using zevotest::Bytes;
using zevotest::Hex;
using zevotest::ToHex;

namespace {

std::unique_ptr<FieldPack> Decoded(const Bytes& in, int* pResult) {
  std::unique_ptr<FieldPack> p(new FieldPack());
  p->SetFieldArray(in.data(), static_cast<int>(in.size()));
  *pResult = p->ArrayToList();
  return p;
}

std::string ValueHex(const FieldPack& p) {
  return ToHex(p.GetFieldValue(), static_cast<size_t>(p.GetFieldValueLen()));
}

std::string ArrayHex(const FieldPack& p) {
  return ToHex(p.GetFieldArray(), static_cast<size_t>(p.GetFieldArrayLen()));
}

int Encode(FieldPack* p) {
  if (p->GetAllFieldLength() < 0) return -1;
  return p->ListToArray();
}

// n SEQUENCEs nested in each other around a NULL.
Bytes Nested(int n) {
  Bytes b = Hex("05 00");
  for (int i = 0; i < n; i++) b = zevotest::Tlv(0x30, b);
  return b;
}

TEST(ASN1LengthTest, EncodesMinimalDefiniteForms) {
  struct Case {
    int nValue;
    int nResult;
    const char* pszOctets;
  } cases[] = {
      {0, 1, "00"},
      {127, 1, "7F"},
      {128, 1, "81 80"},
      {200, 1, "81 C8"},
      {255, 1, "81 FF"},
      {256, 1, "82 01 00"},
      {300, 1, "82 01 2C"},
      {65536, 1, "83 01 00 00"},
      {0x7FFFFFFF, 1, "84 7F FF FF FF"},
      {-1, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nValue);
    ASN1Length length;
    EXPECT_EQ(c.nResult, length.SetValue(c.nValue));
    EXPECT_EQ(c.pszOctets, ToHex(length.GetBytes(), static_cast<size_t>(length.GetSize())));
    EXPECT_EQ(c.nResult ? c.nValue : 0, length.GetValue());
    ASN1Length copy(length);
    EXPECT_EQ(length.GetValue(), copy.GetValue());
    EXPECT_EQ(length.GetSize(), copy.GetSize());
  }
}

TEST(ASN1LengthTest, DecodesWithinTheAvailableOctets) {
  struct Case {
    const char* pszIn;
    int nResult;
    int nValue;
    int nSize;
  } cases[] = {
      {"00", 1, 0, 1},
      {"7F", 1, 127, 1},
      {"81 80", 1, 128, 2},
      {"81 05", 1, 5, 2},  // non-minimal, accepted
      {"84 00 00 01 00", 1, 256, 5},
      {"84 7F FF FF FF", 1, 0x7FFFFFFF, 5},
      {"80", 0, 0, 0},                 // indefinite form
      {"85 00 00 00 01 00", 0, 0, 0},  // more than four length octets
      {"84 80 00 00 00", 0, 0, 0},     // 2^31
      {"82 01", 0, 0, 0},              // length octets cut off
      {"", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszIn);
    Bytes in = Hex(c.pszIn);
    ASN1Length length(7);
    EXPECT_EQ(c.nResult, length.ReadArray(in.data(), static_cast<int>(in.size())));
    EXPECT_EQ(c.nValue, length.GetValue());
    EXPECT_EQ(c.nSize, length.GetSize());
  }
}

TEST(FieldPackTest, DecodesElementsAndRefusesMalformedOnes) {
  struct Case {
    const char* pszIn;
    int nResult;
    BYTE bType;
    size_t nChildren;
    const char* pszValue;
  } cases[] = {
      {"05 00", 2, 0x05, 0, ""},
      {"02 01 05", 3, 0x02, 0, "05"},
      {"02 01 05 FF FF", 3, 0x02, 0, "05"},  // octets after the element are not its own
      {"43 02 01 00", 4, 0x43, 0, "01 00"},  // TimeTicks: decode-only, accepted
      {"04 81 02 41 42", 5, 0x04, 0, "41 42"},
      {"30 00", 2, 0x30, 0, ""},
      {"30 03 02 01 05", 5, 0x30, 1, ""},
      {"A2 04 05 00 05 00", 6, 0xA2, 2, ""},
      {"30", 0, 0x00, 0, ""},                  // too short to hold an element
      {"", 0, 0x00, 0, ""},                    //
      {"04 05 41 42", -1, 0x00, 0, ""},        // content runs past the end
      {"30 80 05 00 00 00", -1, 0x00, 0, ""},  // indefinite length
      {"30 84 80 00 00 00", -1, 0x00, 0, ""},  // 2^31
      {"30 85 00 00 00 00 02", -1, 0x00, 0, ""},
      {"02 82 01", -1, 0x00, 0, ""},                 // length octets cut off
      {"30 05 02 04 00 00", -1, 0x00, 0, ""},        // sequence claims more than was received
      {"30 05 02 04 00 00 00", -1, 0x30, 1, ""},     // child claims more than its parent holds
      {"30 01 02", -1, 0x30, 1, ""},                 // child without length octet
      {"30 03 02 82 00", -1, 0x30, 1, ""},           // child length octets cut off
      {"30 04 02 80 00 00", -1, 0x30, 1, ""},        // child with indefinite length
      {"30 06 30 04 02 05 00 00", -1, 0x30, 1, ""},  // grandchild too long
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszIn);
    int nResult = 0;
    std::unique_ptr<FieldPack> p = Decoded(Hex(c.pszIn), &nResult);
    EXPECT_EQ(c.nResult, nResult);
    if (nResult > 0) {
      EXPECT_EQ(c.bType, p->GetFieldType());
      EXPECT_EQ(c.nChildren, p->size());
      EXPECT_EQ(c.pszValue, ValueHex(*p));
    }
  }
}

TEST(FieldPackTest, DecodedSequenceHoldsItsChildren) {
  int nResult = 0;
  std::unique_ptr<FieldPack> p = Decoded(Hex("30 08 02 01 05 30 03 04 01 41"), &nResult);
  ASSERT_EQ(10, nResult);
  ASSERT_EQ(2u, p->size());
  EXPECT_EQ(8, p->GetFieldLength().GetValue());
  const FieldPack* pInt = (*p)[0];
  EXPECT_EQ(0x02, pInt->GetFieldType());
  EXPECT_EQ("05", ValueHex(*pInt));
  EXPECT_EQ("02 01 05", ArrayHex(*pInt));
  const FieldPack* pSeq = (*p)[1];
  ASSERT_EQ(1u, pSeq->size());
  EXPECT_EQ("41", ValueHex(*(*pSeq)[0]));
  EXPECT_EQ(0, pSeq->GetFieldValueLen());
}

TEST(FieldPackTest, NestingIsBounded) {
  int nResult = 0;
  Bytes deepest = Nested(FieldPack::kMaxDepth);
  EXPECT_EQ(static_cast<int>(deepest.size()), Decoded(deepest, &nResult)->ArrayToList());
  Decoded(Nested(FieldPack::kMaxDepth + 1), &nResult);
  EXPECT_EQ(-1, nResult);
}

TEST(FieldPackTest, EncodesEveryEncodableType) {
  Bytes b200(200, 0x61), b300(300, 0x62);
  struct Case {
    BYTE bType;
    Bytes value;
    Bytes encoding;
  } cases[] = {
      {0x02, Hex("05"), Hex("02 01 05")},
      {0x02, Hex("80"), Hex("02 01 80")},  // written as given, no sign octet added
      {0x02, Hex("00 00 01 00"), Hex("02 04 00 00 01 00")},
      {0x04, zevotest::Text("quill"), Hex("04 05 71 75 69 6C 6C")},
      {0x04, Bytes(), Hex("04 00")},
      {0x04, b200, zevotest::Cat({Hex("04 81 C8"), b200})},
      {0x04, b300, zevotest::Cat({Hex("04 82 01 2C"), b300})},
      {0x05, Bytes(), Hex("05 00")},
      {0x06, Hex("2B 06 01 02 01 01 01 00"), Hex("06 08 2B 06 01 02 01 01 01 00")},
      {0x40, Hex("C0 A8 00 0A"), Hex("40 04 C0 A8 00 0A")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToHex(c.encoding));
    FieldPack p(c.bType, ASN1Length(0), c.value.data(), static_cast<int>(c.value.size()));
    ASSERT_EQ(static_cast<int>(c.encoding.size()), Encode(&p));
    EXPECT_EQ(ToHex(c.encoding), ArrayHex(p));

    int nResult = 0;
    std::unique_ptr<FieldPack> back = Decoded(c.encoding, &nResult);
    EXPECT_EQ(static_cast<int>(c.encoding.size()), nResult);
    EXPECT_EQ(c.bType, back->GetFieldType());
    EXPECT_EQ(ToHex(c.value), ValueHex(*back));
  }
}

TEST(FieldPackTest, EncodesNestedTreeAndReencodesDecodedOne) {
  FieldPack root(0x30);
  BYTE five = 5;
  root.ListAdd(FieldPack::Create(0x02, &five, 1));
  FieldPack* pPDU = FieldPack::Create(0xA2);
  root.ListAdd(pPDU);
  pPDU->ListAdd(FieldPack::Create(0x05));
  pPDU->ListAdd(FieldPack::Create(0x30));
  const char* kExpected = "30 09 02 01 05 A2 04 05 00 30 00";
  ASSERT_EQ(11, Encode(&root));
  EXPECT_EQ(kExpected, ArrayHex(root));
  EXPECT_EQ("A2 04 05 00 30 00", ArrayHex(*pPDU));

  int nResult = 0;
  std::unique_ptr<FieldPack> back = Decoded(Hex(kExpected), &nResult);
  ASSERT_EQ(11, nResult);
  ASSERT_EQ(11, Encode(back.get()));
  EXPECT_EQ(kExpected, ArrayHex(*back));
}

TEST(FieldPackTest, DecodeOnlyTypesAreRefusedOnEncode) {
  const BYTE kTypes[] = {0x41, 0x42, 0x43, 0x80, 0x81, 0x82};
  for (BYTE bType : kTypes) {
    SCOPED_TRACE(static_cast<int>(bType));
    FieldPack root(0x30);
    BYTE value = 1;
    root.ListAdd(FieldPack::Create(bType, &value, 1));
    EXPECT_EQ(-1, Encode(&root));

    // The same element arrives in a reply and decodes.
    Bytes in{0x30, 0x03, bType, 0x01, 0x01};
    int nResult = 0;
    std::unique_ptr<FieldPack> back = Decoded(in, &nResult);
    EXPECT_EQ(5, nResult);
    ASSERT_EQ(1u, back->size());
    EXPECT_EQ(bType, (*back)[0]->GetFieldType());
    EXPECT_EQ("01", ValueHex(*(*back)[0]));
  }
}

TEST(FieldPackTest, EncodeFailsWhenTheTreeChangedAfterTheLengths) {
  BYTE value[] = {1, 2};
  FieldPack p(0x04, ASN1Length(0), value, 1);
  ASSERT_EQ(3, p.GetAllFieldLength());
  p.SetFieldValue(value, 2);
  EXPECT_EQ(-1, p.ListToArray());

  FieldPack fresh(0x04, ASN1Length(0), value, 1);
  EXPECT_EQ(-1, fresh.ListToArray());  // lengths never computed
}

// GetAllFieldLength stores each element's total as its field array length;
// the octets follow with ListToArray, and until then no field array is
// handed out with that length.
TEST(FieldPackTest, LengthsStoreTheFieldArrayLength) {
  BYTE value[] = {0x05};
  FieldPack root(0x30);
  FieldPack* pChild = new FieldPack(0x02, ASN1Length(0), value, 1);
  ASSERT_TRUE(root.ListAdd(pChild));
  EXPECT_EQ(0, root.GetFieldArrayLen());
  ASSERT_EQ(5, root.GetAllFieldLength());
  EXPECT_EQ(5, root.GetFieldArrayLen());
  EXPECT_EQ(3, pChild->GetFieldArrayLen());
  EXPECT_EQ(nullptr, root.GetFieldArray());
  ASSERT_EQ(5, root.ListToArray());
  EXPECT_EQ(5, root.GetFieldArrayLen());
  EXPECT_EQ("30 03 02 01 05", ArrayHex(root));
  EXPECT_EQ("02 01 05", ArrayHex(*pChild));
}

TEST(FieldPackTest, IteratesOverChildren) {
  FieldPack empty(0x30);
  FieldPack::const_iterator it = empty.begin();
  EXPECT_EQ(nullptr, empty.ListGetAt(it));
  EXPECT_EQ(nullptr, empty.ListGetNext(it));

  FieldPack root(0x30);
  FieldPack* pChildren[3];
  for (FieldPack*& p : pChildren) {
    p = FieldPack::Create(0x05);
    root.ListAdd(p);
  }
  it = root.begin();
  EXPECT_EQ(pChildren[0], root.ListGetAt(it));
  EXPECT_EQ(pChildren[1], root.ListGetNext(it));
  EXPECT_EQ(pChildren[2], root.ListGetNext(it));
  EXPECT_EQ(nullptr, root.ListGetNext(it));
  EXPECT_EQ(nullptr, root.ListGetNext(it));

  std::unique_ptr<FieldPack> pDetached(root.ListDetach(1));
  EXPECT_EQ(pChildren[1], pDetached.get());
  EXPECT_EQ(2u, root.size());
  EXPECT_EQ(nullptr, root.ListDetach(2));
}

TEST(FieldPackTest, DebugLines) {
  struct Case {
    BYTE bType;
    Bytes value;
    int nLength;  // set as the element's length
    BOOL fSecret;
    const char* pszLine;
  } cases[] = {
      {0x02, Hex("05"), 1, FALSE, "01-02: (02)INTEGER         1: 05 "},
      {0x04, zevotest::Text("quill"), 5, FALSE, "01-02: (04)OCTETSTR        5: quill"},
      {0x04, Hex("41 00 7F 20 7E"), 5, FALSE, "01-02: (04)OCTETSTR        5: A.. ~"},
      // A secret of any length shows the same mask.
      {0x04, zevotest::Text("quill"), 5, TRUE, "01-02: (04)OCTETSTR        *: ........"},
      {0x04, zevotest::Text("a-longer-community"), 18, TRUE,
       "01-02: (04)OCTETSTR        *: ........"},
      {0x02, Hex("12 34"), 2, TRUE, "01-02: (02)INTEGER         *: ........"},
      {0x06, Hex("2B 06"), 2, FALSE, "01-02: (06)OBJECTID        2: 2B 06 "},
      {0x05, Bytes(), 0, FALSE, "01-02: (05)NULL            0: "},
      {0x41, Hex("00 01"), 2, FALSE, "01-02: (41)unknown         2: 00 01 "},
      {0x43, Hex("FF"), 1, FALSE, "01-02: (43)unknown         1: FF "},
      // SEQUENCE and GetRequest show their length, the other PDUs their
      // (empty) value.
      {0x30, Bytes(), 14, FALSE, "01-02: (30)SEQUENCE       14: "},
      {0xA0, Bytes(), 25, FALSE, "01-02: (A0)GET            25: "},
      {0xA1, Bytes(), 25, FALSE, "01-02: (A1)GET NEXT        0: "},
      {0xA2, Bytes(), 25, FALSE, "01-02: (A2)GET RESPONSE    0: "},
      {0xA3, Bytes(), 25, FALSE, "01-02: (A3)SET             0: "},
      {0xA4, Bytes(), 25, FALSE, "01-02: (A4)TRAP            0: "},
      {0xA7, Bytes(), 25, FALSE, "01-02: (A7)unknown PDU     0: "},
      {0xE5, Bytes(), 25, FALSE, "01-02: (E5)unknown PDU     0: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszLine);
    FieldPack p(c.bType, ASN1Length(c.nLength), c.value.data(), static_cast<int>(c.value.size()));
    p.SetSecret(c.fSecret);
    char szLine[FieldPack::kMaxLineText + 1];
    int n = p.MakeDebugLine(1, 2, szLine, sizeof(szLine));
    EXPECT_EQ(std::string(c.pszLine), szLine);
    EXPECT_EQ(static_cast<int>(strlen(c.pszLine)), n);
  }
}

TEST(FieldPackTest, DebugLineIsCutAt511Characters) {
  Bytes big(600, 0xAB);
  FieldPack hex(0x02, ASN1Length(0), big.data(), static_cast<int>(big.size()));
  FieldPack text(0x04, ASN1Length(0), big.data(), static_cast<int>(big.size()));
  for (const FieldPack* p : {&hex, &text}) {
    char szLine[FieldPack::kMaxLineText + 1];
    int n = p->MakeDebugLine(0, 0, szLine, sizeof(szLine));
    EXPECT_EQ(n, static_cast<int>(strlen(szLine)));
    EXPECT_EQ(FieldPack::kMaxLineText, n);
  }
  char szSmall[12];
  EXPECT_EQ(11, hex.MakeDebugLine(0, 0, szSmall, sizeof(szSmall)));
  EXPECT_EQ("00-00: (02)", std::string(szSmall));
}

}  // namespace

namespace {

// Decoded elements read the decoded octets in place. Each keeps its value
// and field array whatever happens to the others: the root's field array
// replaced, a child detached and the root deleted, an element encoded again
// into a new buffer.
TEST(FieldPackTest, DecodedValuesSurviveChangesAroundThem) {
  int nResult = 0;
  std::unique_ptr<FieldPack> p = Decoded(Hex("30 07 04 02 41 42 02 01 05"), &nResult);
  ASSERT_EQ(9, nResult);
  ASSERT_EQ(2u, p->size());

  // The root's own field array replaced: its children keep theirs.
  p->SetFieldArray(Hex("05 00").data(), 2);
  EXPECT_EQ("41 42", ValueHex(*(*p)[0]));
  EXPECT_EQ("04 02 41 42", ArrayHex(*(*p)[0]));

  // A child detached outlives the root.
  std::unique_ptr<FieldPack> pChild(p->ListDetach(0));
  p.reset();
  EXPECT_EQ("41 42", ValueHex(*pChild));
  EXPECT_EQ("04 02 41 42", ArrayHex(*pChild));

  // Its own field array replaced, the value stays.
  pChild->SetFieldArray(Hex("02 01 07").data(), 3);
  EXPECT_EQ("41 42", ValueHex(*pChild));

  // A primitive decoded, then encoded again into a new buffer.
  std::unique_ptr<FieldPack> pText = Decoded(Hex("04 03 61 62 63"), &nResult);
  ASSERT_EQ(5, Encode(pText.get()));
  EXPECT_EQ("04 03 61 62 63", ArrayHex(*pText));
  EXPECT_EQ("61 62 63", ValueHex(*pText));
  ASSERT_TRUE(pText->SetFieldValueLen(30));  // grows into storage of its own, zero-filled
  EXPECT_EQ(ToHex(zevotest::Cat({Hex("61 62 63"), Bytes(27, 0)})), ValueHex(*pText));
}

// Elements are made and freed on different threads (a reply parsed on the
// message loop, its binding list deleted elsewhere); the element cache of
// each thread takes what is freed there, and a thread that ends frees what
// its cache holds.
TEST(FieldPackTest, ElementsMadeOnOneThreadAreFreedOnAnother) {
  std::vector<std::unique_ptr<FieldPack>> made;
  std::thread maker([&made] {
    for (int i = 0; i < 600; i++) {
      int nResult = 0;
      made.push_back(Decoded(Hex("30 05 04 03 61 62 63"), &nResult));
      Decoded(Hex("30 02 05 00"), &nResult);  // freed at once: the maker's cache holds some
    }
  });
  maker.join();
  for (const std::unique_ptr<FieldPack>& p : made) {
    ASSERT_EQ(1u, p->size());
    EXPECT_EQ("61 62 63", ValueHex(*(*p)[0]));
  }
  made.clear();  // freed here, after the maker thread has ended
  int nResult = 0;
  EXPECT_EQ(7, Decoded(Hex("30 05 04 03 61 62 63"), &nResult)->ArrayToList());
}

}  // namespace
