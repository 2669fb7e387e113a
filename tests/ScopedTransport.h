// ScopedTransport: plugs a test's own transport classes into the library as
// an in-process transport module.
//
// While a ScopedTransport<TNetSub, TProbeEx> lives, every loader serves the
// non-dynamic plug-in rows of its protocol type with new TNetSub(type) (and,
// for a row with fUseProbeEx, new TProbeEx(type)); the loader's delete
// function deletes them again. The objects made and not yet deleted are
// listed, oldest first, in NetSubs() and ProbeExs(), so that a test can reach
// the transport an engine is using (for example to hand it a reply).
//
//   ZevoTest::ScopedTransport<MyFakeNetSub> transport(PROTOCOL_UDP);
//   CZEVOOption option;
//   transport.UseIn(option);  // the options' only plug-in row is this one
//   ... run the engine ...
//   MyFakeNetSub* pNetSub = transport.NetSubs().front();
//
// TNetSub derives from INetSub, TProbeEx (void: none) from INetSubProbeEx;
// both are built from the protocol type and must be final (or have a
// virtual destructor): they are deleted by their own type. The lists belong
// to the class pair, so one pair serves one protocol type at a time. Test
// thread only.
#ifndef ZEVO_TESTS_SCOPEDTRANSPORT_H
#define ZEVO_TESTS_SCOPEDTRANSPORT_H

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

#include <zevo/loader/NetSubLoader.h>
#include <zevo/runtime/NetSub.h>
#include <zevo/util/ZEVOOption.h>

namespace ZevoTest {

namespace internal {

// The create and delete functions of one transport class, and its list.
template <class T>
struct TransportObjects {
  static_assert(std::is_final<T>::value || std::has_virtual_destructor<T>::value,
                "a test transport is deleted by its own type: make it final");

  static std::vector<T*>& Live() {
    static std::vector<T*> live;
    return live;
  }

  template <class TInterface>
  static TInterface* Create(DWORD dwProtocolType) {
    T* p = new (std::nothrow) T(dwProtocolType);
    if (p == nullptr) return nullptr;
    try {
      Live().push_back(p);
    } catch (...) {
      delete p;
      return nullptr;
    }
    return p;
  }

  template <class TInterface>
  static void Delete(TInterface* pObject) {
    if (pObject == nullptr) return;
    T* p = static_cast<T*>(pObject);
    std::vector<T*>& live = Live();
    live.erase(std::remove(live.begin(), live.end(), p), live.end());
    delete p;
  }
};

template <class TNetSub, class TProbeEx>
struct TransportFactory {
  static ZEVOSDK::NETSUB_FACTORY Make() {
    ZEVOSDK::NETSUB_FACTORY f = {};
    f.pfnCreate = &TransportObjects<TNetSub>::template Create<ZEVOSDK::INetSub>;
    f.pfnDelete = &TransportObjects<TNetSub>::template Delete<ZEVOSDK::INetSub>;
    f.pfnCreateProbeEx = &TransportObjects<TProbeEx>::template Create<ZEVOSDK::INetSubProbeEx>;
    f.pfnDeleteProbeEx = &TransportObjects<TProbeEx>::template Delete<ZEVOSDK::INetSubProbeEx>;
    return f;
  }
};

template <class TNetSub>
struct TransportFactory<TNetSub, void> {
  static ZEVOSDK::NETSUB_FACTORY Make() {
    ZEVOSDK::NETSUB_FACTORY f = {};
    f.pfnCreate = &TransportObjects<TNetSub>::template Create<ZEVOSDK::INetSub>;
    f.pfnDelete = &TransportObjects<TNetSub>::template Delete<ZEVOSDK::INetSub>;
    return f;
  }
};

}  // namespace internal

// One plug-in row as an engine builds it for its loader.
inline ZEVOSDK::CLoadProtocolInfo LoadRow(DWORD dwProtocolType, BOOL fDynamic,
                                          const char* pszLibName, BOOL fUseProbeEx = FALSE) {
  ZEVOSDK::CLoadProtocolInfo row;
  row.SetProtocolType(dwProtocolType);
  row.SetDynamic(fDynamic);
  row.SetProtocolLibName(pszLibName);
  row.SetUseProbeEx(fUseProbeEx);
  return row;
}

template <class TNetSub, class TProbeEx = void>
class ScopedTransport {
 public:
  explicit ScopedTransport(DWORD dwProtocolType) : m_dwProtocolType(dwProtocolType) {
    const ZEVOSDK::NETSUB_FACTORY factory = internal::TransportFactory<TNetSub, TProbeEx>::Make();
    m_fRegistered = ZEVOSDK::CNetSubLoader::RegisterFactory(dwProtocolType, &factory);
  }
  ~ScopedTransport() {
    if (m_fRegistered) ZEVOSDK::CNetSubLoader::UnregisterFactory(m_dwProtocolType);
  }
  ScopedTransport(const ScopedTransport&) = delete;
  ScopedTransport& operator=(const ScopedTransport&) = delete;

  BOOL IsRegistered() const { return m_fRegistered; }
  DWORD GetProtocolType() const { return m_dwProtocolType; }

  static const std::vector<TNetSub*>& NetSubs() {
    return internal::TransportObjects<TNetSub>::Live();
  }
  template <class T = TProbeEx>
  static const std::vector<T*>& ProbeExs() {
    return internal::TransportObjects<T>::Live();
  }

  // The plug-in row of this transport (not dynamic, the given ports).
  ZEVOSDK::_OPTION_LOADINFO LoadInfo(int nLANXPort = 3289, int nSNMPPort = 161) const {
    ZEVOSDK::_OPTION_LOADINFO info = {};
    info.fDynamic = FALSE;
    std::strcpy(info.szLibName, "in-process");
    info.dwProtocolType = m_dwProtocolType;
    info.fUseProbeEx = std::is_void<TProbeEx>::value ? FALSE : TRUE;
    info.nLANXPort = nLANXPort;
    info.nSNMPPort = nSNMPPort;
    return info;
  }

  // Replaces the plug-in table of the options with this transport's row.
  BOOL UseIn(ZEVOSDK::CZEVOOption& option, int nLANXPort = 3289, int nSNMPPort = 161) const {
    option.RemoveAllLoadInfo();
    const ZEVOSDK::_OPTION_LOADINFO info = LoadInfo(nLANXPort, nSNMPPort);
    return option.AddLoadInfo(&info);
  }

 private:
  DWORD m_dwProtocolType;
  BOOL m_fRegistered;
};

}  // namespace ZevoTest

#endif  // ZEVO_TESTS_SCOPEDTRANSPORT_H
