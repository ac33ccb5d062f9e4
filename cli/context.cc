// The hits of a result with grep-style context verses around them, in verse order.
#include "cli/context.h"

#include "search/verse_set.h"
#include "store/tables/tables.h"

namespace cli {
namespace {

int next_hit(int verse) { return verse >= store::kVerseCount ? 0 : search::verse_set_next(verse + 1); }

void write_context(int first, int last, const VerseFormat& format) {
  for (int verse = first; verse <= last; ++verse) format.write_verse(verse, format, false);
}

}  // namespace

void write_hits(const VerseFormat& format, ContextWidth width) {
  int printed = 0;   // the last verse printed
  for (int hit = search::verse_set_next(1); hit != 0;) {
    int first = hit - width.before < 1 ? 1 : hit - width.before;
    if (format.with_context && format.write_separator != nullptr && printed != 0 && first > printed + 1) {
      format.write_separator();
    }
    if (first <= printed) first = printed + 1;
    // Every hit before this one is printed already, so the verses up to it are context.
    write_context(first, hit - 1, format);
    format.write_verse(hit, format, true);
    const int next = next_hit(hit);
    const int last = hit + width.after > store::kVerseCount ? store::kVerseCount : hit + width.after;
    // A hit inside the context that follows prints as a hit, with its own context after it.
    printed = next != 0 && next <= last ? next - 1 : last;
    write_context(hit + 1, printed, format);
    hit = next;
  }
}

}  // namespace cli
