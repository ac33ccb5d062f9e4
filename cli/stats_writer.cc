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

// Slot 0 takes a verse whose book number is out of range. The printing loops start at 1, so such a
// verse gets no row of its own but still counts in the total.
constexpr int kBooks = 5;           // 1..4; 0 for a verse the table does not know
constexpr int kMostChapters = 29;   // Matthew's 28, from 1

struct Tally {
  int verses = 0;
  int occurrences = 0;

  // One call stands for one verse: verses goes up by one even when found is 0.
  void add(int found) {
    ++verses;
    occurrences += found;
  }
};

// Books, chapters and the total are filled in every mode; the mode only decides which rows are
// printed. Word forms are kept apart, in the table behind count_form.
struct Tallies {
  std::array<Tally, kBooks> books{};
  std::array<std::array<Tally, kMostChapters>, kBooks> chapters{};
  Tally total;
  bool forms_overflowed = false;
  Tally overflow;   // occurrences of forms past the table's room
  int overflow_last_verse = 0;
};

Tallies tallies;
VerseMatches matches;
BatchLine line;

// Leaves the verse's matches in the shared matches, where count_stats_verse reads their number
// afterwards.
void count_forms(int verse) {
  find_matches(verse, matches);
  bool overflowed_here = false;
  for (int i = 0; i < matches.count; ++i) {
    const TextRange range = matches.ranges[static_cast<std::size_t>(i)];
    if (count_form(matches.text.data() + range.start, range.end - range.start, verse)) continue;
    tallies.forms_overflowed = true;
    ++tallies.overflow.occurrences;
    overflowed_here = true;
  }
  // However many of its forms find no room, a verse counts once here: three such forms add 3
  // occurrences and 1 verse. Only the last verse is remembered, which also covers the same verse
  // counted twice running.
  if (overflowed_here && tallies.overflow_last_verse != verse) {
    ++tallies.overflow.verses;
    tallies.overflow_last_verse = verse;
  }
}

// Opens a row in the shared line, which end_row completes and emits, so one row must end before
// the next starts. In JSON, whatever is added between the two must end with a comma, because
// end_row goes straight on with "verses": {"line":3, then "total":true, then
// "verses":2,"occurrences":5}.
void start_row(const VerseFormat& format) {
  line.clear();
  if (format.format == kJson) {
    line.add('{');
    if (format.input_line > 0) {
      line.add_text("\"line\":");
      line.add_number(format.input_line);
      line.add(',');
    }
  }
}

void end_row(const VerseFormat& format, const Tally& tally) {
  if (format.format == kJson) {
    line.add_text("\"verses\":");
    line.add_number(tally.verses);
    line.add_text(",\"occurrences\":");
    line.add_number(tally.occurrences);
    line.add_text("}\n");
  } else {
    line.add('\t');
    line.add_number(tally.verses);
    line.add('\t');
    line.add_number(tally.occurrences);
    line.add('\n');
  }
  emit_line(line);
}

void write_book_row(const VerseFormat& format, int book, const Tally& tally) {
  start_row(format);
  if (format.format == kJson) {
    line.add_text("\"book\":\"");
    line.add_text(store::book_abbreviations[book]);
    line.add_text("\",");
  } else {
    line.add_text(store::book_abbreviations[book]);
  }
  end_row(format, tally);
}

void write_chapter_row(const VerseFormat& format, int book, int chapter, const Tally& tally) {
  start_row(format);
  if (format.format == kJson) {
    line.add_text("\"book\":\"");
    line.add_text(store::book_abbreviations[book]);
    line.add_text("\",\"chapter\":");
    line.add_number(chapter);
    line.add(',');
  } else {
    line.add_text(store::book_abbreviations[book]);
    line.add(' ');
    line.add_number(chapter);
  }
  end_row(format, tally);
}

void write_form_row(const VerseFormat& format, const char* text, int length, const Tally& tally) {
  start_row(format);
  if (format.format == kJson) {
    line.add_text("\"word\":");
    add_json_string(line, text, static_cast<std::size_t>(length));
    line.add(',');
  } else {
    line.add(text, static_cast<std::size_t>(length));
  }
  end_row(format, tally);
}

void write_form_rows(const VerseFormat& format) {
  const WordForm* const* order = forms_by_frequency();
  for (int i = 0; i < form_count(); ++i) {
    const WordForm& form = *order[i];
    // A verse holding two different forms counts in both their rows, so the verses of these rows
    // can add up to more than the total's.
    write_form_row(format, form_text(form), form.length, {form.verses, form.occurrences});
  }
  if (tallies.forms_overflowed) {
    // Counted, not lost: the rows above hold every form there was room for.
    write_form_row(format, "...", 3, tallies.overflow);
    // The rows go out first, so that on a shared terminal the message follows them.
    flush_lines();
    std::fprintf(stderr, "torvel: more than %d word forms; the rest are counted in the row \"...\"\n",
                 kMostForms);
  }
}

void write_header(const VerseFormat& format) {
  // JSON rows carry their own keys and need no header.
  if (format.format == kJson) return;
  line.clear();
  line.add_text(format.stats == kStatsByChapter ? "chapter" : format.stats == kStatsByWord ? "word" : "book");
  line.add_text("\tverses\toccurrences\n");
  emit_line(line);
}

void write_total(const VerseFormat& format) {
  start_row(format);
  line.add_text(format.format == kJson ? "\"total\":true," : "total");
  end_row(format, tallies.total);
}

}  // namespace

void count_stats_verse(int verse, const VerseFormat& format, bool) {
  int found = 0;
  if (format.stats == kStatsByWord) {
    count_forms(verse);
    // Includes the occurrences that found no room in the form table, so the total stays complete.
    found = matches.count;
  } else {
    found = count_occurrences(verse);
  }
  const store::VerseRef& ref = store::reference_table[static_cast<std::size_t>(verse)];
  const int book = ref.book < kBooks ? ref.book : 0;
  // Chapter 28 keeps its own slot; 29 or more would go to slot 0, which prints no chapter row but
  // still counts for the book and the total.
  const int chapter = ref.chapter < kMostChapters ? ref.chapter : 0;
  tallies.books[static_cast<std::size_t>(book)].add(found);
  tallies.chapters[static_cast<std::size_t>(book)][static_cast<std::size_t>(chapter)].add(found);
  tallies.total.add(found);
}

void write_stats_table(const VerseFormat& format) {
  write_header(format);
  for (int book = 1; book < kBooks; ++book) {
    if (format.stats == kStatsByBook && tallies.books[static_cast<std::size_t>(book)].verses > 0) {
      write_book_row(format, book, tallies.books[static_cast<std::size_t>(book)]);
    }
    for (int chapter = 1; format.stats == kStatsByChapter && chapter < kMostChapters; ++chapter) {
      const Tally& tally = tallies.chapters[static_cast<std::size_t>(book)][static_cast<std::size_t>(chapter)];
      if (tally.verses > 0) write_chapter_row(format, book, chapter, tally);
    }
  }
  if (format.stats == kStatsByWord) write_form_rows(format);
  write_total(format);
  // Everything starts again from zero, so a later table does not include this one's counts. The
  // forms may be cleared only after write_form_rows has read them.
  tallies = Tallies{};
  clear_forms();
}

}  // namespace cli
