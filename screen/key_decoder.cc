#include "screen/key_decoder.h"

#include <array>

#include "screen/cp437.h"
#include "screen/keyboard.h"

namespace screen {

namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr unsigned char kBel = 0x07;
constexpr unsigned char kCan = 0x18;   // CAN and SUB cancel a control string
constexpr unsigned char kSub = 0x1A;
constexpr unsigned char kLineFeed = 0x0A;   // Enter as some terminals send it
constexpr unsigned char kDel = 0x7F;        // Backspace as most terminals send it

using Inside = DecoderState::Inside;

// Scan codes of the printable ASCII characters on a US keyboard, shifted forms included.
constexpr std::array<std::uint8_t, 128> kScanCodes = [] {
  std::array<std::uint8_t, 128> table{};
  const auto row = [&table](const char* keys, std::uint8_t first) {
    for (int i = 0; keys[i] != '\0'; ++i) table[static_cast<unsigned char>(keys[i])] = first + i;
  };
  row("1234567890-=", 0x02);
  row("!@#$%^&*()_+", 0x02);
  row("qwertyuiop[]", 0x10);
  row("QWERTYUIOP{}", 0x10);
  row("asdfghjkl;'`", 0x1E);
  row("ASDFGHJKL:\"~", 0x1E);
  row("\\zxcvbnm,./", 0x2B);
  row("|ZXCVBNM<>?", 0x2B);
  table[' '] = 0x39;
  return table;
}();

constexpr KeyCode make_key(int scan_code, int character) {
  return static_cast<KeyCode>(scan_code << 8 | character);
}

bool is_letter(unsigned char byte) { return (byte | 0x20) >= 'a' && (byte | 0x20) <= 'z'; }
bool is_digit(unsigned char byte) { return byte >= '0' && byte <= '9'; }
// The three byte classes of a control sequence: parameters, then intermediates, then one final.
bool is_parameter_byte(unsigned char byte) { return byte >= 0x30 && byte <= 0x3F; }
bool is_intermediate_byte(unsigned char byte) { return byte >= 0x20 && byte <= 0x2F; }
bool is_final_byte(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }
bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

constexpr DecodedKey need_more() { return {DecodeStatus::kNeedMore, 0, 0}; }
constexpr DecodedKey skip(int length) { return {DecodeStatus::kSkip, 0, length}; }
constexpr DecodedKey lone_escape() { return {DecodeStatus::kKey, kKeyEscape, 1}; }

DecodedKey key_result(KeyCode key, int length) { return key != 0 ? DecodedKey{DecodeStatus::kKey, key, length} : skip(length); }

// The vt220 keys that end in '~' (rxvt also ends them in '$', '^' and '@' for Shift, Ctrl
// and both), by their number.
KeyCode numbered_key(int number) {
  switch (number) {
    case 1: case 7: return extended_key(kScanHome);
    case 2: return extended_key(kScanInsert);
    case 3: return extended_key(kScanDelete);
    case 4: case 8: return extended_key(kScanEnd);
    case 5: return extended_key(kScanPageUp);
    case 6: return extended_key(kScanPageDown);
    case 11: case 12: case 13: case 14: case 15:
      return extended_key(kScanF1 + (number - 11));
    case 17: case 18: case 19: case 20: case 21:
      return extended_key(kScanF1 + 5 + (number - 17));
    case 23: return extended_key(kScanF11);
    case 24: return extended_key(kScanF12);
    default: return 0;
  }
}

// Keys whose CSI and SS3 forms share the final byte.
KeyCode cursor_key(unsigned char final_byte) {
  switch (final_byte) {
    case 'A': return extended_key(kScanUp);
    case 'B': return extended_key(kScanDown);
    case 'C': return extended_key(kScanRight);
    case 'D': return extended_key(kScanLeft);
    case 'H': return extended_key(kScanHome);
    case 'F': return extended_key(kScanEnd);
    case 'P': case 'Q': case 'R': case 'S':
      return extended_key(kScanF1 + (final_byte - 'P'));
    default: return 0;
  }
}

// The key of a CSI sequence with no private marker and no intermediate, by its final byte
// and first number; 0 for a sequence that is no key of ours (CSI-u, mouse, reports).
KeyCode csi_key(unsigned char final_byte, int number) {
  switch (final_byte) {
    case '~': case '$': case '^': case '@': return numbered_key(number);
    case 'Z': return extended_key(kScanShiftTab);
    // xterm sends F1..F4 with modifiers as CSI 1 ; m P; any other number is a report.
    case 'P': case 'Q': case 'R': case 'S': return number <= 1 ? cursor_key(final_byte) : 0;
    default: return cursor_key(final_byte);
  }
}

KeyCode ss3_key(unsigned char final_byte) {
  if (final_byte == 'M') return kKeyEnter;   // keypad Enter in application mode
  if (final_byte == 'X') return key_for_character('=');
  // Application keypad: SS3 p..y are the digits, j..o the operators.
  if (final_byte >= 'p' && final_byte <= 'y') return key_for_character('0' + (final_byte - 'p'));
  if (final_byte >= 'j' && final_byte <= 'o') return key_for_character("*+,-./"[final_byte - 'j']);
  return cursor_key(final_byte);
}

// ESC [ M and three bytes: a mouse report (button, column, row, each from 32; a value past
// 95 comes as two bytes of UTF-8 in xterm's mode 1005).
DecodedKey skip_x10_mouse(const unsigned char* bytes, int count, bool more_may_follow, const DecoderState& state) {
  int at = 3;
  for (int field = 0; field < 3; ++field) {
    if (at >= count) return more_may_follow ? need_more() : skip(count);
    const unsigned char byte = bytes[at];
    const bool two_bytes = state.utf8 && byte >= 0xC2 && byte <= 0xDF;
    if (two_bytes && at + 1 >= count) return more_may_follow ? need_more() : skip(count);
    at += two_bytes && is_continuation(bytes[at + 1]) ? 2 : 1;
  }
  return skip(at);
}

// rxvt ends Shift with a numbered key in '$', which is an intermediate byte elsewhere: it is
// the final byte unless a final byte follows it.
bool ends_rxvt_key(const unsigned char* bytes, int at, int count) {
  return bytes[at] == '$' && (at + 1 >= count || !(is_final_byte(bytes[at + 1]) || is_intermediate_byte(bytes[at + 1])));
}

// Parameters without end, longer than any key's: dropped, and so is the rest up to the final byte.
DecodedKey skip_open_parameters(int count, DecoderState& state) {
  state.inside = Inside::kParameters;
  return skip(count);
}

// The Linux console's F1..F5: ESC [ [ A..E.
DecodedKey decode_linux_function_key(const unsigned char* bytes, int count, bool more_may_follow) {
  if (count < 4) return more_may_follow ? need_more() : lone_escape();
  const unsigned char letter = bytes[3];
  return key_result(letter >= 'A' && letter <= 'E' ? extended_key(kScanF1 + (letter - 'A')) : 0, 4);
}

// ESC [, parameter bytes, intermediate bytes, one final byte. Only the plain ones can be keys;
// every other complete sequence is skipped whole.
DecodedKey decode_csi(const unsigned char* bytes, int count, bool more_may_follow, DecoderState& state) {
  if (count > 2 && bytes[2] == '[') return decode_linux_function_key(bytes, count, more_may_follow);
  int number = 0;
  bool first_number = true;
  bool plain = true;   // no private marker, no intermediate
  for (int at = 2; at < count; ++at) {
    const unsigned char byte = bytes[at];
    if (is_digit(byte)) {
      if (first_number && number < 1000) number = number * 10 + (byte - '0');
    } else if (byte == ';' || byte == ':') {
      first_number = false;
    } else if (is_parameter_byte(byte)) {
      plain = false;   // private markers < = > ?
    } else if (ends_rxvt_key(bytes, at, count)) {
      return key_result(plain ? numbered_key(number) : 0, at + 1);
    } else if (is_intermediate_byte(byte)) {
      plain = false;
    } else if (is_final_byte(byte)) {
      if (byte == 'M' && at == 2) return skip_x10_mouse(bytes, count, more_may_follow, state);
      return key_result(plain ? csi_key(byte, number) : 0, at + 1);
    } else {
      return skip(at);   // broken off by a control byte: drop what came so far
    }
  }
  if (count >= kLongestSequence) return skip_open_parameters(count, state);
  return more_may_follow ? need_more() : lone_escape();
}

// ESC O and one final byte, with modifier digits in front of it on some terminals.
DecodedKey decode_ss3(const unsigned char* bytes, int count, bool more_may_follow, DecoderState& state) {
  for (int at = 2; at < count; ++at) {
    const unsigned char byte = bytes[at];
    if (is_parameter_byte(byte)) continue;
    if (is_final_byte(byte)) return key_result(ss3_key(byte), at + 1);
    return skip(at);
  }
  if (count >= kLongestSequence) return skip_open_parameters(count, state);
  if (more_may_follow) return need_more();
  // Nothing came after ESC O: that is Alt with Shift-O, not the start of a key's sequence.
  if (count == 2) return {DecodeStatus::kKey, alt_key_for('O'), 2};
  return lone_escape();
}

// A control string's bytes from `from` on, up to its terminator: BEL, ST (ESC \), or an Esc
// that starts something new; CAN and SUB cancel it. A length of 0 means it ended just before
// bytes[0], which is to be decoded afresh.
DecodedKey skip_string(const unsigned char* bytes, int from, int count, bool more_may_follow, DecoderState& state) {
  for (int at = from; at < count; ++at) {
    const unsigned char byte = bytes[at];
    if (byte == kBel || byte == kCan || byte == kSub) {
      state.inside = Inside::kNothing;
      return skip(at + 1);
    }
    if (byte != kEsc) continue;
    if (at + 1 < count) {
      state.inside = Inside::kNothing;
      return skip(bytes[at + 1] == '\\' ? at + 2 : at);
    }
    // An Esc at the end may be the first half of ST: it is looked at again with what follows.
    state.inside = Inside::kString;
    if (at > 0) return skip(at);
    if (more_may_follow) return need_more();
    state.inside = Inside::kNothing;
    return skip(1);
  }
  // No end yet: drop what there is and go on dropping what follows.
  state.inside = Inside::kString;
  return skip(count);
}

// The rest of an over-long sequence's parameters, up to and with its final byte.
DecodedKey skip_parameters(const unsigned char* bytes, int count, DecoderState& state) {
  for (int at = 0; at < count; ++at) {
    const unsigned char byte = bytes[at];
    if (is_parameter_byte(byte) || is_intermediate_byte(byte)) continue;
    state.inside = Inside::kNothing;
    return skip(is_final_byte(byte) ? at + 1 : at);
  }
  return skip(count);
}

// ESC ] and a command number: an operating system command, which terminals send only in
// answer to a question. Esc then ']' without a number is the user's Esc.
DecodedKey decode_osc(const unsigned char* bytes, int count, bool more_may_follow, DecoderState& state) {
  if (count < 3) return more_may_follow ? need_more() : lone_escape();
  if (!is_digit(bytes[2])) return lone_escape();
  return skip_string(bytes, 3, count, more_may_follow, state);
}

// ESC P (DCS), ESC X (SOS), ESC ^ (PM) and ESC _ (APC) open a string that runs to its
// terminator: a terminal sends one only as an answer (a late reply to a version or
// capability query). The opening alone, with nothing after it in time, is the user's
// Esc and that key (Alt-Shift-P and Alt-Shift-X are Alt-P and Alt-X).
DecodedKey decode_string_opening(const unsigned char* bytes, int count, bool more_may_follow, DecoderState& state) {
  if (count >= 3) return skip_string(bytes, 2, count, more_may_follow, state);
  if (more_may_follow) return need_more();
  const KeyCode alt = alt_key_for(bytes[1]);
  return alt != 0 ? DecodedKey{DecodeStatus::kKey, alt, 2} : lone_escape();
}

DecodedKey decode_escape(const unsigned char* bytes, int count, bool more_may_follow, DecoderState& state) {
  if (count < 2) return more_may_follow ? need_more() : lone_escape();
  switch (bytes[1]) {
    case '[': return decode_csi(bytes, count, more_may_follow, state);
    case 'O': return decode_ss3(bytes, count, more_may_follow, state);
    case ']': return decode_osc(bytes, count, more_may_follow, state);
    case 'P': case 'X': case '^': case '_': return decode_string_opening(bytes, count, more_may_follow, state);
    default: break;
  }
  const KeyCode alt = alt_key_for(bytes[1]);
  if (alt != 0) return {DecodeStatus::kKey, alt, 2};
  return lone_escape();
}

int utf8_length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The second byte is narrower after some leads: that keeps out overlong forms, UTF-16
// surrogates and code points past U+10FFFF.
bool is_valid_second_byte(unsigned char lead, unsigned char byte) {
  switch (lead) {
    case 0xE0: return byte >= 0xA0 && byte <= 0xBF;
    case 0xED: return byte >= 0x80 && byte <= 0x9F;
    case 0xF0: return byte >= 0x90 && byte <= 0xBF;
    case 0xF4: return byte >= 0x80 && byte <= 0x8F;
    default: return is_continuation(byte);
  }
}

// A letter with the eighth bit set: Latin-1's A-acute..Z-like and a-acute..z-like, which is
// where Alt with a letter lands when a terminal sets the eighth bit for Alt.
bool is_meta_letter(char32_t code) { return (code >= 0xC1 && code <= 0xDA) || (code >= 0xE1 && code <= 0xFA); }

// One UTF-8 character: the code page 437 byte that shows it, which the line editor refuses
// like every byte above 127; a character without one, and every broken or cut-short
// sequence, is dropped whole. Outside a text field a letter of the eighth bit is Alt with
// that letter: the query line could never hold it, and a pasted one is a command there.
DecodedKey decode_utf8(const unsigned char* bytes, int count, bool more_may_follow, const DecoderState& state) {
  const int length = utf8_length(bytes[0]);
  if (length == 0) return skip(1);   // a continuation byte alone, or one UTF-8 never uses
  char32_t code_point = bytes[0] & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if (i >= count) return more_may_follow ? need_more() : skip(count);
    const bool valid = i == 1 ? is_valid_second_byte(bytes[0], bytes[i]) : is_continuation(bytes[i]);
    if (!valid) return skip(i);
    code_point = code_point << 6 | (bytes[i] & 0x3F);
  }
  if (!state.text_entry && is_meta_letter(code_point)) {
    return key_result(alt_key_for(static_cast<unsigned char>(code_point & 0x7F)), length);
  }
  const int code = cp437_from_unicode(code_point);
  return key_result(code >= 0 ? static_cast<KeyCode>(code) : 0, length);
}

