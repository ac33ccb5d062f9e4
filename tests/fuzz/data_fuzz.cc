// Damaged copies of gospels.dat and gospels.ndx: the input's bytes are laid over the real
// file where a verse's token stream (or a word's index entry) begins, optionally ending the
// file there, or they are the whole file. The start-up check must refuse every copy that
// differs from the real file; past it, the damaged bytes go to the readers all the same,
// and the verses around the place are decoded and shown, or the word's verses gathered and
// their page drawn.
// Byte 0: bit 0 gospels.ndx (else gospels.dat), bit 1 end the file after the bytes laid
// over, bit 2 the bytes are the whole file; bytes 1-2 the verse or WordId; the rest the bytes.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "display/views.h"
#include "search/verse_set.h"
#include "search/word_index.h"
#include "shell/command_keys.h"
#include "shell/settings.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "store/decoder.h"
#include "store/dictionary.h"
#include "store/highlight.h"
#include "store/tables/tables.h"
#include "store/whole_file.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr std::size_t kHeader = 3;
constexpr std::size_t kMaxOverlay = 2048;

// A data file in memory that can be damaged and mended again between inputs.
struct DamagedFile {
  std::vector<std::uint8_t> original;
  std::vector<std::uint8_t> bytes;     // the copy the readers are handed
  std::vector<std::uint8_t> checked;   // where the start-up check reads it to
  std::uint64_t checksum = 0;
  int descriptor = -1;                 // the damaged copy as a file, for the check

