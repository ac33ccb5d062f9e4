// The word list of --words: Dictionary words and their verse counts.
#include "cli/words.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "cli/line.h"
#include "cli/options.h"
#include "search/query.h"
#include "search/verse_set.h"
#include "store/dictionary.h"
#include "store/strongs.h"
#include "store/tables/tables.h"

namespace cli {
namespace {

constexpr int kLongestWord = 31;   // a Dictionary length has 5 bits

BatchLine line;

// The number of verses that hold word id. An entry of the index stored as a bitmap has
// the size of a verse set whatever it holds, so its verses are counted from its bits.
int verses_holding(int id) {
  const int units = store::verse_count(id);
  if (units < search::kSetWords) return units;
  search::find_word_verses(id, id);
  return search::verse_set_count();
}

bool begins_with(int id, const char* prefix, int length) {
  return store::word_length(id) >= length &&
         std::memcmp(store::word_text(id), prefix, static_cast<std::size_t>(length)) == 0;
}

// A prefix of G (either case) and digits asks for Strong's numbers; G alone is still the
// words that begin with g.
bool is_number_prefix(const char* prefix, std::size_t length) {
  if (length < 2 || (prefix[0] != 'G' && prefix[0] != 'g')) return false;
  for (std::size_t i = 1; i < length; ++i) {
    if (prefix[i] < '0' || prefix[i] > '9') return false;
  }
  return true;
}

// Every number that tags a word among those the prefix's digits stand for (G25: 25,
// 250-259, 2500-2599; G02: 200-299, as G0200-G0299 write them), in numeric order, as
// "G25<TAB>verses".
int write_numbers(const char* digits, std::size_t length, const WordListForm& form, bool count) {
  std::array<store::NumberRange, store::kPrefixRanges> ranges{};
  const int range_count = store::strongs_prefix_ranges(digits, static_cast<int>(length), ranges.data());
  int found = 0;
  for (int r = 0; r < range_count; ++r) {
    for (int n = ranges[static_cast<std::size_t>(r)].first; n <= ranges[static_cast<std::size_t>(r)].last; ++n) {
      if (store::strongs_verse_count(n) == 0) continue;
      if (!count) form.write_number(n, store::strongs_verse_count(n));
      ++found;
    }
  }
  if (count) form.write_count(found);
  return found;
}

}  // namespace

void write_word_text(const char* word, int length, int verses) {
  line.clear();
  line.add(word, static_cast<std::size_t>(length));
  line.add('\t');
  line.add_number(verses);
  line.add('\n');
  emit_line(line);
}

void write_number_text(int number, int verses) {
  line.clear();
  line.add('G');
  line.add_number(number);
  line.add('\t');
  line.add_number(verses);
  line.add('\n');
  emit_line(line);
}

void write_word_json(const char* word, int length, int verses) {
  line.clear();
  // Words are lower-case letters and apostrophes: nothing in them needs escaping.
  line.add_text("{\"word\":\"");
  line.add(word, static_cast<std::size_t>(length));
  line.add_text("\",\"verses\":");
  line.add_number(verses);
  line.add_text("}\n");
  emit_line(line);
}

void write_number_json(int number, int verses) {
  line.clear();
  line.add_text("{\"number\":\"G");
  line.add_number(number);
  line.add_text("\",\"verses\":");
  line.add_number(verses);
  line.add_text("}\n");
  emit_line(line);
}

int write_words(const char* prefix, const WordListForm& form, bool count) {
  std::array<char, kLongestWord + 1> lowered{};
  // A trailing '*' means what it means on the query line, where lov* is the words that
  // begin with lov: the same prefix without it.
  std::size_t given = std::strlen(prefix);
  if (given > 0 && prefix[given - 1] == '*') --given;
  if (is_number_prefix(prefix, given)) return write_numbers(prefix + 1, given - 1, form, count);
  int length = 0;
  bool fits = true;   // a prefix longer than every word begins none
  for (; static_cast<std::size_t>(length) < given && fits; ++length) {
    fits = length < kLongestWord;
    const char c = prefix[length];
    if (fits) lowered[static_cast<std::size_t>(length)] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  int found = 0;
  for (int id = fits ? store::find_word(lowered.data(), 1) : store::last_word_id() + 1;
       id <= store::last_word_id() && begins_with(id, lowered.data(), length); ++id) {
    if (!count) form.write_word(store::word_text(id), store::word_length(id), verses_holding(id));
    ++found;
  }
  if (count) form.write_count(found);
  return found;
}

int write_word_lists(int argc, const char* const* argv, const WordListForm& form, bool count) {
  int found = 0;
  int code = 0;
  const char* prefix = nullptr;
  restart_options();
  while (next_option(argc, argv, code, prefix)) {
    if (code == kOptionWords) found += write_words(prefix, form, count);
  }
  return found > 0 ? 0 : 1;
}

}  // namespace cli
