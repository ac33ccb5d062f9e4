// The user's own text quoted back safely in a one-line message.
#include "cli/quoted_text.h"

namespace cli {
namespace {

bool is_continuation(unsigned char c) { return c >= 0x80 && c < 0xC0; }

// The bytes of the well-formed UTF-8 character at text[i], or 1 for a byte that begins none
// (ASCII, a stray continuation byte, a cut or overlong sequence, a surrogate).
std::size_t utf8_length(const unsigned char* text, std::size_t i, std::size_t length) {
  const unsigned char c = text[i];
  std::size_t n = 1;
  unsigned char low = 0x80;   // the range the second byte must lie in
  unsigned char high = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  }
  if (n == 1 || length - i < n) return 1;
  if (text[i + 1] < low || text[i + 1] > high) return 1;
  for (std::size_t k = 2; k < n; ++k) {
    if (!is_continuation(text[i + k])) return 1;
  }
  return n;
}

// A control character acts on the terminal: C0 (NUL, ESC and the rest), DEL, and C1
// (U+0080..U+009F), which terminals take as controls both as UTF-8 (C2 80..C2 9F) and as
// the single bytes 0x80..0x9F (0x9B is CSI).
bool is_control(const unsigned char* character, std::size_t bytes) {
  const unsigned char c = character[0];
  if (bytes == 1) return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F);
  return bytes == 2 && c == 0xC2 && character[1] <= 0x9F;
}

}  // namespace

QuotedText quoted(const char* text, std::size_t length) {
  QuotedText quote{};
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  std::size_t used = 0;
  int characters = 0;
  for (std::size_t i = 0; i < length;) {
    if (characters == kQuotedCharacters) {
      for (const char dot : {'.', '.', '.'}) quote[used++] = dot;
      break;
    }
    const std::size_t n = utf8_length(bytes, i, length);
    if (is_control(bytes + i, n)) {
      quote[used++] = '?';
    } else {
      for (std::size_t k = 0; k < n; ++k) quote[used++] = text[i + k];
    }
    ++characters;
    i += n;
  }
  quote[used] = '\0';
  return quote;
}

}  // namespace cli
