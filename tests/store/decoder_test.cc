// The verse decoder against the verse text itself, with highlighting and damaged data.
#include "store/decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "store/highlight.h"
#include "store/strongs.h"
#include "store/tables/tables.h"
#include "tests/test_support.h"

namespace {

using test_support::verse_lines;

// The apostrophe counts as a letter, so zebedee's and widows' are one word here, as they are in
// the Dictionary.
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\''; }

std::string lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

const std::vector<std::string>& text_words() { return test_support::dictionary_words(); }

// The list is sorted, so a word's place in it plus kFirstWordId is its WordId. A missing word is
// reported as a failure, but the call still returns the id of the place where the word would
// stand, and the test runs on.
int id_of(const std::string& word) {
  const auto& words = text_words();
  const auto it = std::lower_bound(words.begin(), words.end(), word);
  if (it == words.end() || *it != word) ADD_FAILURE() << "no word " << word << " in the text";
  return store::kFirstWordId + static_cast<int>(it - words.begin());
}

// The text with every word of marked (case ignored) enclosed in < and >.
std::string with_marks(const std::string& text, const std::set<std::string>& marked) {
  // The entries of marked must be in lower case, as each word is lowered before it is looked up.
  // The word itself is copied with its own capitals: with jesus marked, "JESUS wept." gives
  // "<JESUS> wept.".
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (!is_letter(text[i])) {
      out += text[i++];
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && is_letter(text[end])) ++end;
    const std::string word = text.substr(i, end - i);
    out += marked.count(lower(word)) ? "<" + word + ">" : word;
    i = end;
  }
  return out;
}

// Decodes into the shared store::verse_text, so the text is copied out before the next call
// overwrites it. The length returned must equal the distance to the closing zero.
std::string decoded(int verse) {
  const int length = store::decode_verse(verse);
  const std::string text(store::verse_text.data());
  EXPECT_EQ(length, static_cast<int>(text.size())) << "verse " << verse;
  return text;
}

// The stored positions count from one; taking one off gives an index into the bytes of
// gospels.dat.
std::uint32_t stream_offset(int verse) { return store::position24(store::verse_start[verse]) - 1; }

// The high byte comes first: 60001 is 0xEA61 and becomes EA 61. Every code from 32768 up has a
// first byte of at least 0x80, which is how a reader tells it from a one-byte code.
std::string two_bytes(unsigned code) {
  return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}
// WordIds start at 1, so the lowest code is 32768, the first with its top bit set. Punctuation has
// WordIds too and is coded the same way.
std::string plain(const std::string& word) { return two_bytes(32767 + id_of(word)); }
// The same WordId on a base of 46000 asks for a capital first letter: wept is shown as Wept.
std::string capitalised(const std::string& word) { return two_bytes(46000 + id_of(word)); }

// The text bytes and the highlights are global to the store, so each test starts from the real
// data with nothing marked.
class DecoderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::open_data_files();
    store::clear_highlights();
  }
  // The real data files are put back while own_bytes_ still exists; gtest destroys the fixture
  // after TearDown, and the store must not be left pointing into a string that is gone.
  void TearDown() override {
    store::clear_highlights();
    test_support::open_data_files();
  }
  // Hands the decoder the given bytes in place of gospels.dat.
  void use_text_file(const std::string& bytes) {
    // The assignment may move or free the buffer handed over earlier, so nothing may decode
    // between this line and the next.
    own_bytes_ = bytes;
    store::set_text_bytes(reinterpret_cast<const std::uint8_t*>(own_bytes_.data()), own_bytes_.size());
  }
  // Words are added in the order given and repeats are passed on, which matters because a repeat
  // takes up one of the 99 counted places.
  void highlight(const std::vector<std::string>& words) {
    for (const auto& w : words) store::add_highlight(id_of(w));
  }
  std::string original() { return test_support::read_file(test_support::build_file("gospels.dat")); }

  std::string own_bytes_;
};

TEST_F(DecoderTest, EveryVerseDecodesToItsLine) {
  ASSERT_EQ(verse_lines().size(), static_cast<std::size_t>(store::kVerseCount + 1));
  for (int v = 1; v <= store::kVerseCount; ++v) EXPECT_EQ(decoded(v), verse_lines()[v].text) << "verse " << v;
}

