// Terminal byte sequences to PC KeyCodes.
#include "screen/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/keyboard.h"

namespace {

using screen::DecodeStatus;
using screen::KeyCode;

// The state belongs to the caller and carries over from call to call: a control string opened in
// one call is still open in the next. Tests of input split over several reads must therefore pass
// the same state each time.
screen::DecodedKey decode_in(const std::string& bytes, bool more_may_follow, screen::DecoderState& state) {
  return screen::decode_key(reinterpret_cast<const unsigned char*>(bytes.data()),
                            static_cast<int>(bytes.size()), more_may_follow, state);
}

// A fresh decoder, in a UTF-8 locale unless told otherwise.
screen::DecodedKey decode(const std::string& bytes, bool more_may_follow, bool utf8 = true) {
  // A new state for every call, so nothing carries over and the result depends on the arguments
  // alone. That suits single sequences, but not strings that take several steps.
  screen::DecoderState state{};
  state.utf8 = utf8;
  return decode_in(bytes, more_may_follow, state);
}

// Every key the bytes give, read as the terminal reads them: with nothing after them, each
// cut-short sequence is taken as it stands.
std::vector<KeyCode> keys_of(const std::string& bytes, bool utf8 = true, bool text_entry = false) {
  screen::DecoderState state{};
  state.utf8 = utf8;
  state.text_entry = text_entry;
  std::vector<KeyCode> keys;
  std::size_t at = 0;
  // Each round decodes what is left from the current position with the same state. A key is kept,
  // a skip adds nothing, and both move on by the reported length.
  while (at < bytes.size()) {
    const std::string rest = bytes.substr(at);
    screen::DecodedKey decoded = decode_in(rest, true, state);
    // Being told to wait uses up no bytes, so the same rest is offered again as final input. For
    // "\x1b]" this gives Esc, and the next round reads the bracket as a key.
    if (decoded.status == DecodeStatus::kNeedMore) decoded = decode_in(rest, false, state);
    // Without this guard a length of 0 would repeat the same position for ever; the test fails
    // here and does not hang.
    if (decoded.length <= 0) {
      ADD_FAILURE() << "no progress at byte " << at;
      break;
    }
    if (decoded.status == DecodeStatus::kKey) keys.push_back(decoded.key);
    at += static_cast<std::size_t>(decoded.length);
  }
  return keys;
}

constexpr KeyCode ext(int scan_code) { return screen::extended_key(scan_code); }

struct KeyCase {
  const char* name;
  std::string bytes;
  KeyCode key;
  // Bytes used up, not bytes given. In "shift insert rxvt, then up" it is 4 of 7, so the arrow
  // after it is still there for the next call.
  int length;
};

TEST(KeyDecoderTest, CompleteSequencesGiveTheirKey) {
  // Different encodings share one expected key: Home appears as "\x1b[1~", "\x1b[H", "\x1bOH" and
  // "\x1b[7~". Modifier parameters do not change the key, so "\x1b[1;5A" is a plain up arrow.
  // Keypad keys give the code of the character with the scan code of the main keyboard, as minus
  // does with 0x0C2D. Literals are split before a, e, E and 1 because the hex escape would
  // otherwise take those characters as digits.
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
      {"shift page down rxvt", "\x1b[6$", ext(0x51), 4},
      {"shift insert rxvt, then up", "\x1b[2$\x1b[A", ext(0x52), 4},
      {"ctrl-F1 xterm", "\x1b[1;5P", ext(0x3B), 6},
      {"keypad enter", "\x1bOM", 0x1C0D, 3},
      {"keypad minus", "\x1bOm", 0x0C2D, 3},
      {"keypad 7", "\x1bOw", 0x0837, 3},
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
      {"e acute in UTF-8, xterm's Alt-i", "\xc3\xa9", ext(0x17), 2},
      {"check mark in UTF-8", "\xe2\x88\x9a", 0x00FB, 3},
      {"only the first key", "ab", 0x1E61, 1},
      {"arrow then letter", "\x1b[Ax", ext(0x48), 3},
  };
  for (const KeyCase& c : cases) {
    // A complete sequence must not wait for more, and must not change its meaning when nothing
    // more comes.
    for (bool more : {true, false}) {
      const screen::DecodedKey decoded = decode(c.bytes, more);
      EXPECT_EQ(decoded.status, DecodeStatus::kKey) << c.name;
      EXPECT_EQ(decoded.key, c.key) << c.name << std::hex << " got 0x" << decoded.key;
      EXPECT_EQ(decoded.length, c.length) << c.name;
    }
  }
}

