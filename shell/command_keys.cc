// What each extended key of the query line does: views, paging, picking, dialogs, leaving.
#include "shell/command_keys.h"

#include <cstdio>

#include "display/picking.h"
#include "display/views.h"
#include "screen/keyboard.h"
#include "shell/dialogs.h"
#include "shell/session.h"
#include "shell/settings.h"

namespace shell {

namespace {

void choose_method_and_redraw(screen::DisplayMethod method) {
  select_display_method(method);
  display::redraw_screen();
}

void page_to_first_hit() {
  if (display::page_to_first_hit()) display::redraw_screen();
}

void page_down() {
  if (display::page_to_next()) display::redraw_screen();
}

// A number chosen in the box of a verse's Greek runs as if its query had been typed.
void start_picking() {
  if (display::row_map.count == 0) return;
  const int number = display::pick_verse();
  if (number <= 0) return;
  std::array<char, search::kQueryLineSize> line{};
  if (std::snprintf(line.data(), line.size(), "G%d", number) > 0) run_query_text(line.data());
}

void reload_settings() {
  load_settings();
  display::redraw_screen();
}

void change_verse_range() {
  verse_range_dialog();
  display::draw_status_line();
}

void toggle_red_letters() {
  if (display::toggle_red_letters()) display::redraw_screen();
}

void change_colors() {
  colors_dialog();
  display::redraw_screen();
}

}  // namespace

void run_command_key(int scan_code) {
  switch (scan_code) {
    case screen::kScanAltE: request_exit(); break;                                // Alt-E
    case screen::kScanAltR: choose_method_and_redraw(screen::kReferences); break;   // Alt-R
    case screen::kScanAltT: text_filename_dialog(); break;                        // Alt-T
    case screen::kScanAltS: save_settings_reporting(); break;                     // Alt-S
    case screen::kScanAltD: display_method_menu(); break;                         // Alt-D
    case screen::kScanAltF: choose_method_and_redraw(screen::kFullText); break;     // Alt-F
    case screen::kScanAltH: show_help(); break;                                   // Alt-H
    case screen::kScanAltL: reload_settings(); break;                             // Alt-L
    case screen::kScanAltC: change_colors(); break;                               // Alt-C
    case screen::kScanAltV: change_verse_range(); break;                          // Alt-V
    case screen::kScanAltB: choose_method_and_redraw(screen::kBriefText); break;    // Alt-B
    case screen::kScanAltM: settings_menu(); break;                               // Alt-M
    case screen::kScanAltJ: toggle_red_letters(); break;                          // Alt-J
    case screen::kScanAltW: switch_text(); break;                                 // Alt-W
    // Where the terminal or its window takes Alt for itself, the function keys that
    // terminal programs use for the same: F1 help, F2 the menu, F10 leave.
    case screen::kScanF1: show_help(); break;                                     // F1
    case screen::kScanF2: settings_menu(); break;                                 // F2
    case screen::kScanF10: request_exit(); break;                                 // F10
    case screen::kScanPageUp: page_to_first_hit(); break;
    case screen::kScanDown: start_picking(); break;
    case screen::kScanPageDown: page_down(); break;
    default: break;
  }
}

}  // namespace shell
