// The batch reference reader over any text: it reads verses that exist, in spans that run
// forwards, or refuses with one of its faults; and every verse's own reference, in the
// forms a user writes, reads back as that verse alone.
// Byte 0-1: a verse whose reference is written in the form of byte 2; the rest the text.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "cli/refs.h"
#include "store/reference.h"
#include "store/tables/tables.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr std::size_t kHeader = 3;
constexpr std::size_t kLongestText = 256;

cli::VerseSpans spans;

void check_spans(int fault) {
  if (fault < cli::kReferenceRead || fault > cli::kReferenceTooLong) {
    fuzz_support::fail("read_reference returned an unknown fault");
  }
  if (fault != cli::kReferenceRead) return;
  if (spans.count < 1 || spans.count > cli::kMostSpans) fuzz_support::fail("a read reference without spans");
  for (int i = 0; i < spans.count; ++i) {
    const cli::VerseSpan& span = spans.spans[static_cast<std::size_t>(i)];
    if (span.first < 1 || span.last > store::kVerseCount || span.first > span.last) {
      fuzz_support::fail("a span outside the text or running backwards");
    }
    if (store::reference_table[static_cast<std::size_t>(span.first)].book !=
        store::reference_table[static_cast<std::size_t>(span.last)].book) {
      fuzz_support::fail("a span over a book end");
    }
  }
}

// Writes the reference of verse as a user might: "JOH 3:16", "john 3:16", "Jn3:16".
void write_user_reference(int verse, std::uint8_t form, std::array<char, 32>& text) {
  static constexpr const char* kNames[3][5] = {
      {"", "MAT", "MAR", "LUK", "JOH"},
      {"", "matthew", "mark", "luke", "john"},
      {"", "Mt", "Mk", "Lk", "Jn"},
  };
  const store::VerseRef& ref = store::reference_table[static_cast<std::size_t>(verse)];
  std::snprintf(text.data(), text.size(), "%s%s%d:%d", kNames[form % 3][ref.book],
                (form & 4) != 0 ? "" : " ", ref.chapter, ref.verse);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeader) return 0;
  std::array<char, kLongestText + 1> text{};
  const std::size_t length = size - kHeader < kLongestText ? size - kHeader : kLongestText;
  std::memcpy(text.data(), data + kHeader, length);
  check_spans(cli::read_reference(text.data(), spans));

  const int verse = 1 + (data[0] << 8 | data[1]) % store::kVerseCount;
  std::array<char, 32> own{};
  write_user_reference(verse, data[2], own);
  if (cli::read_reference(own.data(), spans) != cli::kReferenceRead || spans.count != 1 ||
      spans.spans[0].first != verse || spans.spans[0].last != verse) {
    fuzz_support::fail("a verse's own reference does not read back as that verse");
  }
  return 0;
}
