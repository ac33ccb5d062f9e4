// A backend without a terminal: the grid stays in memory and keys come from a script.
// Used by the tests and by the batch mode.
#pragma once

#include <array>
#include <cstddef>

#include "screen/platform.h"

namespace screen {

class HeadlessBackend : public Backend {
 public:
  static constexpr int kMaxKeys = 4096;

  explicit HeadlessBackend(int mode = 3) : mode_(mode) {}
  int video_mode() override { return mode_; }
  void present(const Grid& cells, int row, int column, bool cursor_visible) override;
  KeyCode wait_key(int timeout_ms) override;
  void bell() override { ++bells_; }

  void push_key(KeyCode key);
  void push_text(const char* text);   // each byte as a key with its PC scan code
  std::size_t keys_left() const { return key_count_ - next_key_; }
  std::size_t keys_taken() const { return next_key_; }

  // The grid and cursor as last presented, i.e. what a user saw while the program waited.
  const Grid& shown() const { return shown_; }
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }
  bool cursor_visible() const { return cursor_visible_; }
  int bells() const { return bells_; }
  int presents() const { return presents_; }

  // Captures the grid presented just before key number index (0-based) is taken.
  void snapshot_before_key(std::size_t index) { snapshot_index_ = index; }
  const Grid& snapshot() const { return snapshot_; }

 private:
  int mode_;
  std::array<KeyCode, kMaxKeys> keys_{};
  std::size_t key_count_ = 0;
  std::size_t next_key_ = 0;
  int starved_ = 0;   // waits with an empty script: a test that forgot its last key
  Grid shown_{};
  Grid snapshot_{};
  std::size_t snapshot_index_ = static_cast<std::size_t>(-1);
  int cursor_row_ = 1, cursor_column_ = 1;
  bool cursor_visible_ = true;
  int bells_ = 0;
  int presents_ = 0;
};

}  // namespace screen
