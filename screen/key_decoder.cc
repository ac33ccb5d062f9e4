#include "screen/key_decoder.h"

#include <array>

#include "screen/cp437.h"
#include "screen/keyboard.h"

namespace screen {

namespace {

constexpr unsigned char kEsc = 0x1B;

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

// The key named by the last byte of a CSI or SS3 sequence and its first number.
KeyCode key_for_sequence(unsigned char final_byte, int number) {
  switch (final_byte) {
    case 'A': return extended_key(kScanUp);
    case 'B': return extended_key(kScanDown);
    case 'C': return extended_key(kScanRight);
    case 'D': return extended_key(kScanLeft);
    case 'H': return extended_key(kScanHome);
    case 'F': return extended_key(kScanEnd);
    case 'P': case 'Q': case 'R': case 'S':
      return extended_key(kScanF1 + (final_byte - 'P'));
    case 'Z': return extended_key(0x0F);   // Shift-Tab
    case 'M': return kKeyEnter;            // keypad Enter in application mode
    case '~': case '$': case '^': case '@':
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
        case 23: return extended_key(0x85);   // F11
        case 24: return extended_key(0x86);   // F12
        default: return 0;
      }
    default:
      // Application keypad: SS3 p..y are the digits, j..o the operators.
      if (final_byte >= 'p' && final_byte <= 'y') return key_for_character('0' + (final_byte - 'p'));
      if (final_byte >= 'j' && final_byte <= 'o') return key_for_character("*+,-./"[final_byte - 'j']);
      return 0;
  }
}

DecodedKey key_result(KeyCode key, int length) {
  return key != 0 ? DecodedKey{DecodeStatus::kKey, key, length}
                  : DecodedKey{DecodeStatus::kSkip, 0, length};
}

DecodedKey lone_escape() { return {DecodeStatus::kKey, kKeyEscape, 1}; }

// ESC [ ... final or ESC O ... final.
DecodedKey decode_sequence(const unsigned char* bytes, int count, bool more_may_follow) {
  const bool csi = bytes[1] == '[';
  int at = 2;
  if (csi && count > 2 && bytes[2] == '[') {   // the Linux console's F1..F5: ESC [ [ A..E
    if (count < 4) return more_may_follow ? DecodedKey{DecodeStatus::kNeedMore, 0, 0} : lone_escape();
    const unsigned char letter = bytes[3];
    return key_result(letter >= 'A' && letter <= 'E' ? extended_key(kScanF1 + (letter - 'A')) : 0, 4);
  }
  int number = 0;
  bool first_number = true;
  for (; at < count && at < kLongestSequence; ++at) {
    const unsigned char byte = bytes[at];
    if (byte >= '0' && byte <= '9') {
      if (first_number && number < 1000) number = number * 10 + (byte - '0');
      continue;
    }
    if (byte == ';') {
      first_number = false;
      continue;
    }
    if (byte >= 0x3C && byte <= 0x3F) continue;   // private markers < = > ?
    if (byte == '$' || (byte >= 0x40 && byte <= 0x7E)) return key_result(key_for_sequence(byte, number), at + 1);
    if (byte >= 0x20 && byte <= 0x2F) continue;   // intermediate bytes
    // A control byte inside a sequence: the sequence was broken off; drop what came so far.
    return {DecodeStatus::kSkip, 0, at};
  }
  if (at >= kLongestSequence) return {DecodeStatus::kSkip, 0, at};
  if (more_may_follow) return {DecodeStatus::kNeedMore, 0, 0};
  // Nothing came after ESC O: that is Alt with Shift-O, not the start of a key's sequence.
  if (count == 2 && !csi) return {DecodeStatus::kKey, alt_key_for(bytes[1]), 2};
  return lone_escape();
}

DecodedKey decode_escape(const unsigned char* bytes, int count, bool more_may_follow) {
  if (count < 2) return more_may_follow ? DecodedKey{DecodeStatus::kNeedMore, 0, 0} : lone_escape();
  const unsigned char next = bytes[1];
  if (next == '[' || next == 'O') return decode_sequence(bytes, count, more_may_follow);
  const KeyCode alt = alt_key_for(next);
  if (alt != 0) return {DecodeStatus::kKey, alt, 2};
  return lone_escape();
}

// A byte with the meta bit set that is not UTF-8: Alt with the key of its low seven bits.
DecodedKey decode_meta(unsigned char byte) { return key_result(alt_key_for(byte & 0x7F), 1); }

int utf8_length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

DecodedKey decode_utf8(const unsigned char* bytes, int count, bool more_may_follow) {
  const int length = utf8_length(bytes[0]);
  if (length == 0) return decode_meta(bytes[0]);
  char32_t code_point = bytes[0] & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if (i >= count) return more_may_follow ? DecodedKey{DecodeStatus::kNeedMore, 0, 0} : decode_meta(bytes[0]);
    if ((bytes[i] & 0xC0) != 0x80) return decode_meta(bytes[0]);
    code_point = code_point << 6 | (bytes[i] & 0x3F);
  }
  const int code = cp437_from_unicode(code_point);
  return key_result(code >= 0 ? static_cast<KeyCode>(code) : 0, length);
}

}  // namespace

KeyCode key_for_character(unsigned char byte) {
  switch (byte) {
    case 8: case 127: return kKeyBackspace;
    case 9: return kKeyTab;
    case 10: case 13: return kKeyEnter;
    case kEsc: return kKeyEscape;
    case 28: return make_key(0x2B, 28);   // Ctrl-backslash
    case 29: return make_key(0x1B, 29);   // Ctrl-]
    case 30: return make_key(0x07, 30);   // Ctrl-^
    case 31: return make_key(0x0C, 31);   // Ctrl-_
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

DecodedKey decode_key(const unsigned char* bytes, int count, bool more_may_follow) {
  if (count <= 0) return {DecodeStatus::kNeedMore, 0, 0};
  const unsigned char first = bytes[0];
  if (first == kEsc) return decode_escape(bytes, count, more_may_follow);
  if (first >= 0x80) return decode_utf8(bytes, count, more_may_follow);
  return key_result(key_for_character(first), 1);
}

}  // namespace screen
