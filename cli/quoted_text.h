// Text the user gave (an argument, a line of standard input, a reference) quoted back in
// a one-line message on standard error, which is often the user's terminal.
#pragma once

#include <array>
#include <cstddef>

namespace cli {

// A quote shows at most this many characters: a refused text of any length still gives
// a message of one readable line.
inline constexpr int kQuotedCharacters = 60;

// Room for the longest quote: four bytes a UTF-8 character, "..." and the terminator.
using QuotedText = std::array<char, 4 * kQuotedCharacters + 4>;

// The length bytes of text as a message shows them: a control character (NUL, ESC, DEL and
// the rest, and the C1 controls U+0080..U+009F, as UTF-8 or as the bare bytes 0x80..0x9F
// outside a UTF-8 character) as '?', so that nothing of it acts on the terminal or hides
// what follows; at most kQuotedCharacters characters, never cut inside a UTF-8 character,
// and "..." after a cut.
// The quote is made whole first, so that the message goes out in one write.
QuotedText quoted(const char* text, std::size_t length);

}  // namespace cli
