/*
 * Zeroes a buffer through volatile writes, which the optimiser must keep.
 */
#include <zevo/util/SecureZero.h>

namespace ZEVOSDK {

void SecureZero(void* p, size_t n) {
  volatile unsigned char* q = static_cast<volatile unsigned char*>(p);
  for (size_t i = 0; i < n; ++i) q[i] = 0;
}

}  // namespace ZEVOSDK
