// Recording transports for the tests: FakeNetSub (INetSub) and
// FakeNetSubProbeEx (INetSubProbeEx). Each object counts the calls of every
// slot; nothing is sent anywhere.
//
// The tests read the counts through a slot the library never calls
// (INetSub::Reserved6, INetSubProbeEx::Reserved0) with a FAKE_NETSUB_REPORT:
// the call fills nCalls and takes pnDestroyed, a counter of the test's own
// that the object's destructor increments. This works the same for objects
// made in the test program and for objects made in the module file
// netsub_fake, whose code may be unloaded before the test looks.
#ifndef ZEVO_TESTS_MODULES_FAKENETSUB_H
#define ZEVO_TESTS_MODULES_FAKENETSUB_H

#include <cstdio>
#include <cstring>

#include <zevo/runtime/NetSub.h>
#include <zevo/util/ProtocolType.h>

namespace ZevoTest {

struct FAKE_NETSUB_REPORT {
  int nCalls[15];        // out: calls per slot so far
  DWORD dwProtocolType;  // out: the type the object was made for
  DWORD dwCreateParam;   // out: the last Create argument
  int* pnDestroyed;      // in: incremented when the object is destroyed (null: none)
};

inline void FillReport(FAKE_NETSUB_REPORT* pReport, const int* pnCalls, int nSlots,
                       const ZEVOSDK::CProtocolType& type, DWORD dwCreateParam,
                       int** ppnDestroyed) {
  std::memset(pReport->nCalls, 0, sizeof(pReport->nCalls));
  std::memcpy(pReport->nCalls, pnCalls, sizeof(int) * static_cast<size_t>(nSlots));
  pReport->dwProtocolType = type.GetProtocolType();
  pReport->dwCreateParam = dwCreateParam;
  *ppnDestroyed = pReport->pnDestroyed;
}

// final: the module deletes these objects by their own type (the interface
// destructor is protected and not virtual), so no further derived class may
// exist that such a delete would destroy only in part.
class FakeNetSub final : public ZEVOSDK::INetSub {
 public:
  explicit FakeNetSub(DWORD dwProtocolType) { m_Type.SetProtocolType(dwProtocolType); }
  ~FakeNetSub() {
    if (m_pnDestroyed != nullptr) ++*m_pnDestroyed;
  }
  // Only the loader's delete function and Release destroy the object.
  FakeNetSub(const FakeNetSub&) = delete;
  FakeNetSub& operator=(const FakeNetSub&) = delete;

  void Release() override {
    ++m_nCalls[0];
    delete this;
  }
  BOOL Initialize(ZEVOSDK::NETSUB_INIT*) override { return Count(1); }
  BOOL Create(DWORD dwCreateParam) override {
    m_dwCreateParam = dwCreateParam;
    return Count(2);
  }
  void SetAddress(const char*, WORD, ZEVOSDK::_NODEADDR* pAddr, int nSize) override {
    Count(3);
    if (pAddr != nullptr && nSize == ZEVOSDK::NODEADDR_SIZE) std::memset(pAddr, 0x5A, 4);
  }
  void StringToIPAddress(const char*, BYTE* pbIP4) override {
    Count(4);
    if (pbIP4 != nullptr) std::memset(pbIP4, 127, 1);
  }
  const char* AddressToString(ZEVOSDK::_NODEADDR*) override {
    Count(5);
    return "127.0.0.1";
  }
  BOOL Reserved6(void* pParam) override {
    FillReport(static_cast<FAKE_NETSUB_REPORT*>(pParam), m_nCalls, 15, m_Type, m_dwCreateParam,
               &m_pnDestroyed);
    return TRUE;
  }
  void Close() override { Count(7); }
  void SetPort(ZEVOSDK::_NODEADDR*, int) override { Count(8); }
  DWORD GetCreateParam(ZEVOSDK::_NODEADDR*) override {
    Count(9);
    return 0x7F000001;
  }
  int SendTo(ZEVOSDK::CWinSockSuper*, ZEVOSDK::_NODEADDR*, const BYTE*, int nLen) override {
    Count(10);
    return nLen;
  }
  ZEVOSDK::CProtocolType* GetProtocolType() override {
    Count(12);
    return &m_Type;
  }

 private:
  BOOL Count(int nSlot) {
    ++m_nCalls[nSlot];
    return TRUE;
  }

  ZEVOSDK::CProtocolType m_Type;
  int m_nCalls[15] = {};
  DWORD m_dwCreateParam = 0;
  int* m_pnDestroyed = nullptr;
};

class FakeNetSubProbeEx final : public ZEVOSDK::INetSubProbeEx {
 public:
  explicit FakeNetSubProbeEx(DWORD dwProtocolType) { m_Type.SetProtocolType(dwProtocolType); }
  ~FakeNetSubProbeEx() {
    if (m_pnDestroyed != nullptr) ++*m_pnDestroyed;
  }
  FakeNetSubProbeEx(const FakeNetSubProbeEx&) = delete;
  FakeNetSubProbeEx& operator=(const FakeNetSubProbeEx&) = delete;

  BOOL Reserved0(void* pParam) override {
    FillReport(static_cast<FAKE_NETSUB_REPORT*>(pParam), m_nCalls, 14, m_Type, m_dwCreateParam,
               &m_pnDestroyed);
    return TRUE;
  }
  BOOL Initialize(ZEVOSDK::NETSUB_INIT*) override { return Count(1); }
  void Close() override { Count(2); }
  BOOL Create(ZEVOSDK::CWinSockSuper*, DWORD dwParam) override {
    m_dwCreateParam = dwParam;
    return Count(3);
  }
  void Probe(ZEVOSDK::_PACKET*) override { Count(4); }
  void CloseDirectSocket(ZEVOSDK::INetSub* pNetSub) override {
    Count(5);
    if (pNetSub != nullptr) pNetSub->Release();
  }
  void AddDirectSocket(ZEVOSDK::INetSub*) override { Count(6); }
  ZEVOSDK::CProtocolType* GetProtocolType() override {
    Count(8);
    return &m_Type;
  }
  ZEVOSDK::INetSub* CreateDirectSocket() override {
    Count(13);
    return new FakeNetSub(m_Type.GetProtocolType());
  }

 private:
  BOOL Count(int nSlot) {
    ++m_nCalls[nSlot];
    return TRUE;
  }

  ZEVOSDK::CProtocolType m_Type;
  int m_nCalls[14] = {};
  DWORD m_dwCreateParam = 0;
  int* m_pnDestroyed = nullptr;
};

// Reads an object's report; pnDestroyed is handed to the object.
inline FAKE_NETSUB_REPORT ReportOf(ZEVOSDK::INetSub* p, int* pnDestroyed = nullptr) {
  FAKE_NETSUB_REPORT r = {};
  r.pnDestroyed = pnDestroyed;
  p->Reserved6(&r);
  return r;
}

inline FAKE_NETSUB_REPORT ReportOf(ZEVOSDK::INetSubProbeEx* p, int* pnDestroyed = nullptr) {
  FAKE_NETSUB_REPORT r = {};
  r.pnDestroyed = pnDestroyed;
  p->Reserved0(&r);
  return r;
}

}  // namespace ZevoTest

#endif  // ZEVO_TESTS_MODULES_FAKENETSUB_H