// F1 (help), F2 (settings menu) and F10 (leave) as each family of terminals sends them.
TEST(KeyDecoderTest, CommandFunctionKeysInEveryTerminalsEncoding) {
  const struct {
    const char* terminal;
    // A modifier shows up either as an extra parameter ("\x1b[21;2~") or, in rxvt-unicode, as
    // another final byte ("\x1b[21^"). Both must lead to the unmodified function key.
    std::string f1, f2, f10;
  } encodings[] = {
      {"xterm, VTE, st, kitty, alacritty", "\x1bOP", "\x1bOQ", "\x1b[21~"},
      {"xterm with a modifier", "\x1b[1;2P", "\x1b[1;5Q", "\x1b[21;2~"},
      {"rxvt-unicode, mlterm, vt220", "\x1b[11~", "\x1b[12~", "\x1b[21~"},
      {"rxvt-unicode with Ctrl", "\x1b[11^", "\x1b[12^", "\x1b[21^"},
      {"linux console", "\x1b[[A", "\x1b[[B", "\x1b[21~"},
  };
  for (const auto& e : encodings) {
    for (bool more : {true, false}) {
      EXPECT_EQ(decode(e.f1, more).key, ext(0x3B)) << e.terminal << " F1";
      EXPECT_EQ(decode(e.f2, more).key, ext(0x3C)) << e.terminal << " F2";
      EXPECT_EQ(decode(e.f10, more).key, ext(0x44)) << e.terminal << " F10";
    }
    // The three sequences run together without a gap, so a wrong length in one would spoil the key
    // after it. F10 stands in the middle to mix long and short encodings.
    EXPECT_EQ(keys_of(e.f1 + e.f10 + e.f2), (std::vector<KeyCode>{ext(0x3B), ext(0x44), ext(0x3C)})) << e.terminal;
  }
}

TEST(KeyDecoderTest, CutShortSequencesWaitOrStandAsTheyAre) {
  struct Case {
    const char* name;
    std::string bytes;
    // Zero means that the bytes give no key and have to be skipped.
    KeyCode key_when_final;   // taken as it stands once no more bytes come
    int length_when_final;
  };
  // What an unfinished sequence turns into depends on what a user could have typed. "\x1bP" is
  // Alt-P and uses both bytes; "\x1b^" has no Alt key, so it gives Esc with length 1 and leaves
  // the caret. A mouse report or a piece of a UTF-8 character cannot be typed and is dropped with
  // all its bytes: "\x1b[M !" is 5 long.
  const Case cases[] = {
      {"lone Esc", "\x1b", 0x011B, 1},
      {"Esc bracket", "\x1b[", 0x011B, 1},
      {"Esc O: Alt with Shift-O", "\x1bO", ext(0x18), 2},
      {"half a page key", "\x1b[5", 0x011B, 1},
      {"half a linux F key", "\x1b[[", 0x011B, 1},
      {"first byte of a UTF-8 quadruple", "\xf1", 0, 1},
      {"first byte of a UTF-8 triple, not Alt-E", "\xe5", 0, 1},
      {"first byte of a UTF-8 pair, not Alt-C", "\xc3", 0, 1},
      {"two of a UTF-8 triple, dropped together", "\xe2\x88", 0, 2},
      {"Esc bracket M: a mouse report cut short", "\x1b[M", 0, 3},
      {"a mouse report cut short after two bytes", "\x1b[M !", 0, 5},
      {"Esc P: a DCS opening, or Alt with Shift-P", "\x1bP", ext(0x19), 2},
      {"Esc X: an SOS opening, or Alt with Shift-X", "\x1bX", ext(0x2D), 2},
      {"Esc caret: a PM opening, or Esc", "\x1b^", 0x011B, 1},
      {"Esc underscore: an APC opening, or Esc", "\x1b_", 0x011B, 1},
  };
  for (const Case& c : cases) {
    const screen::DecodedKey waiting = decode(c.bytes, true);
    EXPECT_EQ(waiting.status, DecodeStatus::kNeedMore) << c.name;
    // Starts from a new state again, so the waiting answer above cannot influence this one.
    const screen::DecodedKey final_key = decode(c.bytes, false);
    if (c.key_when_final == 0) {
      EXPECT_EQ(final_key.status, DecodeStatus::kSkip) << c.name;
    } else {
      EXPECT_EQ(final_key.status, DecodeStatus::kKey) << c.name;
      EXPECT_EQ(final_key.key, c.key_when_final) << c.name;
    }
    EXPECT_EQ(final_key.length, c.length_when_final) << c.name;
  }
}

