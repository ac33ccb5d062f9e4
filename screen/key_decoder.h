// Terminal input bytes to PC KeyCodes. Pure functions apart from the small state the caller
// keeps between calls, so the tables can be tested without a terminal.
#pragma once

#include "screen/platform.h"

namespace screen {

// The KeyCode a US PC keyboard gives for this byte (letter with its key's scan code,
// control bytes as Ctrl-letters, CR and LF as Enter, ^H and DEL as Backspace); 0 for none.
KeyCode key_for_character(unsigned char byte);
// Alt with a letter or digit key: character 0 and the Alt scan code; 0 for other bytes.
KeyCode alt_key_for(unsigned char byte);

// decode_key asks for more only while it holds fewer bytes than this; a longer sequence is
// skipped in pieces. The reader's buffer must be larger.
inline constexpr int kLongestSequence = 32;

enum class DecodeStatus {
  kKey,        // key holds the first key, length its bytes
  kSkip,       // the first length bytes are no key of ours (unknown sequence, unmapped glyph)
  kNeedMore,   // the bytes so far begin a longer sequence; wait a moment for the rest
};

struct DecodedKey {
  DecodeStatus status;
  KeyCode key;
  int length;
};

// What the reader keeps from one decode_key call to the next.
struct DecoderState {
  // Bytes of 0x80 and up are UTF-8. Without it the eighth bit is Meta: Alt with the key
  // of the low seven bits, as terminals in an 8-bit locale send it.
  bool utf8 = true;
  // A dialog's text field is waiting: a letter with the eighth bit set (UTF-8 U+00C1..U+00DA
  // and U+00E1..U+00FA, or such a byte in an 8-bit locale) is the character typed. Elsewhere
  // it is Alt with that letter, as xterm's eightBitInput sends it (Alt-R as U+00F2), which a
  // terminal multiplexer passes on as UTF-8.
  bool text_entry = false;
  // The bytes that follow still belong to a sequence whose start has been skipped: a control
  // string (up to its terminator) or the parameters of an over-long one (up to its final byte).
  enum class Inside { kNothing, kString, kParameters };
  Inside inside = Inside::kNothing;
};

// Decodes the first key in bytes[0..count). With more_may_follow, a sequence cut short asks
// for more; without (the short wait has passed), it is taken as it stands: a lone Esc is Esc,
// Esc then a letter is Alt with that letter, a cut-short character or control string is dropped.
DecodedKey decode_key(const unsigned char* bytes, int count, bool more_may_follow, DecoderState& state);
// The terminal has paused while a skipped sequence was open: it will not be finished, and
// what comes next is read afresh.
void end_open_sequence(DecoderState& state);

}  // namespace screen
