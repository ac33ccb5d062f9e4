// gospels.dat: each verse's tokens as codes, then a 0; every verse is read back with the
// decoder's spacing rules and must give its text again.
#include "tools/build_data/data.h"

namespace data_build {

std::string code_word(const Data& d, int code) {
  int id = 0;
  std::string word;
  if (code > 60000) {
    const int entry = code - kUpperBase;
    if (entry >= kTokenEntries) return std::string();
    word = d.words[d.token_table[entry]];
    for (char& c : word) c = upper(c);
  } else if (code > kCapitalBase) {
    id = code - kCapitalBase;
    if (id >= static_cast<int>(d.words.size())) return std::string();
    word = d.words[id];
    word[0] = upper(word[0]);
  } else if (code < 128) {
    word = d.words[d.token_table[code]];
  } else {
    id = code - kPlainBase;
    if (id >= static_cast<int>(d.words.size())) return std::string();
    word = d.words[id];
  }
  return word;
}

bool blank_before(const Data& d, int id) { return is_word_id(d, id) || (id >= 1 && kMarkForms[id - 1].blank_before); }
bool blank_after(const Data& d, int id) { return is_word_id(d, id) || id < 1 || kMarkForms[id - 1].blank_after; }

int code_word_id(const Data& d, int code) {
  if (code > 60000) return d.token_table[code - kUpperBase];
  if (code > kCapitalBase) return code - kCapitalBase;
  if (code < 128) return d.token_table[code];
  return code - kPlainBase;
}

namespace {

// The shortest code that decodes to the token; among two-byte codes plain, then
// capitalised, then upper case, so that a one-letter capital such as I is capitalised.
// A mark's token is its key; the code must give its text.
int encode_token(const Data& d, const Verse& v, const std::string& key) {
  const int id = word_id(d, lower_word(key));
  const std::string token = id != 0 && !is_word_id(d, id) ? d.words[static_cast<std::size_t>(id)] : key;
  if (id != 0) {
    for (int entry = 1; entry < 128; ++entry)
      if (d.token_table[entry] == id && code_word(d, entry) == token) return entry;
    const std::array<int, 2> two_byte{kPlainBase + id, kCapitalBase + id};
    for (int code : two_byte)
      if (code_word(d, code) == token) return code;
    for (int entry = 129; entry < kTokenEntries; ++entry)
      if (d.token_table[entry] == id && code_word(d, kUpperBase + entry) == token)
        return kUpperBase + entry;
  }
  fail_verse(v, "the token \"" + token + "\" has no code (mixed case, or capitals not in the "
                                         "upper-case list)");
}

void put_code(std::vector<std::uint8_t>& out, int code) {
  if (code < 128) {
    out.push_back(static_cast<std::uint8_t>(code));
  } else {
    out.push_back(static_cast<std::uint8_t>(code >> 8));
    out.push_back(static_cast<std::uint8_t>(code & 0xFF));
  }
}

// Reads a verse stream back with the decoder's spacing rules.
std::string decode_stream(const Data& d, const std::vector<std::uint8_t>& stream,
                          std::size_t at) {
  std::string text;
  bool after_open = false;
  for (;;) {
    int code = stream.at(at++);
    if (code > 0x7F) code = code * 256 + stream.at(at++);
    if (code == 0) return text;
    const int id = code_word_id(d, code);
    if (!text.empty() && blank_before(d, id) && !after_open) text += ' ';
    after_open = !blank_after(d, id);
    text += code_word(d, code);
  }
}

}  // namespace

void build_text_stream(Data& d) {
  d.verse_start.assign(d.verses.size(), 0);
  for (std::size_t n = 1; n < d.verses.size(); ++n) {
    const Verse& v = d.verses[n];
    if (v.tokens.empty()) continue;   // an empty verse has no stream: its start is 0
    d.verse_start[n] = static_cast<int>(d.text_stream.size()) + 1;
    for (const std::string& token : v.tokens) put_code(d.text_stream, encode_token(d, v, token));
    d.text_stream.push_back(0);
    const std::string back = decode_stream(d, d.text_stream, d.verse_start[n] - 1);
    if (back != v.text)
      fail_verse(v, "reads back differently (spacing):\n  text:    " + v.text +
                        "\n  decoded: " + back);
    // Room for "<" and ">" around every word and the terminator.
    if (back.size() + 2 * v.tokens.size() + 1 > static_cast<std::size_t>(kVerseTextBytes))
      fail_verse(v, "too long for the verse text buffer");
  }
  if (d.text_stream.size() > 0xFFFFFF) fail("gospels.dat would exceed 24-bit positions");
}

}  // namespace data_build
