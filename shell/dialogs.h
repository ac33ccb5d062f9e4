// The settings menu, its dialogs and the help screens.
#pragma once

namespace shell {

void settings_menu();
void display_method_menu();
void colors_dialog();
void draw_color_preview();
void edit_colors();
void verse_range_dialog();
void text_filename_dialog();
void show_help();

}  // namespace shell
