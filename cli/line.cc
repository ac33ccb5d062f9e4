// A line of batch output handed on whole, and the count line of --count.
#include "cli/line.h"

#include "cli/output.h"

namespace cli {

void BatchLine::add_number(long value) {
  std::array<char, 24> digits{};
  std::size_t count = 0;
  const bool negative = value < 0;
  unsigned long rest = negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  do {
    digits[count++] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0 && count < digits.size());
  if (negative) add('-');
  while (count > 0) add(digits[--count]);
}

void emit_line(const BatchLine& line) { output_bytes(line.data(), line.size()); }

void flush_lines() { output_flush(); }

void write_count(long count) {
  output_number(count);
  output_char('\n');
}

void write_empty_line() { output_char('\n'); }

}  // namespace cli
