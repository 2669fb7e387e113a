// CUDPNetSub: one endpoint of the UDP transport (INetSub, runtime/NetSub.h,
// for PROTOCOL_UDP over IPv4), the object the module netsub_udp hands out.
//
// Addresses. SetAddress fills a _NODEADDR in the layout of
// CUDPNodeAddress from dotted IPv4 text and a port; no name lookup is done.
// A null host and the text "255.255.255.255" both stand for the broadcast
// list: a frame sent there goes to each address of the list once (see
// util/UDPBroadcastConfig.h for the list and transports/udp/UDPBroadcastList.h
// for how it is resolved). Any other address, a subnet's broadcast address
// included (the directed probes), is sent to as it is. AddressToString gives
// the dotted address without the port, which StringToIPAddress reads back;
// GetCreateParam is the IPv4 address as a number (first octet in the top
// byte).
//
// Create opens a socket bound to any local address and an ephemeral port
// (CUDPSocket) with a receive buffer asked for kReceiveBufferBytes, enough
// for the replies of 1000 cards to one broadcast, and resolves the broadcast
// list; the value given to Create is only kept (a device's endpoint and the
// shared discovery endpoint are the same kind of socket). Create fails when
// the broadcast list text in effect is invalid.
//
// Receiving. Datagrams are read on the message-loop thread as they arrive
// and each is handed to OnReceive of the notification target of the latest
// SendTo, with this endpoint as source and the sender's address; datagrams
// that arrive before any SendTo are dropped. The target may Close this
// endpoint or have it deleted inside OnReceive: no further datagram is then
// delivered and the data it was given stay valid until its call returns.
//
// Errors are traced and never fatal: a failed send leaves the endpoint as it
// is. The loopback-only guard refuses every destination outside
// 127.0.0.0/8.
//
// Release only closes: every object of this module is deleted by the module's
// delete function, called by the loader. One thread: the message-loop thread.
#ifndef ZEVO_TRANSPORTS_UDP_UDPNETSUB_H
#define ZEVO_TRANSPORTS_UDP_UDPNETSUB_H

#include <memory>
#include <string>
#include <vector>

#include <zevo/ZevoTypes.h>
#include <zevo/runtime/NetSub.h>
#include <zevo/util/ProtocolType.h>
#include "transports/udp/UDPBroadcastList.h"
#include "transports/udp/UDPSocket.h"

namespace ZEVOSDK {

class CUDPNetSub final : public INetSub {
 public:
  // The receive buffer asked for at Create.
  static constexpr int kReceiveBufferBytes = 4 * 1024 * 1024;
  // The largest UDP payload over IPv4, the largest frame SendTo sends.
  static constexpr int kMaxDatagram = 65507;
  // Datagrams read per readiness call before the loop runs other work.
  static constexpr int kMaxReadsPerCall = 256;

  // What the endpoint did, for tests and diagnostics.
  struct COUNTERS {
    DWORD dwSent;         // datagrams the system took
    DWORD dwFailed;       // datagrams the system refused (traced)
    DWORD dwRefused;      // destinations the loopback-only guard refused (traced)
    DWORD dwReceived;     // datagrams handed to a target
    DWORD dwDropped;      // datagrams read with no target
    DWORD dwRefusedFrom;  // datagrams from outside loopback the guard dropped (traced)
  };

  CUDPNetSub();
  ~CUDPNetSub();

  // INetSub
  void Release() override;
  BOOL Initialize(NETSUB_INIT* pInit) override;
  BOOL Create(DWORD dwCreateParam) override;
  void SetAddress(const char* pszHost, WORD wPort, _NODEADDR* pAddr, int nSize) override;
  void StringToIPAddress(const char* pszAddress, BYTE* pbIP4) override;
  const char* AddressToString(_NODEADDR* pAddr) override;
  void Close() override;
  void SetPort(_NODEADDR* pAddr, int nPort) override;
  DWORD GetCreateParam(_NODEADDR* pAddr) override;
  int SendTo(CWinSockSuper* pTarget, _NODEADDR* pTo, const BYTE* pData, int nLen) override;
  CProtocolType* GetProtocolType() override;

  // The receive buffer the next Create asks for (default
  // kReceiveBufferBytes); for measurements of smaller buffers.
  void SetReceiveBufferRequest(int nBytes) { m_nReceiveBufferRequest = nBytes; }

  BOOL IsCreated() const { return m_Socket.IsOpen(); }
  DWORD GetCreateValue() const { return m_dwCreateParam; }
  // The addresses a broadcast goes to, resolved at Create.
  const std::vector<CUDPBroadcastList::Address>& GetBroadcastList() const { return m_Broadcast; }
  // What the system granted of the buffer asked for (see CUDPSocket).
  int GetReceiveBufferSize() const { return m_Socket.GetReceiveBufferSize(); }
  WORD GetLocalPort() const { return m_Socket.GetLocalPort(); }
  const COUNTERS& GetCounters() const { return m_Counters; }

 private:
  // What a delivery in progress holds on to, so that it outlives a Close or
  // the deletion of the endpoint inside OnReceive.
  struct RECEIVE_STATE {
    BOOL fOpen;
    // kMaxDatagram + 1 bytes, left uninitialised: a datagram is read into
    // it and only the bytes received are handed on.
    std::unique_ptr<BYTE[]> buffer;
    int nSize;
  };

  BOOL ResolveBroadcastList();
  void OnReadable();
  int SendOne(const BYTE* pbAddress, WORD wPort, const BYTE* pData, int nLen);

  CProtocolType m_ProtocolType;
  std::string m_strConfigName;
  DWORD m_dwCreateParam;
  int m_nReceiveBufferRequest;
  CUDPSocket m_Socket;
  std::shared_ptr<RECEIVE_STATE> m_pReceive;
  CWinSockSuper* m_pTarget;
  std::vector<CUDPBroadcastList::Address> m_Broadcast;
  COUNTERS m_Counters;
  char m_szText[512];
};

}  // namespace ZEVOSDK

#endif  // ZEVO_TRANSPORTS_UDP_UDPNETSUB_H