// None of these second bytes forms an Alt key or an opening with Esc, so there is nothing to wait
// for. Esc is given at once with length 1, and the second byte is left as the next input.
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
  // The lengths show where a skip ends. "\x1b[1\r" is dropped up to but not including the Enter.
  // Parameters without a final byte are dropped as far as they go: 2 + 40 = 42 bytes, and 2 + 30 =
  // 32 for the other two, without asking for more.
  const Case cases[] = {
      {"unknown tilde key", "\x1b[99~", 5},
      {"focus in report", "\x1b[I", 3},
      {"keypad centre", "\x1b[E", 3},
      {"NUL", std::string("\0", 1), 1},
      {"glyph outside code page 437", "\xe2\x82\xac", 3},   // euro sign
      {"stray continuation byte", "\x80", 1},
      {"sequence broken by a control byte", "\x1b[1\r", 3},
      {"endless parameters", "\x1b[" + std::string(40, '1'), 42},
      {"endless private parameters", "\x1b[" + std::string(30, '>'), 32},
      {"endless SS3 parameters", "\x1bO" + std::string(30, '1'), 32},
  };
  for (const Case& c : cases) {
    const screen::DecodedKey decoded = decode(c.bytes, true);
    EXPECT_EQ(decoded.status, DecodeStatus::kSkip) << c.name;
    EXPECT_EQ(decoded.length, c.length) << c.name;
  }
}

// Whole control sequences that are no key: each is dropped in one step, and the byte after
// it is read as the key it is.
TEST(KeyDecoderTest, UnknownControlSequencesAreSwallowedWhole) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Some of these hold bytes that would be keys by themselves. An X10 mouse report has three
  // values after the M, and each may look like Enter. With UTF-8 coordinates a value can take two
  // bytes, so "\x1b[M \xc2\x80\xc3\xbf" is 3 + 1 + 2 + 2 = 8 bytes. The two long cases test that
  // the rest does not spill out as typed characters when a sequence exceeds what is decoded at
  // once.
  const Case cases[] = {
      {"CSI-u Ctrl-a", "\x1b[97;5u"},
      {"CSI-u with sub-parameters", "\x1b[97:65;5:1u"},
      {"CSI-u Enter", "\x1b[13u"},
      {"SGR mouse release", "\x1b[<0;10;5m"},
      {"SGR mouse press", "\x1b[<0;10;5M"},
      {"SGR mouse far out", "\x1b[<35;300;120M"},
      {"urxvt mouse", "\x1b[32;10;5M"},
      {"X10 mouse", "\x1b[M !!"},
      {"X10 mouse with Enter-like bytes", "\x1b[M#\r\r"},
      {"X10 mouse with UTF-8 coordinates", "\x1b[M \xc2\x80\xc3\xbf"},
      {"modifyOtherKeys", "\x1b[27;5;97~"},
      {"mode report", "\x1b[?1036;1$y"},
      {"device attributes", "\x1b[?64;1;2;6;9;15;18;21;22c"},
      {"secondary device attributes", "\x1b[>41;351;0c"},
      {"cursor position report", "\x1b[12;40R"},
      {"focus out", "\x1b[O"},
      {"intermediate byte", "\x1b[1 q"},
      {"unknown SS3 key", "\x1bOz"},
      {"OSC ended by BEL", "\x1b]11;rgb:0000/0000/0000\x07"},
      {"OSC ended by ST", "\x1b]11;rgb:ffff/ffff/ffff\x1b\\"},
      {"OSC cancelled by CAN", "\x1b]52;c;YWJj\x18"},
      {"long OSC", "\x1b]52;c;" + std::string(600, 'Q') + "\x07"},
      {"long CSI", "\x1b[" + std::string(70, '1') + ";5u"},
  };
  for (const Case& c : cases) {
    // Three kinds of follower: a letter, a sequence that starts with Esc, and an Alt key. If a
    // skip stopped too early, extra keys would appear; if it went too far, the follower would be
    // missing or mangled.
    EXPECT_EQ(keys_of(c.bytes + "x"), std::vector<KeyCode>{0x2D78}) << c.name;
    EXPECT_EQ(keys_of(c.bytes + "\x1b[6~"), std::vector<KeyCode>{ext(0x51)}) << c.name;
    EXPECT_EQ(keys_of(c.bytes + "\x1b" "e"), std::vector<KeyCode>{ext(0x12)}) << c.name;
  }
  // The short ones in one step, whatever follows.
  for (const Case& c : cases) {
    // Sequences of this size or longer may be dropped in several steps, so the check for a single
    // step leaves them out.
    if (c.bytes.size() >= screen::kLongestSequence) continue;
    const screen::DecodedKey decoded = decode(c.bytes + "x", true);
    EXPECT_EQ(decoded.status, DecodeStatus::kSkip) << c.name;
    EXPECT_EQ(decoded.length, static_cast<int>(c.bytes.size())) << c.name;
  }
}

