// Typed references: parse_reference over any text in its zero-filled buffer, and
// format_reference and find_reference over any numbers.
// Byte 0: bit 0 is_end; bytes 1-3 a VerseRef for find_reference; the rest the text.
#include <array>
#include <cstdint>
#include <cstring>

#include "store/reference.h"
#include "store/tables/tables.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr std::size_t kHeader = 4;
constexpr std::size_t kTextBuffer = 14;   // 13 positions read, and the terminator

bool is_reference_character(char c) { return c == ' ' || c == ':' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); }

// A verse number parsed back from its own formatted reference is the same verse.
void check_round_trip(int verse) {
  std::array<char, kTextBuffer> text{};
  store::format_reference(verse, text.data());
  for (char c : text) {
    if (c == '\0') break;
    if (!is_reference_character(c)) fuzz_support::fail("format_reference wrote a stray character");
  }
  if (text[store::kReferenceBuffer - 1] != '\0') fuzz_support::fail("reference not terminated");
  if (verse >= 1 && verse <= store::kVerseCount && store::parse_reference(text.data(), 0) != verse) {
    fuzz_support::fail("a formatted reference does not parse back to its verse");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeader) return 0;
  std::array<char, kTextBuffer> text{};
  const std::size_t length = size - kHeader < kTextBuffer - 1 ? size - kHeader : kTextBuffer - 1;
  std::memcpy(text.data(), data + kHeader, length);
  const int verse = store::parse_reference(text.data(), data[0] & 1);
  if (verse < 0 || verse > store::kVerseCount) fuzz_support::fail("parse_reference outside 0..kVerseCount");

  const store::VerseRef key{data[1], data[2], data[3]};
  const int found = store::find_reference(key);
  if (found < 0 || found > store::kVerseCount) fuzz_support::fail("find_reference outside 0..kVerseCount");

  check_round_trip(verse);
  // Numbers from anywhere, as a damaged range or RowMap could hand over.
  check_round_trip(static_cast<std::int16_t>(data[1] << 8 | data[2]));
  return 0;
}
