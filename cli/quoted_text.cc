// The user's own text quoted back safely in a one-line message.
#include "cli/quoted_text.h"

namespace cli {

QuotedText quoted(const char* text, std::size_t length) {
  QuotedText quote{};
  std::size_t used = 0;
  int characters = 0;
  int continuation_bytes = 0;   // since the byte that began the last character
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // A UTF-8 character is at most four bytes: a longer run of continuation bytes, or one
    // at the start, is counted as characters, so that the quote stays within its room.
    const bool inside_character =
        c >= 0x80 && c < 0xC0 && characters > 0 && continuation_bytes < 3;
    if (inside_character) {
      ++continuation_bytes;
    } else {
      if (characters == kQuotedCharacters) {
        for (const char dot : {'.', '.', '.'}) quote[used++] = dot;
        break;
      }
      ++characters;
      continuation_bytes = 0;
    }
    quote[used++] = c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
  }
  quote[used] = '\0';
  return quote;
}

}  // namespace cli
