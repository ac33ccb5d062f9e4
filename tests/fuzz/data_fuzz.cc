// Damaged copies of gospels.dat and gospels.ndx: the input's bytes are laid over the real
// file where a verse's token stream (or a word's index entry) begins, optionally ending the
// file there, or they are the whole file. Then the verses around it are decoded and shown,
// or the word's verses gathered and their page drawn.
// Byte 0: bit 0 gospels.ndx (else gospels.dat), bit 1 end the file after the bytes laid
// over, bit 2 the bytes are the whole file; bytes 1-2 the verse or WordId; the rest the bytes.
#include <sys/mman.h>
#include <unistd.h>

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
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr std::size_t kHeader = 3;
constexpr std::size_t kMaxOverlay = 2048;

// A data file in memory that can be damaged and mended again between inputs.
struct DamagedFile {
  std::vector<std::uint8_t> original;
  int descriptor = -1;
  std::FILE* stream = nullptr;

  void load(const char* name) {
    const std::string path = std::string(TORVEL_BUILD_DIR) + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) fuzz_support::fail("data file not found in the build folder");
    std::uint8_t buffer[8192];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) original.insert(original.end(), buffer, buffer + got);
    std::fclose(file);
    descriptor = memfd_create(name, 0);
    if (descriptor < 0) fuzz_support::fail("memfd_create");
    stream = fdopen(descriptor, "rb");
    if (stream == nullptr) fuzz_support::fail("fdopen");
    mend(0, true);
  }
  void put(std::size_t offset, const std::uint8_t* bytes, std::size_t size) {
    if (size > 0 && pwrite(descriptor, bytes, size, static_cast<off_t>(offset)) != static_cast<ssize_t>(size)) {
      fuzz_support::fail("pwrite");
    }
  }
  void damage(std::size_t offset, const std::uint8_t* bytes, std::size_t size, bool end_there) {
    if (offset > original.size()) offset = original.size();
    put(offset, bytes, size);
    if (end_there && ftruncate(descriptor, static_cast<off_t>(offset + size)) != 0) fuzz_support::fail("ftruncate");
  }
  void replace_whole(const std::uint8_t* bytes, std::size_t size) {
    if (ftruncate(descriptor, 0) != 0) fuzz_support::fail("ftruncate");
    put(0, bytes, size);
  }
  // Back to the real file from offset on (everything when whole).
  void mend(std::size_t offset, bool whole) {
    if (whole) offset = 0;
    if (offset > original.size()) offset = original.size();
    if (ftruncate(descriptor, static_cast<off_t>(original.size())) != 0) fuzz_support::fail("ftruncate");
    put(offset, original.data() + offset, original.size() - offset);
  }
};

DamagedFile text;
DamagedFile index;

int clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

void check_decoded(int length) {
  if (length < 0 || length >= store::kVerseTextSize) fuzz_support::fail("decoded length outside the buffer");
  if (store::verse_text[static_cast<std::size_t>(length)] != '\0') fuzz_support::fail("verse text not terminated where its length says");
}

void show_page_from(int verse) {
  display::page_start = verse;
  display::next_page_start = 0;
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
    check_decoded(store::decode_verse(v));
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
  text.load("gospels.dat");
  index.load("gospels.ndx");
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
  store::set_text_file(text.stream);
  search::set_index_file(index.stream);

  if (on_index) gather_around(subject);
  else decode_around(subject);

  store::set_text_file(nullptr);
  search::set_index_file(nullptr);
  file.mend(offset, whole);
  return 0;
}