// Text without marks is the verse text whatever marks are stored: words, Strong's
// numbers or both.
TEST_F(DecoderTest, EveryVerseWithoutMarksIsItsLineWhateverMarksAreStored) {
  const struct {
    const char* name;
    std::vector<std::string> words;
    std::vector<int> numbers;
  } cases[] = {
      {"words", {"love", "the"}, {}},
      {"numbers", {}, {25, 2532, 5368}},
      {"words and numbers", {"jesus"}, {2424, 3588}},
  };
  std::array<char, store::kVerseTextSize + store::kVerseTextBlockRoom + 64> out{};
  for (const auto& c : cases) {
    // Both kinds of marks outlive a case, so each is emptied first; otherwise "numbers" would run
    // with the words of the case before it.
    store::clear_highlights();
    store::clear_strongs_marks();
    highlight(c.words);
    for (int n : c.numbers) store::add_strongs_mark(n);
    for (int v = 1; v <= store::kVerseCount; ++v) {
      const int length = store::decode_verse_into(v, store::kNoMarks, out.data(), static_cast<int>(out.size()));
      ASSERT_EQ(std::string(out.data(), static_cast<std::size_t>(length)), verse_lines()[v].text) << c.name << ", verse " << v;
    }
  }
  // The fixture's SetUp and TearDown have no call for the Strong's marks, so the test that stores
  // them empties them.
  store::clear_strongs_marks();
}

// The first twelve entries are picked by hand: the same verse twice running, a jump back to the
// start, steps forwards and backwards. The shuffle starts after them, and its fixed seed makes a
// failing order repeatable.
TEST_F(DecoderTest, VersesDecodeInAnyOrder) {
  std::vector<int> order{3779, 3779, 1, 3, 2, 10, 60, 3000, 3001, 2999, 3779, 1};
  for (int v = 1; v <= store::kVerseCount; ++v) order.push_back(v);
  std::mt19937 shuffle(7);
  std::shuffle(order.begin() + 12, order.end(), shuffle);
  use_text_file(original());
  for (std::size_t i = 0; i < order.size(); ++i) {
    ASSERT_EQ(decoded(order[i]), verse_lines()[order[i]].text) << "verse " << order[i] << " at " << i;
  }
}

TEST_F(DecoderTest, HighlightedWordsAreMarkedInEveryVerseWhateverTheirCase) {
  // jesus and the also stand in capitals, lord capitalised and in capitals; the is listed twice.
  const std::vector<std::string> words{"jesus", "the", "lord", "and", "a", "the", "zebedee's", "widows'"};
  highlight(words);
  // The set folds the second "the" into one while the decoder was given both, so a word stored
  // twice must still get a single pair of marks.
  const std::set<std::string> marked(words.begin(), words.end());
  for (int v = 1; v <= store::kVerseCount; ++v) {
    EXPECT_EQ(decoded(v), with_marks(verse_lines()[v].text, marked)) << "verse " << v;
  }
}

TEST_F(DecoderTest, CapitalsAreMarkedOnTheWordNotItsLetters) {
  const auto it = std::find_if(verse_lines().begin(), verse_lines().end(), [](const auto& line) {
    return line.text.find("THIS IS JESUS THE KING OF THE JEWS") != std::string::npos;
  });
  ASSERT_NE(it, verse_lines().end());
  highlight({"jesus", "the", "jesus"});
  const std::string text = decoded(static_cast<int>(it - verse_lines().begin()));
  EXPECT_NE(text.find("THIS IS <JESUS> <THE> KING OF <THE> JEWS."), std::string::npos) << text;
}

TEST_F(DecoderTest, OnlyTheFirst99HighlightedWordsAreMarked) {
  // Ninety-nine copies of one word fill every counted place, which shows that repeats use up
  // places. The marks expected below are those of zorobabel alone, so a marked Jesus in these
  // verses fails the test.
  for (int i = 0; i < 99; ++i) store::add_highlight(id_of("zorobabel"));
  highlight({"jesus"});  // the 100th word lands in the uncounted slot
  EXPECT_EQ(store::highlight_count, 99);
  for (int v = 1; v <= 50; ++v) EXPECT_EQ(decoded(v), with_marks(verse_lines()[v].text, {"zorobabel"}));
}

