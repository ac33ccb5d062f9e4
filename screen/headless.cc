#include "screen/headless.h"

#include <cstdio>
#include <cstdlib>

#include "screen/italics.h"
#include "screen/key_decoder.h"

namespace screen {

namespace {
// A key loop asks again after each empty answer; this many in a row means the script
// ended before the code under test stopped reading keys.
constexpr int kStarvedWaitLimit = 300;
// Stands in the script for a change of size; no key has it, as no key has scan code 0xFF.
constexpr KeyCode kResizeMark = 0xFF00;
}  // namespace

// Made at its first use: its grids are large, and a batch run, which never draws, would
// otherwise clear them at every start.
Backend& fallback_backend() {
  static HeadlessBackend fallback;
  return fallback;
}

void HeadlessBackend::present(const Grid& cells, int row, int column, bool cursor_visible) {
  shown_.copy_from(cells);
  // As the painter asks, Cell by Cell; most screens have none.
  if (shown_any_italic_) shown_italic_.fill(0);
  shown_any_italic_ = false;
  if (any_italics()) {
    for (int i = 0; i < cells.count(); ++i) {
      if (!is_italic(cells, i)) continue;
      shown_italic_[static_cast<std::size_t>(i) / 64] |= std::uint64_t{1} << (i % 64);
      shown_any_italic_ = true;
    }
  }
  cursor_row_ = row;
  cursor_column_ = column;
  cursor_visible_ = cursor_visible;
  ++presents_;
}

KeyCode HeadlessBackend::wait_key(int timeout_ms) {
  if (next_key_ < key_count_) {
    starved_ = 0;
    if (next_key_ == snapshot_index_) {
      snapshot_.copy_from(shown_);
      snapshot_italic_ = shown_italic_;
      snapshot_cursor_row_ = cursor_row_;
      snapshot_cursor_column_ = cursor_column_;
    }
    const KeyCode key = keys_[next_key_++];
    if (key != kResizeMark) return key;
    if (next_resize_ < resize_count_) terminal_size_ = resizes_[next_resize_++];
    resized_ = true;
    return 0;
  }
  if (timeout_ms >= 0) return 0;
  if (++starved_ >= kStarvedWaitLimit) {
    std::fprintf(stderr,
                 "HeadlessBackend: waited for a key %d times with an empty script after %zu keys;"
                 " the test is missing keys\n",
                 starved_, next_key_);
    std::abort();
  }
  return 0;
}

void HeadlessBackend::push_key(KeyCode key) {
  if (key_count_ >= keys_.size()) {
    std::fprintf(stderr, "HeadlessBackend: more than %d scripted keys\n", kMaxKeys);
    std::abort();
  }
  keys_[key_count_++] = key;
}

void HeadlessBackend::push_resize(GridSize size) {
  if (resize_count_ >= resizes_.size()) {
    std::fprintf(stderr, "HeadlessBackend: more than %d scripted resizes\n", kMaxResizes);
    std::abort();
  }
  resizes_[resize_count_++] = size;
  push_key(kResizeMark);
}

bool HeadlessBackend::take_resize() {
  const bool resized = resized_;
  resized_ = false;
  return resized;
}

void HeadlessBackend::push_text(const char* text) {
  for (const char* p = text; *p != '\0'; ++p) {
    const auto byte = static_cast<unsigned char>(*p);
    // Bytes above 127 are code page 437 characters typed as such: no key of their own.
    push_key(byte < 128 ? key_for_character(byte) : static_cast<KeyCode>(byte));
  }
}

}  // namespace screen
