// A backend without a terminal: the grid stays in memory and keys come from a script.
// Used by the tests and by the batch mode.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "screen/platform.h"

namespace screen {

class HeadlessBackend : public Backend {
 public:
  static constexpr int kMaxKeys = 4096;
  static constexpr int kMaxResizes = 64;

  explicit HeadlessBackend(int mode = 3) : mode_(mode) {}

  int video_mode() override { return mode_; }
  void present(const Grid& cells, int row, int column, bool cursor_visible) override;
  KeyCode wait_key(int timeout_ms) override;
  bool take_resize() override;
  GridSize terminal_size() override { return terminal_size_; }
  void bell() override { ++bells_; }
  bool shows_wide_characters() override { return wide_characters_; }
  // As a terminal in a UTF-8 locale; off unless set.
  void set_shows_wide_characters(bool shown) { wide_characters_ = shown; }

  void push_key(KeyCode key);
  void push_text(const char* text);   // each byte as a key with its PC scan code
  // The terminal as it is at start (25 x 80 unless set).
  void set_terminal_size(GridSize size) { terminal_size_ = size; }
  // In the script: the terminal takes this size, which ends that wait without a key.
  void push_resize(GridSize size);
  std::size_t keys_left() const { return key_count_ - next_key_; }
  std::size_t keys_taken() const { return next_key_; }

  // The grid and cursor as last presented, i.e. what a user saw while the program waited.
  const Grid& shown() const { return shown_; }
  // Whether the Cell at index of the grid last presented (or of the snapshot) showed in
  // italics (screen/italics.h).
  bool shown_italic(int index) const { return bit_of(shown_italic_, index); }
  bool snapshot_italic(int index) const { return bit_of(snapshot_italic_, index); }
  GridSize shown_size() const { return shown_.size; }
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }
  bool cursor_visible() const { return cursor_visible_; }
  int bells() const { return bells_; }
  int presents() const { return presents_; }

  // Captures the grid presented just before key number index (0-based) is taken.
  void snapshot_before_key(std::size_t index) { snapshot_index_ = index; }
  const Grid& snapshot() const { return snapshot_; }
  GridSize snapshot_size() const { return snapshot_.size; }
  int snapshot_cursor_row() const { return snapshot_cursor_row_; }
  int snapshot_cursor_column() const { return snapshot_cursor_column_; }

 private:
  int mode_;
  std::array<KeyCode, kMaxKeys> keys_{};
  std::size_t key_count_ = 0;
  std::size_t next_key_ = 0;
  int starved_ = 0;   // waits with an empty script: a test that forgot its last key
  std::array<GridSize, kMaxResizes> resizes_{};
  std::size_t resize_count_ = 0;
  std::size_t next_resize_ = 0;
  GridSize terminal_size_{};
  bool resized_ = false;
  using ItalicBits = std::array<std::uint64_t, (kMaxRows * kMaxColumns + 63) / 64>;
  static bool bit_of(const ItalicBits& bits, int index) {
    if (index < 0 || index >= kMaxRows * kMaxColumns) return false;
    return ((bits[static_cast<std::size_t>(index) / 64] >> (index % 64)) & 1U) != 0;
  }
  Grid shown_{};
  Grid snapshot_{};
  ItalicBits shown_italic_{};
  bool shown_any_italic_ = false;
  ItalicBits snapshot_italic_{};
  int snapshot_cursor_row_ = 1, snapshot_cursor_column_ = 1;
  std::size_t snapshot_index_ = static_cast<std::size_t>(-1);
  int cursor_row_ = 1, cursor_column_ = 1;
  bool cursor_visible_ = true;
  int bells_ = 0;
  int presents_ = 0;
  bool wide_characters_ = false;
};

}  // namespace screen