// What the query line does for a prefix: every Dictionary word with it, in Dictionary order.
std::vector<std::string> words_with_prefix(const std::string& prefix) {
  // The list is walked from its start, so the result keeps Dictionary order; the limit test relies
  // on this when it takes the first 99 as the marked ones. A word shorter than the prefix compares
  // unequal and is left out.
  std::vector<std::string> found;
  for (const auto& word : text_words()) {
    if (word.compare(0, prefix.size(), prefix) == 0) found.push_back(word);
  }
  return found;
}

TEST_F(DecoderTest, APrefixOfMoreThan99WordsMarksTheFirst99OrAllWhenUnlimited) {
  const std::vector<std::string> words = words_with_prefix("a");
  ASSERT_GT(words.size(), 150u) << "the prefix must reach past the 99 marked words";
  struct Case {
    const char* name;
    bool limited;
    std::size_t marked;   // how many of the words, from the first
  };
  for (const Case& c : {Case{"limited", true, 99}, Case{"unlimited", false, words.size()}}) {
    store::clear_highlights();
    // The limit acts while words are being added, so it is set before them. It is switched back on
    // before any verse is decoded: what was marked without a limit must stay marked afterwards.
    store::set_highlight_limit(c.limited);
    highlight(words);
    store::set_highlight_limit(true);
    // The count stops at 99 in both cases, so it does not tell how many words are marked once the
    // limit is off.
    EXPECT_EQ(store::highlight_count, 99) << c.name;
    const std::set<std::string> marked(words.begin(), words.begin() + static_cast<long>(c.marked));
    for (int v = 1; v <= store::kVerseCount; ++v) {
      ASSERT_EQ(decoded(v), with_marks(verse_lines()[v].text, marked)) << c.name << ", verse " << v;
    }
  }
  // The last case marked more words than the count shows, so clearing must also reach the words
  // past the 99th.
  store::clear_highlights();
  for (int v = 1; v <= 40; ++v) EXPECT_EQ(decoded(v), verse_lines()[v].text) << "cleared, verse " << v;
}

TEST_F(DecoderTest, EveryKindOfMarksCutsAVerseAtTheSameToken) {
  // A stream without end: the text stops where its <> form would pass the verse text.
  std::string stream;
  while (stream.size() < 4000) stream += capitalised("jesus") + plain("wept") + two_bytes(32767 + 2);
  // No zero byte ends this stream, so only the size limit can stop the verse.
  use_text_file(stream);
  highlight({"jesus"});
  // The angled form is the yardstick from which the other forms are derived. If each form were
  // measured by its own length, the text without marks would run on for more tokens and the
  // coloured ones would stop sooner.
  const std::string angled = decoded(1);
  std::string without_marks = angled;
  without_marks.erase(std::remove_if(without_marks.begin(), without_marks.end(),
                                     [](char c) { return c == '<' || c == '>'; }),
                      without_marks.end());
  // Marks as grep's colours, of a usual length and of one longer than any colour set.
  const std::string usual = "\33[01;32m";
  const std::string longest = "\33[01;32;1;4;5;7;38;5;196;48;5;21m";
  // The words and punctuation of this stream contain no angle brackets, so swapping each bracket
  // for its escape gives exactly the coloured text.
  const auto as_escapes = [&](const std::string& start) {
    std::string text;
    for (char c : angled) text += c == '<' ? start : c == '>' ? std::string("\33[m") : std::string(1, c);
    return text;
  };
  struct Case {
    const char* name;
    store::MarkText marks;
    std::string expected;
  };
  const std::vector<Case> cases{
      {"angles", store::kAngleMarks, angled},
      {"none", store::kNoMarks, without_marks},
      {"colour", {usual.c_str(), static_cast<int>(usual.size()), "\33[m", 3}, as_escapes(usual)},
      {"long colour", {longest.c_str(), static_cast<int>(longest.size()), "\33[m", 3}, as_escapes(longest)},
  };
  for (const Case& c : cases) {
    // The room is made to suit the kind of marks, so the cut seen here comes from the verse limit
    // and not from the buffer.
    std::vector<char> out(static_cast<std::size_t>(store::decoded_capacity(c.marks)));
    const int length = store::decode_verse_into(1, c.marks, out.data(), static_cast<int>(out.size()));
    EXPECT_EQ(std::string(out.data(), static_cast<std::size_t>(length)), c.expected) << c.name;
  }
  // Where the room given ends first, the verse ends at the last token that fits whole.
  for (int capacity : {0, 1, 6, 7, 20, 101}) {
    // One byte past the stated room holds '#', which shows any write beyond the end. It also gives
    // a room of 0 a real buffer.
    std::vector<char> out(static_cast<std::size_t>(capacity) + 1, '#');
    const int length = store::decode_verse_into(1, store::kAngleMarks, out.data(), capacity);
    EXPECT_LE(length, capacity);
    EXPECT_EQ(out[static_cast<std::size_t>(capacity)], '#') << capacity;
    EXPECT_EQ(angled.compare(0, static_cast<std::size_t>(length), out.data(), static_cast<std::size_t>(length)), 0);
    // The widest token here is "<Jesus>" with 7 characters, since no space follows the opening
    // parenthesis; 8 allows one byte for the closing zero. With a room of 20 the verse stops after
    // "<Jesus> wept (", 14 characters, as the next token would make 21; 14 + 8 is 22, above 20.
    EXPECT_GT(length + 8, capacity) << "the next token would have fit, room " << capacity;
  }
}