// A control string read in pieces, as the terminal's reads cut it: what comes before its
// terminator is dropped, however it is split, an ST cut between its two bytes included.
TEST(KeyDecoderTest, ControlStringsAreSkippedAcrossReads) {
  // The string is 25 bytes long, so the cuts run from 1 to 24. The last one separates the Esc of
  // the terminator from its backslash.
  const std::string answer = "\x1b]10;rgb:aaaa/bbbb/cccc\x1b\\";
  for (std::size_t cut = 1; cut < answer.size(); ++cut) {
    // A new state for each cut, so a string left open by one round cannot swallow the start of the
    // next.
    screen::DecoderState state{};
    std::string first = answer.substr(0, cut);
    screen::DecodedKey decoded = decode_in(first, true, state);
    if (decoded.status == DecodeStatus::kNeedMore) {
      // Cut inside the opening: the reader waits, then has the rest as well.
      decoded = decode_in(answer + "y", true, state);
      EXPECT_EQ(decoded.status, DecodeStatus::kSkip) << cut;
      EXPECT_EQ(decoded.length, static_cast<int>(answer.size())) << cut;
    } else {
      EXPECT_EQ(decoded.status, DecodeStatus::kSkip) << cut;
      // Bytes of the first piece that were not consumed are put back in front of the second, as a
      // reader with a buffer would do; this matters when the piece ends with the Esc of the
      // terminator.
      std::string rest = first.substr(static_cast<std::size_t>(decoded.length)) + answer.substr(cut) + "y";
      // Drops the string step by step until just the y is left. The checks inside are fatal,
      // because a length of 0 would never shorten the rest.
      while (rest.size() > 1) {
        decoded = decode_in(rest, true, state);
        ASSERT_EQ(decoded.status, DecodeStatus::kSkip) << cut << " " << testing::PrintToString(rest);
        ASSERT_GT(decoded.length, 0) << cut;
        rest.erase(0, static_cast<std::size_t>(decoded.length));
      }
    }
    // The same state is used again: had the string been left open, the y would be dropped instead
    // of giving 0x1579, scan code 0x15 with character 0x79.
    decoded = decode_in("y", true, state);
    EXPECT_EQ(decoded.key, 0x1579) << cut;
  }
}

