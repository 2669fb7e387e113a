// The transport plug-in interface: INetSub and INetSubProbeEx, the address
// record _NODEADDR and the initialisation record NETSUB_INIT.
//
// The library never opens a socket. Every frame goes out through a transport
// module that implements INetSub (one endpoint of one protocol type) and,
// for protocol types whose discovery is not a plain broadcast, also
// INetSubProbeEx (the module's own discovery channel, which hands out
// per-device endpoints, "direct sockets", as INetSub objects). Modules are
// loaded and their objects created and deleted by the loader (DYLO_API,
// loader/NetSubLoader.h); loader/NetSubModule.h names the functions a module
// file exports.
//
// Binary layout. The order of the virtual operations is fixed: modules built
// apart from this library call and implement them by slot. INetSub has 15
// slots, INetSubProbeEx 14, exactly in the order declared below; after the
// table pointer each object carries four 32-bit data words (m_dwData) that
// the library never reads or writes and that a module may use as it likes.
// Slots the library never calls are declared as ReservedN placeholders only
// to keep the order; their bodies do nothing and return FALSE, and a module
// need not override them.
//
// No virtual destructor. A virtual destructor would add slots (two on the
// common C++ ABIs, at its place in the table) and shift every slot after it.
// Nobody deletes these objects through an interface pointer: the module
// deletes its own objects in the delete function the loader calls
// (CNetSubLoader::DeleteInstance), and a direct socket destroys itself in
// Release (slot 0). The destructors are therefore protected and not
// virtual, so a delete through an interface pointer does not compile.
//
// Threads. The library calls a transport only on the thread that runs the
// message loop, one call at a time, and takes no lock around the calls; a
// module delivers received frames by calling OnReceive of the notification
// target (runtime/WinSockSuper.h) on that same thread, between the library's
// calls, never during one.
#ifndef ZEVO_RUNTIME_NETSUB_H
#define ZEVO_RUNTIME_NETSUB_H

#include <zevo/ZevoExport.h>
#include <zevo/ZevoTypes.h>

namespace ZEVOSDK {

class CProtocolType;
class CWinSockSuper;
class CZEVOOption;
struct _PACKET;

// Version of this interface. A module reports the major version it was built
// with (loader/NetSubModule.h); the loader refuses any other major version.
constexpr unsigned char NETSUB_INTERFACE_MAJOR_VERSION = 1;
constexpr unsigned char NETSUB_INTERFACE_MINOR_VERSION = 0;

constexpr int NODEADDR_SIZE = 292;

// The address of one endpoint in the form of the transport that made it (for
// UDP a socket address). Opaque to the library, which clears it with zeros
// before a transport fills it, copies it whole and hands it back only to a
// transport of the same protocol type. Transports copy their data in and out
// (memcpy): the block is only 4-byte aligned.
struct alignas(4) _NODEADDR {
  BYTE bData[NODEADDR_SIZE];
};
static_assert(sizeof(_NODEADDR) == 292, "_NODEADDR is 292 bytes");

// Handed to Initialize. Both pointers may be null and are valid only during
// the call: a module copies what it needs.
struct NETSUB_INIT {
  char* pszConfigName;   // the configuration name given to CNetAPI::Initialize
  CZEVOOption* pOption;  // the application's options
};

// One transport endpoint ("socket") of one protocol type.
//
// Calling order: created by the loader -> Initialize -> [GetCreateParam] ->
// Create -> any number of SetAddress / SetPort / SendTo -> Close -> deleted by
// the loader. A direct socket (from INetSubProbeEx::CreateDirectSocket):
// GetCreateParam -> Create -> ... -> INetSubProbeEx::CloseDirectSocket, or
// Release when Create failed.
class ZEVOAPI_EXPORT INetSub {
 public:
  static unsigned char GetInterfaceMajorVersion();
  static unsigned char GetInterfaceMinorVersion();

