#include "display/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "display/views.h"
#include "search/verse_set.h"
#include "screen/screen.h"
#include "store/decoder.h"
#include "store/reference.h"

namespace display {

std::array<char, kOutputNameSize> output_file_name{};
int output_file = -1;
int output_file_open = 0;

namespace {

constexpr int kFirstLineLimit = 67;   // characters of the verse text beside the reference
constexpr int kNextLineStep = 80;     // a further line holds up to 79

// The file as it was before output_hits_to_file switched to a name given after '>'.
struct SavedOutput {
  int file;
  int open;
  std::array<char, kOutputNameSize> name;
};
SavedOutput saved_output{-1, 0, {}};

// The bytes written since the last flush. Every user action ends with a flush, so a kill
// loses nothing of the actions done, and a whole result goes out in a few large writes.
struct PendingBytes {
  std::array<char, 8192> bytes;
  std::size_t used;
  bool failed;   // a write(2) failed: nothing more is taken until the file is given up
};
PendingBytes pending{};

bool write_pending() {
  std::size_t done = 0;
  while (done < pending.used) {
    const ssize_t wrote = ::write(output_file, pending.bytes.data() + done, pending.used - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      pending.failed = true;
      break;
    }
    done += static_cast<std::size_t>(wrote);
  }
  pending.used = 0;
  return !pending.failed;
}

void put_char(char c) {
  if (pending.failed) return;
  if (pending.used == pending.bytes.size() && !write_pending()) return;
  pending.bytes[pending.used++] = c;
}

void put_text(const char* text) {
  for (; *text != 0; ++text) put_char(*text);
}

// DOS line ends whatever the host: each newline is written as CR LF.
void put_newline() {
  put_char('\r');
  put_char('\n');
}

void forget_output_file() {
  output_file = -1;
  output_file_open = 0;
  pending.used = 0;
  pending.failed = false;
}

// After a failed write the file ends in a cut block: it is closed and its name forgotten,
// as after Enter on an empty name, so that no later verse lands behind the gap.
void give_up_output_file() {
  ::close(output_file);
  forget_output_file();
  output_file_name.fill(0);
  screen::show_message("File error");
}

// Creates the output text file. Exclusive, so that a file that appeared since its name
// was checked is reported rather than emptied; what it creates is a regular file, and
// O_NONBLOCK keeps even an open of a FIFO put there meanwhile from waiting.
int open_output_file() {
  const int descriptor =
      ::open(output_file_name.data(), O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    screen::show_message(errno == EEXIST ? "File already exists" : "File error");
    return 0;
  }
  forget_output_file();
  output_file = descriptor;
  output_file_open = 1;
  return 1;
}

// Turns spaces of text (n characters, the appended newline the last) into newlines so that
// the first line holds at most 67 characters and every further one at most 79.
void break_output_lines(char* text, int n) {
  int previous_break = -1;
  int p = kFirstLineLimit;
  while (p < n) {
    int space = p;
    while (space > previous_break && text[space] != ' ') --space;
    if (space == previous_break) {   // no space on this line: leave it whole
      p += kNextLineStep;
      continue;
    }
    text[space] = '\n';
    previous_break = space;
    p = space + kNextLineStep;
  }
}

void write_text_lines(const char* text) {
  for (const char* c = text; *c != 0; ++c) {
    if (*c == '<' || *c == '>') continue;
    if (*c == '\n') {
      put_newline();
    } else {
      put_char(*c);
    }
  }
}

int name_fits(const char* name) {
  return std::strlen(name) < static_cast<std::size_t>(kOutputNameSize) ? 1 : 0;
}

// Whether the folder part of name (if it has one) is an existing folder.
bool folder_of_name_exists(const char* name) {
  const char* slash = std::strrchr(name, '/');
  if (slash == nullptr) return true;
  std::array<char, kOutputNameSize> folder{};
  const std::size_t length = slash == name ? 1 : static_cast<std::size_t>(slash - name);
  if (length >= folder.size()) return false;
  std::memcpy(folder.data(), name, length);
  struct stat info {};
  return ::stat(folder.data(), &info) == 0 && S_ISDIR(info.st_mode);
}

// 1 when name is free to be created, after reporting why not otherwise.
int new_name_usable(const char* name) {
  if (name_fits(name) == 0) {
    screen::show_message("File error");
    return 0;
  }
  const int lookup = look_up_new_name(name);
  if (lookup == kNameFree) return 1;
  screen::show_message(lookup == kNameExists ? "File already exists" : "File error");
  return 0;
}

void switch_to_new_file(const char* name) {
  flush_output_file();   // what is pending belongs to the file before
  saved_output.file = output_file;
  saved_output.open = output_file_open;
  saved_output.name = output_file_name;
  forget_output_file();
  output_file_name.fill(0);
  std::memcpy(output_file_name.data(), name, std::strlen(name));
}

void switch_back() {
  close_output_file_reporting();
  output_file = saved_output.file;
  output_file_open = saved_output.open;
  output_file_name = saved_output.name;
}

void write_all_hits() {
  screen::save_area(3, 6, 3, 29, screen::dialog_save_buffer);
  screen::draw_box(3, 3, 5, 28);
  screen::write_text("Scripture being output", 4, 5, 7, 0);
  // The first failure ends the output: it has been reported once, and the rest would fail
  // the same way.
  for (int v = search::verse_set_next(1); v != 0; v = search::verse_set_next(v + 1)) {
    if (write_verse_to_file(v) == 0) break;
  }
  flush_output_file();
  screen::restore_area(3, 6, 3, 29, screen::dialog_save_buffer);
}

}  // namespace

int names_output_file(const char* name) {
  if (std::strcmp(name, output_file_name.data()) == 0) return 1;
  if (name[0] == 0 || output_file_name[0] == 0) return 0;
  struct stat named {};
  if (::stat(name, &named) != 0) return 0;
  struct stat current {};
  const int found = output_file_open != 0 ? ::fstat(output_file, &current)
                                          : ::stat(output_file_name.data(), &current);
  if (found != 0) return 0;
  return named.st_dev == current.st_dev && named.st_ino == current.st_ino ? 1 : 0;
}

// Advisory only: the output file is later created exclusively, so a file that appears
// between this look-up and the first verse written is still never overwritten.
int look_up_new_name(const char* name) {
  struct stat info {};
  if (::lstat(name, &info) == 0) return kNameExists;
  if (errno != ENOENT) return kNameError;
  return folder_of_name_exists(name) ? kNameFree : kNameError;
}

int write_verse_to_file(int verse) {
  if (output_file_open == 0) {
    if (output_file_name[0] == 0) {
      screen::show_message("Text file not defined");
      return 0;
    }
    if (open_output_file() == 0) return 0;
  }
  std::array<char, store::kReferenceBuffer> reference{};
  store::format_reference(verse, reference.data());
  int length = store::decode_verse(verse);
  if (length > store::kVerseTextSize - 2) length = store::kVerseTextSize - 2;
  char* text = store::verse_text.data();
  text[length] = '\n';
  text[length + 1] = 0;
  break_output_lines(text, length + 1);

  put_text(reference.data());
  put_char(' ');
  write_text_lines(text);
  put_newline();
  if (pending.failed) {
    give_up_output_file();
    return 0;
  }
  return 1;
}

int flush_output_file() {
  if (output_file_open == 0) return 0;
  if (write_pending()) return 1;
  give_up_output_file();
  return 0;
}

void output_hits_to_file(const char* name) {
  const bool new_name = name[0] != 0 && names_output_file(name) == 0;
  if (new_name) {
    if (new_name_usable(name) == 0) {
      redraw_screen();
      return;
    }
    switch_to_new_file(name);
  } else if (output_file_name[0] == 0) {
    screen::show_message("Text file not defined");
    redraw_screen();
    return;
  }
  write_all_hits();
  if (new_name) switch_back();
  redraw_screen();
}

int close_output_file() {
  if (output_file_open == 0 || output_file < 0) {
    forget_output_file();
    return 0;
  }
  bool closed = write_pending();
  closed = ::close(output_file) == 0 && closed;
  forget_output_file();
  return closed ? 1 : 0;
}

void close_output_file_reporting() {
  const bool was_open = output_file_open != 0 && output_file >= 0;
  if (close_output_file() == 0 && was_open) screen::show_message("File error");
}

void take_output_name(const char* name) {
  if (output_file_open != 0 && names_output_file(name) == 0) close_output_file_reporting();
  std::snprintf(output_file_name.data(), output_file_name.size(), "%s", name);
}

void drop_output_file() {
  close_output_file_reporting();
  output_file_name[0] = 0;
}

}  // namespace display