// A byte with the meta bit set in an 8-bit locale: Alt with the key of its low seven bits,
// but in a text field a letter stays the character typed (which the editor refuses).
DecodedKey decode_meta(unsigned char byte, const DecoderState& state) {
  if (state.text_entry && is_meta_letter(byte)) return key_result(byte, 1);
  return key_result(alt_key_for(byte & 0x7F), 1);
}

}  // namespace

KeyCode key_for_character(unsigned char byte) {
  switch (byte) {
    case kCharBackspace: case kDel: return kKeyBackspace;
    case kCharTab: return kKeyTab;
    case kLineFeed: case kCharEnter: return kKeyEnter;
    case kEsc: return kKeyEscape;
    // The Ctrl keys past the letters come on the key of their character.
    case 28: return make_key(kScanCodes['\\'], byte);   // Ctrl-backslash
    case 29: return make_key(kScanCodes[']'], byte);    // Ctrl-]
    case 30: return make_key(kScanCodes['6'], byte);    // Ctrl-^
    case 31: return make_key(kScanCodes['-'], byte);    // Ctrl-_
    default: break;
  }
  if (byte == 0 || byte > 127) return 0;
  if (byte < 32) return make_key(kScanCodes['a' + byte - 1], byte);   // Ctrl with a letter
  return make_key(kScanCodes[byte], byte);
}

