#include "screen/terminal_modes.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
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

// The cursor colour and the cursor's shape and blinking are asked for, then the primary
// device attributes: terminals answer in the order asked and nearly all answer the last, so
// its answer says that the others have come or will not.
constexpr const char* kCursorColourQuery = "\033]12;?\007";
constexpr const char* kCursorColourAnswer = "\033]12;";
constexpr std::size_t kLongestColourName = 48;
// DECRQSS for DECSCUSR: the answer DCS 1 $ r Ps SP q ST gives the shape as DECSCUSR sets it
// (its blinking included); DCS 0 $ r means the terminal does not know the question.
constexpr const char* kCursorShapeQuery = "\033P$q q\033\\";
constexpr const char* kCursorShapeAnswer = "\033P1$r";
// DECRQM for xterm's blinking cursor mode (12): CSI ? 12 ; Ps $ y, Ps 1 set and 2 reset.
constexpr const char* kCursorBlinkQuery = "\033[?12$p";
constexpr const char* kCursorBlinkAnswer = "\033[?12;";
constexpr const char* kDeviceAttributesQuery = "\033[c";
constexpr int kLargestShape = 6;   // DECSCUSR 0..6; a larger answer is no shape we know

struct ModesState {
  ModeBytes take;
  ModeBytes cursor_back;   // the cursor colour found at start, set again before the reset
  bool colour_answered = false;
  ModeBytes give_back;
  ModeBytes query;         // what is asked at start, the device attributes last
  bool colour_cursor = false;
  // The cursor's shape is set only where the terminal said what it was, and exactly that is
  // set back; elsewhere it is left alone.
  const char* set_shape = nullptr;   // terminfo's Ss
  int found_shape = -1;              // DECSCUSR number the terminal reported; -1: not known
  int found_blink = 0;               // mode 12 as reported: 1 set, 2 reset, 0 not known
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

// The characters of a colour as terminals write it (rgb:aaaa/bbbb/cccc, #abc, a name):
// nothing that could end the sequence or start another.
bool is_colour_name_character(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ':' ||
         c == '/' || c == '#' || c == '.' || c == ',' || c == ' ';
}

// Where the text occurs in bytes[0..count), or -1.
int find(const unsigned char* bytes, int count, const char* text) {
  const int length = static_cast<int>(std::strlen(text));
  for (int at = 0; at + length <= count; ++at) {
    if (std::memcmp(bytes + at, text, static_cast<std::size_t>(length)) == 0) return at;
  }
  return -1;
}

// ESC [ ? digits and semicolons c: the answer to the device attributes query.
bool holds_device_attributes(const unsigned char* bytes, int count) {
  for (int at = 0; at + 3 < count; ++at) {
    if (bytes[at] != 0x1B || bytes[at + 1] != '[' || bytes[at + 2] != '?') continue;
    int end = at + 3;
    while (end < count && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';')) ++end;
    if (end < count && bytes[end] == 'c') return true;
  }
  return false;
}

// The colour of an answer ESC ] 12 ; colour BEL (or ST), kept as the bytes that set it again.
void keep_cursor_colour(const unsigned char* bytes, int count) {
  const int start = find(bytes, count, kCursorColourAnswer);
  if (start < 0 || modes.colour_answered) return;
  const int name = start + static_cast<int>(std::strlen(kCursorColourAnswer));
  int end = name;
  while (end < count && is_colour_name_character(bytes[end])) ++end;
  const bool ended = end < count && (bytes[end] == 0x07 || (bytes[end] == 0x1B && end + 1 < count && bytes[end + 1] == '\\'));
  const std::size_t length = static_cast<std::size_t>(end - name);
  if (!ended || length == 0 || length > kLongestColourName || bytes[name] == '?') return;
  std::array<char, kLongestColourName + 1> colour{};
  std::memcpy(colour.data(), bytes + name, length);
  modes.colour_answered = true;
  modes.cursor_back = ModeBytes{};
  modes.cursor_back.append(kCursorColourAnswer);
  modes.cursor_back.append(colour.data());
  modes.cursor_back.append("\007");
}

// rxvt-unicode answers no colour query and ignores the reset, and draws the cursor in the
// foreground colour unless its cursorColor is set; it tells the foreground's palette number
// in COLORFGBG ("0;default;15"), and takes that number as a colour. That is what is set
// again where no answer says otherwise.
void keep_foreground_as_cursor_colour() {
  const char* colours = std::getenv("COLORFGBG");
  if (colours == nullptr) return;
  int number = 0;
  int digits = 0;
  for (const char* at = colours; *at >= '0' && *at <= '9' && digits < 3; ++at, ++digits) number = number * 10 + (*at - '0');
  const char after = colours[digits];
  if (digits == 0 || number > 15 || (after != ';' && after != '\0')) return;
  std::array<char, 16> colour{};
  std::snprintf(colour.data(), colour.size(), "%d", number);
  modes.cursor_back.append(kCursorColourAnswer);
  modes.cursor_back.append(colour.data());
  modes.cursor_back.append("\007");
}

// The number after the text and before the end bytes, as in ESC P 1 $ r 2 SP q; -1 when the
// answer is not there whole or holds no number of at most two digits.
int answered_number(const unsigned char* bytes, int count, const char* text, const char* end) {
  const int start = find(bytes, count, text);
  if (start < 0) return -1;
  int at = start + static_cast<int>(std::strlen(text));
  int number = 0;
  int digits = 0;
  while (at < count && bytes[at] >= '0' && bytes[at] <= '9' && digits < 3) {
    number = number * 10 + (bytes[at] - '0');
    ++at;
    ++digits;
  }
  const int end_length = static_cast<int>(std::strlen(end));
  if (digits == 0 || digits > 2 || at + end_length > count) return -1;
  return std::memcmp(bytes + at, end, static_cast<std::size_t>(end_length)) == 0 ? number : -1;
}

