// The red letters of a verse text without marks, as the keyword-in-context lines and the
// Strong's form print it: where the words of Jesus and the supplied words stand, and the
// text written with their colour sequences, one piece of the line at a time.
#pragma once

#include <array>

#include "cli/line.h"
#include "cli/verse_format.h"
#include "store/speech.h"

namespace cli {

struct SpeechLooks {
  std::array<store::TextSpan, store::kVerseSpans> jesus{};
  int jesus_count = 0;
  std::array<store::TextSpan, store::kVerseSpans> supplied{};
  int supplied_count = 0;
};

// The spans of verse's text (length bytes, the whole verse, no marks).
void find_speech_looks(int verse, const char* text, int length, SpeechLooks& looks);

// Adds text[begin, end) to line, each byte in the look of where it stands (the words of
// Jesus in format.jesus_start, the supplied words in format.supplied_start, and, when
// marked, all of it in format.mark_start too); every sequence started is ended with
// grep's end of colour before the piece ends, so what the line adds between pieces
// (blanks, tabs, brackets, numbers) stands in no colour.
void add_with_speech_looks(BatchLine& line, const char* text, int begin, int end, const SpeechLooks& looks,
                           const VerseFormat& format, bool marked);

// ,"jesus":[[start,end],...],"supplied":[...]: the spans as JSON ranges of the text.
void add_speech_ranges_json(BatchLine& line, const SpeechLooks& looks);

}  // namespace cli
