// The Strong's numbers: the tagged text read against the verse text, the lexicon, and
// strongs_tables.cc and strongs_sizes.h made from them.
#include "tools/build_data/data.h"

#include <algorithm>
#include <set>

namespace data_build {

namespace {

// Reads one line of the tagged text: the verse's text with each tagged run in brackets and
// its number after them ("[the world]G2889"). Its text without them must be the verse's.
void read_tagged_verse(Verse& v, const std::string& tagged) {
  std::string plain;
  v.numbers.clear();
  int run_number_at = -1;   // index into v.numbers of the open run's first word
  bool in_run = false;
  for (std::size_t i = 0; i < tagged.size();) {
    const char c = tagged[i];
    if (c == '[') {
      if (in_run) fail_verse(v, "tagged text: a run opens inside a run");
      if (i > 0 && is_word_char(tagged[i - 1])) fail_verse(v, "tagged text: a run begins inside a word");
      in_run = true;
      run_number_at = static_cast<int>(v.numbers.size());
      ++i;
    } else if (c == ']') {
      if (!in_run || run_number_at == static_cast<int>(v.numbers.size()))
        fail_verse(v, "tagged text: a run holds no word");
      if (i + 1 >= tagged.size() || tagged[i + 1] != 'G' || i + 2 >= tagged.size() || !is_digit(tagged[i + 2]))
        fail_verse(v, "tagged text: a run without its number");
      i += 2;
      int number = 0;
      while (i < tagged.size() && is_digit(tagged[i])) {
        number = number * 10 + (tagged[i++] - '0');
        if (number > kLargestNumber) fail_verse(v, "tagged text: a number past G5624");
      }
      if (number == 0) fail_verse(v, "tagged text: the number G0");
      if (i < tagged.size() && is_word_char(tagged[i])) fail_verse(v, "tagged text: a run ends inside a word");
      for (std::size_t w = static_cast<std::size_t>(run_number_at); w < v.numbers.size(); ++w) {
        v.numbers[w].number = number;
        v.numbers[w].continues = w > static_cast<std::size_t>(run_number_at);
      }
      in_run = false;
    } else if (is_word_char(c)) {
      const std::size_t start = i;
      while (i < tagged.size() && is_word_char(tagged[i])) ++i;
      plain.append(tagged, start, i - start);
      v.numbers.push_back(WordNumber{});
    } else {
      if (in_run && c != ' ') fail_verse(v, "tagged text: punctuation inside a run");
      plain += c;
      ++i;
    }
  }
  if (in_run) fail_verse(v, "tagged text: a run is not closed");
  if (plain != v.text)
    fail_verse(v, "tagged text differs from the verse text:\n  tagged:  " + plain + "\n  text:    " + v.text);
}

}  // namespace

void read_tagged_text(Data& d, const char* path) {
  std::size_t n = 0;
  for_each_line(path, [&](const std::string& line, int) {
    if (++n >= d.verses.size()) fail("tagged text: a line past the last verse: " + line.substr(0, 20));
    Verse& v = d.verses[n];
    const auto tab = line.find('\t');
    if (tab == std::string::npos || line.compare(0, tab, v.reference) != 0)
      fail_verse(v, "tagged text: line " + std::to_string(n) + " is not this verse");
    read_tagged_verse(v, line.substr(tab + 1));
  });
  if (n + 1 != d.verses.size()) fail("tagged text: ends before " + d.verses[n + 1].reference);
}

namespace {

std::vector<std::string> tab_fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const auto tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

}  // namespace

// One entry a line: number, Greek, transliteration, pronunciation, gloss, derivation,
// definition, KJV renderings. The transliteration and the gloss go to the screen, which
// shows code page 437: they must be plain ASCII.
void read_lexicon(Data& d, const char* path) {
  for_each_line(path, [&](const std::string& line, int line_number) {
    const std::string where = "lexicon line " + std::to_string(line_number) + ": ";
    const std::vector<std::string> fields = tab_fields(line);
    if (fields.size() != 8) fail(where + "not 8 fields");
    LexiconEntry entry;
    const std::string& key = fields[0];
    if (key.size() < 2 || key[0] != 'G' || key.size() > 5) fail(where + "not a number G1..G5624");
    for (std::size_t i = 1; i < key.size(); ++i) {
      if (!is_digit(key[i])) fail(where + "not a number G1..G5624");
      entry.number = entry.number * 10 + (key[i] - '0');
    }
    if (entry.number < 1 || entry.number > kLargestNumber) fail(where + "not a number G1..G5624");
    if (!d.lexicon.empty() && entry.number <= d.lexicon.back().number) fail(where + "numbers out of order");
    for (int f = 0; f < 7; ++f) entry.fields[static_cast<std::size_t>(f)] = fields[static_cast<std::size_t>(f) + 1];
    for (int f : {1, 3}) {
      for (unsigned char c : entry.fields[static_cast<std::size_t>(f)])
        if (c < 32 || c > 126) fail(where + "the transliteration and the gloss must be plain ASCII");
    }
    d.lexicon.push_back(entry);
  });
}

// Every number the text uses has its lexicon entry.
void check_lexicon(const Data& d) {
  std::vector<bool> listed(kLargestNumber + 1, false);
  for (const LexiconEntry& e : d.lexicon) listed[static_cast<std::size_t>(e.number)] = true;
  for (std::size_t n = 1; n < d.verses.size(); ++n) {
    for (const WordNumber& w : d.verses[n].numbers) {
      if (w.number != 0 && !listed[static_cast<std::size_t>(w.number)]) {
        std::string message(1, 'G');
        message += std::to_string(w.number);
        fail_verse(d.verses[n], message + " has no lexicon entry");
      }
    }
  }
}

namespace {

struct StrongsTables {
  std::vector<std::uint32_t> verse_first_word;   // by VerseNumber, and one past the last
  std::vector<std::uint16_t> word_strongs;       // by word position
  std::vector<int> index_start;                  // by number, unit from 1
  std::vector<int> verse_count;                  // by number: units, 237 for a bitmap
  std::vector<int> verse_total;                  // by number: verses
  std::vector<std::uint16_t> index_units;
  std::string text;                              // the lexicon's fields, each terminated
  std::vector<std::array<std::uint32_t, 7>> field_at;
};

StrongsTables build_strongs(const Data& d) {
  StrongsTables t;
  std::vector<std::vector<int>> number_verses(kLargestNumber + 1);
  for (std::size_t n = 1; n < d.verses.size(); ++n) {
    t.verse_first_word.push_back(static_cast<std::uint32_t>(t.word_strongs.size()));
    for (const WordNumber& w : d.verses[n].numbers) {
      t.word_strongs.push_back(static_cast<std::uint16_t>(w.number | (w.continues ? kRunGoesOn : 0)));
      auto& list = number_verses[static_cast<std::size_t>(w.number)];
      if (w.number != 0 && (list.empty() || list.back() != static_cast<int>(n))) list.push_back(static_cast<int>(n));
    }
  }
  t.verse_first_word.insert(t.verse_first_word.begin(), 0);   // VerseNumber 0: no verse
  t.verse_first_word.push_back(static_cast<std::uint32_t>(t.word_strongs.size()));
  t.index_start.assign(kLargestNumber + 1, 0);
  t.verse_count.assign(kLargestNumber + 1, 0);
  t.verse_total.assign(kLargestNumber + 1, 0);
  std::vector<int> order;
  for (int number = 1; number <= kLargestNumber; ++number) {
    const int verses = static_cast<int>(number_verses[static_cast<std::size_t>(number)].size());
    t.verse_total[static_cast<std::size_t>(number)] = verses;
    t.verse_count[static_cast<std::size_t>(number)] = std::min(verses, kBitmapUnits);
    if (verses > 0) order.push_back(number);
  }
  // As gospels.ndx: bitmaps first, then lists from the longest, so shorter entries may
  // lie inside longer ones.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return number_verses[static_cast<std::size_t>(a)].size() > number_verses[static_cast<std::size_t>(b)].size();
  });
  IndexWriter writer(t.index_units);
  for (int number : order)
    t.index_start[static_cast<std::size_t>(number)] = writer.place(entry_units(number_verses[static_cast<std::size_t>(number)]));
  for (const LexiconEntry& e : d.lexicon) {
    std::array<std::uint32_t, 7> at{};
    for (std::size_t f = 0; f < e.fields.size(); ++f) {
      at[f] = static_cast<std::uint32_t>(t.text.size());
      t.text += e.fields[f];
      t.text += '\0';
    }
    t.field_at.push_back(at);
  }
  return t;
}

