// CTextSafe: the one place where a text from a card (interface name, model,
// location, host and domain names, every text of the detail tree) is made
// fit for what the tool prints. A card sends its texts in its own character
// set, and any host on the LAN may answer a broadcast, so such a text is any
// sequence of bytes.
//
// Both forms read the bytes as UTF-8 and keep every well-formed sequence
// (one to four bytes, no overlong form, no surrogate U+D800..U+DFFF,
// nothing above U+10FFFF). Every other byte is replaced on its own:
//
//   ToUtf8      (JSON) each such byte becomes U+FFFD; the JSON writer
//               escapes control characters itself.
//   ToTerminal  (tables, text lines) each such byte, and each byte of a
//               control character (U+0000..U+001F, U+007F, U+0080..U+009F),
//               becomes \xNN (two upper-case hexadecimal digits); a
//               backslash becomes \\, so that the form reads back
//               unambiguously. Nothing a card sends can drive the terminal.
//
// Stateless; any thread.
#ifndef ZEVO_TOOLS_ZEVO_TEXTSAFE_H
#define ZEVO_TOOLS_ZEVO_TEXTSAFE_H

#include <cstddef>
#include <string>

namespace zevotool {

class CTextSafe {
 public:
  // U+FFFD in UTF-8.
  static const char* const kReplacement;

  // The length (1 to 4) of the well-formed UTF-8 sequence that starts at
  // p[0] of the n bytes at p; 0 when none does (n == 0 too).
  static size_t SequenceLength(const unsigned char* p, size_t n);

  // The text as valid UTF-8 (see above).
  static std::string ToUtf8(const std::string& strBytes);

  // The text as printable UTF-8 without control characters (see above).
  static std::string ToTerminal(const std::string& strBytes);
};

}  // namespace zevotool

#endif  // ZEVO_TOOLS_ZEVO_TEXTSAFE_H
