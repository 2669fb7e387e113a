// In-process transports for the discovery tests: RecordingNetSub (INetSub)
// and RecordingProbeEx (INetSubProbeEx), served to every loader through a
// factory registered for a protocol type while a ScopedRecordingTransport
// lives (ScopedTransport.h). The objects of every type are listed in the
// log. Nothing is sent anywhere: every call is written to one log that
// the test reads, and a test hands replies to an engine itself by calling
// its OnReceive with one of the logged transports as source.
//
// Addresses: SetAddress writes "host:port" into the _NODEADDR ("*" for the
// broadcast destination, a null host), so the log shows where each frame
// was sent.
#ifndef ZEVO_TESTS_DISCOVERYTRANSPORT_H
#define ZEVO_TESTS_DISCOVERYTRANSPORT_H

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <zevo/records/PacketList.h>
#include <zevo/runtime/NetSub.h>
#include <zevo/util/ProtocolType.h>
#include <zevo/util/ZEVOOption.h>
#include "LANXTestFrames.h"
#include "ScopedTransport.h"

namespace zevotest {

struct SentFrame {
  void* pSender;                    // the INetSub that sent it, or the INetSubProbeEx (Probe)
  ZEVOSDK::CWinSockSuper* pTarget;  // notification target (null for Probe)
  std::string dest;                 // "host:port", "*:port", or "probe" for INetSubProbeEx::Probe
  Bytes frame;
};

// Behaviour the next objects are made with, and what happened.
struct TransportLog {
  BOOL fInitialize = TRUE;    // Initialize result of new objects
  BOOL fCreate = TRUE;        // Create result of new objects
  bool fDirectSocket = true;  // CreateDirectSocket makes one
  std::vector<SentFrame> sent;
  std::vector<std::string> calls;  // "<kind> <call>" in order, e.g. "netsub Close"
  std::vector<void*> netSubs;      // live RecordingNetSub objects, oldest first
  std::vector<void*> probeExs;     // live RecordingProbeEx objects

  void Reset() { *this = TransportLog(); }
  bool Called(const std::string& call) const {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }
};

inline TransportLog& Log() {
  static TransportLog log;
  return log;
}

inline std::string AddressText(const ZEVOSDK::_NODEADDR* pAddr) {
  return std::string(reinterpret_cast<const char*>(pAddr->bData),
                     strnlen(reinterpret_cast<const char*>(pAddr->bData), 64));
}

inline ZEVOSDK::_NODEADDR AddressOf(const std::string& text) {
  ZEVOSDK::_NODEADDR addr;
  std::memset(&addr, 0, sizeof(addr));
  std::memcpy(addr.bData, text.data(), std::min<size_t>(text.size(), 63));
  return addr;
}

class RecordingNetSub final : public ZEVOSDK::INetSub {
 public:
  explicit RecordingNetSub(DWORD dwProtocolType) {
    m_Type.SetProtocolType(dwProtocolType);
    Log().netSubs.push_back(this);
  }
  ~RecordingNetSub() {
    auto& v = Log().netSubs;
    v.erase(std::remove(v.begin(), v.end(), static_cast<void*>(this)), v.end());
  }
  RecordingNetSub(const RecordingNetSub&) = delete;
  RecordingNetSub& operator=(const RecordingNetSub&) = delete;

  void Release() override {
    Call("Release");
    delete this;
  }
  BOOL Initialize(ZEVOSDK::NETSUB_INIT*) override {
    Call("Initialize");
    return Log().fInitialize;
  }
  BOOL Create(DWORD dwCreateParam) override {
    Call("Create " + std::to_string(dwCreateParam));
    return Log().fCreate;
  }
  void SetAddress(const char* pszHost, WORD wPort, ZEVOSDK::_NODEADDR* pAddr, int nSize) override {
    if (nSize != ZEVOSDK::NODEADDR_SIZE) return;
    *pAddr =
        AddressOf(std::string(pszHost != nullptr ? pszHost : "*") + ":" + std::to_string(wPort));
  }
  void StringToIPAddress(const char*, BYTE* pbIP4) override { std::memset(pbIP4, 0, 4); }
  const char* AddressToString(ZEVOSDK::_NODEADDR*) override { return "127.0.0.1"; }
  void Close() override { Call("Close"); }
  void SetPort(ZEVOSDK::_NODEADDR*, int) override {}
  DWORD GetCreateParam(ZEVOSDK::_NODEADDR*) override { return 77; }
  int SendTo(ZEVOSDK::CWinSockSuper* pTarget, ZEVOSDK::_NODEADDR* pTo, const BYTE* pData,
             int nLen) override {
    Log().sent.push_back({this, pTarget, AddressText(pTo), Bytes(pData, pData + nLen)});
    return nLen;
  }
  ZEVOSDK::CProtocolType* GetProtocolType() override { return &m_Type; }