// The stream is written without its end code, which the test adds. The words in marked are
// highlighted before decoding.
struct CraftedCase {
  const char* name;
  std::string stream;
  std::vector<std::string> marked;
  const char* text;
};

TEST_F(DecoderTest, SpacingCapitalsAndMarksFollowTheTokens) {
  const std::string open = two_bytes(32767 + 2);
  const std::string close = two_bytes(32767 + 3);
  // In two-byte codes the offset is a WordId: 2 and 3 are the parentheses, 4 the comma, 5 the
  // stop, 8 the question mark. One-byte codes have a numbering of their own, where 1 is the comma,
  // 2 the stop and 6 the word a. A space goes before a word or an opening parenthesis, except at
  // the start of the verse or right after an opening parenthesis.
  const std::vector<CraftedCase> cases{
      {"plain and capitalised", plain("jesus") + capitalised("wept") + two_bytes(32767 + 5), {}, "jesus Wept."},
      {"no space after an opening parenthesis", plain("for") + open + plain("he") + close + plain("was"), {},
       "for (he) was"},
      {"a verse may begin with a parenthesis", open + capitalised("for") + close, {}, "(For)"},
      {"a verse may begin with a mark", two_bytes(32767 + 4) + plain("and"), {}, ", and"},
      {"a capitalised mark stays as it is", capitalised("and") + two_bytes(46000 + 8), {}, "And?"},
      {"one-byte codes of the marks and the commonest words", std::string("\x06\x01\x02", 3), {}, "a,."},
      {"marks go around the capital", capitalised("jesus") + plain("wept") + plain("jesus"), {"jesus"},
       "<Jesus> wept <jesus>"},
      {"the space stands before the mark", plain("and") + open + plain("jesus"), {"jesus", "and"},
       "<and> (<jesus>"},
      {"upper-case codes",
       two_bytes(60001) + two_bytes(60002) + two_bytes(60003) + two_bytes(60004) + two_bytes(60005) +
           two_bytes(60006) + two_bytes(60007) + two_bytes(60008) + two_bytes(60009) + two_bytes(60010) +
           two_bytes(60011) + two_bytes(60012),
       {},
       "JESUS THIS IS THE KING OF JEWS LORD NAZARETH STRONGER PIECES STRONGER"},
  };
  for (const auto& c : cases) {
    store::clear_highlights();
    highlight(c.marked);
    // The zero byte is the verse's end code. It is built by count because appending the literal
    // "\0" would add nothing. Verse 1 is read from the first byte, so the crafted stream stands in
    // its place.
    use_text_file(c.stream + std::string(1, '\0'));
    EXPECT_EQ(decoded(1), c.text) << c.name;
  }
}

