#include "screen/terminal_modes.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>

#include "screen/curses_api.h"

namespace screen {

namespace {

// xterm's metaSendsEscape: Alt with a key sends Esc and the key instead of setting the eighth
// bit, which in a UTF-8 locale would be a letter of another language. The terminal keeps a
// saved value per private mode, so the user's own choice comes back at the end.
constexpr const char* kSaveMetaSendsEscape = "\033[?1036s";
constexpr const char* kSetMetaSendsEscape = "\033[?1036h";
constexpr const char* kRestoreMetaSendsEscape = "\033[?1036r";
constexpr int kSteadyBlock = 2;   // DECSCUSR shape
// rxvt-unicode takes OSC 12 though its terminfo has no Cs; its default cursor is the
// default foreground, black on the program's black background.
constexpr const char* kKnownCursorColourTerminals[] = {"rxvt"};
constexpr const char* kCursorColourReset = "\033]112\007";

struct ModeBytes {
  std::array<char, 256> bytes{};
  std::size_t length = 0;

  void append(const char* text) {
    if (text == nullptr) return;
    const std::size_t size = std::strlen(text);
    if (length + size > bytes.size()) return;
    std::memcpy(bytes.data() + length, text, size);
    length += size;
  }
};

struct ModesState {
  ModeBytes take;
  ModeBytes give_back;
  bool colour_cursor = false;
  const char* set_cursor_colour = nullptr;   // terminfo's Cs; without it, OSC 12
  int cursor_rgb = -1;                       // last colour sent; -1: none since taken
};

ModesState modes;

const char* capability(const char* name) {
  char* value = tigetstr(name);
  return value == nullptr || value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

// A terminal whose cursor motion is a CSI sequence parses CSI sequences, and so ignores a
// private mode it does not know.
bool speaks_csi() {
  const char* motion = capability("cup");
  return motion != nullptr && std::strncmp(motion, "\033[", 2) == 0;
}

bool is_known_cursor_colour_terminal(const char* terminal_name) {
  if (terminal_name == nullptr) return false;
  for (const char* prefix : kKnownCursorColourTerminals) {
    if (std::strncmp(terminal_name, prefix, std::strlen(prefix)) == 0) return true;
  }
  return false;
}

void write_all(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t written = write(fd, bytes, length);
    if (written <= 0) return;
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
}

}  // namespace

void modes_prepare(const char* terminal_name) {
  modes = ModesState{};
  // The cursor shown in its normal form: ncurses sends nothing when it thinks it is so already.
  modes.give_back.append(capability("cnorm"));
  if (speaks_csi()) {
    modes.take.append(kSaveMetaSendsEscape);
    modes.take.append(kSetMetaSendsEscape);
    modes.give_back.append(kRestoreMetaSendsEscape);
  }
  const char* set_shape = capability("Ss");
  const char* reset_shape = capability("Se");
  if (set_shape != nullptr && reset_shape != nullptr) {
    modes.take.append(curses_tiparm_number(set_shape, kSteadyBlock));
    modes.give_back.append(reset_shape);
  }
  const char* set_colour = capability("Cs");
  const char* reset_colour = capability("Cr");
  if (set_colour != nullptr && reset_colour != nullptr) {
    modes.colour_cursor = true;
    modes.set_cursor_colour = set_colour;
    modes.give_back.append(reset_colour);
  } else if (is_known_cursor_colour_terminal(terminal_name)) {
    modes.colour_cursor = true;
    modes.give_back.append(kCursorColourReset);
  }
}

void modes_take(int output_fd) {
  modes.cursor_rgb = -1;
  write_all(output_fd, modes.take.bytes.data(), modes.take.length);
}

void modes_give_back(int output_fd) {
  write_all(output_fd, modes.give_back.bytes.data(), modes.give_back.length);
  modes.cursor_rgb = -1;
}

std::size_t modes_give_back_bytes(char* buffer, std::size_t room) {
  const std::size_t length = modes.give_back.length <= room ? modes.give_back.length : 0;
  std::memcpy(buffer, modes.give_back.bytes.data(), length);
  return length;
}

void modes_cursor_colour(int output_fd, int rgb) {
  if (!modes.colour_cursor || rgb < 0 || rgb == modes.cursor_rgb) return;
  std::array<char, 32> colour{};
  std::snprintf(colour.data(), colour.size(), "rgb:%02x/%02x/%02x", rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF);
  std::array<char, 64> own{};
  const char* bytes = modes.set_cursor_colour != nullptr ? curses_tiparm_text(modes.set_cursor_colour, colour.data()) : nullptr;
  if (bytes == nullptr) {
    std::snprintf(own.data(), own.size(), "\033]12;%s\007", colour.data());
    bytes = own.data();
  }
  write_all(output_fd, bytes, std::strlen(bytes));
  modes.cursor_rgb = rgb;
}

bool modes_colour_cursor() { return modes.colour_cursor; }

}  // namespace screen
