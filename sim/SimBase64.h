// Base64 decoding (RFC 4648 section 4, with padding) as the virtual cards
// read passwords sent with cipher type 1; the encoder is the utility
// library's EncryptBase64. The cards' own strict decoder: the
// alphabet of section 4 only, the length a multiple of four, '=' only as the
// final one or two characters, and unused bits zero (section 3.5), so that a
// client that sends anything but the canonical encoding is refused.
#ifndef ZEVO_SIM_SIMBASE64_H
#define ZEVO_SIM_SIMBASE64_H

#include <string>

namespace ZEVOSDK {

class CSimBase64 {
 public:
  static bool Decode(const std::string& text, std::string* pOut);
};

}  // namespace ZEVOSDK

#endif
