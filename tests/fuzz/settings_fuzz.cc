// Any TORVEL.CFG: the program starts with it, shows a query in each view, pages, opens the
// colours and range dialogs and the menus, saves and reloads.
// Byte 0: bit 0 monochrome, bit 1 "bios" on the command line, bit 2 no save; the rest is
// the file (of any length: short, exact or long files all occur).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "screen/headless.h"
#include "screen/keyboard.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr std::size_t kMaxFileBytes = 64;
constexpr int kSettingsBytes = 17;

void write_config(const std::uint8_t* bytes, std::size_t size) {
  std::FILE* file = std::fopen("TORVEL.CFG", "wb");
  if (file == nullptr) fuzz_support::fail("cannot write TORVEL.CFG in the scratch folder");
  if (size > 0 && std::fwrite(bytes, 1, size, file) != size) fuzz_support::fail("short write");
  std::fclose(file);
}

void type(screen::HeadlessBackend& backend, const char* text) { backend.push_text(text); }
// An Alt command or a cursor key: character 0 with the scan code.
void extended(screen::HeadlessBackend& backend, int scan) { backend.push_key(screen::extended_key(scan)); }

void push_script(screen::HeadlessBackend& backend, bool save) {
  type(backend, "love\r");
  extended(backend, screen::kScanPageDown);
  extended(backend, screen::kScanPageUp);
  extended(backend, 0x30);   // Alt-B
  extended(backend, 0x13);   // Alt-R
  extended(backend, screen::kScanDown);   // picking: step and leave
  extended(backend, screen::kScanRight);
  backend.push_key(screen::kKeyEscape);
  extended(backend, 0x21);   // Alt-F
  type(backend, "[mar 3-luk 9]a*\r");
  extended(backend, screen::kScanPageDown);
  extended(backend, 0x2E);   // Alt-C: step every field both ways, keep it
  for (int field = 0; field < 4; ++field) {
    extended(backend, screen::kScanRight);
    extended(backend, screen::kScanLeft);
    extended(backend, screen::kScanLeft);
    backend.push_key(screen::kKeyTab);
  }
  backend.push_key(screen::kKeyEnter);
  extended(backend, 0x2F);   // Alt-V: keep both verses, confirm
  backend.push_key(screen::kKeyEscape);
  backend.push_key(screen::kKeyEscape);
  backend.push_key(screen::kKeyEnter);
  extended(backend, 0x32);   // Alt-M, then leave it
  backend.push_key(screen::kKeyEscape);
  if (save) extended(backend, 0x1F);   // Alt-S
  extended(backend, 0x26);   // Alt-L
  type(backend, "\r");
}

void check_config_after(bool saved, std::size_t written) {
  struct stat status {};
  if (stat("TORVEL.CFG", &status) != 0) fuzz_support::fail("TORVEL.CFG vanished");
  const auto expected = saved ? static_cast<off_t>(kSettingsBytes) : static_cast<off_t>(written);
  if (status.st_size != expected) fuzz_support::fail("TORVEL.CFG has the wrong length afterwards");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::use_real_data_files();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t file_bytes = size - 1 < kMaxFileBytes ? size - 1 : kMaxFileBytes;
  const bool save = (data[0] & 4) == 0;
  fuzz_support::enter_scratch_dir();
  write_config(data + 1, file_bytes);
  fuzz_support::reset_program_state();
  screen::HeadlessBackend& backend = fuzz_support::fresh_backend((data[0] & 1) != 0);
  push_script(backend, save);
  fuzz_support::push_way_out(backend);
  fuzz_support::run_program((data[0] & 2) != 0);
  check_config_after(save, file_bytes);
  fuzz_support::leave_scratch_dir();
  return 0;
}
