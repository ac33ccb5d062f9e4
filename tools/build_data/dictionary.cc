// The Dictionary (every word of the text by WordId, after the marks), the token table of
// one-byte and upper-case codes, and word_letters, where the words' letters lie.
#include "tools/build_data/data.h"

#include <algorithm>
#include <set>

namespace data_build {

namespace {

// The words of the one-byte codes 6..127 and of the upper-case codes (entries 129..140).
const std::array<const char*, 122> kOneByteWords{
    "a", "again", "against", "all", "also", "am", "an", "and", "answered", "any", "are", "as",
    "at", "away", "be", "because", "before", "behold", "but", "by", "called", "came", "cast",
    "come", "cometh", "day", "days", "did", "disciples", "do", "down", "for", "forth", "from",
    "give", "go", "good", "great", "had", "hath", "have", "he", "heard", "heaven", "her", "him",
    "himself", "his", "house", "how", "if", "in", "into", "is", "it", "kingdom", "know", "made",
    "man", "many", "may", "me", "men", "might", "my", "no", "not", "of", "on", "one", "or",
    "other", "out", "people", "said", "saith", "saw", "say", "saying", "see", "sent", "shall",
    "she", "should", "so", "son", "spake", "that", "the", "thee", "their", "them", "then",
    "there", "therefore", "these", "they", "things", "this", "thou", "thy", "to", "took", "two",
    "unto", "up", "upon", "us", "was", "we", "went", "were", "what", "when", "which", "whom",
    "will", "with", "world", "ye", "you", "your"};
// Position in this list fixes the code, so "stronger" stands twice and both of its entries hold
// one WordId. The spelling is lower case because the lookup goes through word_ids, whose words
// were lowered first.
const std::array<const char*, 12> kUpperWords{"jesus", "this",     "is",       "the",
                                              "king",  "of",       "jews",     "lord",
                                              "nazareth", "stronger", "pieces", "stronger"};
const char kOneByteMarks[] = ",.:;?";  // entries 1..5

// Common length bytewise as unsigned, then the shorter first.
bool dictionary_less(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y;
  }
  // Reached when one word begins the other or the two are equal: "an" comes before "and", and
  // equal words give false, as std::sort requires.
  return a.size() < b.size();
}

// A named text's one-byte words: its most used ones (the earlier WordId first among equals),
// in Dictionary order. A text of fewer words leaves the other entries 0, which no code names.
std::vector<int> most_used_words(const Data& d, int count) {
  // Counts are indexed by WordId, so build_dictionary must have filled words and word_ids before
  // this runs.
  std::vector<long> uses(d.words.size(), 0);
  for (std::size_t n = 1; n < d.verses.size(); ++n)
    for (const std::string& token : d.verses[n].tokens)
      if (!is_mark(token[0])) ++uses[static_cast<std::size_t>(word_id(d, lower_word(token)))];
  std::vector<int> order;
  // Starting past the marks keeps them from taking a word's code, however often they occur.
  for (int id = d.options.first_word_id(); id < static_cast<int>(d.words.size()); ++id) order.push_back(id);
  // order is ascending here, and the stable sort keeps it so among equal counts. With count 2 and
  // uses of 5, 9 and 5 for ids 10, 11 and 12, this gives 11, 10, 12; the cut leaves 11, 10 and the
  // last sort returns 10, 11.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return uses[static_cast<std::size_t>(a)] > uses[static_cast<std::size_t>(b)]; });
  if (static_cast<int>(order.size()) > count) order.resize(static_cast<std::size_t>(count));
  std::sort(order.begin(), order.end());
  return order;
}

// A named text's words that stand in capitals ("KING"), in Dictionary order.
std::vector<int> upper_case_words(const Data& d, int count) {
  // The set drops repeats and iterates by ascending WordId, which is Dictionary order.
  std::set<int> ids;
  for (std::size_t n = 1; n < d.verses.size(); ++n) {
    for (const std::string& token : d.verses[n].tokens) {
      // A single capital letter, such as "I" or "A", does not show whether the word is in capitals
      // or merely capitalised, so it is passed over.
      if (is_mark(token[0]) || token.size() < 2 || lower_word(token) == token) continue;
      bool upper_case = true;
      // Only a letter a..z rules a word out, so an apostrophe does not: "KING'S" counts, "King"
      // fails at its "i".
      for (char c : token) upper_case = upper_case && !(c >= 'a' && c <= 'z');
      if (upper_case) ids.insert(word_id(d, lower_word(token)));
    }
  }
  if (static_cast<int>(ids.size()) > count)
    fail(std::to_string(ids.size()) + " words in capitals, more than the " + std::to_string(count) + " upper-case codes");
  return std::vector<int>(ids.begin(), ids.end());
}

}  // namespace

