// Red letters for the forms that print pieces of a verse text without marks.
#include "cli/speech_looks.h"

namespace cli {
namespace {

constexpr const char* kMarkEnd = "\33[m";

// Whether position at lies in one of spans[from..count), moving from past the spans that
// end before it: the positions asked for only grow.
bool in_spans(const store::TextSpan* spans, int count, int& from, int at) {
  while (from < count && spans[from].end <= at) ++from;
  return from < count && spans[from].start <= at;
}

// How a byte looks, a bit a sequence, as the red letters of the full text show them: a
// change of look ends the one before and starts each sequence of the new one.
enum Look : unsigned { kPlain = 0, kJesusLook = 1, kSuppliedLook = 2, kMarkedLook = 4 };

void start_look(BatchLine& line, unsigned look, const VerseFormat& format) {
  if ((look & kJesusLook) != 0) line.add_text(format.jesus_start);
  if ((look & kSuppliedLook) != 0) line.add_text(format.supplied_start);
  if ((look & kMarkedLook) != 0) line.add_text(format.mark_start);
}

void add_ranges(BatchLine& line, const char* name_and_colon, const store::TextSpan* spans, int count) {
  line.add_text(name_and_colon);
  line.add('[');
  for (int i = 0; i < count; ++i) {
    if (i > 0) line.add(',');
    line.add('[');
    line.add_number(spans[i].start);
    line.add(',');
    line.add_number(spans[i].end);
    line.add(']');
  }
  line.add(']');
}

}  // namespace

void find_speech_looks(int verse, const char* text, int length, SpeechLooks& looks) {
  looks.jesus_count = store::speech_text_spans(verse, text, length, store::kWordOfJesus, looks.jesus.data(),
                                               static_cast<int>(looks.jesus.size()));
  looks.supplied_count = store::speech_text_spans(verse, text, length, store::kSuppliedWord, looks.supplied.data(),
                                                  static_cast<int>(looks.supplied.size()));
}

void add_with_speech_looks(BatchLine& line, const char* text, int begin, int end, const SpeechLooks& looks,
                           const VerseFormat& format, bool marked) {
  const bool jesus = format.jesus_start != nullptr;
  const bool supplied = format.supplied_start != nullptr;
  const bool mark = marked && format.mark_start != nullptr;
  int next_jesus = 0;
  int next_supplied = 0;
  unsigned shown = kPlain;
  for (int i = begin; i < end; ++i) {
    unsigned look = mark ? kMarkedLook : kPlain;
    if (jesus && in_spans(looks.jesus.data(), looks.jesus_count, next_jesus, i)) look |= kJesusLook;
    if (supplied && in_spans(looks.supplied.data(), looks.supplied_count, next_supplied, i)) look |= kSuppliedLook;
    if (look != shown) {
      if (shown != kPlain) line.add_text(kMarkEnd);
      start_look(line, look, format);
      shown = look;
    }
    line.add(text[i]);
  }
  if (shown != kPlain) line.add_text(kMarkEnd);
}

void add_speech_ranges_json(BatchLine& line, const SpeechLooks& looks) {
  add_ranges(line, ",\"jesus\":", looks.jesus.data(), looks.jesus_count);
  add_ranges(line, ",\"supplied\":", looks.supplied.data(), looks.supplied_count);
}

}  // namespace cli
