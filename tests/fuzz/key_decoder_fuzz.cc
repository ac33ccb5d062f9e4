// Terminal input of any bytes, decoded the way the terminal backend reads it: a sequence
// cut short is first asked to wait for more, then taken as it stands. Every step must
// consume bytes that are there, so the reader can never stall or read past its buffer.
// Each input is read in a UTF-8 locale and in an 8-bit one, on the query line and in a text
// field.
#include <cstdint>
#include <cstring>
#include <vector>

#include "screen/key_decoder.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

namespace {

// In UTF-8 a byte of 0x80 or more starts a character, never an Alt key, but for a letter of
// the eighth bit (U+00C1..U+00DA, U+00E1..U+00FA, both led by 0xC3) outside a text field.
void check_no_meta_key(const unsigned char* step, const screen::DecodedKey& decoded, bool text_entry) {
  if (decoded.status != screen::DecodeStatus::kKey || step[0] < 0x80) return;
  if ((decoded.key & 0xFF) != 0) return;
  const bool meta_letter = step[0] == 0xC3 && decoded.length == 2 &&
                           ((step[1] >= 0x81 && step[1] <= 0x9A) || (step[1] >= 0xA1 && step[1] <= 0xBA));
  if (text_entry || !meta_letter) fuzz_support::fail("a UTF-8 byte gave an extended key");
}

// A key that came from a CSI or SS3 sequence ends on its final byte.
void check_sequence_end(const unsigned char* step, int left, const screen::DecodedKey& decoded) {
  if (decoded.status != screen::DecodeStatus::kKey || step[0] != 0x1B || decoded.length < 3 || left < 3) return;
  if (step[1] != '[' && step[1] != 'O') return;
  const unsigned char last = step[decoded.length - 1];
  if (last < 0x40 && last != '$') fuzz_support::fail("a key taken from the middle of a sequence");
}

void decode_all(const std::vector<unsigned char>& bytes, bool utf8, bool text_entry) {
  screen::DecoderState state{};
  state.utf8 = utf8;
  state.text_entry = text_entry;
  const std::size_t size = bytes.size();
  std::size_t at = 0;
  while (at < size) {
    const int left = static_cast<int>(size - at);
    const unsigned char* step = bytes.data() + at;
    screen::DecodedKey decoded = screen::decode_key(step, left, true, state);
    if (decoded.status == screen::DecodeStatus::kNeedMore) {
      // The terminal's buffer holds more than this, so a wait for more can always be met.
      if (left >= screen::kLongestSequence) fuzz_support::fail("waits for more with a long run of bytes in hand");
      decoded = screen::decode_key(step, left, false, state);
      if (decoded.status == screen::DecodeStatus::kNeedMore) fuzz_support::fail("still waits once the wait is over");
    }
    if (decoded.length < 1 || decoded.length > left) fuzz_support::fail("a step of no bytes or past the end");
    if (decoded.status == screen::DecodeStatus::kKey && decoded.key == 0) fuzz_support::fail("a key of code 0");
    if (utf8) check_no_meta_key(step, decoded, text_entry);
    check_sequence_end(step, left, decoded);
    at += static_cast<std::size_t>(decoded.length);
  }
  screen::end_open_sequence(state);
  if (state.inside != screen::DecoderState::Inside::kNothing) fuzz_support::fail("a sequence left open after a pause");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An exact-size copy, so that a read past the input is seen by AddressSanitizer.
  const std::vector<unsigned char> bytes(data, data + size);
  decode_all(bytes, true, false);
  decode_all(bytes, true, true);
  decode_all(bytes, false, false);
  decode_all(bytes, false, true);
  for (int byte = 0; byte < 256 && size > 0; byte += 1 + data[0] % 7) {
    screen::key_for_character(static_cast<unsigned char>(byte));
    screen::alt_key_for(static_cast<unsigned char>(byte));
  }
  return 0;
}
