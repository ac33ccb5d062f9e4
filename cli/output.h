// Standard output of batch mode: one fixed buffer, handed to write(2) in large pieces, so
// that printing the whole text costs a few system calls and no call per character. A
// failed write is remembered; the caller asks at the end and exits 2.
#pragma once

#include <cstddef>

namespace cli {

inline constexpr std::size_t kOutputBufferSize = std::size_t{1} << 15;

void output_bytes(const char* bytes, std::size_t length);
void output_text(const char* text);   // terminated
void output_char(char c);
void output_number(long number);      // in decimal

// At least length bytes (at most kOutputBufferSize) of free room at the end of the buffer,
// writing what it holds first when they would not fit; output_used then keeps the first
// used of them. For text made in place, such as a verse decoded straight into the buffer.
char* output_room(std::size_t length);
void output_used(std::size_t used);

// Writes everything held; false when this or any earlier write failed.
bool output_flush();
bool output_failed();

// Sends the output to another descriptor and forgets what is held and any failure (and a
// choice still to be made).
void output_reset(int descriptor);

// Where the output goes may wait for what it holds: choose runs once, just before the
// first write, with what is held then (full: the buffer ran over, so more follows), and
// returns the descriptor to write to from then on. The pager judges the output's length
// on the terminal this way.
using OutputChooser = int (*)(const char* bytes, std::size_t length, bool full);
void output_choose_before_writing(OutputChooser choose);

// The errno of the write that failed (EPIPE when a pager quit before reading it all), 0
// when none did.
int output_error();

}  // namespace cli