// The most distinct renderings (runs of the same words, case aside) of one number, and the
// most words of one run: what a report of a number's renderings must hold.
struct RenderingSizes {
  int most_renderings = 0;
  int longest_run = 0;
};

RenderingSizes rendering_sizes(const Data& d) {
  std::vector<std::set<std::string>> renderings(kLargestNumber + 1);
  RenderingSizes sizes;
  for (std::size_t n = 1; n < d.verses.size(); ++n) {
    const Verse& v = d.verses[n];
    std::vector<std::string> words;
    for (const std::string& token : v.tokens)
      if (!is_mark(token[0])) words.push_back(lower_word(token));
    for (std::size_t w = 0; w < v.numbers.size();) {
      const int number = v.numbers[w].number;
      std::size_t end = w + 1;
      while (end < v.numbers.size() && v.numbers[end].continues) ++end;
      if (number != 0) {
        std::string run;
        for (std::size_t k = w; k < end; ++k) run += (k > w ? " " : "") + words[k];
        renderings[static_cast<std::size_t>(number)].insert(run);
        sizes.longest_run = std::max(sizes.longest_run, static_cast<int>(end - w));
      }
      w = end;
    }
  }
  for (const auto& set : renderings) sizes.most_renderings = std::max(sizes.most_renderings, static_cast<int>(set.size()));
  return sizes;
}