KeyCode alt_key_for(unsigned char byte) {
  if (is_letter(byte)) return extended_key(kScanCodes[byte | 0x20]);
  if (byte >= '1' && byte <= '9') return extended_key(0x78 + (byte - '1'));
  if (byte == '0') return extended_key(0x81);
  if (byte == '-') return extended_key(0x82);
  if (byte == '=') return extended_key(0x83);
  return 0;
}

DecodedKey decode_key(const unsigned char* bytes, int count, bool more_may_follow, DecoderState& state) {
  if (count <= 0) return need_more();
  if (state.inside != Inside::kNothing) {
    const DecodedKey skipped = state.inside == Inside::kString
                                   ? skip_string(bytes, 0, count, more_may_follow, state)
                                   : skip_parameters(bytes, count, state);
    if (skipped.status != DecodeStatus::kSkip || skipped.length > 0) return skipped;
  }
  const unsigned char first = bytes[0];
  if (first == kEsc) return decode_escape(bytes, count, more_may_follow, state);
  if (first >= 0x80) return state.utf8 ? decode_utf8(bytes, count, more_may_follow, state) : decode_meta(first, state);
  return key_result(key_for_character(first), 1);
}

void end_open_sequence(DecoderState& state) { state.inside = Inside::kNothing; }

}  // namespace screen