TEST_F(DecoderTest, TheCapitalsOfTheTextAreUpperCaseCodes) {
  const int verse = 3700;  // JOH 19:19: JESUS OF NAZARETH THE KING OF THE JEWS
  ASSERT_NE(verse_lines()[verse].text.find("NAZARETH"), std::string::npos);
  const std::string bytes = original();
  int upper_codes = 0;
  // The walk must start on a token and step by token width, one byte below 0x80 and two otherwise,
  // or second bytes would be taken for codes. The end code is below 0x80 and is stepped over like
  // any one-byte code.
  for (std::uint32_t i = stream_offset(verse); i < stream_offset(verse + 1);) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    if (first < 0x80) {
      ++i;
      continue;
    }
    const unsigned code = first * 256u + static_cast<unsigned char>(bytes[i + 1]);
    // Codes above 60000 name whole words in capitals; bytes EA 61 give 234 * 256 + 97 = 60001,
    // which is JESUS.
    if (code > 60000) ++upper_codes;
    i += 2;
  }
  EXPECT_GE(upper_codes, 5);
}

TEST_F(DecoderTest, NoVerseOrNoFileGivesAnEmptyText) {
  for (const int verse : {0, -1, store::kVerseCount + 1, 40000}) {
    // A character is planted first, so that text left empty by an earlier call cannot pass for the
    // result of this one.
    store::verse_text[0] = 'x';
    EXPECT_EQ(store::decode_verse(verse), 0) << verse;
    EXPECT_EQ(store::verse_text[0], '\0') << verse;
  }
  store::set_text_bytes(nullptr, 0);
  EXPECT_EQ(store::decode_verse(1), 0);
  EXPECT_EQ(store::verse_text[0], '\0');
}

TEST_F(DecoderTest, ATruncatedFileEndsTheVerseAtTheCut) {
  const std::string bytes = original();
  for (const int verse : {1000, store::kVerseCount}) {
    const std::uint32_t begin = stream_offset(verse);
    // The bytes of a verse run up to the start of the next one; the last verse has no successor
    // and runs to the end of the file.
    const std::uint32_t end = verse == store::kVerseCount ? bytes.size() : stream_offset(verse + 1);
    const std::string& full = verse_lines()[verse].text;
    // Every cut is tried, from a verse with no bytes to one that lacks just its end code. A cut
    // inside a two-byte code must drop that token whole, so the text stays a true beginning of the
    // verse.
    for (std::uint32_t cut = begin; cut < end; ++cut) {
      use_text_file(bytes.substr(0, cut));
      const std::string text = decoded(verse);
      EXPECT_EQ(full.compare(0, text.size(), text), 0) << "verse " << verse << " cut at " << cut << ": " << text;
      if (cut + 1 == end) {
        EXPECT_EQ(text, full) << "only the end code is missing";
      } else {
        EXPECT_LT(text.size(), full.size());
      }
      // The verse before ends ahead of begin, so it is still whole. The verse after starts at end,
      // beyond the cut, and must come out empty.
      if (verse > 1) {
        EXPECT_EQ(decoded(verse - 1), verse_lines()[verse - 1].text);
      }
      if (verse < store::kVerseCount) {
        EXPECT_EQ(decoded(verse + 1), "");
      }
    }
  }
}

TEST_F(DecoderTest, ACodeNamingNoWordEndsTheVerse) {
  const std::string bytes = original();
  const int verse = 2044;  // a long verse
  // The second two-byte code of the verse, and the text of the codes before it.
  std::uint32_t at = 0;
  int seen = 0;
  for (std::uint32_t i = stream_offset(verse); i < stream_offset(verse + 1);) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    if (++seen == 2) {
      at = i;
      break;
    }
    i += 2;
  }
  // Zero stands for "not found"; it cannot be a real position here, since verse 2044 does not
  // start the file.
  ASSERT_NE(at, 0u);
  const std::string& full = verse_lines()[verse].text;
  const unsigned last = store::kLastWordId;
  // The codes lie at the edges of each range: just past the last plain word and further beyond it,
  // WordId 0 and one past the last among the capitalised words, entry 0 and the one after 60012
  // among the upper-case words, and the largest two-byte value.
  for (const unsigned code : {32767 + last + 1, 36000 + last, 46000u, 46000 + last + 1, 60000u, 60013u, 65535u}) {
    std::string patched = bytes;
    // Two bytes replace two bytes, so every later verse keeps its offset and the next one must
    // still decode whole.
    patched.replace(at, 2, two_bytes(code));
    use_text_file(patched);
    const std::string text = decoded(verse);
    EXPECT_EQ(full.compare(0, text.size(), text), 0) << code << ": " << text;
    // The first two-byte code of the verse stands before the patch and must still give its word.
    // Had the decoder skipped the bad code and gone on, the comparison with the beginning of the
    // verse would fail.
    EXPECT_FALSE(text.empty()) << code;
    EXPECT_LT(text.size() + 3, full.size()) << code;
    EXPECT_EQ(decoded(verse + 1), verse_lines()[verse + 1].text) << code;
  }
}