void keep_cursor_shape(const unsigned char* bytes, int count) {
  if (modes.set_shape == nullptr) return;
  if (modes.found_shape < 0) {
    const int shape = answered_number(bytes, count, kCursorShapeAnswer, " q");
    if (shape >= 0 && shape <= kLargestShape) modes.found_shape = shape;
  }
  if (modes.found_blink == 0) {
    const int blink = answered_number(bytes, count, kCursorBlinkAnswer, "$y");
    if (blink == 1 || blink == 2) modes.found_blink = blink;
  }
}

// The shape found at start, then its blinking mode: after everything else given back, since
// the normal-cursor string (cnorm) of many entries turns mode 12 off.
std::size_t shape_back_bytes(char* buffer, std::size_t room) {
  if (modes.found_shape < 0) return 0;
  std::array<char, 24> bytes{};
  const int length = std::snprintf(bytes.data(), bytes.size(), "\033[%d q%s", modes.found_shape,
                                   modes.found_blink == 1 ? "\033[?12h" : (modes.found_blink == 2 ? "\033[?12l" : ""));
  if (length <= 0 || static_cast<std::size_t>(length) > room) return 0;
  std::memcpy(buffer, bytes.data(), static_cast<std::size_t>(length));
  return static_cast<std::size_t>(length);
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
  // Se is no way back: it sets the entry's idea of a normal cursor (xterm's a steady block),
  // not the one the user had.
  modes.set_shape = capability("Ss");
  const char* set_colour = capability("Cs");
  const char* reset_colour = capability("Cr");
  if (set_colour != nullptr && reset_colour != nullptr) {
    modes.colour_cursor = true;
    modes.set_cursor_colour = set_colour;
    modes.give_back.append(reset_colour);
  } else if (is_known_cursor_colour_terminal(terminal_name)) {
    modes.colour_cursor = true;
    modes.give_back.append(kCursorColourReset);
    keep_foreground_as_cursor_colour();
  }
  if (modes.colour_cursor) modes.query.append(kCursorColourQuery);
  if (modes.set_shape != nullptr) {
    modes.query.append(kCursorShapeQuery);
    modes.query.append(kCursorBlinkQuery);
  }
  if (modes.query.length > 0) modes.query.append(kDeviceAttributesQuery);
}

void modes_take(int output_fd) {
  modes.cursor_rgb = -1;
  write_all(output_fd, modes.take.bytes.data(), modes.take.length);
  modes_take_shape(output_fd);
}

void modes_take_shape(int output_fd) {
  if (modes.found_shape < 0) return;
  const char* block = curses_tiparm_number(modes.set_shape, kSteadyBlock);
  if (block != nullptr) write_all(output_fd, block, std::strlen(block));
}

void modes_give_back(int output_fd) {
  std::array<char, 2 * sizeof(ModeBytes::bytes)> bytes{};
  write_all(output_fd, bytes.data(), modes_give_back_bytes(bytes.data(), bytes.size()));
  modes.cursor_rgb = -1;
}

std::size_t modes_give_back_bytes(char* buffer, std::size_t room) {
  const std::size_t length = modes.cursor_back.length + modes.give_back.length;
  if (length > room) return 0;
  std::memcpy(buffer, modes.cursor_back.bytes.data(), modes.cursor_back.length);
  std::memcpy(buffer + modes.cursor_back.length, modes.give_back.bytes.data(), modes.give_back.length);
  return length + shape_back_bytes(buffer + length, room - length);
}

const char* modes_start_query() { return modes.query.length > 0 ? modes.query.bytes.data() : nullptr; }

bool modes_take_answers(const unsigned char* bytes, int count) {
  keep_cursor_colour(bytes, count);
  keep_cursor_shape(bytes, count);
  return holds_device_attributes(bytes, count);
}

std::size_t modes_cursor_colour_bytes(int rgb, char* out, std::size_t room) {
  if (!modes.colour_cursor || rgb < 0 || rgb == modes.cursor_rgb) return 0;
  std::array<char, 32> colour{};
  std::snprintf(colour.data(), colour.size(), "rgb:%02x/%02x/%02x", rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF);
  std::array<char, 64> own{};
  const char* bytes = modes.set_cursor_colour != nullptr ? curses_tiparm_text(modes.set_cursor_colour, colour.data()) : nullptr;
  if (bytes == nullptr) {
    std::snprintf(own.data(), own.size(), "\033]12;%s\007", colour.data());
    bytes = own.data();
  }
  const std::size_t length = std::strlen(bytes);
  if (length > room) return 0;
  std::memcpy(out, bytes, length);
  modes.cursor_rgb = rgb;
  return length;
}

void modes_cursor_colour(int output_fd, int rgb) {
  std::array<char, 128> bytes{};
  write_all(output_fd, bytes.data(), modes_cursor_colour_bytes(rgb, bytes.data(), bytes.size()));
}

void modes_cursor_colour_lost() { modes.cursor_rgb = -1; }

bool modes_colour_cursor() { return modes.colour_cursor; }

int modes_found_cursor_shape() { return modes.found_shape; }

}  // namespace screen