 private:
  void Call(const std::string& what) { Log().calls.push_back("netsub " + what); }
  ZEVOSDK::CProtocolType m_Type;
};

class RecordingProbeEx final : public ZEVOSDK::INetSubProbeEx {
 public:
  explicit RecordingProbeEx(DWORD dwProtocolType) {
    m_Type.SetProtocolType(dwProtocolType);
    Log().probeExs.push_back(this);
  }
  ~RecordingProbeEx() {
    auto& v = Log().probeExs;
    v.erase(std::remove(v.begin(), v.end(), static_cast<void*>(this)), v.end());
  }
  RecordingProbeEx(const RecordingProbeEx&) = delete;
  RecordingProbeEx& operator=(const RecordingProbeEx&) = delete;

  BOOL Initialize(ZEVOSDK::NETSUB_INIT*) override {
    Call("Initialize");
    return Log().fInitialize;
  }
  void Close() override { Call("Close"); }
  BOOL Create(ZEVOSDK::CWinSockSuper* pTarget, DWORD dwParam) override {
    m_pTarget = pTarget;
    Call("Create " + std::to_string(dwParam));
    return Log().fCreate;
  }
  void Probe(ZEVOSDK::_PACKET* pPacket) override {
    Log().sent.push_back(
        {this, nullptr, "probe", Bytes(pPacket->bData, pPacket->bData + pPacket->dwLength)});
  }
  void CloseDirectSocket(ZEVOSDK::INetSub* pNetSub) override {
    Call("CloseDirectSocket");
    if (pNetSub != nullptr) pNetSub->Release();
  }
  void AddDirectSocket(ZEVOSDK::INetSub*) override { Call("AddDirectSocket"); }
  ZEVOSDK::CProtocolType* GetProtocolType() override { return &m_Type; }
  ZEVOSDK::INetSub* CreateDirectSocket() override {
    Call("CreateDirectSocket");
    if (!Log().fDirectSocket) return nullptr;
    return new RecordingNetSub(m_Type.GetProtocolType());
  }

  ZEVOSDK::CWinSockSuper* m_pTarget = nullptr;

 private:
  void Call(const std::string& what) { Log().calls.push_back("probeex " + what); }
  ZEVOSDK::CProtocolType m_Type;
};

// Serves the non-dynamic plug-in rows of one protocol type with the
// recording transports while it lives, and clears the log.
class ScopedRecordingTransport {
 public:
  explicit ScopedRecordingTransport(DWORD dwProtocolType)
      : m_transport((Log().Reset(), dwProtocolType)) {}

  BOOL IsRegistered() const { return m_transport.IsRegistered(); }

  // Adds this transport's plug-in row to the options, served by
  // RecordingProbeEx when fUseProbeEx is set, else by RecordingNetSub.
  BOOL AddTo(ZEVOSDK::CZEVOOption& option, BOOL fUseProbeEx, int nLANXPort = 3289) const {
    ZEVOSDK::_OPTION_LOADINFO info = m_transport.LoadInfo(nLANXPort);
    info.fUseProbeEx = fUseProbeEx;
    return option.AddLoadInfo(&info);
  }

 private:
  ZevoTest::ScopedTransport<RecordingNetSub, RecordingProbeEx> m_transport;
};

}  // namespace zevotest

#endif  // ZEVO_TESTS_DISCOVERYTRANSPORT_H
