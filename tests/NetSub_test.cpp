/*
 * Pins down the binary shape of INetSub and INetSubProbeEx: the table slot of each virtual
 * function, the object sizes, the four data words and the version numbers. SlotOf reads a slot
 * number out of a member function pointer, so the order is checked without making an object. Two
 * minimal implementations supply real objects for the tests on copying and on the reserved slots.
 */
#include <zevo/runtime/NetSub.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace ZEVOSDK;

namespace {

// The table index of a virtual member function. Under the Itanium C++ ABI
// (GCC and Clang, MinGW included) a pointer to a virtual member holds
// 1 + the byte offset of its entry in the table.
template <typename PMF>
int SlotOf(PMF pmf) {
  // Mirrors the two words of a member function pointer: ptr for the function and adj for the shift
  // of the this pointer, which is not used here.
  struct Rep {
    uintptr_t ptr;
    ptrdiff_t adj;
  };
  static_assert(sizeof(PMF) == sizeof(Rep), "Itanium member function pointer");
  Rep rep;
  // The language has no cast from a member function pointer to an integer, so the bytes are
  // copied.
  std::memcpy(&rep, &pmf, sizeof(rep));
  // Worked with 8-byte pointers: INetSub::Close is entry 7 at byte offset 56, so ptr holds 57. 57
  // % 8 is 1, which passes this check, and (57 - 1) / 8 gives back 7.
  EXPECT_EQ(rep.ptr % sizeof(void*), 1u) << "not a virtual function";
  return static_cast<int>((rep.ptr - 1) / sizeof(void*));
}

// Modules built apart from the library call and implement the operations by
// their place in the table, so the order is part of the binary interface.
TEST(NetSub, INetSubSlotsAreInTheFixedOrder) {
  // The Reserved functions are listed too because they hold places: without Reserved6, Close would
  // move from 7 to 6 and every later function would shift with it.
  EXPECT_EQ(SlotOf(&INetSub::Release), 0);
  EXPECT_EQ(SlotOf(&INetSub::Initialize), 1);
  EXPECT_EQ(SlotOf(&INetSub::Create), 2);
  EXPECT_EQ(SlotOf(&INetSub::SetAddress), 3);
  EXPECT_EQ(SlotOf(&INetSub::StringToIPAddress), 4);
  EXPECT_EQ(SlotOf(&INetSub::AddressToString), 5);
  EXPECT_EQ(SlotOf(&INetSub::Reserved6), 6);
  EXPECT_EQ(SlotOf(&INetSub::Close), 7);
  EXPECT_EQ(SlotOf(&INetSub::SetPort), 8);
  EXPECT_EQ(SlotOf(&INetSub::GetCreateParam), 9);
  EXPECT_EQ(SlotOf(&INetSub::SendTo), 10);
  EXPECT_EQ(SlotOf(&INetSub::Reserved11), 11);
  EXPECT_EQ(SlotOf(&INetSub::GetProtocolType), 12);
  EXPECT_EQ(SlotOf(&INetSub::Reserved13), 13);
  EXPECT_EQ(SlotOf(&INetSub::Reserved14), 14);
}

TEST(NetSub, INetSubProbeExSlotsAreInTheFixedOrder) {
  // The two interfaces do not share an order. Close is 2 here and 7 in INetSub, Create is 3 here
  // and 2 there, so a pointer of one kind must not be called as the other.
  EXPECT_EQ(SlotOf(&INetSubProbeEx::Reserved0), 0);
  EXPECT_EQ(SlotOf(&INetSubProbeEx::Initialize), 1);
  EXPECT_EQ(SlotOf(&INetSubProbeEx::Close), 2);
  EXPECT_EQ(SlotOf(&INetSubProbeEx::Create), 3);
  EXPECT_EQ(SlotOf(&INetSubProbeEx::Probe), 4);
  EXPECT_EQ(SlotOf(&INetSubProbeEx::CloseDirectSocket), 5);
  EXPECT_EQ(SlotOf(&INetSubProbeEx::AddDirectSocket), 6);
  EXPECT_EQ(SlotOf(&INetSubProbeEx::Reserved7), 7);
  EXPECT_EQ(SlotOf(&INetSubProbeEx::GetProtocolType), 8);
  EXPECT_EQ(SlotOf(&INetSubProbeEx::Reserved9), 9);
  EXPECT_EQ(SlotOf(&INetSubProbeEx::Reserved10), 10);
  EXPECT_EQ(SlotOf(&INetSubProbeEx::Reserved11), 11);
  EXPECT_EQ(SlotOf(&INetSubProbeEx::Reserved12), 12);
  EXPECT_EQ(SlotOf(&INetSubProbeEx::CreateDirectSocket), 13);
}

// The least a transport must implement; it shows the interface's data words.
class MinimalNetSub final : public INetSub {
 public:
  // Needed because declaring the copy constructor below stops the compiler from supplying a
  // default one.
  MinimalNetSub() = default;
  // The base must be named: a written copy constructor that leaves it out would default-construct
  // the base and lose the data words.
  MinimalNetSub(const MinimalNetSub& src) : INetSub(src) {}
  MinimalNetSub& operator=(const MinimalNetSub& src) {
    INetSub::operator=(src);
    return *this;
  }

