// One line of batch output, composed in a fixed buffer and handed on whole, so a verse
// costs one call to the writer however many pieces (marks, escapes) it is made of.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>

namespace cli {

class BatchLine {
 public:
  // A verse is at most 700 bytes with its marks; the largest line made of it (a JSON object
  // with every byte escaped, or the text with a 20-byte colour sequence at every mark) stays
  // well under this size. Bytes past it are dropped, never written out of bounds.
  static constexpr std::size_t kCapacity = 16384;

  void clear() { length_ = 0; }
  void add(char c) {
    if (length_ < kCapacity) data_[length_++] = c;
  }
  void add(const char* bytes, std::size_t count) {
    if (count > kCapacity - length_) count = kCapacity - length_;
    std::memcpy(data_.data() + length_, bytes, count);
    length_ += count;
  }
  void add_text(const char* text) {
    for (; *text != '\0' && length_ < kCapacity; ++text) data_[length_++] = *text;
  }
  void add_number(long value);

  const char* data() const { return data_.data(); }
  std::size_t size() const { return length_; }

 private:
  std::array<char, kCapacity> data_{};
  std::size_t length_ = 0;
};

// Writes the line to standard output; a failed write is remembered by the writer and
// reported by the caller at the end of the run.
void emit_line(const BatchLine& line);
// Sends what is written so far, so a message on standard error follows it.
void flush_lines();

// A count on a line of its own (--count), in every format.
void write_count(long count);
// An empty line: in text, what follows the answer to a line of standard input.
void write_empty_line();

}  // namespace cli