// Numbers the words: id 0 is the empty string, then come the marks, then the distinct lowered
// words in dictionary_less order. The token table and the letters are built from words and
// word_ids, so this must run before them.
void build_dictionary(Data& d) {
  std::vector<std::string> distinct;
  for (std::size_t n = 1; n < d.verses.size(); ++n) {
    for (const std::string& token : d.verses[n].tokens) {
      if (is_mark(token[0])) continue;
      if (token.size() > static_cast<std::size_t>(kMaxWordLength))
        fail_verse(d.verses[n], "word \"" + token + "\" is longer than " +
                                    std::to_string(kMaxWordLength) + " letters");
      distinct.push_back(lower_word(token));
    }
  }
  std::sort(distinct.begin(), distinct.end(), dictionary_less);
  // std::unique removes only neighbours that are equal, so the sort has to come first.
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  d.words.assign(1, std::string());
  for (int m = 0; m < d.options.mark_count(); ++m) d.words.emplace_back(kMarkForms[m].text);
  d.words.insert(d.words.end(), distinct.begin(), distinct.end());
  // A plain code must stay below the capitalised range (and so a capitalised one below
  // the upper-case range).
  if (static_cast<int>(d.words.size()) - 1 > kCapitalBase - kPlainBase)
    fail("too many distinct words for the token codes: " + std::to_string(distinct.size()));
  // Marks are known by their keys: two of them may be written alike.
  for (int id = 0; id < static_cast<int>(d.words.size()); ++id)
    d.word_ids[id >= 1 && id <= d.options.mark_count() ? std::string(kMarkForms[id - 1].key) : d.words[id]] = id;
}

// Returns 0 for a word not in the Dictionary, which is why id 0 is kept for the empty string. The
// word must already be in lower case; a mark is looked up by its key.
int word_id(const Data& d, const std::string& word) {
  const auto it = d.word_ids.find(word);
  return it == d.word_ids.end() ? 0 : it->second;
}

void build_token_table(Data& d) {
  d.token_table.fill(0);
  // A fixed word missing from the text stops the build, since its entry would otherwise hold 0,
  // the id of no word.
  auto entry = [&](int index, const std::string& word) {
    const int id = word_id(d, word);
    if (id == 0) fail("the word \"" + word + "\" of token_table entry " + std::to_string(index) +
                      " does not occur in the text");
    d.token_table[index] = id;
  };
  int index = 1;
  for (const char* m = kOneByteMarks; *m != '\0'; ++m) entry(index++, std::string(1, *m));
  if (d.options.named()) {
    for (const int id : most_used_words(d, static_cast<int>(kOneByteWords.size()))) d.token_table[index++] = id;
    // The upper-case entries start at a fixed place however many words came before. Even a full
    // list, 5 marks and 122 words, ends at entry 127.
    index = kFirstUpperEntry;
    for (const int id : upper_case_words(d, static_cast<int>(kUpperWords.size()))) d.token_table[index++] = id;
    return;
  }
  for (const char* w : kOneByteWords) entry(index++, w);
  index = kFirstUpperEntry;
  for (const char* w : kUpperWords) entry(index++, w);
}
// --- word_letters

void build_letters(Data& d) {
  const int entries = static_cast<int>(d.words.size());
  d.word_offset.assign(entries, 0);
  // The leading space keeps offset 0 from belonging to any word or mark.
  d.letters.assign(1, ' ');
  std::vector<int> order;
  for (int id = d.options.first_word_id(); id < entries; ++id) order.push_back(id);
  // Longest first, so a shorter word can share letters already placed: with "together" at offset
  // 1, "get" is found at 3 and "her" at 6, and neither adds a letter.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return d.words[a].size() > d.words[b].size(); });
  for (int id : order) {
    const std::string& word = d.words[id];
    const auto found = d.letters.find(word);
    if (found != std::string::npos) {
      d.word_offset[id] = static_cast<int>(found);
    } else {
      d.word_offset[id] = static_cast<int>(d.letters.size());
      d.letters += word;
    }
  }
  for (int mark = d.options.mark_count(); mark >= 1; --mark) {
    d.word_offset[mark] = static_cast<int>(d.letters.size());
    d.letters += d.words[mark];
  }
  // An offset is always below the size, so a size of exactly 0x10000 still fits 16 bits.
  if (d.letters.size() > 0x10000) fail("word_letters exceeds 16-bit offsets");
}

}  // namespace data_build