  void load(const char* name, std::uint64_t build_checksum) {
    const std::string path = std::string(TORVEL_BUILD_DIR) + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) fuzz_support::fail("data file not found in the build folder");
    std::uint8_t buffer[8192];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) original.insert(original.end(), buffer, buffer + got);
    std::fclose(file);
    checksum = build_checksum;
    checked.resize(original.size());
    descriptor = memfd_create(name, 0);
    if (descriptor < 0) fuzz_support::fail("memfd_create");
    bytes = original;
  }
  void damage(std::size_t offset, const std::uint8_t* data, std::size_t size, bool end_there) {
    if (offset > bytes.size()) offset = bytes.size();
    if (bytes.size() < offset + size) bytes.resize(offset + size);
    std::copy(data, data + size, bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    if (end_there) bytes.resize(offset + size);
  }
  void replace_whole(const std::uint8_t* data, std::size_t size) { bytes.assign(data, data + size); }
  void mend() { bytes = original; }

  // The start-up check takes the copy exactly when it is the real file.
  void check_refused_unless_real() {
    if (ftruncate(descriptor, 0) != 0) fuzz_support::fail("ftruncate");
    if (!bytes.empty() && pwrite(descriptor, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
      fuzz_support::fail("pwrite");
    }
    if (lseek(descriptor, 0, SEEK_SET) != 0) fuzz_support::fail("lseek");
    const int result =
        store::read_whole_file(descriptor, bytes.size(), checked.data(), checked.size(), checksum);
    const bool real = bytes == original;
    if (real && result != store::kWholeFileGood) fuzz_support::fail("the real file was refused");
    if (!real && result == store::kWholeFileGood) fuzz_support::fail("a damaged copy passed the check");
  }
  void hand_to(void (*reader)(const std::uint8_t*, std::size_t)) const { reader(bytes.data(), bytes.size()); }
};

DamagedFile text;
DamagedFile index;

int clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

void check_decoded(int length) {
  if (length < 0 || length >= store::kVerseTextSize) fuzz_support::fail("decoded length outside the buffer");
  if (store::verse_text[static_cast<std::size_t>(length)] != '\0') fuzz_support::fail("verse text not terminated where its length says");
}

constexpr store::MarkText kColour{"\33[01;31m", 8, "\33[m", 3};

// A room one byte longer than the text makes the decoder check the room token by token,
// which is its careful way; the text must not change.
void check_room_just_big_enough(int verse, const store::MarkText& marks, const std::string& text) {
  static std::array<char, store::decoded_capacity(kColour)> exact;
  const int length = store::decode_verse_into(verse, marks, exact.data(), static_cast<int>(text.size()) + 1);
  if (text.compare(0, std::string::npos, exact.data(), static_cast<std::size_t>(length)) != 0) {
    fuzz_support::fail("a verse decoded into a room just big enough differs from the same verse in a large one");
  }
}

// Every kind of marks gives decode_verse's text with its < and > turned into them, also where
// the damaged stream makes a verse that runs to the end of the room.
void check_marks_agree(int verse, int angle_length) {
  static std::array<char, store::decoded_capacity(kColour)> out;
  const std::string angled(store::verse_text.data(), static_cast<std::size_t>(angle_length));
  for (const store::MarkText& marks : {store::kNoMarks, kColour}) {
    std::string expected;
    for (const char c : angled) {
      if (c == '<') {
        expected.append(marks.start, static_cast<std::size_t>(marks.start_length));
      } else if (c == '>') {
        expected.append(marks.end, static_cast<std::size_t>(marks.end_length));
      } else {
        expected += c;
      }
    }
    const int length = store::decode_verse_into(verse, marks, out.data(), static_cast<int>(out.size()));
    if (expected.compare(0, std::string::npos, out.data(), static_cast<std::size_t>(length)) != 0) {
      fuzz_support::fail("a kind of marks decoded other text than decode_verse");
    }
    check_room_just_big_enough(verse, marks, expected);
  }
  check_room_just_big_enough(verse, store::kAngleMarks, angled);
}

void show_page_from(int verse) {
  display::page_from(verse);
  for (int method = 0; method < 3; ++method) {
    shell::select_display_method(method);
    display::redraw_screen();
  }
  shell::run_command_key(screen::kScanPageDown);
}

void decode_around(int verse) {
  store::clear_highlights();
  for (int id = 9; id < 9 + 40; id += 4) store::add_highlight(id);   // marks add length
  search::verse_set_clear(search::current_set);
  for (int v = verse - 1; v <= verse + 3; ++v) {
    const int length = store::decode_verse(v);
    check_decoded(length);
    check_marks_agree(v, length);
    if (v >= 1 && v <= store::kVerseCount) search::verse_set_add(v);
  }
  show_page_from(search::verse_set_next(1));
}

void gather_around(int word_id) {
  search::verse_set_clear(search::current_set);
  store::clear_highlights();
  for (int id = word_id - 1; id <= word_id + 1; ++id) {
    store::add_highlight(id);
    search::add_word_verses(id);
  }
  fuzz_support::check_set_within(1, store::kVerseCount);
  const int first = search::verse_set_next(1);
  if (first != 0) show_page_from(first);
}

std::size_t stream_offset(int verse) {
  const std::uint32_t start = store::position24(store::verse_start[static_cast<std::size_t>(verse)]);
  return start == 0 ? 0 : start - 1;
}

std::size_t entry_offset(int word_id) {
  const std::uint32_t position = store::index_position(word_id);
  return position == 0 ? 0 : 2 * (static_cast<std::size_t>(position) - 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  text.load("gospels.dat", store::kTextFileChecksum);
  index.load("gospels.ndx", store::kIndexFileChecksum);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeader) return 0;
  const bool on_index = (data[0] & 1) != 0;
  const bool end_there = (data[0] & 2) != 0;
  const bool whole = (data[0] & 4) != 0;
  const int selector = data[1] << 8 | data[2];
  const std::uint8_t* bytes = data + kHeader;
  const std::size_t count = size - kHeader < kMaxOverlay ? size - kHeader : kMaxOverlay;

  fuzz_support::reset_program_state();
  fuzz_support::fresh_backend(false);
  screen::detect_display();
  shell::default_settings();

  DamagedFile& file = on_index ? index : text;
  std::size_t offset = 0;
  int subject = 0;
  if (on_index) {
    subject = clamp(store::kFirstWordId + selector % (store::kLastWordId - store::kFirstWordId + 1),
                    store::kFirstWordId, store::kLastWordId);
    offset = entry_offset(subject);
  } else {
    subject = 1 + selector % store::kVerseCount;
    offset = stream_offset(subject);
  }
  if (whole) file.replace_whole(bytes, count);
  else file.damage(offset, bytes, count, end_there);
  file.check_refused_unless_real();
  // Past the check: the readers must still stay within their buffers on any bytes.
  text.hand_to(store::set_text_bytes);
  index.hand_to(search::set_index_bytes);

  if (on_index) gather_around(subject);
  else decode_around(subject);

  store::set_text_bytes(nullptr, 0);
  search::set_index_bytes(nullptr, 0);
  file.mend();
  return 0;
}
