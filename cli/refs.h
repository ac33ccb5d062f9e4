// Reading by reference: "John 3:16", "jn3:16-18", "Matthew 5-7", "Luke 2:1,4,8-14", "Mark",
// and as printed Bibles and European writing have them: "John 3:16–18" (an en or em dash),
// "John 3.16", "Jn 3:16f" (16-17), "Jn 3:16ff" (to the end of the chapter).
// Unlike the query line's range, which clamps and ignores what it cannot use, this reader
// is strict: a reference either names verses that exist or is refused with the reason.
#pragma once

#include <array>
#include <cstdint>

#include "cli/verse_format.h"

namespace cli {

struct VerseSpan {
  std::int16_t first;   // VerseNumbers, first <= last
  std::int16_t last;
};

inline constexpr int kMostSpans = 64;   // parts of one list such as 2:1,4,8-14

struct VerseSpans {
  std::array<VerseSpan, kMostSpans> spans{};
  int count = 0;
};

enum ReferenceFault {
  kReferenceRead = 0,
  kReferenceUnreadable,
  kReferenceOutsideGospels,
  kReferenceNoChapter,
  kReferenceNoVerse,
  kReferenceBackwards,
  kReferenceTooLong,
};

// Reads text into spans, in the order written; returns kReferenceRead or the fault.
int read_reference(const char* text, VerseSpans& spans);
// What a fault means, for the message that names the reference.
const char* reference_fault_text(int fault);

// Prints the verses of one reference (with count, their number); returns 0, or 2 after
// printing a one-line message on standard error when the reference is refused. With
// jesus_only, only its verses in which Jesus speaks.
int write_reference(const char* text, const VerseFormat& format, bool count, bool jesus_only = false);
// Prints every -r and --ref of the command line in order; returns 0, or 2 at the first
// reference refused (those before it have printed).
int write_references(int argc, const char* const* argv, const VerseFormat& format, bool count,
                     bool jesus_only = false);

}  // namespace cli