// Every key the reads give, decoded as the terminal backend decodes them: a sequence cut
// short waits for the next read, and is taken as it stands once no read is left.
std::vector<KeyCode> keys_of_reads(const std::vector<std::string>& reads) {
  screen::DecoderState state{};
  std::vector<KeyCode> keys;
  std::string pending;
  std::size_t next_read = 0;
  // Goes on until the reads are used up and the buffer is empty, since one read can hold several
  // keys and one key can span several reads.
  while (next_read < reads.size() || !pending.empty()) {
    if (pending.empty()) pending = reads[next_read++];
    screen::DecodedKey decoded = decode_in(pending, true, state);
    // Bytes are added while the decoder wants more and another read exists. The buffer is offered
    // from its start each time, so a sequence is seen as a whole however it was split.
    while (decoded.status == DecodeStatus::kNeedMore && next_read < reads.size()) {
      pending += reads[next_read++];
      decoded = decode_in(pending, true, state);
    }
    // Final input is tried only when no read is left, the moment at which "\x1bP" would become
    // Alt-P and no longer the opening of a string.
    if (decoded.status == DecodeStatus::kNeedMore) decoded = decode_in(pending, false, state);
    // Guards against an endless loop on bytes that are never consumed. An empty read is no
    // failure; the loop just fetches the next one.
    if (decoded.length <= 0 && !pending.empty()) {
      ADD_FAILURE() << "no progress at " << testing::PrintToString(pending);
      break;
    }
    if (decoded.status == DecodeStatus::kKey) keys.push_back(decoded.key);
    // Keeps what follows the decoded part, so a key that came in the same read as the end of a
    // string is not lost.
    pending.erase(0, static_cast<std::size_t>(decoded.length));
  }
  return keys;
}

// DCS, SOS, PM and APC strings (answers to queries the terminal was sent, or sent late) are
// dropped whole up to ST or BEL, however the reads cut them and the key after them; the
// real key after them comes through, nothing of the string does.
TEST(KeyDecoderTest, DeviceControlAndPrivacyStringsAreSwallowedWhole) {
  // The contents are chosen to do harm if they leaked: "PeEhH" holds letters that would count as
  // typed. Besides ST, the strings may end with BEL or be cancelled by CAN.
  const struct {
    const char* name;
    std::string bytes;
  } strings[] = {
      {"DCS version answer", "\x1bP>|XTerm(390)\x1b\\"},
      {"DCS setting answer", "\x1bP1$r0;1m\x1b\\"},
      {"DCS capability answer", "\x1bP1+r544e=787465726d\x1b\\"},
      {"DCS ended by BEL", "\x1bP0+r\x07"},
      {"APC graphics answer", "\x1b_Gi=1;OK\x1b\\"},
      {"PM", "\x1b^privacy message\x1b\\"},
      {"SOS", "\x1bXstart of string\x07"},
      {"DCS holding letters that look like commands", "\x1bPeEhH\x1b\\"},
      {"DCS cancelled by CAN", "\x1bP1$rab\x18"},
  };
  // Three of the five followers start with Esc, as ST does. A cut near the border thus tests that
  // the Esc of the terminator is not confused with that of the next key.
  const struct {
    const char* name;
    std::string bytes;
    KeyCode key;
  } after[] = {{"a letter", "x", 0x2D78},
               {"F1 xterm", "\x1bOP", ext(0x3B)},
               {"F10", "\x1b[21~", ext(0x44)},
               {"Alt-E", "\x1b" "e", ext(0x12)},
               {"Enter", "\r", 0x1C0D}};
  for (const auto& s : strings) {
    for (const auto& a : after) {
      const std::string whole = s.bytes + a.bytes;
      EXPECT_EQ(keys_of_reads({whole}), std::vector<KeyCode>{a.key}) << s.name << ", " << a.name;
      // Tries each position, those inside the opening, the terminator and the following key
      // included. The full length is left out, since that is the uncut case checked above.
      for (std::size_t cut = 1; cut < whole.size(); ++cut) {
        EXPECT_EQ(keys_of_reads({whole.substr(0, cut), whole.substr(cut)}), std::vector<KeyCode>{a.key})
            << s.name << ", " << a.name << ", cut after byte " << cut;
      }
    }
    // One byte a read, the slowest a terminal can send it.
    std::vector<std::string> bytewise;
    // Each read is a string of one byte, so the opening itself has to be put together from several
    // waits.
    for (char byte : s.bytes + "x") bytewise.emplace_back(1, byte);
    EXPECT_EQ(keys_of_reads(bytewise), std::vector<KeyCode>{0x2D78}) << s.name << ", byte by byte";
  }
}

