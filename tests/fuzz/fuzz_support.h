// What the fuzz targets share: the data files, a clean program state between inputs,
// a scratch folder, and a stop that libFuzzer reports as a crash.
#pragma once

#include <cstddef>
#include <cstdint>

#include "screen/headless.h"

namespace fuzz_support {

// Points the data look-up at the build folder (unless TORVEL_DATA_DIR is set) and hands the
// real gospels.dat and gospels.ndx to the readers. Safe to call more than once.
void use_real_data_files();

// Everything one input could leave behind for the next: settings, pages, sets, highlights,
// the query line, the output file, the screen and keyboard.
void reset_program_state();

// A headless backend in colour (mode 3) or monochrome (mode 7), made current.
screen::HeadlessBackend& fresh_backend(bool monochrome);

// Changes into a private empty folder under /tmp, made on first use; leave_scratch_dir
// removes every file the input made there and changes back, so that libFuzzer's own
// relative paths (corpus, artifacts) keep their meaning between inputs.
void enter_scratch_dir();
void leave_scratch_dir();

// A key for one byte of a fuzz input: bytes below 64 pick the keys that act (Enter, Esc,
// arrows, paging, function keys, every Alt command, control keys, code page 437 glyphs),
// the rest printable characters. '/' never comes out, so a typed file name cannot leave
// the scratch folder.
screen::KeyCode key_for_input_byte(std::uint8_t byte);

// Pushes keys that leave whatever dialog, menu or picking is up and then end the program,
// so that every input finishes.
void push_way_out(screen::HeadlessBackend& backend);

// Runs the screen program on the current backend ("torvel" or "torvel bios") to its end;
// its exit status, the number of files it closed, must be 0..3.
void run_program(bool bios_word);

// Fails the input with a message: abort, which libFuzzer and the replay driver catch.
[[noreturn]] void fail(const char* what);

// Every member of current_set lies within first..last and within 1..kVerseCount.
void check_set_within(int first, int last);

}  // namespace fuzz_support