  // Empty, since the tests make these objects on the stack and there is nothing to free.
  void Release() override {}
  BOOL Initialize(NETSUB_INIT*) override { return TRUE; }
  BOOL Create(DWORD) override { return TRUE; }
  void SetAddress(const char*, WORD, _NODEADDR*, int) override {}
  void StringToIPAddress(const char*, BYTE*) override {}
  const char* AddressToString(_NODEADDR*) override { return ""; }
  void Close() override {}
  void SetPort(_NODEADDR*, int) override {}
  DWORD GetCreateParam(_NODEADDR*) override { return 0; }
  int SendTo(CWinSockSuper*, _NODEADDR*, const BYTE*, int) override { return 0; }
  CProtocolType* GetProtocolType() override { return nullptr; }

  // Exposes the base's own array, not a copy, so tests can write the words as well as read them.
  DWORD* Words() { return m_dwData; }
};

// Leaves the Reserved functions alone, so calls to them run the bodies of the base class.
class MinimalProbeEx final : public INetSubProbeEx {
 public:
  BOOL Initialize(NETSUB_INIT*) override { return TRUE; }
  void Close() override {}
  BOOL Create(CWinSockSuper*, DWORD) override { return TRUE; }
  void Probe(_PACKET*) override {}
  void CloseDirectSocket(INetSub*) override {}
  void AddDirectSocket(INetSub*) override {}
  CProtocolType* GetProtocolType() override { return nullptr; }
  INetSub* CreateDirectSocket() override { return nullptr; }
};

TEST(NetSub, ObjectsAreTheTablePointerAndFourDataWords) {
  EXPECT_EQ(sizeof(_NODEADDR), 292u);
  // With 8-byte pointers this is 8 + 4 * 4 = 24 bytes. Another data member or virtual base would
  // change the size that separately built modules count on.
  EXPECT_EQ(sizeof(INetSub), sizeof(void*) + 4 * sizeof(DWORD));
  EXPECT_EQ(sizeof(INetSubProbeEx), sizeof(void*) + 4 * sizeof(DWORD));
}

TEST(NetSub, CopyAndAssignmentCarryTheDataWords) {
  MinimalNetSub a;
  // A new object's words must be zero before the test fills them.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(a.Words()[i], 0u);
  const DWORD words[4] = {0x01020304, 0xFFFFFFFF, 0, 0x80000000};
  std::memcpy(a.Words(), words, sizeof(words));

  MinimalNetSub b(a);
  EXPECT_EQ(std::memcmp(b.Words(), words, sizeof(words)), 0);

  MinimalNetSub c;
  c = a;
  EXPECT_EQ(std::memcmp(c.Words(), words, sizeof(words)), 0);
  // Assigns c to itself by way of a reference, and the words must come through unchanged.
  MinimalNetSub& self = c;
  c = self;
  EXPECT_EQ(std::memcmp(c.Words(), words, sizeof(words)), 0);
}

TEST(NetSub, BothInterfacesReportVersionOneZero) {
  EXPECT_EQ(INetSub::GetInterfaceMajorVersion(), 1);
  EXPECT_EQ(INetSub::GetInterfaceMinorVersion(), 0);
  EXPECT_EQ(INetSubProbeEx::GetInterfaceMajorVersion(), 1);
  EXPECT_EQ(INetSubProbeEx::GetInterfaceMinorVersion(), 0);
}

TEST(NetSub, UnusedSlotsOfTheBaseDoNothing) {
  MinimalNetSub netSub;
  // Calls go through a base pointer, as a user of the interface would make them.
  INetSub* pNetSub = &netSub;
  EXPECT_FALSE(pNetSub->Reserved6(nullptr));
  EXPECT_FALSE(pNetSub->Reserved14(nullptr));
  MinimalProbeEx probeEx;
  INetSubProbeEx* pProbeEx = &probeEx;
  EXPECT_FALSE(pProbeEx->Reserved0(nullptr));
  EXPECT_FALSE(pProbeEx->Reserved12(nullptr));
}

}  // namespace
