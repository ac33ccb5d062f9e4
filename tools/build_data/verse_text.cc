// Reading the verse text: one verse a line, "BOOK C:V<TAB>text", every verse of the
// versification in canonical order, each split into its words and marks.
#include "tools/build_data/data.h"

namespace data_build {

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "build_data: %s\n", message.c_str());
  std::exit(1);
}

[[noreturn]] void fail_verse(const Verse& v, const std::string& message) {
  fail(v.reference + ": " + message);
}

std::string lower_word(const std::string& word) {
  std::string result = word;
  for (char& c : result) c = lower(c);
  return result;
}

namespace {

struct Book {
  const char* name;
  std::vector<int> chapter_verses;
};

const std::array<Book, 4> kBooks{{
    {"MAT", {25, 23, 17, 25, 48, 34, 29, 34, 38, 42, 30, 50, 58, 36, 39, 28, 27, 35, 30, 34,
             46, 46, 39, 51, 46, 75, 66, 20}},
    {"MAR", {45, 28, 35, 41, 43, 56, 37, 38, 50, 52, 33, 44, 37, 72, 47, 20}},
    {"LUK", {80, 52, 38, 44, 39, 49, 50, 56, 62, 42, 54, 59, 35, 35, 32, 31, 37, 43, 48, 47,
             38, 71, 56, 53}},
    {"JOH", {51, 25, 36, 54, 47, 71, 53, 59, 41, 42, 57, 50, 38, 31, 27, 33, 26, 40, 42, 31,
             25}},
}};


bool parse_number(std::string_view text, int& value) {
  if (text.empty() || text.size() > 3) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

int book_number(std::string_view name) {
  for (int b = 0; b < static_cast<int>(kBooks.size()); ++b)
    if (name == kBooks[b].name) return b + 1;
  return 0;
}

Verse parse_line(const std::string& line, int line_number) {
  Verse v;
  const auto tab = line.find('\t');
  const std::string where = "line " + std::to_string(line_number);
  if (tab == std::string::npos) fail(where + ": no tab between reference and text");
  v.reference = line.substr(0, tab);
  v.text = line.substr(tab + 1);
  const auto space = v.reference.find(' ');
  const auto colon = v.reference.find(':');
  if (space == std::string::npos || colon == std::string::npos || colon < space)
    fail(where + ": reference \"" + v.reference + "\" is not BOOK C:V");
  const std::string_view ref(v.reference);
  v.book = book_number(ref.substr(0, space));
  if (v.book == 0 || !parse_number(ref.substr(space + 1, colon - space - 1), v.chapter) ||
      !parse_number(ref.substr(colon + 1), v.verse))
    fail(where + ": reference \"" + v.reference + "\" is not BOOK C:V");
  return v;
}

[[noreturn]] void fail_character(const Verse& v, std::size_t at) {
  char shown[8];
  std::snprintf(shown, sizeof shown, "0x%02X", static_cast<unsigned char>(v.text[at]));
  fail_verse(v, std::string("character ") + shown + " at column " + std::to_string(at + 1) +
                    " cannot be stored");
}

// A text that quotes: a word is letters with apostrophes inside, and a quotation mark
// opens when no letter stands before it and a letter (or "(", past any more quotation
// marks) follows it. An apostrophe after a word's last letter closes a single quotation that is open,
// else it belongs to the word ("disciples' feet"); a single quotation may stay open from
// one verse into the next of its chapter, so open_single is carried between them.
void tokenise_quoting(Verse& v, int& open_single) {
  const std::string& t = v.text;
  const auto letter_at = [&t](std::size_t i) { return i < t.size() && is_letter(t[i]); };
  // Whether the quotation marks from i on open what follows them: a letter or "(" comes
  // after them ('"Yes' opens twice; '."'"' closes three times).
  const auto opening = [&t](std::size_t i) {
    while (i < t.size() && (t[i] == '"' || t[i] == '\'')) ++i;
    return i < t.size() && (is_letter(t[i]) || t[i] == '(');
  };
  for (std::size_t i = 0; i < t.size();) {
    const char c = t[i];
    const bool after_letter = i > 0 && is_letter(t[i - 1]);
    const bool opens = !after_letter && opening(i);
    if (c == ' ') {
      ++i;
    } else if (c == '"') {
      v.tokens.emplace_back(opens ? "\"<" : "\">");
      ++i;
    } else if (c == '\'') {
      if (opens) ++open_single;
      else if (open_single > 0) --open_single;
      v.tokens.emplace_back(opens ? "'<" : "'>");
      ++i;
    } else if (c == '-') {
      const bool dash = i + 1 < t.size() && t[i + 1] == '-';
      v.tokens.emplace_back(dash ? "--" : "-");
      i += dash ? 2 : 1;
    } else if (is_mark(c)) {
      v.tokens.emplace_back(1, c);
      ++i;
    } else if (is_letter(c)) {
      std::size_t end = i;
      while (end < t.size() && (is_letter(t[end]) || (t[end] == '\'' && letter_at(end + 1)))) ++end;
      if (end < t.size() && t[end] == '\'' && !letter_at(end + 1) && open_single == 0) ++end;
      v.tokens.push_back(t.substr(i, end - i));
      i = end;
    } else {
      fail_character(v, i);
    }
  }
}

void tokenise(Verse& v) {
  const std::string& t = v.text;
  if (t.empty()) fail_verse(v, "empty verse text");
  for (std::size_t i = 0; i < t.size();) {
    const char c = t[i];
    if (c == ' ') {
      ++i;
    } else if (is_mark(c)) {
      v.tokens.emplace_back(1, c);
      ++i;
    } else if (is_word_char(c)) {
      std::size_t end = i;
      while (end < t.size() && is_word_char(t[end])) ++end;
      v.tokens.push_back(t.substr(i, end - i));
      i = end;
    } else {
      fail_character(v, i);
    }
  }
}

// Every verse of the versification in canonical order; the ones a text of some verses
// leaves out are added, empty.
std::vector<Verse> fill_versification(const std::vector<Verse>& verses) {
  std::vector<Verse> full(1);
  std::size_t next = 1;
  for (int b = 0; b < static_cast<int>(kBooks.size()); ++b) {
    const auto& chapters = kBooks[b].chapter_verses;
    for (int c = 0; c < static_cast<int>(chapters.size()); ++c) {
      for (int vs = 1; vs <= chapters[c]; ++vs) {
        if (next < verses.size() && verses[next].book == b + 1 && verses[next].chapter == c + 1 &&
            verses[next].verse == vs) {
          full.push_back(verses[next++]);
          continue;
        }
        Verse empty;
        empty.reference = std::string(kBooks[b].name) + " " + std::to_string(c + 1) + ":" + std::to_string(vs);
        empty.book = b + 1;
        empty.chapter = c + 1;
        empty.verse = vs;
        full.push_back(empty);
      }
    }
  }
  if (next < verses.size()) fail_verse(verses[next], "out of order, or past the last verse");
  return full;
}

// Every verse of the versification, in canonical order, exactly once.
void check_versification(const std::vector<Verse>& verses) {
  int n = 0;
  for (int b = 0; b < static_cast<int>(kBooks.size()); ++b) {
    const auto& chapters = kBooks[b].chapter_verses;
    for (int c = 0; c < static_cast<int>(chapters.size()); ++c) {
      for (int vs = 1; vs <= chapters[c]; ++vs) {
        ++n;
        const std::string expected =
            std::string(kBooks[b].name) + " " + std::to_string(c + 1) + ":" + std::to_string(vs);
        if (n >= static_cast<int>(verses.size()))
          fail("the text ends before " + expected + " (verse " + std::to_string(n) + ")");
        const Verse& v = verses[n];
        if (v.book != b + 1 || v.chapter != c + 1 || v.verse != vs)
          fail_verse(v, "out of order: verse " + std::to_string(n) + " should be " + expected);
      }
    }
  }
  if (n != kVerseCount) fail("the versification table holds " + std::to_string(n) + " verses");
  if (static_cast<int>(verses.size()) != n + 1)
    fail_verse(verses[n + 1], "lies past the last verse, JOH 21:25");
}

}  // namespace

std::vector<Verse> read_verses(const char* path, const TextOptions& options) {
  std::vector<Verse> verses(1);
  int open_single = 0;
  for_each_line(path, [&](const std::string& line, int line_number) {
    verses.push_back(parse_line(line, line_number));
    Verse& v = verses.back();
    if (verses.size() > 2 && verses[verses.size() - 2].chapter != v.chapter) open_single = 0;
    // A named text may leave a verse empty (the WEB's LUK 17:36): it gets no tokens.
    if (v.text.empty() && options.named()) return;
    if (options.quoting) tokenise_quoting(v, open_single);
    else tokenise(v);
  });
  if (options.some_verses) verses = fill_versification(verses);
  check_versification(verses);
  return verses;
}

}  // namespace data_build