std::string strongs_source(const Data& d, const StrongsTables& t) {
  std::ostringstream out;
  out << "// Generated by tools/build_data from data/kjv-strongs.txt and data/strongs-greek.txt.\n"
         "// Do not edit.\n#include \"store/tables/strongs_tables.h\"\n\nnamespace store {\n\n";
  emit_table(out, "const std::array<std::uint32_t, kVerseCount + 2> verse_first_word",
             static_cast<int>(t.verse_first_word.size()), 12,
             [&](int i) { return std::to_string(t.verse_first_word[static_cast<std::size_t>(i)]); });
  emit_table(out, "const std::array<std::uint16_t, kStrongsWords> word_strongs",
             static_cast<int>(t.word_strongs.size()), 16,
             [&](int i) { return std::to_string(t.word_strongs[static_cast<std::size_t>(i)]); });
  emit_table(out, "const std::array<Position24, kStrongsNumbers> strongs_index_start", kLargestNumber + 1, 8,
             [&](int i) { return position24(t.index_start[static_cast<std::size_t>(i)]); });
  emit_table(out, "const std::array<std::uint8_t, kStrongsNumbers> strongs_index_units", kLargestNumber + 1, 16,
             [&](int i) { return std::to_string(t.verse_count[static_cast<std::size_t>(i)]); });
  emit_table(out, "const std::array<std::uint16_t, kStrongsNumbers> strongs_verse_total", kLargestNumber + 1, 16,
             [&](int i) { return std::to_string(t.verse_total[static_cast<std::size_t>(i)]); });
  const std::string index = units_bytes(t.index_units);
  emit_table(out, "const std::array<std::uint8_t, kStrongsIndexBytes> strongs_index_bytes",
             static_cast<int>(index.size()), 16,
             [&](int i) { return std::to_string(static_cast<unsigned char>(index[static_cast<std::size_t>(i)])); });
  emit_table(out, "const std::array<LexiconEntry, kLexiconEntries> lexicon_entries",
             static_cast<int>(d.lexicon.size()), 1, [&](int i) {
               const auto& at = t.field_at[static_cast<std::size_t>(i)];
               std::string entry = "{";
               entry += std::to_string(d.lexicon[static_cast<std::size_t>(i)].number);
               entry += ", {";
               for (std::size_t f = 0; f < at.size(); ++f) entry += (f > 0 ? ", " : "") + std::to_string(at[f]);
               return entry + "}}";
             });
  out << "const char lexicon_text[kLexiconTextBytes + 1] =\n" << byte_list(t.text) << ";\n\n";
  out << "}  // namespace store\n";
  return out.str();
}

std::string strongs_sizes(const Data& d, const StrongsTables& t) {
  const RenderingSizes rendering = rendering_sizes(d);
  std::ostringstream out;
  out << "// Generated by tools/build_data from data/kjv-strongs.txt and data/strongs-greek.txt.\n"
         "// Do not edit.\n#pragma once\n\nnamespace store {\n\n"
      << "inline constexpr int kStrongsWords = " << t.word_strongs.size() << ";   // word positions\n"
      << "inline constexpr int kStrongsNumbers = " << kLargestNumber + 1 << ";   // numbers run 1..G" << kLargestNumber << "\n"
      << "inline constexpr int kStrongsIndexBytes = " << 2 * t.index_units.size() << ";\n"
      << "inline constexpr int kLexiconEntries = " << d.lexicon.size() << ";\n"
      << "inline constexpr int kLexiconTextBytes = " << t.text.size() << ";\n"
      << "inline constexpr int kMostRenderings = " << rendering.most_renderings
      << ";   // distinct renderings of one number\n"
      << "inline constexpr int kLongestRun = " << rendering.longest_run << ";   // words of one run\n"
      << "\n}  // namespace store\n";
  return out.str();
}
}  // namespace

void write_strongs_tables(const Data& d, const std::filesystem::path& table_dir) {
  const StrongsTables t = build_strongs(d);
  write_atomically(table_dir / "strongs_sizes.h", strongs_sizes(d, t));
  write_atomically(table_dir / "strongs_tables.cc", strongs_source(d, t));
}

}  // namespace data_build