// An OSC that never ends: once the terminal has paused, keys are the user's again.
TEST(KeyDecoderTest, APauseEndsAnOpenControlString) {
  screen::DecoderState state{};
  EXPECT_EQ(decode_in("\x1b]11;rgb:00", true, state).status, DecodeStatus::kSkip);
  // The letters count as the body of the string: both are dropped in one step, although they are
  // ordinary characters.
  EXPECT_EQ(decode_in("ab", true, state).length, 2) << "still inside the string";
  // The caller has to report the pause, as the decoder sees bytes and no time. After this call the
  // same two letters give the key a, 0x1E61.
  screen::end_open_sequence(state);
  EXPECT_EQ(decode_in("ab", true, state).key, 0x1E61);
  // Esc then ']' typed by the user is Esc and a bracket.
  EXPECT_EQ(keys_of("\x1b]"), (std::vector<KeyCode>{0x011B, 0x1B5D}));
  // One letter after the opening does not yet make a control string, so all three keys are kept,
  // unlike "\x1b]11;rgb:00" above, which is taken as one.
  EXPECT_EQ(keys_of("\x1b]a"), (std::vector<KeyCode>{0x011B, 0x1B5D, 0x1E61}));
  // The same for a DCS.
  state = screen::DecoderState{};
  EXPECT_EQ(decode_in("\x1bP>|XTe", true, state).status, DecodeStatus::kSkip);
  EXPECT_EQ(decode_in("rm", true, state).length, 2) << "still inside the string";
  screen::end_open_sequence(state);
  EXPECT_EQ(decode_in("ab", true, state).key, 0x1E61);
}

// In a dialog's text field: what a UTF-8 character shows in code page 437, or nothing.
TEST(KeyDecoderTest, Utf8CharactersInATextFieldAreNeverAltKeys) {
  struct Case {
    const char* name;
    std::string bytes;
    // An empty list means that the bytes must vanish without giving a key.
    std::vector<KeyCode> keys;
  };
  // A character is converted through its code point: "\xc3\xa5" is U+00E5, shown in code page 437
  // as 0x86. Broken input loses just the broken part, so "\xe2\x88q" drops two bytes and keeps the
  // q. Overlong forms are refused even where they would yield a usable character: "\xc0\xaf" would
  // be a slash. "\xf4\x90\x80\x80" would be U+110000, one past the last code point.
  const Case cases[] = {
      {"pasted 0xE5 alone", "\xe5", {}},
      {"pasted 0xC3 then a letter", "\xc3x", {0x2D78}},
      {"a-ring", "\xc3\xa5", {0x0086}},
      {"a-circumflex, xterm's Alt-b", "\xc3\xa2", {0x0083}},
      {"o-grave, xterm's Alt-r", "\xc3\xb2", {0x0095}},
      {"e-acute", "\xc3\xa9", {0x0082}},
      {"CJK character", "\xe6\x84\x9b", {}},
      {"emoji", "\xf0\x9f\x98\x80", {}},
      {"two stray continuation bytes", "\x80\xbf", {}},
      {"overlong slash", "\xc0\xaf", {}},
      {"overlong triple", "\xe0\x80\xaf", {}},
      {"surrogate", "\xed\xa0\x80", {}},
      {"past U+10FFFF", "\xf4\x90\x80\x80", {}},
      {"bytes UTF-8 never uses", "\xfe\xff", {}},
      {"triple broken by a letter", "\xe2\x88q", {0x1071}},
      {"pair broken by Esc e", "\xc3\x1b" "e", {ext(0x12)}},
      {"lead bytes of every command letter with the meta bit",
       "\xc5\xd2\xd4\xd3\xc4\xc6\xc8\xcc\xc3\xd6\xc2\xcd", {}},
  };
  // The first flag selects UTF-8, the second says that a text field has the input.
  for (const Case& c : cases) EXPECT_EQ(keys_of(c.bytes, true, true), c.keys) << c.name;
}