TEST_F(DecoderTest, AStreamWithoutEndStaysWithinTheVerseText) {
  const auto& words = text_words();
  const auto longest = *std::max_element(words.begin(), words.end(),
                                         [](const auto& a, const auto& b) { return a.size() < b.size(); });
  struct Case {
    const char* name;
    std::string unit;
    std::vector<std::string> marked;
    std::size_t widest;  // the most one token adds
  };
  // The widths count the space and the marks: " <a>" is 4, and the longest word gains a space and
  // two brackets.
  const std::vector<Case> cases{
      {"one-byte marks", std::string(1, '\x01'), {}, 1},
      {"one-byte words", std::string(1, '\x06'), {"a"}, 4},
      {"longest word capitalised and marked", capitalised(longest), {longest}, longest.size() + 3},
      {"parentheses", two_bytes(32767 + 2), {}, 2},
  };
  for (const auto& c : cases) {
    store::clear_highlights();
    highlight(c.marked);
    std::string stream;
    while (stream.size() < 100000) stream += c.unit;
    use_text_file(stream);
    const std::string text = decoded(1);
    EXPECT_LT(text.size(), static_cast<std::size_t>(store::kVerseTextSize)) << c.name;
    // The text must also stop no sooner than needed. Were the size 100 and the widest token 4, a
    // text of 95 would fail, as 95 + 4 leaves room for the closing zero, while 96 would pass.
    EXPECT_GT(text.size() + c.widest, static_cast<std::size_t>(store::kVerseTextSize - 1)) << c.name;
  }
}

}  // namespace

// The decoder writes a verse one way where the room may run out and another, quicker way
// where the room holds any verse; both must give the same text. A room one byte longer
// than the text takes the first way for every kind of marks.
void expect_both_ways_agree(int verse, const store::MarkText& marks, const char* what) {
  std::vector<char> whole(static_cast<std::size_t>(store::decoded_capacity(marks)));
  const int length = store::decode_verse_into(verse, marks, whole.data(), static_cast<int>(whole.size()));
  // A negative length would turn into a huge size in the casts below. A failed ASSERT leaves this
  // helper only, so the caller's loop goes on to the next verse.
  ASSERT_GE(length, 0);
  std::vector<char> exact(static_cast<std::size_t>(length) + 1);
  const int exact_length = store::decode_verse_into(verse, marks, exact.data(), length + 1);
  ASSERT_EQ(std::string(exact.data(), static_cast<std::size_t>(exact_length)),
            std::string(whole.data(), static_cast<std::size_t>(length)))
      << what << ", verse " << verse;
}

// These strings live as long as the program because the MarkText entries keep bare pointers into
// them.
const std::string kColourStart = "\33[01;31m";
const std::string kLongColourStart = "\33[01;32;1;4;5;7;38;5;196;48;5;21m";
const std::vector<store::MarkText>& every_kind_of_marks() {
  static const std::vector<store::MarkText> kinds{
      store::kNoMarks,
      store::kAngleMarks,
      {kColourStart.c_str(), static_cast<int>(kColourStart.size()), "\33[m", 3},
      {kLongColourStart.c_str(), static_cast<int>(kLongColourStart.size()), "\33[m", 3},
  };
  return kinds;
}

