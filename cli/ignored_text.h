// A query line that holds more than the query language reads: a second word, or a
// reference typed as a query, which the query line ignores after the word. Batch mode
// refuses such a line and says what was ignored and what the user likely meant, since
// nothing else shows what was asked and the answer would look right and not be.
#pragma once

#include <array>

namespace cli {

using IgnoredTextMessage = std::array<char, 1024>;

// When the query line last evaluated (search::last_query_scan) left text unread after its
// word, or read a J: after its operator as the word, fills message with what to tell the
// user (the line, what was ignored, and how to write what it likely meant) and returns
// true; false when nothing but blanks was left, or only a '>' that a blank put out of
// place, which the line ignores as the screen's does. from_input: the line came from
// standard input, and the lines advised are lines to send, not -q options.
bool ignored_text_message(const char* line, bool from_input, IgnoredTextMessage& message);

}  // namespace cli
