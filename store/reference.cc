#include "store/reference.h"

namespace store {

const char book_abbreviations[5][4] = {"   ", "MAT", "MAR", "LUK", "JOH"};

namespace {

// A typed reference is read at positions 0..11 only; anything from 12 on, or past the
// terminator, counts as a character that is not a digit.
constexpr int kScanLimit = 12;
constexpr int kMissingStart = 1;
constexpr int kMissingEnd = 250;  // above every chapter and verse: the last one
// A number above this is held at it: it lies past the end of every book and chapter, as
// the number typed does, so it finds the same last verse however many digits it has.
constexpr int kLargestNumber = 255;

// Writes n (0..255) in decimal without leading zeros; returns the position after it.
int write_decimal(char* buffer, int position, int n) {
  if (n >= 100) buffer[position++] = static_cast<char>('0' + n / 100);
  if (n >= 10) buffer[position++] = static_cast<char>('0' + n / 10 % 10);
  buffer[position++] = static_cast<char>('0' + n % 10);
  return position;
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Length of text up to its terminator, never looking past kScanLimit.
int scan_length(const char* text) {
  int n = 0;
  while (n < kScanLimit && text[n] != '\0') ++n;
  return n;
}

int matching_book(const char* text) {
  for (int book = 1; book <= 4; ++book) {
    int i = 0;
    while (i < 3 && text[i] != '\0' && lower(text[i]) == lower(book_abbreviations[book][i])) ++i;
    if (i == 3) return book;
  }
  return 0;
}

// Moves from position over non-digits to the next digit. Returns its position, or
// kScanLimit when none stands before the limit.
int next_digit(const char* text, int length, int position) {
  while (position < length && !is_digit(text[position])) ++position;
  return position < length ? position : kScanLimit;
}

// The decimal number at position, read over all its digits, held at kLargestNumber.
int clamped_number(const char* text, int position) {
  int value = 0;
  while (is_digit(text[position])) {
    value = value * 10 + (text[position] - '0');
    if (value > kLargestNumber) value = kLargestNumber + 1;
    ++position;
  }
  return value > kLargestNumber ? kLargestNumber : value;
}

// Reads the number whose first digit is searched from position; 0 when missing. position
// ends after its digits (bounded by the limit).
int read_number(const char* text, int length, int& position) {
  position = next_digit(text, length, position);
  if (position >= kScanLimit) return 0;
  const int value = clamped_number(text, position);
  while (position < length && is_digit(text[position])) ++position;
  return value;
}

int compare(const VerseRef& a, const VerseRef& b) {
  if (a.book != b.book) return a.book < b.book ? -1 : 1;
  if (a.chapter != b.chapter) return a.chapter < b.chapter ? -1 : 1;
  if (a.verse != b.verse) return a.verse < b.verse ? -1 : 1;
  return 0;
}

}  // namespace

int format_reference(int verse, char* buffer) {
  const VerseRef& ref = reference_table[(verse >= 0 && verse <= kVerseCount) ? verse : 0];
  const int book = ref.book <= 4 ? ref.book : 0;
  for (int i = 0; i < 3; ++i) buffer[i] = book_abbreviations[book][i];
  buffer[3] = ' ';
  int position = write_decimal(buffer, 4, ref.chapter);
  buffer[position++] = ':';
  position = write_decimal(buffer, position, ref.verse);
  buffer[position] = '\0';
  return position;
}

int parse_reference(const char* text, int is_end) {
  const int book = matching_book(text);
  if (book == 0) return 0;
  const int length = scan_length(text);
  const int missing = is_end ? kMissingEnd : kMissingStart;
  int position = 4;  // the character after the abbreviation is skipped whatever it is
  int chapter = read_number(text, length, position);
  int verse = read_number(text, length, position);
  if (chapter == 0) chapter = missing;
  if (verse == 0) verse = missing;
  return find_reference({static_cast<std::uint8_t>(book), static_cast<std::uint8_t>(chapter),
                         static_cast<std::uint8_t>(verse)});
}

int find_reference(VerseRef key) {
  int low = 0;
  int high = kVerseCount;
  while (low < high) {
    const int middle = (low + high + 1) / 2;
    const int order = compare(key, reference_table[middle]);
    if (order == 0) return middle;
    if (order > 0) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return low;
}

}  // namespace store
