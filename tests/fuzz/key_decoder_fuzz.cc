// Terminal input of any bytes, decoded the way the terminal backend reads it: a sequence
// cut short is first asked to wait for more, then taken as it stands. Every step must
// consume bytes that are there, so the reader can never stall or read past its buffer.
#include <cstdint>
#include <cstring>
#include <vector>

#include "screen/key_decoder.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An exact-size copy, so that a read past the input is seen by AddressSanitizer.
  std::vector<unsigned char> bytes(data, data + size);
  std::size_t at = 0;
  while (at < size) {
    const int left = static_cast<int>(size - at);
    screen::DecodedKey decoded = screen::decode_key(bytes.data() + at, left, true);
    if (decoded.status == screen::DecodeStatus::kNeedMore) {
      // The terminal's buffer holds more than this, so a wait for more can always be met.
      if (left >= screen::kLongestSequence) fuzz_support::fail("waits for more with a long run of bytes in hand");
      decoded = screen::decode_key(bytes.data() + at, left, false);
      if (decoded.status == screen::DecodeStatus::kNeedMore) fuzz_support::fail("still waits once the wait is over");
    }
    if (decoded.length < 1 || decoded.length > left) fuzz_support::fail("a step of no bytes or past the end");
    if (decoded.status == screen::DecodeStatus::kKey && decoded.key == 0) fuzz_support::fail("a key of code 0");
    at += static_cast<std::size_t>(decoded.length);
  }
  for (int byte = 0; byte < 256 && size > 0; byte += 1 + data[0] % 7) {
    screen::key_for_character(static_cast<unsigned char>(byte));
    screen::alt_key_for(static_cast<unsigned char>(byte));
  }
  return 0;
}
