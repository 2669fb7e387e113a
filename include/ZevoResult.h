// ZEVO_RESULT, the result of every request and every callback, and the forms
// of the callbacks that carry results.
//
// A request returns a ZEVO_RESULT at once. ZEVO_RESULT_START means that
// exactly one final callback follows (settings writes and factory resets may
// report ZEVO_RESULT_PROGRESS and ZEVO_RESULT_NETWARE_CALL before it); any
// other synchronous result means that no callback follows. The texts of the
// values come from CNetAPI::GetResultString (api/NetAPI.h).
//
// The LONG_PTR value of a callback is the caller's own value, handed back
// unchanged; it holds a pointer on every platform. Callbacks run on the
// thread that runs the message loop.
#ifndef ZEVO_RESULT_H
#define ZEVO_RESULT_H

#include <zevo/ZevoTypes.h>

namespace ZEVOSDK {

class CProbeInfo;
class CDetailInfo;
class CAddrInfo;
class CPrinterInfo;
struct _NODEADDR;

enum ZEVO_RESULT {
  ZEVO_RESULT_START = 0,
  ZEVO_RESULT_DONE = 1,
  ZEVO_RESULT_PROGRESS = 2,
  ZEVO_RESULT_NETWARE_CALL = 3,
  ZEVO_RESULT_TIMEOUT = 4,
  ZEVO_RESULT_NOT_INIT = 5,
  ZEVO_RESULT_PARAM_ERROR = 6,
  ZEVO_RESULT_RESOURCE_ERROR = 7,
  ZEVO_RESULT_REPLY_ERROR = 8,
  ZEVO_RESULT_PASSWORD_ERROR = 9,
  ZEVO_RESULT_OTHER_LOCKED = 10,
  ZEVO_RESULT_TWAIN_ERROR = 11,
  ZEVO_RESULT_FAILED = 12,
  ZEVO_RESULT_BUSY = 13,
  ZEVO_RESULT_NO_ADDRESS = 14,
  ZEVO_RESULT_UNKNOWN = 15
};

// Number of result values (0 .. ZEVO_RESULT_COUNT - 1).
constexpr int ZEVO_RESULT_COUNT = 16;

// Callbacks to the application. With ZEVO_RESULT_DONE a record the library
// made passes to the application, which deletes it; otherwise the record is
// null or the application's own.
typedef void(__stdcall* ZEVO_PROBE_CALLBACK)(ZEVO_RESULT, LONG_PTR, CProbeInfo*);
typedef void(__stdcall* ZEVO_DETAIL_CALLBACK)(ZEVO_RESULT, LONG_PTR, CDetailInfo*);
typedef void(__stdcall* ZEVO_ADDR_CALLBACK)(ZEVO_RESULT, LONG_PTR, CAddrInfo*);
typedef void(__stdcall* ZEVO_PRINTERINFO_CALLBACK)(ZEVO_RESULT, LONG_PTR, CPrinterInfo*);

// Callback of an engine to its owner (the facade); the value is the owner's
// control record.
typedef void(__stdcall* ZEVO_ENGINE_CALLBACK)(ZEVO_RESULT, LONG_PTR);

// Callback of the discovery engine's reboot polling: the sender's address and
// the whole reply frame, valid only during the call.
typedef void(__stdcall* ZEVO_POLLING_CALLBACK)(ZEVO_RESULT, LONG_PTR, _NODEADDR*, BYTE*, int);

}  // namespace ZEVOSDK

#endif  // ZEVO_RESULT_H
