// Terminal input bytes to PC KeyCodes. Pure functions, so the tables can be tested
// without a terminal; the terminal backend and the headless script both use them.
#pragma once

#include "screen/platform.h"

namespace screen {

// The KeyCode a US PC keyboard gives for this byte (letter with its key's scan code,
// control bytes as Ctrl-letters, CR and LF as Enter, ^H and DEL as Backspace); 0 for none.
KeyCode key_for_character(unsigned char byte);
// Alt with a letter or digit key: character 0 and the Alt scan code; 0 for other bytes.
KeyCode alt_key_for(unsigned char byte);

// decode_key asks for more only while it holds fewer bytes than this; a longer run without
// a final byte is line noise and is skipped. The reader's buffer must be larger.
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

// Decodes the first key in bytes[0..count). With more_may_follow, a sequence cut short asks
// for more; without (the short wait has passed), it is taken as it stands: a lone Esc is Esc,
// Esc then a letter is Alt with that letter.
DecodedKey decode_key(const unsigned char* bytes, int count, bool more_may_follow);

}  // namespace screen
