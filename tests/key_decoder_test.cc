// Terminal byte sequences to PC KeyCodes.
#include "screen/key_decoder.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/keyboard.h"

namespace {

using screen::DecodeStatus;
using screen::KeyCode;

// Passes the bytes by pointer and count, so a NUL inside the string is input and not its end. The
// cast to unsigned char matters for the Alt and UTF-8 cases, where bytes from 0x80 up would be
// negative in a signed char. The more_may_follow flag decides whether a sequence cut short is
// reported as unfinished or settled as it stands.
screen::DecodedKey decode(const std::string& bytes, bool more_may_follow) {
  return screen::decode_key(reinterpret_cast<const unsigned char*>(bytes.data()),
                            static_cast<int>(bytes.size()), more_may_follow);
}

// Short form for the tables: a key without a character, so the scan code is what tells one from
// another. The up arrow is ext(0x48), whichever byte sequence the terminal sends for it.
constexpr KeyCode ext(int scan_code) { return screen::extended_key(scan_code); }

struct KeyCase {
  const char* name;
  // Built from a plain literal, so it ends at the first NUL; a case that needs a NUL byte has to
  // give the length explicitly.
  std::string bytes;
  KeyCode key;
  // Bytes the decoder must consume, which can be fewer than it was given: "ab" expects 1, leaving
  // the b for the next call.
  int length;
};

TEST(KeyDecoderTest, CompleteSequencesGiveTheirKey) {
  // A plain key holds the scan code in the high byte and the character in the low one: "a" is
  // 0x1E61, scan code 0x1E with character 0x61. Literals such as "\x1b" "a" are split because a
  // hex escape takes in each hex digit that follows it; written together, the a would become part
  // of the escape.
  const KeyCase cases[] = {
      {"up normal mode", "\x1b[A", ext(0x48), 3},
      {"down normal mode", "\x1b[B", ext(0x50), 3},
      {"right normal mode", "\x1b[C", ext(0x4D), 3},
      {"left normal mode", "\x1b[D", ext(0x4B), 3},
      {"up application mode", "\x1bOA", ext(0x48), 3},
      {"down application mode", "\x1bOB", ext(0x50), 3},
      {"right application mode", "\x1bOC", ext(0x4D), 3},
      {"left application mode", "\x1bOD", ext(0x4B), 3},
      {"ctrl-up xterm", "\x1b[1;5A", ext(0x48), 6},
      {"page up", "\x1b[5~", ext(0x49), 4},
      {"page down", "\x1b[6~", ext(0x51), 4},
      {"home vt220", "\x1b[1~", ext(0x47), 4},
      {"home xterm", "\x1b[H", ext(0x47), 3},
      {"home application", "\x1bOH", ext(0x47), 3},
      {"home rxvt", "\x1b[7~", ext(0x47), 4},
      {"end vt220", "\x1b[4~", ext(0x4F), 4},
      {"end xterm", "\x1b[F", ext(0x4F), 3},
      {"end application", "\x1bOF", ext(0x4F), 3},
      {"end rxvt", "\x1b[8~", ext(0x4F), 4},
      {"insert", "\x1b[2~", ext(0x52), 4},
      {"delete", "\x1b[3~", ext(0x53), 4},
      {"F1", "\x1bOP", ext(0x3B), 3},
      {"F2", "\x1bOQ", ext(0x3C), 3},
      {"F3", "\x1bOR", ext(0x3D), 3},
      {"F4", "\x1bOS", ext(0x3E), 3},
      {"F1 vt220", "\x1b[11~", ext(0x3B), 5},
      {"F4 vt220", "\x1b[14~", ext(0x3E), 5},
      {"F5", "\x1b[15~", ext(0x3F), 5},
      {"F6", "\x1b[17~", ext(0x40), 5},
      {"F7", "\x1b[18~", ext(0x41), 5},
      {"F8", "\x1b[19~", ext(0x42), 5},
      {"F9", "\x1b[20~", ext(0x43), 5},
      {"F10", "\x1b[21~", ext(0x44), 5},
      {"F1 linux console", "\x1b[[A", ext(0x3B), 4},
      {"F5 linux console", "\x1b[[E", ext(0x3F), 4},
      {"shift-tab", "\x1b[Z", ext(0x0F), 3},
      {"alt-q", "\x1bq", ext(0x10), 2},
      {"alt-p", "\x1bp", ext(0x19), 2},
      {"alt-a", "\x1b" "a", ext(0x1E), 2},
      {"alt-l", "\x1bl", ext(0x26), 2},
      {"alt-z", "\x1bz", ext(0x2C), 2},
      {"alt-m", "\x1bm", ext(0x32), 2},
      {"alt-e", "\x1b" "e", ext(0x12), 2},
      {"alt-shift-e", "\x1b" "E", ext(0x12), 2},
      {"alt-h", "\x1bh", ext(0x23), 2},
      {"alt-1", "\x1b" "1", ext(0x78), 2},
      {"meta bit alt-shift-a", "\xc1", ext(0x1E), 1},
      {"backspace ^H", "\x08", 0x0E08, 1},
      {"backspace DEL", "\x7f", 0x0E08, 1},
      {"tab", "\t", 0x0F09, 1},
      {"enter CR", "\r", 0x1C0D, 1},
      {"enter LF", "\n", 0x1C0D, 1},
      {"space", " ", 0x3920, 1},
      {"a", "a", 0x1E61, 1},
      {"A", "A", 0x1E41, 1},
      {"m", "m", 0x326D, 1},
      {"one", "1", 0x0231, 1},
      {"zero", "0", 0x0B30, 1},
      {"bracket", "[", 0x1A5B, 1},
      {"colon", ":", 0x273A, 1},
      {"star", "*", 0x092A, 1},
      {"greater", ">", 0x343E, 1},
      {"plus", "+", 0x0D2B, 1},
      {"brace", "{", 0x1A7B, 1},
      {"tilde", "~", 0x297E, 1},
      {"ctrl-a", "\x01", 0x1E01, 1},
      {"ctrl-z", "\x1a", 0x2C1A, 1},
      {"e acute in UTF-8", "\xc3\xa9", 0x0082, 2},
      {"check mark in UTF-8", "\xe2\x88\x9a", 0x00FB, 3},
      {"only the first key", "ab", 0x1E61, 1},
      {"arrow then letter", "\x1b[Ax", ext(0x48), 3},
  };
  for (const KeyCase& c : cases) {
    // A finished sequence must give the same key whether or not more bytes may come, otherwise the
    // reader would wait after a complete key. The byte 0xC1 is in the table for this reason too:
    // it cannot open a valid UTF-8 character, so it is Alt-A at once, while 0xC3 has to wait.
    for (bool more : {true, false}) {
      const screen::DecodedKey decoded = decode(c.bytes, more);
      EXPECT_EQ(decoded.status, DecodeStatus::kKey) << c.name;
      EXPECT_EQ(decoded.key, c.key) << c.name << std::hex << " got 0x" << decoded.key;
      EXPECT_EQ(decoded.length, c.length) << c.name;
    }
  }
}

// Asks about the same bytes twice: first while more may come, where the answer must be to wait,
// then as final input, where the decoder has to settle on something and make progress.
TEST(KeyDecoderTest, CutShortSequencesWaitOrStandAsTheyAre) {
  struct Case {
    const char* name;
    std::string bytes;
    // Zero stands for no key, in which case the bytes are expected to be skipped.
    KeyCode key_when_final;   // taken as it stands once no more bytes come
    int length_when_final;
  };
  // An unfinished escape sequence falls back to Esc with length 1, so its remaining bytes are read
  // again as ordinary input: "\x1b[5" gives Esc and leaves "[5". "\x1bO" is different, since Esc
  // with a letter is a complete Alt key and uses both bytes.
  const Case cases[] = {
      {"lone Esc", "\x1b", 0x011B, 1},
      {"Esc bracket", "\x1b[", 0x011B, 1},
      {"Esc O: Alt with Shift-O", "\x1bO", ext(0x18), 2},
      {"half a page key", "\x1b[5", 0x011B, 1},
      {"half a linux F key", "\x1b[[", 0x011B, 1},
      {"meta bit alt-q", "\xf1", ext(0x10), 1},
      {"meta bit alt-e", "\xe5", ext(0x12), 1},
      {"meta bit alt-c or the first byte of a UTF-8 pair", "\xc3", ext(0x2E), 1},
      {"first byte of a UTF-8 triple", "\xe0", 0, 1},
  };
  for (const Case& c : cases) {
    const screen::DecodedKey waiting = decode(c.bytes, true);
    EXPECT_EQ(waiting.status, DecodeStatus::kNeedMore) << c.name;
    const screen::DecodedKey final_key = decode(c.bytes, false);
    if (c.key_when_final == 0) {
      EXPECT_EQ(final_key.status, DecodeStatus::kSkip) << c.name;
    } else {
      EXPECT_EQ(final_key.status, DecodeStatus::kKey) << c.name;
      EXPECT_EQ(final_key.key, c.key_when_final) << c.name;
    }
    // Checked for skipped input as well, because a skip of length 0 would keep the reader on the
    // same byte.
    EXPECT_EQ(final_key.length, c.length_when_final) << c.name;
  }
}

// The second byte forms no Alt key with Esc here, so Esc must come out at once, even though more
// bytes may follow. Length 1 leaves that second byte to be decoded by itself; after two Escs the
// second one is still pending.
TEST(KeyDecoderTest, EscFollowedByAnotherKeyIsEscAlone) {
  const std::string cases[] = {"\x1b\x1b", "\x1b\r", "\x1b ", "\x1b\x7f", "\x1b/"};
  for (const std::string& bytes : cases) {
    const screen::DecodedKey decoded = decode(bytes, true);
    EXPECT_EQ(decoded.status, DecodeStatus::kKey);
    EXPECT_EQ(decoded.key, 0x011B);
    EXPECT_EQ(decoded.length, 1);
  }
}

TEST(KeyDecoderTest, UnknownInputIsSkippedWhole) {
  struct Case {
    const char* name;
    std::string bytes;
    int length;
  };
  // The length shows how far a skip reaches. In "\x1b[1\r" it is 3, so the Enter that broke the
  // sequence survives as a key. The endless one is 42 bytes long, of which 32 go in one step: the
  // decoder gives up at a bound and does not wait for a final byte.
  const Case cases[] = {
      {"unknown tilde key", "\x1b[99~", 5},
      {"focus in report", "\x1b[I", 3},
      {"keypad centre", "\x1b[E", 3},
      {"NUL", std::string("\0", 1), 1},
      {"glyph outside code page 437", "\xe2\x82\xac", 3},   // euro sign
      {"stray continuation byte", "\x80", 1},
      {"sequence broken by a control byte", "\x1b[1\r", 3},
      {"endless parameters", "\x1b[" + std::string(40, '1'), 32},
  };
  for (const Case& c : cases) {
    const screen::DecodedKey decoded = decode(c.bytes, true);
    EXPECT_EQ(decoded.status, DecodeStatus::kSkip) << c.name;
    EXPECT_EQ(decoded.length, c.length) << c.name;
  }
}

TEST(KeyDecoderTest, EveryPrintableByteHasTheScanCodeOfItsKey) {
  // Shifted and unshifted characters of one key share the scan code.
  const char* const pairs[] = {"1!", "2@", "3#", "4$", "5%", "6^", "7&", "8*", "9(", "0)",
                               "-_", "=+", "[{", "]}", ";:", "'\"", "`~", "\\|", ",<", ".>",
                               "/?", "qQ", "zZ"};
  for (const char* pair : pairs) {
    // The cast keeps the argument in the range 0 to 255 whether or not plain char is signed.
    const KeyCode plain = screen::key_for_character(static_cast<unsigned char>(pair[0]));
    const KeyCode shifted = screen::key_for_character(static_cast<unsigned char>(pair[1]));
    EXPECT_NE(plain >> 8, 0) << pair;
    // Comparing the high bytes ignores the character: 1 and ! must agree on the scan code while
    // their low bytes differ.
    EXPECT_EQ(plain >> 8, shifted >> 8) << pair;
    EXPECT_EQ(plain & 0xFF, pair[0]);
    EXPECT_EQ(shifted & 0xFF, pair[1]);
  }
  // Covers space (32) to tilde (126) and stops before 127, which is DEL and decodes as Backspace.
  // A nonzero high byte means that the character has an entry for its key.
  for (int byte = 32; byte < 127; ++byte) {
    const KeyCode key = screen::key_for_character(static_cast<unsigned char>(byte));
    EXPECT_EQ(key & 0xFF, byte);
    EXPECT_NE(key >> 8, 0) << byte;
  }
}

}  // namespace
