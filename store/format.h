// The data format: the numbers that gospels.dat, gospels.ndx and the constant tables are
// built to and read by. The data build (tools/build_data) and the store include this one
// header, so the writer and the readers cannot come to disagree. Nothing here is generated.
#pragma once

namespace store::format {

// --- verses
inline constexpr int kVerseCount = 3779;        // VerseNumbers run 1..kVerseCount
// The longest verse as the decoder holds it, with "<" and ">" around every word and its
// terminator; the build refuses a verse that would not fit.
inline constexpr int kVerseTextBytes = 700;
inline constexpr int kVerseTokens = kVerseTextBytes;   // every token takes a byte of text

// --- the Dictionary: WordId 0 is no word, 1..kMarkCount the punctuation marks, then the
// words in Dictionary order.
inline constexpr int kMarkCount = 8;
inline constexpr char kMarks[kMarkCount + 1] = "!(),.:;?";   // WordIds 1..8
inline constexpr int kFirstWordId = kMarkCount + 1;
inline constexpr int kOpenParenthesis = 2;   // the mark after which no blank goes

// A text that quotes (the WEB) has six marks more after those eight, so its words start
// at WordId 15: quotation marks that open and close, single and double, the hyphen inside
// a word and the dash between words. Each is known in the data build by its key and
// written as its text; a blank goes before a word, and before a mark that has
// blank_before, unless the token before it has no blank_after (or it starts the verse).
struct MarkForm {
  const char* key;
  const char* text;
  bool blank_before;
  bool blank_after;
};
inline constexpr int kQuotingMarkCount = 14;
inline constexpr MarkForm kMarkForms[kQuotingMarkCount] = {
    {"!", "!", false, true},   {"(", "(", true, false},   {")", ")", false, true},
    {",", ",", false, true},   {".", ".", false, true},   {":", ":", false, true},
    {";", ";", false, true},   {"?", "?", false, true},   {"\"<", "\"", true, false},
    {"\">", "\"", false, true}, {"'<", "'", true, false},  {"'>", "'", false, true},
    {"-", "-", false, false},  {"--", "--", false, false}};
inline constexpr int kMaxWordLength = 15;    // letters of the longest word stored

// --- token codes in gospels.dat: one byte below 0x80 (a token_table entry), else two
// bytes high first.
inline constexpr int kTokenEntries = 141;    // token_table: 1..127 one-byte codes, 129..140 upper case
inline constexpr int kFirstUpperEntry = 129;
inline constexpr int kOneByteCodes = 128;
inline constexpr int kPlainBase = 32767;        // plainBase + WordId: the word as stored
inline constexpr int kCapitalBase = 46000;      // above: capitalised, capitalBase + WordId
inline constexpr int kUpperCodes = 60000;       // above: upper case, upperBase + entry
inline constexpr int kUpperBase = 59872;
inline constexpr int kMostWordIds = kCapitalBase - kPlainBase;   // a plain code stays below the capitalised ones

// --- gospels.ndx and verse sets: an entry below kBitmapUnits units is a list of
// VerseNumbers, at kBitmapUnits a bitmap of all verses, most significant bit first.
inline constexpr int kBitmapUnits = 237;
inline constexpr int kMostPosition24 = 0xFFFFFF;   // file positions are 24-bit
inline constexpr int kMostLetterBytes = 0x10000;   // word offsets are 16-bit

// --- the decoder's word entries: where a word's letters lie, how many, and these flags
inline constexpr int kEntrySpaceBefore = 1;   // a blank goes before it
inline constexpr int kEntryNoSpaceAfter = 2;  // no blank goes after it ("(", an opening quote)
inline constexpr int kEntryBlockReadable = 4; // a block of kWordBlock bytes from its letters stays in the table
inline constexpr int kWordBlock = 32;
inline constexpr int kMostWordEntries = kCapitalBase - kPlainBase + 1;   // WordIds 0..13233 in any text

// --- the decoder's word slots (one word in one style, in one 16-byte load)
inline constexpr int kSlotText = 15;
inline constexpr int kSlotBlank = 16;
inline constexpr int kCodeSlots = 65536;   // by the two bytes at a code's start

// --- Strong's numbers
inline constexpr int kLargestNumber = 5624;   // the Greek lexicon's last entry
inline constexpr int kStrongsNumberBits = 0x1FFF;
inline constexpr int kRunGoesOn = 0x8000;   // the word continues the run before it

}  // namespace store::format