TEST_F(DecoderTest, EveryVerseIsTheSameInAnyRoomWithAnyMarks) {
  struct Case {
    const char* name;
    std::vector<std::string> words;
    bool unlimited;
  };
  std::vector<std::string> a_words;
  for (const std::string& w : text_words()) {
    if (w[0] == 'a') a_words.push_back(w);
  }
  const std::vector<Case> cases{
      {"no highlights", {}, false},
      {"jesus and love", {"jesus", "love"}, false},
      {"a*, the first 99", a_words, false},
      {"a*, every word", a_words, true},
  };
  for (const Case& c : cases) {
    store::clear_highlights();
    // The limit has to be set before the words are added, and it is put back at the end because
    // the fixture does not reset it.
    store::set_highlight_limit(!c.unlimited);
    highlight(c.words);
    for (const store::MarkText& marks : every_kind_of_marks()) {
      for (int v = 1; v <= store::kVerseCount; ++v) expect_both_ways_agree(v, marks, c.name);
    }
  }
  store::set_highlight_limit(true);
}

TEST_F(DecoderTest, RandomStreamsAreTheSameInAnyRoomWithAnyMarks) {
  // The file from verse 1 on is replaced by random tokens of every kind: one-byte codes,
  // words as stored and capitalised, "(", upper-case words, words too long for the quick
  // way, codes naming no word and verse ends. Verse starts then fall anywhere, in the
  // middle of a code too, and verses cross every boundary of the quick way's 64-byte reads.
  std::mt19937 random(1611);
  const std::vector<std::string> common{
      std::string(1, '\1'), std::string(1, '\5'), std::string(1, '\x7f'),
      plain("jesus"), capitalised("jesus"), plain("wept"), capitalised("and"),
      two_bytes(32767 + 1), two_bytes(32767 + 3), two_bytes(32767 + 5), two_bytes(32767 + store::kLastWordId)};
  // Tokens the quick way hands to the careful way one by one.
  const std::vector<std::string> rare{
      two_bytes(32767 + 2), two_bytes(46000 + 2), two_bytes(60001), two_bytes(60005), two_bytes(60012),
      plain("superscription"), capitalised("notwithstanding"), plain("fellowdisciples")};
  // Codes naming no word end a verse as its end does.
  const std::vector<std::string> enders{two_bytes(32767 + store::kLastWordId + 1), two_bytes(0xFFFF),
                                        two_bytes(60000 + store::kTokenEntries)};
  const std::string file = original();
  // Whatever precedes verse 1 is kept as it is in the file, as the verse starts come from the
  // tables and do not move with the new bytes.
  const std::size_t first = stream_offset(1);
  for (int round = 0; round < 3; ++round) {
    std::string bytes = file.substr(0, first);
    while (bytes.size() < file.size()) {
      // Long runs now and then, so that some verses reach the limit, and some only with
      // their marks counted.
      const int kind = std::uniform_int_distribution<int>(0, 9)(random);
      // One stretch in ten may reach 400 tokens, three in ten 200, and the rest stay at 30 or
      // fewer.
      const int run = kind == 0 ? 400 : kind <= 3 ? 200 : 30;
      for (int i = std::uniform_int_distribution<int>(1, run)(random); i > 0; --i) {
        // About one token in forty is a rare one, so the quick way gets long stretches to itself
        // between them.
        const std::vector<std::string>& from = std::uniform_int_distribution<int>(0, 39)(random) == 0 ? rare : common;
        bytes += from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
      }
      bytes += kind == 9 ? enders[std::uniform_int_distribution<std::size_t>(0, enders.size() - 1)(random)]
                         : std::string(1, '\0');
    }
    // The loop overshoots, so this always shortens the bytes. The three rounds end 0, 7 and 14
    // bytes short of the file's length, which puts the end of the data at different places,
    // possibly inside a code.
    bytes.resize(file.size() - static_cast<std::size_t>(round) * 7);
    use_text_file(bytes);
    store::clear_highlights();
    highlight({"jesus", "wept", "superscription", "and"});
    // These are WordIds of punctuation: the exclamation mark, both parentheses and the stop. Marks
    // around them must also come out alike in both ways.
    for (int mark : {1, 2, 3, 5}) store::add_highlight(mark);
    for (const store::MarkText& marks : every_kind_of_marks()) {
      for (int v = 1; v <= store::kVerseCount; ++v) expect_both_ways_agree(v, marks, "random stream");
    }
  }
}
