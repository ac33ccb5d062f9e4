// The settings menu, the display method menu, the colours, verse range and text filename
// dialogs, and the two help screens read from TORVEL.HLP.
#include "shell/dialogs.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "display/output_file.h"
#include "display/views.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/menu.h"
#include "screen/screen.h"
#include "screen/text_service.h"
#include "search/query.h"
#include "shell/session.h"
#include "shell/settings.h"
#include "store/data_files.h"
#include "store/reference.h"

namespace shell {
namespace {

// Frames, titles and labels are always light grey on black, whatever the Settings say.
constexpr int kLabelForeground = 7;
constexpr int kLabelBackground = 0;


constexpr std::array<const char*, 8> kMainMenuItems = {
    " Display Method      Alt-D ", " Colors              Alt-C ",
    " Verse Range         Alt-V ", " Save Settings       Alt-S ",
    " Last Saved Settings Alt-L ", " Text Filename       Alt-T ",
    " Help                Alt-H ", " Exit                Alt-E ",
};
constexpr const char* kMainMenuKeys = "dcvslthe";
constexpr int kMainMenuTop = 3, kMainMenuLeft = 10;

constexpr const char* kMethodMenuKeys = "fbr";
constexpr int kMethodMenuTop = 3, kMethodMenuLeft = 30;

enum MainMenuChoice {
  kChoiceDisplayMethod = 0,
  kChoiceColors = 1,
  kChoiceVerseRange = 2,
  kChoiceSaveSettings = 3,
  kChoiceLastSaved = 4,
  kChoiceTextFilename = 5,
  kChoiceHelp = 6,
  kChoiceExit = 7,
};

// Each dialog's frame as draw_box takes it; save_area covers the same cells half-open. The
// columns of its field, which a window too narrow for the frame keeps in view.
struct Frame {
  int top, left, bottom, right;
  int field_left, field_right;
};
constexpr Frame kColorsFrame{3, 3, 8, 16, 5, 14};
constexpr Frame kRangeFrame{3, 3, 7, 39, 22, 33};
constexpr Frame kFilenameFrame{3, 3, 5, 47, 15, 44};

// The shift in force before the open dialog was placed.
screen::PictureShift shift_before_frame{};

void open_frame(const Frame& frame, const char* title) {
  shift_before_frame = screen::place_picture(frame.top, frame.left, frame.bottom, frame.right, frame.field_left,
                                             frame.field_right);
  screen::save_area(frame.top, frame.bottom + 1, frame.left, frame.right + 1,
                    screen::dialog_save_buffer);
  screen::draw_box(frame.top, frame.left, frame.bottom, frame.right);
  if (title != nullptr) {
    screen::write_text(title, frame.top, frame.left + 3, kLabelForeground, kLabelBackground);
  }
}

void close_frame(const Frame& frame) {
  screen::restore_area(frame.top, frame.bottom + 1, frame.left, frame.right + 1,
                       screen::dialog_save_buffer);
  screen::end_picture(shift_before_frame);
}

void write_label(const char* text, int row, int column) {
  screen::write_text(text, row, column, kLabelForeground, kLabelBackground);
}

// --- colours -------------------------------------------------------------------------

constexpr int kColorFirstRow = 4, kColorLastRow = 7, kColorColumn = 5;
constexpr int kForegroundColors = 16, kBackgroundColors = 8;

// Steps one colour field by delta: up past the last colour gives 0, down below 0 gives the
// last colour. A value that a damaged TORVEL.CFG put outside the range just steps, and the
// sum is formed wide enough that the ends of the field's type cannot overflow.
template <typename Field>
void step_color(Field& field, int delta, int colors) {
  long long value = static_cast<long long>(field) + delta;
  if (delta > 0 && value >= colors) value = 0;
  if (delta < 0 && value < 0) value = colors - 1;
  field = static_cast<Field>(value);
}

void step_color_of_row(int row, int delta) {
  switch (row) {
    case 4: step_color(settings.text_color, delta, kForegroundColors); break;
    case 5: step_color(settings.background_color, delta, kBackgroundColors); break;
    case 6: step_color(settings.reference_color, delta, kForegroundColors); break;
    default: step_color(settings.word_color, delta, kForegroundColors); break;
  }
}

int wrap_color_row(int row) {
  if (row > kColorLastRow) return kColorFirstRow;
  if (row < kColorFirstRow) return kColorLastRow;
  return row;
}

// A dialog's field takes the letters typed as they are, though those with the eighth bit
// are refused like every byte above 'z'; only the query line takes them for Alt keys.
screen::EditResult edit_text_field(int row, int column, char* buffer, int maximum_length) {
  screen::set_text_entry(true);
  const screen::EditResult result = screen::edit_line(row, column, buffer, maximum_length);
  screen::set_text_entry(false);
  return result;
}

// --- verse range ---------------------------------------------------------------------

constexpr int kRangeFieldColumn = 22, kRangeFieldLength = 11;
// parse_reference reads positions 0..12 whatever the text's length, so the text it gets
// is copied into a buffer that is zero up to there.
constexpr int kReferenceTextBytes = 14;

// The verse typed into a range field, or 0 when the field was left without one.
int edited_verse(int row, int is_end) {
  std::array<char, kReferenceTextBytes> field{};
  const screen::EditResult result = edit_text_field(row, kRangeFieldColumn, field.data(), kRangeFieldLength);
  if (result.end != screen::EditEnd::kLine) return 0;
  // edit_line leaves erased characters behind the terminator; parse only what was typed.
  std::array<char, kReferenceTextBytes> text{};
  for (int i = 0; i < kRangeFieldLength && field[i] != 0; ++i) text[i] = field[i];
  return store::parse_reference(text.data(), is_end);
}

void show_range_verse(int verse, int row) {
  std::array<char, store::kReferenceBuffer> reference{};
  store::format_reference(verse >= 0 && verse <= store::kVerseCount ? verse : 0,
                          reference.data());
  write_label("            ", row, kRangeFieldColumn);
  write_label(reference.data(), row, kRangeFieldColumn);
}

// Waits for Enter, Y or N typed at the console; true for Enter or Y.
bool range_confirmed() {
  for (;;) {
    const int c = screen::read_console_char();
    if (c < 0) return true;   // the key source has ended: keep what was entered
    if (c == screen::kCharEnter || c == 'Y' || c == 'y') return true;
    if (c == 'N' || c == 'n') return false;
  }
}

// --- text filename -------------------------------------------------------------------

constexpr int kNameFieldRow = 4, kNameFieldColumn = 15;
constexpr int kNameLength = display::kOutputNameSize - 1;

// --- help ----------------------------------------------------------------------------

constexpr int kHelpRows = 24;
constexpr int kHelpLineBytes = 82;   // 80 characters, carriage return, line feed
constexpr int kHelpColumns = 80;

// Reads the next help line; what the file no longer holds shows as blanks.
void read_help_line(std::FILE* file, std::array<char, kHelpLineBytes>& line) {
  const std::size_t got = std::fread(line.data(), 1, line.size(), file);
  for (std::size_t i = got; i < kHelpColumns; ++i) line[i] = ' ';
}

void show_help_line(const std::array<char, kHelpLineBytes>& line, int row,
                    std::uint8_t attribute) {
  if (settings.use_bios != 0) {
    std::array<char, kHelpColumns + 1> text{};
    std::memcpy(text.data(), line.data(), kHelpColumns);
    screen::set_text_position(row, 1);
    screen::output_text(text.data());
    return;
  }
  for (int column = 0; column < kHelpColumns; ++column) {
    const auto character = static_cast<std::uint8_t>(line[column]);
    const int index = screen::cell_index(row, column + 1);
    if (index >= 0) screen::video_buffer[index] = static_cast<screen::Cell>(attribute << 8 | character);
  }
}

// One help screen's lines, read whole so that a window smaller than 80 x 24 can scroll them.
std::array<std::array<char, kHelpLineBytes>, kHelpRows> help_lines{};

// Rows the window lacks are not drawn, not even into the grid's row past it.
void draw_help_lines(std::uint8_t attribute) {
  const int last_row = screen::grid_size().rows - 1;
  for (int row = 1; row <= kHelpRows; ++row) {
    if (row + screen::picture_shift.rows > last_row) break;
    show_help_line(help_lines[static_cast<std::size_t>(row - 1)], row, attribute);
  }
}

// The first row and column of the help that a window smaller than 80 x 24 shows at its top
// left; the keys that move them, a step of a row or a page, and 10 columns across.
struct HelpView {
  int top = 0;
  int left = 0;
};

bool scroll_help(HelpView& view, int scan_code) {
  const screen::GridSize size = screen::grid_size();
  const int rows = size.rows - 1;   // the grid's last row is never shown
  const int last_top = std::max(kHelpRows - rows, 0);
  const int last_left = std::max(kHelpColumns - size.columns, 0);
  HelpView moved = view;
  switch (scan_code) {
    case screen::kScanUp: --moved.top; break;
    case screen::kScanDown: ++moved.top; break;
    case screen::kScanPageUp: moved.top -= rows; break;
    case screen::kScanPageDown: moved.top += rows; break;
    case screen::kScanHome: moved.top = 0; break;
    case screen::kScanEnd: moved.top = last_top; break;
    case screen::kScanLeft: moved.left -= 10; break;
    case screen::kScanRight: moved.left += 10; break;
    default: break;
  }
  moved.top = std::clamp(moved.top, 0, last_top);
  moved.left = std::clamp(moved.left, 0, last_left);
  if (moved.top == view.top && moved.left == view.left) return false;
  view = moved;
  return true;
}

// Shows one help screen from the file and waits for Esc or Enter, which it tells. In a
// window smaller than 80 x 24 the arrows and PgUp, PgDn scroll it; at 80 x 24 and larger
// they do nothing, as every key but those two.
int show_help_screen(std::FILE* file, std::uint8_t attribute) {
  for (auto& line : help_lines) read_help_line(file, line);
  draw_help_lines(attribute);
  HelpView view;
  for (;;) {
    const screen::KeyCode key = screen::read_key();
    const int character = screen::key_character(key);
    if (character == screen::kCharEscape || character == screen::kCharEnter) {
      screen::end_picture(screen::PictureShift{});
      return character;
    }
    if (character != 0 || !scroll_help(view, screen::key_scan_code(key))) continue;
    screen::end_picture(screen::PictureShift{-view.top, -view.left});
    draw_help_lines(attribute);
  }
}

// In a window larger than the layout the page would show around the help's 80 x 24; it is
// blanked in the help's colours. The 80 x 25 screen keeps its row 25 as the page left it.
void blank_around_help(std::uint8_t attribute) {
  const screen::GridSize size = screen::grid_size();
  if (size == screen::GridSize{}) return;
  std::array<char, screen::kMaxColumns + 1> spaces{};
  for (int row = 1; row <= size.rows; ++row) {
    const int first = row <= kHelpRows ? kHelpColumns + 1 : 1;
    if (first > size.columns) continue;
    std::memset(spaces.data(), ' ', static_cast<std::size_t>(size.columns - first + 1));
    spaces[static_cast<std::size_t>(size.columns - first + 1)] = '\0';
    screen::write_attr_text(row, first, spaces.data(), attribute);
  }
}


}  // namespace

void settings_menu() {
  for (;;) {
    const int choice = screen::popup_menu(kMainMenuItems.data(), kMainMenuKeys,
                                          static_cast<int>(kMainMenuItems.size()),
                                          kMainMenuTop, kMainMenuLeft, true,
                                          "Main Settings Menu");
    switch (choice) {
      case kChoiceDisplayMethod: display_method_menu(); break;
      case kChoiceColors:
        colors_dialog();
        display::redraw_screen();
        break;
      case kChoiceVerseRange:
        verse_range_dialog();
        display::draw_status_line();
        break;
      case kChoiceSaveSettings: save_settings_reporting(); break;
      case kChoiceLastSaved:
        load_settings();
        display::redraw_screen();
        break;
      case kChoiceTextFilename: text_filename_dialog(); break;
      case kChoiceHelp: show_help(); break;
      case kChoiceExit: request_exit(); return;
      default: return;   // Esc
    }
  }
}

void display_method_menu() {
  std::array<const char*, screen::kDisplayMethods> items{};
  for (std::size_t i = 0; i < items.size(); ++i) items[i] = display_method_items[i].data();
  const int choice = screen::popup_menu(items.data(), kMethodMenuKeys,
                                        static_cast<int>(items.size()), kMethodMenuTop,
                                        kMethodMenuLeft, true, "Display Method");
  if (choice < 0) return;
  select_display_method(choice);
  display::redraw_screen();
}

void colors_dialog() {
  open_frame(kColorsFrame, "Colors");
  draw_color_preview();
  edit_colors();
  close_frame(kColorsFrame);
}

void draw_color_preview() {
  screen::set_text_color(settings.text_color);
  screen::set_background_color(settings.background_color);
  screen::set_text_position(4, kColorColumn);
  screen::output_text("Bible text");
  screen::set_text_position(5, kColorColumn);
  screen::output_text("Background");
  screen::set_text_color(settings.reference_color);
  screen::set_text_position(6, kColorColumn);
  screen::output_text("References");
  screen::set_text_color(settings.word_color);
  screen::set_text_position(7, kColorColumn);
  screen::output_text("Word      ");
  screen::set_text_color(settings.text_color);
}

void edit_colors() {
  int row = kColorFirstRow;
  for (;;) {
    screen::set_text_position(row, kColorColumn);
    const screen::KeyCode key = screen::read_key();
    const int character = screen::key_character(key);
    const int scan = screen::key_scan_code(key);
    if (character == screen::kCharEnter || character == screen::kCharEscape) return;
    if (character == screen::kCharTab || (character == 0 && scan == screen::kScanDown)) {
      ++row;
    } else if (character == 0 && scan == screen::kScanUp) {
      --row;
    } else if (character == screen::kCharSpace || (character == 0 && scan == screen::kScanRight)) {
      step_color_of_row(row, +1);
      draw_color_preview();
    } else if (character == 0 && scan == screen::kScanLeft) {
      step_color_of_row(row, -1);
      draw_color_preview();
    }
    row = wrap_color_row(row);
  }
}

void verse_range_dialog() {
  open_frame(kRangeFrame, nullptr);
  do {
    write_label("Beginning Verse:", 4, 5);
    write_label("Ending Verse:", 5, 8);
    if (const int first = edited_verse(4, 0); first != 0) {
      settings.first_verse = static_cast<std::int16_t>(first);
      search::set_current_range(first, search::current_range.last);
    }
    show_range_verse(settings.first_verse, 4);
    if (const int last = edited_verse(5, 1); last != 0) {
      settings.last_verse = static_cast<std::int16_t>(last);
      search::set_current_range(search::current_range.first, last);
    }
    show_range_verse(settings.last_verse, 5);
    write_label("Range OK?", 6, 15);
  } while (!range_confirmed());
  close_frame(kRangeFrame);
}

void text_filename_dialog() {
  open_frame(kFilenameFrame, "Text Output Filename");
  write_label("filename:", kNameFieldRow, 5);
  for (;;) {
    std::array<char, display::kOutputNameSize> name{};
    const screen::EditResult result = edit_text_field(kNameFieldRow, kNameFieldColumn, name.data(), kNameLength);
    if (result.end == screen::EditEnd::kEscape) break;
    if (result.end == screen::EditEnd::kCommandKey) break;   // as Esc
    if (result.end == screen::EditEnd::kEmptyLine) {           // no output file
      display::drop_output_file();
      break;
    }
    const int lookup = display::look_up_new_name(name.data());
    if (lookup == display::kNameFree) {
      display::take_output_name(name.data());
      break;
    }
    // A refused name leaves the output file as it was: a dialog that ends without a new
    // name must not leave the name of one file and the open stream of another.
    screen::show_message(lookup == display::kNameExists ? "File already exists" : "File error");
  }
  close_frame(kFilenameFrame);
}

void show_help() {
  std::FILE* file = store::open_data_file("TORVEL.HLP");
  if (file == nullptr) return;
  const std::uint8_t attribute = text_attribute();
  if (settings.use_bios != 0) {
    screen::set_text_color(settings.text_color);
    screen::set_background_color(settings.background_color);
  }
  blank_around_help(attribute);
  if (show_help_screen(file, attribute) == screen::kCharEnter) show_help_screen(file, attribute);
  std::fclose(file);
  display::redraw_screen();
}

}  // namespace shell
