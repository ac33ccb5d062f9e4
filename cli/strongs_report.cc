/*
 * Answers each Strong's term of the command line. A number gives its lexicon entry and its
 * renderings by frequency, a digit prefix gives that same report for the numbers in its ranges,
 * and what is left is read as a word or word prefix whose occurrences are counted by number. A
 * search fills the verse set, the verses are walked into file-level tables, and these are sorted
 * and handed to the writers of the chosen form. The line buffer, the tables and the verse set are
 * shared and overwritten by the next report, so reports must run one after another.
 */
#include "cli/strongs_report.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "cli/line.h"
#include "cli/options.h"
#include "cli/strongs_text.h"
#include "search/query.h"
#include "search/verse_set.h"
#include "store/decoder.h"
#include "store/dictionary.h"
#include "store/phrase.h"
#include "store/strongs.h"

namespace cli {
namespace {

constexpr int kLongestTerm = 54;   // as a query line's word

// The add_ helpers append here without clearing, so each writer clears the line before its first
// piece and emits it after the last.
BatchLine line;

// Text for a JSON string: quote, backslash and control bytes escaped; UTF-8 as it is.
void add_json_string(const char* text) {
  line.add('"');
  for (; *text != '\0'; ++text) {
    const auto c = static_cast<unsigned char>(*text);
    if (c == '"' || c == '\\') {
      line.add('\\');
      line.add(static_cast<char>(c));
    } else if (c < 0x20 || c == 0x7F) {
      constexpr const char* kHex = "0123456789abcdef";
      line.add_text("\\u00");
      line.add(kHex[c >> 4]);
      line.add(kHex[c & 0xF]);
    } else {
      line.add(static_cast<char>(c));
    }
  }
  line.add('"');
}

void add_json_field(const char* name, const char* value) {
  line.add(',');
  add_json_string(name);
  line.add(':');
  add_json_string(value);
}

void add_number_name(int number) {
  line.add('G');
  line.add_number(number);
}

// The WordIds of a verse's words (its tokens without the punctuation), in order.
struct VerseWords {
  // Only the first count entries hold words of the current verse; what follows may be left from an
  // earlier one.
  std::array<std::uint16_t, store::kVerseTokens> ids{};
  int count = 0;
};

void read_verse_words(int verse, VerseWords& words) {
  std::array<std::uint16_t, store::kVerseTokens> tokens{};
  const int count = store::verse_word_ids(verse, tokens.data(), static_cast<int>(tokens.size()));
  words.count = 0;
  for (int i = 0; i < count; ++i) {
    // Ids below first_word_id are punctuation. Dropping them makes the index in ids the word's
    // place in the verse, which is how the runs and word_strongs count.
    if (tokens[static_cast<std::size_t>(i)] >= store::first_word_id()) words.ids[static_cast<std::size_t>(words.count++)] = tokens[static_cast<std::size_t>(i)];
  }
}

// --- a number: its lexicon entry and its renderings

std::array<Rendering, store::kMostRenderings> renderings{};
// Entries from this index on are stale and must not be read.
int rendering_count = 0;

bool same_words(const Rendering& r, const std::uint16_t* ids, int length) {
  return r.length == length && std::equal(ids, ids + length, r.ids.begin());
}

void count_rendering(const std::uint16_t* ids, int length, std::uint32_t capitals) {
  // A longer run is cut to the room in ids, so two runs that differ only after that point count as
  // one rendering.
  if (length > store::kLongestRun) length = store::kLongestRun;
  for (int i = 0; i < rendering_count; ++i) {
    Rendering& r = renderings[static_cast<std::size_t>(i)];
    if (same_words(r, ids, length)) {
      ++r.count;
      // A word keeps its capital only if it had one at each occurrence: masks 0b11 and 0b01 leave
      // 0b01, so the second word is printed as the dictionary has it.
      r.capitals &= capitals;
      return;
    }
  }
  // The data build sized the table for the text's most distinct renderings of a number.
  if (rendering_count >= store::kMostRenderings) return;
  Rendering& r = renderings[static_cast<std::size_t>(rendering_count++)];
  std::copy(ids, ids + length, r.ids.begin());
  r.length = length;
  r.count = 1;
  r.capitals = capitals;
}

bool is_word_byte(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\''; }

// Which words of text[start, end), a run as its verse writes it, begin with a capital.
std::uint32_t capital_words(const char* text, int start, int end) {
  std::uint32_t capitals = 0;
  int word = 0;
  // The loop header does not advance i; the body steps over one separator or one whole word. For
  // "the Lord", word 0 sets nothing and word 1 sets bit 1, giving 2. The bound on word keeps the
  // shift within the words a rendering can store.
  for (int i = start; i < end && word < store::kLongestRun;) {
    if (!is_word_byte(text[i])) {
      ++i;
      continue;
    }
    if (text[i] >= 'A' && text[i] <= 'Z') capitals |= std::uint32_t{1} << word;
    while (i < end && is_word_byte(text[i])) ++i;
    ++word;
  }
  return capitals;
}

// Refilled for each verse by find_tagged_ranges; it holds the verse text and the range of each
// tagged run in it.
TaggedVerse tagged;

// Words compare by their letters, a blank between them sorting before any letter.
bool text_less(const Rendering& a, const Rendering& b) {
  for (int w = 0; w < a.length && w < b.length; ++w) {
    const int x = a.ids[static_cast<std::size_t>(w)];
    const int y = b.ids[static_cast<std::size_t>(w)];
    if (x != y) return x < y;   // WordIds follow the Dictionary's order
  }
  // When all the shared words are equal, the shorter rendering comes first.
  return a.length < b.length;
}

// Fills renderings for one number. The search must come before the walk, since it fills the verse
// set that verse_set_next steps through until it returns 0.
void collect_renderings(int number) {
  rendering_count = 0;
  search::find_number_verses(number);
  VerseWords words;
  std::array<store::StrongsRun, store::kVerseRuns> runs{};
  for (int v = search::verse_set_next(1); v != 0; v = search::verse_set_next(v + 1)) {
    read_verse_words(v, words);
    find_tagged_ranges(v, tagged);
    const int run_count = store::verse_strongs_runs(v, runs.data(), static_cast<int>(runs.size()));
    // Run r and tagged range r are taken to be the same run, once as word places and once as bytes
    // of the text. The loop stops at the shorter of the two lists.
    for (int r = 0; r < run_count && r < tagged.count; ++r) {
      const store::StrongsRun& run = runs[static_cast<std::size_t>(r)];
      // A run that ends past the words read is skipped, as its ids would come from beyond this
      // verse.
      if (run.number != number || run.last_word >= words.count) continue;
      const store::TextRange& range = tagged.ranges[static_cast<std::size_t>(r)];
      // last_word is inclusive, so a run from word 3 to word 5 has 5 - 3 + 1 = 3 words.
      count_rendering(&words.ids[static_cast<std::size_t>(run.first_word)], run.last_word - run.first_word + 1,
                      capital_words(tagged.text.data(), range.start, range.end));
    }
  }
  std::sort(renderings.begin(), renderings.begin() + rendering_count, [](const Rendering& a, const Rendering& b) {
    return a.count != b.count ? a.count > b.count : text_less(a, b);
  });
}

// Builds the text from WordIds rather than from a verse, so punctuation inside a run does not
// show; the capitals mask puts back the capitals that the occurrences agree on.
void add_rendering_text(const Rendering& r) {
  for (int w = 0; w < r.length; ++w) {
    if (w > 0) line.add(' ');
    const int id = r.ids[static_cast<std::size_t>(w)];
    const char* text = store::word_text(id);
    const int length = store::word_length(id);
    // Without this an empty word would turn length - 1 into a huge size in the add below.
    if (length == 0) continue;
    const bool capital = ((r.capitals >> w) & 1U) != 0 && text[0] >= 'a' && text[0] <= 'z';
    line.add(capital ? static_cast<char>(text[0] - 'a' + 'A') : text[0]);
    line.add(text + 1, static_cast<std::size_t>(length - 1));
  }
}

}  // namespace

// The entry is dereferenced at once and must not be null; write_number_report sees to that before
// it calls a form.
void write_number_report_text(const NumberReport& report) {
  const store::LexiconEntry& entry = *report.entry;
  line.clear();
  add_number_name(report.number);
  for (store::LexiconField field : {store::kGreek, store::kTransliteration, store::kPronunciation, store::kDefinition}) {
    line.add('\t');
    line.add_text(store::lexicon_field(entry, field));
  }
  line.add('\n');
  emit_line(line);
  for (int i = 0; i < report.rendering_count; ++i) {
    line.clear();
    add_rendering_text(report.renderings[i]);
    line.add('\t');
    line.add_number(report.renderings[i].count);
    line.add('\n');
    emit_line(line);
  }
  line.clear();
  line.add_number(report.verses);
  line.add_text(report.verses == 1 ? " verse\n" : " verses\n");
  emit_line(line);
}

void write_number_report_json(const NumberReport& report) {
  const store::LexiconEntry& entry = *report.entry;
  line.clear();
  line.add_text("{\"number\":\"");
  // The name is added without quotes, so the pieces before and after it supply them.
  add_number_name(report.number);
  line.add('"');
  add_json_field("greek", store::lexicon_field(entry, store::kGreek));
  add_json_field("transliteration", store::lexicon_field(entry, store::kTransliteration));
  add_json_field("pronunciation", store::lexicon_field(entry, store::kPronunciation));
  add_json_field("gloss", store::lexicon_field(entry, store::kGloss));
  add_json_field("derivation", store::lexicon_field(entry, store::kDerivation));
  add_json_field("definition", store::lexicon_field(entry, store::kDefinition));
  add_json_field("kjv", store::lexicon_field(entry, store::kRenderings));
  line.add_text(",\"renderings\":[");
  for (int i = 0; i < report.rendering_count; ++i) {
    if (i > 0) line.add(',');
    line.add_text("{\"text\":\"");
    add_rendering_text(report.renderings[i]);   // letters and apostrophes
    line.add_text("\",\"count\":");
    line.add_number(report.renderings[i].count);
    line.add('}');
  }
  line.add_text("],\"verses\":");
  line.add_number(report.verses);
  line.add_text("}\n");
  emit_line(line);
}

namespace {

// Returns 0 and prints nothing when the number stands in no verse or has no lexicon entry.
// Otherwise the result is positive, and write_strongs_reports only asks whether the sum is above
// 0.
int write_number_report(int number, const StrongsReportForm& form) {
  const int verses = store::strongs_verse_count(number);
  const store::LexiconEntry* entry = store::find_lexicon_entry(number);
  if (verses == 0 || entry == nullptr) return 0;
  collect_renderings(number);
  // The report points into the shared renderings array, which the next number overwrites, so a
  // form must be done with it when it returns.
  form.write_number_report({number, verses, entry, renderings.data(), rendering_count});
  return 1 + rendering_count;
}

// --- a word or a prefix: the numbers behind its occurrences

std::array<int, store::kStrongsNumbers> occurrences{};   // by number; 0: none
std::array<std::uint16_t, store::kStrongsNumbers> numbers_found{};
int numbers_found_count = 0;

// The WordIds first..last that term stands for; false when there are none.
bool word_range(const char* term, int& first, int& last) {
  // The array starts as zeros and is two bytes longer than the longest term allowed, so the copied
  // word always ends in a zero byte.
  std::array<char, kLongestTerm + 2> word{};
  std::size_t length = std::strlen(term);
  const bool prefix = length > 0 && term[length - 1] == '*';
  if (prefix) --length;
  // A lone "*" has no letters left once the star is taken off and is refused here, as is an empty
  // term.
  if (length == 0 || length > kLongestTerm) return false;
  for (std::size_t i = 0; i < length; ++i) {
    const char c = term[i];
    word[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  if (!prefix) {
    first = last = store::find_word(word.data(), 0);
    return first != 0;
  }
  // The lower bound keeps the range out of the punctuation ids, and out of 0.
  first = std::max(store::find_word(word.data(), 1), store::first_word_id());
  // Starting one below first makes the loop test first itself. If that word does not begin with
  // the prefix, last stays below first and the result is false.
  last = first - 1;
  // The length is compared before the bytes, so memcmp never reads past the end of a shorter word.
  // The scan can stop at the first mismatch because words with the same beginning stand together
  // in the dictionary's order.
  while (last < store::last_word_id() && store::word_length(last + 1) >= static_cast<int>(length) &&
         std::memcmp(store::word_text(last + 1), word.data(), length) == 0) {
    ++last;
  }
  return last >= first;
}

void count_numbers_behind(int first, int last) {
  // Slot 0 gathers the occurrences without a number; the other slots are indexed by the number
  // itself.
  occurrences.fill(0);
  search::find_word_verses(first, last);
  VerseWords words;
  for (int v = search::verse_set_next(1); v != 0; v = search::verse_set_next(v + 1)) {
    read_verse_words(v, words);
    const std::uint32_t position = store::verse_first_word[static_cast<std::size_t>(v)];
    // The smaller count bounds the walk, so neither the ids read nor this verse's part of
    // word_strongs is overrun.
    const int tagged = std::min(words.count, store::verse_word_total(v));
    for (int w = 0; w < tagged; ++w) {
      const int id = words.ids[static_cast<std::size_t>(w)];
      // The set holds whole verses, so their other words have to be passed over here.
      if (id < first || id > last) continue;
      // Word w of the verse is entry position + w: with a first word at 100, word 3 is entry 103.
      // The mask keeps only the number, since the entry can carry other bits.
      ++occurrences[store::word_strongs[position + static_cast<std::uint32_t>(w)] & store::kStrongsNumberBits];
    }
  }
  numbers_found_count = 0;
  // Starting at 1 keeps the untagged occurrences out of the sorted list; write_word_report prints
  // them last.
  for (int n = 1; n < store::kStrongsNumbers; ++n) {
    if (occurrences[static_cast<std::size_t>(n)] > 0) numbers_found[static_cast<std::size_t>(numbers_found_count++)] = static_cast<std::uint16_t>(n);
  }
  // The numbers are sorted by their counts, highest first, and equal counts go by the lower
  // number, so the order is the same on each run.
  std::sort(numbers_found.begin(), numbers_found.begin() + numbers_found_count, [](int a, int b) {
    const int x = occurrences[static_cast<std::size_t>(a)];
    const int y = occurrences[static_cast<std::size_t>(b)];
    return x != y ? x > y : a < b;
  });
}

const char* transliteration_of(const store::LexiconEntry* entry) {
  // A number in the text may lack a lexicon entry; its row is still written, with this field
  // empty.
  return entry != nullptr ? store::lexicon_field(*entry, store::kTransliteration) : "";
}

const char* gloss_of(const store::LexiconEntry* entry) {
  return entry != nullptr ? store::lexicon_field(*entry, store::kGloss) : "";
}

}  // namespace

void write_number_behind_text(int number, const store::LexiconEntry* entry, int count) {
  line.clear();
  add_number_name(number);
  line.add('\t');
  line.add_text(transliteration_of(entry));
  line.add('\t');
  line.add_text(gloss_of(entry));
  line.add('\t');
  line.add_number(count);
  line.add('\n');
  emit_line(line);
}

void write_number_behind_json(int number, const store::LexiconEntry* entry, int count) {
  line.clear();
  line.add_text("{\"number\":\"");
  add_number_name(number);
  line.add('"');
  add_json_field("transliteration", transliteration_of(entry));
  add_json_field("gloss", gloss_of(entry));
  line.add_text(",\"count\":");
  line.add_number(count);
  line.add_text("}\n");
  emit_line(line);
}

// The last line: the occurrences that no number tags (the words the translators added).
void write_untagged_text(int count) {
  line.clear();
  // The three tabs leave transliteration and gloss empty, so the count stays in the fourth column
  // as in the rows above.
  line.add_text("none\t\t\t");
  line.add_number(count);
  line.add('\n');
  emit_line(line);
}

void write_untagged_json(int count) {
  line.clear();
  line.add_text("{\"number\":null,\"count\":");
  line.add_number(count);
  line.add_text("}\n");
  emit_line(line);
}

namespace {

int write_word_report(const char* term, const StrongsReportForm& form) {
  int first = 0;
  int last = 0;
  // An unknown word prints nothing and adds 0, which leaves the other terms of the command line
  // unaffected.
  if (!word_range(term, first, last)) return 0;
  count_numbers_behind(first, last);
  for (int i = 0; i < numbers_found_count; ++i) {
    const int number = numbers_found[static_cast<std::size_t>(i)];
    form.write_number_behind(number, store::find_lexicon_entry(number), occurrences[static_cast<std::size_t>(number)]);
  }
  // The none line only where some occurrences carry no number.
  if (occurrences[0] > 0) form.write_untagged(occurrences[0]);
  return numbers_found_count + (occurrences[0] > 0 ? 1 : 0);
}

// G25*: the report of every number its digits stand for, in numeric order.
bool is_number_prefix(const char* term) {
  if (term[0] != 'G' && term[0] != 'g') return false;
  const std::size_t length = std::strlen(term);
  // The shortest prefix accepted is a G, one digit and the star. "G*" has length 2, so it is read
  // as a word prefix instead.
  if (length < 3 || term[length - 1] != '*') return false;
  for (std::size_t i = 1; i + 1 < length; ++i) {
    if (term[i] < '0' || term[i] > '9') return false;
  }
  return true;
}

int write_number_prefix_reports(const char* term, const StrongsReportForm& form) {
  std::array<store::NumberRange, store::kPrefixRanges> ranges{};
  // The 2 taken off is the G and the star: "G25*" has length 4, so 2 digits are passed, starting
  // at term + 1.
  const int count = store::strongs_prefix_ranges(term + 1, static_cast<int>(std::strlen(term)) - 2, ranges.data());
  int found = 0;
  for (int r = 0; r < count; ++r) {
    // Both ends of a range are included. Numbers without verses or without an entry add 0 and
    // print nothing.
    for (int n = ranges[static_cast<std::size_t>(r)].first; n <= ranges[static_cast<std::size_t>(r)].last; ++n)
      found += write_number_report(n, form);
  }
  return found;
}

}  // namespace

int write_strongs_report(const char* term, const StrongsReportForm& form) {
  int number = 0;
  // The order of the tests matters: the word report accepts nearly any term, so "G25*" would be
  // looked up as a word prefix if the number forms were not tried first.
  if (store::read_strongs_number(term, number)) return write_number_report(number, form);
  if (is_number_prefix(term)) return write_number_prefix_reports(term, form);
  return write_word_report(term, form);
}

int write_strongs_reports(int argc, const char* const* argv, const StrongsReportForm& form) {
  int found = 0;
  int code = 0;
  const char* term = nullptr;
  // The option reader keeps its place between calls, so it is set back to the start before this
  // pass over the arguments.
  restart_options();
  while (next_option(argc, argv, code, term)) {
    if (code == kOptionStrongs) found += write_strongs_report(term, form);
  }
  // The result works as an exit status in grep's manner: 0 when at least one term had something to
  // report, 1 when none had.
  return found > 0 ? 0 : 1;
}

}  // namespace cli