// Outside a text field a letter with the eighth bit set, as xterm's eightBitInput sends Alt
// with a letter and tmux or screen pass it on in UTF-8, is that Alt key; every other
// character is what it is in a text field.
TEST(KeyDecoderTest, Utf8LettersOfTheEighthBitAreAltKeysOutsideATextField) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<KeyCode> keys;
  };
  // The letter is the code point less 0x80: "\xc3\xb2" is U+00F2, and 0xF2 - 0x80 = 0x72, the
  // letter r. The ranges are U+00C1 to U+00DA and U+00E1 to U+00FA, and the cases on either side
  // of them test the borders. Characters outside are converted to code page 437 if it has them, as
  // U+00E0 becomes 0x85, and dropped if not.
  const Case cases[] = {
      {"o-grave is Alt-r", "\xc3\xb2", {ext(0x13)}},
      {"a-acute, the first small letter, is Alt-a", "\xc3\xa1", {ext(0x1E)}},
      {"u-acute, the last small letter, is Alt-z", "\xc3\xba", {ext(0x2C)}},
      {"A-acute, the first capital, is Alt-a", "\xc3\x81", {ext(0x1E)}},
      {"U-acute, the last capital, is Alt-z", "\xc3\x9a", {ext(0x2C)}},
      {"a-umlaut is Alt-d, the trade the README names", "\xc3\xa4", {ext(0x20)}},
      {"every command letter", "\xc3\xa5\xc3\xb2\xc3\xb4\xc3\xb3\xc3\xa4\xc3\xa6\xc3\xa8\xc3\xac\xc3\xa3\xc3\xb6\xc3\xa2\xc3\xad",
       {ext(0x12), ext(0x13), ext(0x14), ext(0x1F), ext(0x20), ext(0x21), ext(0x23), ext(0x26), ext(0x2E),
        ext(0x2F), ext(0x30), ext(0x32)}},
      {"A-grave, below the capitals, is dropped as ever", "\xc3\x80", {}},
      {"a-grave, below the small letters, stays a character", "\xc3\xa0", {0x0085}},
      {"y-acute, past the small letters, is dropped", "\xc3\xbd", {}},
      {"y-umlaut, past them, stays a character", "\xc3\xbf", {0x0098}},
      {"e-acute, Alt-i, then a letter", "\xc3\xa9x", {ext(0x17), 0x2D78}},
      {"a-ring cut short is dropped", "\xc3", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(keys_of(c.bytes), c.keys) << c.name;
}

TEST(KeyDecoderTest, EightBitMetaOnlyOutsideUtf8) {
  const struct {
    const char* name;
    std::string bytes;
    KeyCode key;
  } cases[] = {
      {"meta e", "\xe5", ext(0x12)},
      {"meta c", "\xe3", ext(0x2E)},
      {"meta shift-a", "\xc1", ext(0x1E)},
      {"meta 1", "\xb1", ext(0x78)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(keys_of(c.bytes, false), std::vector<KeyCode>{c.key}) << c.name;
    // In UTF-8 none of these bytes is a character by itself: 0xE5 and 0xE3 open a triple, 0xC1 is
    // never valid and 0xB1 is a continuation byte. All four are dropped.
    EXPECT_TRUE(keys_of(c.bytes, true).empty()) << c.name;
  }
}

// In a text field of an 8-bit locale a letter byte is the character typed (the editor
// refuses it like every byte above 'z'); the other meta bytes are Alt keys as ever.
TEST(KeyDecoderTest, EightBitMetaLettersInATextFieldAreCharacters) {
  const struct {
    const char* name;
    std::string bytes;
    KeyCode key;
  } cases[] = {
      {"0xF2, Alt-r elsewhere", "\xf2", 0x00F2},
      {"0xC1, Alt-Shift-a elsewhere", "\xc1", 0x00C1},
      {"0xFA, Alt-z elsewhere", "\xfa", 0x00FA},
      {"meta 1 is still Alt-1", "\xb1", ext(0x78)},
      {"meta backquote-like 0xE0 is no letter", "\xe0", 0},
  };
  for (const auto& c : cases) {
    // A key of 0 in the table stands for no key at all, so the expected list is then empty and not
    // a list holding 0.
    const std::vector<KeyCode> expected = c.key != 0 ? std::vector<KeyCode>{c.key} : std::vector<KeyCode>{};
    // The flags are the 8-bit locale and an active text field. A letter byte is passed on
    // unchanged with scan code 0, so 0xF2 gives 0x00F2.
    EXPECT_EQ(keys_of(c.bytes, false, true), expected) << c.name;
  }
  // The same byte without the text field, which shows that the field alone makes the difference.
  EXPECT_EQ(keys_of("\xf2", false), std::vector<KeyCode>{ext(0x13)}) << "0xF2 outside a text field is Alt-r";
}

// Where the window system takes Alt, Esc and then the letter is the way to every command.
TEST(KeyDecoderTest, EscThenACommandLetterIsAltWithIt) {
  // The Alt scan codes of a PC keyboard for the letters of the command keys.
  const struct {
    char letter;
    int scan_code;
  } commands[] = {{'e', 0x12}, {'r', 0x13}, {'t', 0x14}, {'s', 0x1F}, {'d', 0x20}, {'f', 0x21},
                  {'h', 0x23}, {'l', 0x26}, {'c', 0x2E}, {'v', 0x2F}, {'b', 0x30}, {'m', 0x32}};
  for (const auto& command : commands) {
    // Shift must not matter: Esc with E and Esc with e lead to the same command.
    const char upper = static_cast<char>(command.letter - 'a' + 'A');
    // Sets the high bit of the letter, so e, 0x65, becomes the single byte 0xE5.
    const std::string meta(1, static_cast<char>(command.letter | 0x80));
    for (const std::string& bytes : {std::string("\x1b") + command.letter, std::string("\x1b") + upper}) {
      // Esc with a letter is complete after two bytes, so the command must come without a wait
      // even if more input may follow.
      for (bool more : {true, false}) {
        const screen::DecodedKey decoded = decode(bytes, more);
        EXPECT_EQ(decoded.status, DecodeStatus::kKey) << command.letter;
        EXPECT_EQ(decoded.key, ext(command.scan_code)) << bytes;
        EXPECT_EQ(decoded.length, 2) << bytes;
      }
    }
    EXPECT_EQ(screen::alt_key_for(static_cast<unsigned char>(command.letter)), ext(command.scan_code));
    // Needs the 8-bit locale; in UTF-8 these single bytes would be incomplete or invalid and give
    // no key.
    EXPECT_EQ(keys_of(meta, false), std::vector<KeyCode>{ext(command.scan_code)}) << "8-bit meta " << command.letter;
  }
}

TEST(KeyDecoderTest, EveryPrintableByteHasTheScanCodeOfItsKey) {
  // Shifted and unshifted characters of one key share the scan code.
  const char* const pairs[] = {"1!", "2@", "3#", "4$", "5%", "6^", "7&", "8*", "9(", "0)",
                               "-_", "=+", "[{", "]}", ";:", "'\"", "`~", "\\|", ",<", ".>",
                               "/?", "qQ", "zZ"};
  for (const char* pair : pairs) {
    const KeyCode plain = screen::key_for_character(static_cast<unsigned char>(pair[0]));
    // The cast keeps the argument between 0 and 255 where plain char is signed.
    const KeyCode shifted = screen::key_for_character(static_cast<unsigned char>(pair[1]));
    EXPECT_NE(plain >> 8, 0) << pair;
    // Shifting by 8 leaves the scan code: [ and { are 0x1A5B and 0x1A7B, two characters on key
    // 0x1A.
    EXPECT_EQ(plain >> 8, shifted >> 8) << pair;
    EXPECT_EQ(plain & 0xFF, pair[0]);
    EXPECT_EQ(shifted & 0xFF, pair[1]);
  }
  // Runs from space to tilde and leaves out 127, which is decoded as Backspace. Each character
  // must keep its own code in the low byte and have a scan code above it, since a high byte of 0
  // would mean that no key is known for it.
  for (int byte = 32; byte < 127; ++byte) {
    const KeyCode key = screen::key_for_character(static_cast<unsigned char>(byte));
    EXPECT_EQ(key & 0xFF, byte);
    EXPECT_NE(key >> 8, 0) << byte;
  }
}

}  // namespace
