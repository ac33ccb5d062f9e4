// The table of --stats: rows of verses and occurrences, counted verse by verse in fixed
// tallies and printed once the result is through.
#include "cli/stats_writer.h"

#include <array>
#include <cstdio>

#include "cli/json_text.h"
#include "cli/line.h"
#include "cli/matches.h"
#include "cli/word_forms.h"
#include "store/reference.h"
#include "store/tables/tables.h"

namespace cli {
namespace {

constexpr int kBooks = 5;           // 1..4; 0 for a verse the table does not know
constexpr int kMostChapters = 29;   // Matthew's 28, from 1

// Each call stands for one verse, even when found is 0, so verses can grow while occurrences stays
// where it is.
struct Tally {
  int verses = 0;
  int occurrences = 0;

  void add(int found) {
    ++verses;
    occurrences += found;
  }
};

// Slot 0 of books and of chapters takes what falls outside the known range. Those slots get no row
// of their own in write_stats_table, but their verses are still part of total.
struct Tallies {
  std::array<Tally, kBooks> books{};
  std::array<std::array<Tally, kMostChapters>, kBooks> chapters{};
  Tally total;
  bool forms_overflowed = false;
  Tally overflow;   // occurrences of forms past the table's room
  int overflow_last_verse = 0;
};

// These three are shared by the whole file: tallies lives from the first counted verse until the
// table is printed, while matches and line are overwritten by each verse and each row.
Tallies tallies;
VerseMatches matches;
BatchLine line;

// Leaves matches filled for this verse, and count_stats_verse reads matches.count from it right
// after the call.
void count_forms(int verse) {
  find_matches(verse, matches);
  bool overflowed_here = false;
  for (int i = 0; i < matches.count; ++i) {
    const TextRange range = matches.ranges[static_cast<std::size_t>(i)];
    // A false result is taken to mean that the form found no room, and the occurrence goes to the
    // overflow tally instead.
    if (count_form(matches.text.data() + range.start, range.end - range.start, verse)) continue;
    tallies.forms_overflowed = true;
    ++tallies.overflow.occurrences;
    overflowed_here = true;
  }
  // Three forms without room in one verse add 3 to the overflow occurrences but only 1 to its
  // verses. The last-verse test keeps that so when the same verse is counted twice in a row.
  if (overflowed_here && tallies.overflow_last_verse != verse) {
    ++tallies.overflow.verses;
    tallies.overflow_last_verse = verse;
  }
}

void write_row(const VerseFormat& format, const StatsRow& row) { format.write_stats_row(row, format.input_line); }

void write_form_rows(const VerseFormat& format) {
  // The order and the texts come from the form table, so the rows must be written before
  // clear_forms runs.
  const WordForm* const* order = forms_by_frequency();
  StatsRow row;
  row.kind = kWordRow;
  for (int i = 0; i < form_count(); ++i) {
    const WordForm& form = *order[i];
    row.word = form_text(form);
    row.word_length = form.length;
    row.verses = form.verses;
    row.occurrences = form.occurrences;
    write_row(format, row);
  }
  if (tallies.forms_overflowed) {
    // Counted, not lost: the rows above hold every form there was room for.
    row.word = "...";
    row.word_length = 3;
    row.verses = tallies.overflow.verses;
    row.occurrences = tallies.overflow.occurrences;
    write_row(format, row);
    // The rows are flushed first so that the message on standard error comes after them where both
    // streams share a terminal.
    flush_lines();
    std::fprintf(stderr, "torvel: more than %d word forms; the rest are counted in the row \"...\"\n",
                 kMostForms);
  }
}

StatsRow tally_row(StatsRowKind kind, int book, int chapter, const Tally& tally) {
  StatsRow row;
  row.kind = kind;
  row.book = book;
  row.chapter = chapter;
  row.verses = tally.verses;
  row.occurrences = tally.occurrences;
  return row;
}

}  // namespace

// The verse indexes the reference table unchecked, so it must be a valid verse number. The hit
// flag is ignored: a verse shown only as context would count like a hit.
void count_stats_verse(int verse, const VerseFormat& format, bool) {
  int found = 0;
  if (format.stats == kStatsByWord) {
    count_forms(verse);
    found = matches.count;
  } else {
    found = count_occurrences(verse);
  }
  const store::VerseRef& ref = store::reference_table[static_cast<std::size_t>(verse)];
  // A book of 5 or more, or a chapter of 29 or more, is sent to slot 0 so that the array indexes
  // below stay in range.
  const int book = ref.book < kBooks ? ref.book : 0;
  const int chapter = ref.chapter < kMostChapters ? ref.chapter : 0;
  // Book, chapter and total are all raised whatever the level, and write_stats_table picks the
  // ones to print.
  tallies.books[static_cast<std::size_t>(book)].add(found);
  tallies.chapters[static_cast<std::size_t>(book)][static_cast<std::size_t>(chapter)].add(found);
  tallies.total.add(found);
}

void write_stats_table(const VerseFormat& format) {
  format.write_stats_header(format.stats);
  for (int book = 1; book < kBooks; ++book) {
    if (format.stats == kStatsByBook && tallies.books[static_cast<std::size_t>(book)].verses > 0) {
      write_row(format, tally_row(kBookRow, book, 0, tallies.books[static_cast<std::size_t>(book)]));
    }
    // The level stands in the loop condition, so for the other levels the loop ends before its
    // first pass.
    for (int chapter = 1; format.stats == kStatsByChapter && chapter < kMostChapters; ++chapter) {
      const Tally& tally = tallies.chapters[static_cast<std::size_t>(book)][static_cast<std::size_t>(chapter)];
      if (tally.verses > 0) write_row(format, tally_row(kChapterRow, book, chapter, tally));
    }
  }
  if (format.stats == kStatsByWord) write_form_rows(format);
  // The total row is printed even when no verse was counted, with two zeros.
  write_row(format, tally_row(kTotalRow, 0, 0, tallies.total));
  // Both the tallies and the form table are emptied only after the last row, so the next result
  // starts from zero.
  tallies = Tallies{};
  clear_forms();
}

void write_stats_header_text(StatsLevel level) {
  line.clear();
  line.add_text(level == kStatsByChapter ? "chapter" : level == kStatsByWord ? "word" : "book");
  line.add_text("\tverses\toccurrences\n");
  emit_line(line);
}

void write_stats_row_text(const StatsRow& row, int) {
  line.clear();
  switch (row.kind) {
    case kBookRow: line.add_text(store::book_abbreviations[row.book]); break;
    case kChapterRow:
      line.add_text(store::book_abbreviations[row.book]);
      line.add(' ');
      line.add_number(row.chapter);
      break;
    case kWordRow: line.add(row.word, static_cast<std::size_t>(row.word_length)); break;
    case kTotalRow: line.add_text("total"); break;
  }
  line.add('\t');
  line.add_number(row.verses);
  line.add('\t');
  line.add_number(row.occurrences);
  line.add('\n');
  emit_line(line);
}

void write_stats_header_json(StatsLevel) {}

void write_stats_row_json(const StatsRow& row, int input_line) {
  line.clear();
  line.add('{');
  // An input_line of 0 leaves the field out. Each piece written before "verses" brings its own
  // trailing comma, so the object is well formed with or without it.
  if (input_line > 0) {
    line.add_text("\"line\":");
    line.add_number(input_line);
    line.add(',');
  }
  switch (row.kind) {
    case kBookRow:
      line.add_text("\"book\":\"");
      line.add_text(store::book_abbreviations[row.book]);
      line.add_text("\",");
      break;
    case kChapterRow:
      line.add_text("\"book\":\"");
      line.add_text(store::book_abbreviations[row.book]);
      line.add_text("\",\"chapter\":");
      line.add_number(row.chapter);
      line.add(',');
      break;
    case kWordRow:
      line.add_text("\"word\":");
      add_json_string(line, row.word, static_cast<std::size_t>(row.word_length));
      line.add(',');
      break;
    case kTotalRow: line.add_text("\"total\":true,"); break;
  }
  line.add_text("\"verses\":");
  line.add_number(row.verses);
  line.add_text(",\"occurrences\":");
  line.add_number(row.occurrences);
  line.add_text("}\n");
  emit_line(line);
}

}  // namespace cli
