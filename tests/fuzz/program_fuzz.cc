// The whole screen program driven by keys: every byte of the input is a key (see
// key_for_input_byte), typed into the query line, menus, dialogs, picking and the file
// name field, in a scratch folder; then keys that leave and end it.
// Byte 0: bit 0 monochrome, bit 1 "bios" on the command line.
#include <sys/stat.h>

#include <cstdint>

#include "screen/headless.h"
#include "shell/program.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr std::size_t kMaxKeys = 2048;
constexpr int kSettingsBytes = 17;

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
  for (std::size_t i = 1; i < size && i <= kMaxKeys; ++i) {
    backend.push_key(fuzz_support::key_for_input_byte(data[i]));
  }
  fuzz_support::push_way_out(backend);
  const char* argv_ram[] = {"torvel", nullptr};
  const char* argv_bios[] = {"torvel", "bios", nullptr};
  const int status = (data[0] & 2) != 0 ? shell::run_screen_program(2, argv_bios)
                                        : shell::run_screen_program(1, argv_ram);
  if (status < 0 || status > 3) fuzz_support::fail("exit status outside 0..3");
  check_saved_settings();
  fuzz_support::leave_scratch_dir();
  return 0;
}