  // Slot 0. Destroys the object. Called only on a direct socket whose Create
  // failed.
  virtual void Release() = 0;
  // Slot 1. First call after creation; FALSE: the caller gives the object back.
  virtual BOOL Initialize(NETSUB_INIT* pInit) = 0;
  // Slot 2. Opens the endpoint: 0 for the shared discovery endpoint, else
  // GetCreateParam of the one device the endpoint will talk to.
  virtual BOOL Create(DWORD dwCreateParam) = 0;
  // Slot 3. Fills *pAddr (nSize bytes, always NODEADDR_SIZE) so that SendTo
  // reaches host and port (host order). pszHost is dotted IPv4 text; null
  // means the transport's broadcast destination.
  virtual void SetAddress(const char* pszHost, WORD wPort, _NODEADDR* pAddr, int nSize) = 0;
  // Slot 4. Writes the four IPv4 octets (most significant first) of a text
  // that AddressToString produced.
  virtual void StringToIPAddress(const char* pszAddress, BYTE* pbIP4) = 0;
  // Slot 5. NUL-terminated text of an address, valid until the next call on
  // this object; the caller copies it (at most 511 characters).
  virtual const char* AddressToString(_NODEADDR* pAddr) = 0;
  // Slot 6. Placeholder, never called.
  virtual BOOL Reserved6(void* pParam);
  // Slot 7. Closes the endpoint.
  virtual void Close() = 0;
  // Slot 8. Replaces the port inside an address.
  virtual void SetPort(_NODEADDR* pAddr, int nPort) = 0;
  // Slot 9. The value Create needs to reach the device at that address.
  virtual DWORD GetCreateParam(_NODEADDR* pAddr) = 0;
  // Slot 10. Sends one frame. Every reply arriving later on this endpoint goes
  // to pTarget->OnReceive. The result is not used by the library.
  virtual int SendTo(CWinSockSuper* pTarget, _NODEADDR* pTo, const BYTE* pData, int nLen) = 0;
  // Slot 11. Placeholder, never called.
  virtual BOOL Reserved11(void* pParam);
  // Slot 12. The module's protocol type, valid while the object lives.
  virtual CProtocolType* GetProtocolType() = 0;
  // Slots 13 and 14. Placeholders, never called.
  virtual BOOL Reserved13(void* pParam);
  virtual BOOL Reserved14(void* pParam);

 protected:
  // Installs the table; the data words start at zero.
  INetSub();
  INetSub(const INetSub& src);
  INetSub& operator=(const INetSub& src);
  ~INetSub();

  DWORD m_dwData[4];
};

// A module's own discovery channel for one protocol type.
//
// Calling order: created by the loader -> Initialize -> Create -> any number
// of Probe, CreateDirectSocket / AddDirectSocket / CloseDirectSocket -> Close
// -> deleted by the loader.
class ZEVOAPI_EXPORT INetSubProbeEx {
 public:
  static unsigned char GetInterfaceMajorVersion();
  static unsigned char GetInterfaceMinorVersion();

  // Slot 0. Placeholder, never called.
  virtual BOOL Reserved0(void* pParam);
  // Slot 1. As INetSub::Initialize.
  virtual BOOL Initialize(NETSUB_INIT* pInit) = 0;
  // Slot 2. Closes the discovery channel.
  virtual void Close() = 0;
  // Slot 3. Opens the discovery channel; replies go to pTarget->OnReceive.
  // dwParam is 0.
  virtual BOOL Create(CWinSockSuper* pTarget, DWORD dwParam) = 0;
  // Slot 4. Sends the discovery frame in *pPacket to every device the module
  // can reach. The packet stays the caller's.
  virtual void Probe(_PACKET* pPacket) = 0;
  // Slot 5. Closes and disposes of a direct socket from CreateDirectSocket.
  virtual void CloseDirectSocket(INetSub* pNetSub) = 0;
  // Slot 6. Told after a direct socket was created; kept until
  // CloseDirectSocket.
  virtual void AddDirectSocket(INetSub* pNetSub) = 0;
  // Slot 7. Placeholder, never called.
  virtual BOOL Reserved7(void* pParam);
  // Slot 8. As INetSub::GetProtocolType.
  virtual CProtocolType* GetProtocolType() = 0;
  // Slots 9 to 12. Placeholders, never called.
  virtual BOOL Reserved9(void* pParam);
  virtual BOOL Reserved10(void* pParam);
  virtual BOOL Reserved11(void* pParam);
  virtual BOOL Reserved12(void* pParam);
  // Slot 13. A new, initialised but not yet created endpoint to one device,
  // or null.
  virtual INetSub* CreateDirectSocket() = 0;

 protected:
  INetSubProbeEx();
  INetSubProbeEx(const INetSubProbeEx& src);
  INetSubProbeEx& operator=(const INetSubProbeEx& src);
  ~INetSubProbeEx();

  DWORD m_dwData[4];
};

}  // namespace ZEVOSDK

#endif  // ZEVO_RUNTIME_NETSUB_H
