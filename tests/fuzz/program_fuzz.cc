// The whole screen program driven by keys: every byte of the input is a key (see
// key_for_input_byte), typed into the query line, menus, dialogs, picking and the file
// name field, in a scratch folder; then keys that leave and end it. Afterwards TORVEL.CFG,
// if saved, holds 17 bytes, and every output file is whole blocks of real verses.
// Byte 0: bit 0 monochrome, bit 1 "bios" on the command line, bit 2 resizes: byte 255 and the
// two after it are then the terminal taking a size (from below 80 x 24 to past 400 x 200).
#include <dirent.h>
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "screen/headless.h"
#include "store/decoder.h"
#include "store/highlight.h"
#include "store/phrase.h"
#include "store/reference.h"
#include "store/strongs.h"
#include "store/text.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr std::size_t kMaxKeys = 2048;
constexpr int kSettingsBytes = 17;
constexpr std::uint8_t kResizeByte = 255;

// True when text is verse as the reader of t gives it, marks left out. The program lets
// go of a text's files as it ends, so they are read again here.
bool is_verse_of(store::Text& t, int verse, const std::string& text) {
  store::use_text(t);
  if (t.text_file.bytes == nullptr || t.index_file.bytes == nullptr) fuzz_support::use_real_data_files();
  const int length = store::decode_verse(verse);
  return text == std::string(store::verse_text.data(), static_cast<std::size_t>(length));
}

// One block of an output file: "REF text" broken into lines, then an empty line. The
// text, its lines joined again, must be the verse as the reader gives it, marks left out.
void check_block(const std::string& block) {
  const std::size_t space = block.find(' ', 4);
  if (space == std::string::npos || space > 9) fuzz_support::fail("output block without a reference");
  std::array<char, 14> reference{};
  std::memcpy(reference.data(), block.data(), space);
  const int verse = store::parse_reference(reference.data(), 0);
  std::array<char, store::kReferenceBuffer> formatted{};
  store::format_reference(verse, formatted.data());
  if (verse == 0 || block.compare(0, space, formatted.data()) != 0) {
    fuzz_support::fail("output block with a reference that names no verse");
  }
  std::string text = block.substr(space + 1);
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
    text.replace(at, 2, " ");
  }
  store::clear_highlights();
  store::clear_phrases();
  store::clear_strongs_marks();
  // Alt-W writes the verses of the WEB while it is in use, so a block may be either text's.
  const bool found = is_verse_of(store::kjv_text, verse, text) || is_verse_of(store::web_text, verse, text);
  store::use_text(store::kjv_text);
  if (!found) fuzz_support::fail("output block whose text is not the verse");
}

void check_output_file(const char* name) {
  std::FILE* file = std::fopen(name, "rb");
  if (file == nullptr) return;
  std::string bytes;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) bytes.push_back(static_cast<char>(c));
  std::fclose(file);
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t end = bytes.find("\r\n\r\n", at);
    if (end == std::string::npos) fuzz_support::fail("output file that does not end with a whole block");
    check_block(bytes.substr(at, end - at));
    at = end + 4;
  }
}

// Every file the input made, other than TORVEL.CFG, is an output file.
void check_output_files() {
  store::use_text(store::kjv_text);
  fuzz_support::use_real_data_files();
  DIR* folder = opendir(".");
  if (folder == nullptr) return;
  while (dirent* entry = readdir(folder)) {
    if (entry->d_name[0] == '.' && (entry->d_name[1] == '\0' || entry->d_name[1] == '.')) continue;
    if (std::strcmp(entry->d_name, "TORVEL.CFG") == 0) continue;
    check_output_file(entry->d_name);
  }
  closedir(folder);
}

void check_saved_settings() {
  struct stat status {};
  if (stat("TORVEL.CFG", &status) == 0 && status.st_size != kSettingsBytes) {
    fuzz_support::fail("TORVEL.CFG left with a length other than 17 bytes");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::use_real_data_files();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  fuzz_support::enter_scratch_dir();
  fuzz_support::reset_program_state();
  screen::HeadlessBackend& backend = fuzz_support::fresh_backend((data[0] & 1) != 0);
  const bool resizes = (data[0] & 4) != 0;
  int resizes_left = screen::HeadlessBackend::kMaxResizes;
  for (std::size_t i = 1; i < size && i <= kMaxKeys; ++i) {
    if (resizes && data[i] == kResizeByte && i + 2 < size && resizes_left-- > 0) {
      backend.push_resize({20 + data[i + 1] % 190, 70 + data[i + 2] * 337 % 345});
      i += 2;
      continue;
    }
    backend.push_key(fuzz_support::key_for_input_byte(data[i]));
  }
  fuzz_support::push_way_out(backend);
  fuzz_support::run_program((data[0] & 2) != 0);
  check_saved_settings();
  check_output_files();
  fuzz_support::leave_scratch_dir();
  return 0;
}
