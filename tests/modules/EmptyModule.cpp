// The module file netsub_empty: a loadable file without the functions of a
// transport module, which the loader must refuse.
#include <zevo/loader/NetSubModule.h>

NETSUB_MODULE_EXPORT int ZevoNotATransport(void) { return 0; }
