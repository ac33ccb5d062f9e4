// TORVEL.CFG: loading, saving and the defaults of the Settings record (screen/settings_record.h),
// and the display method menu that shows which method the record holds.
#pragma once

#include <array>

#include "screen/settings_record.h"

namespace shell {

// The record lives below every layer that draws by it; the shell, which owns its file,
// names it as its own.
using screen::attribute_of;
using screen::kSettingsBytes;
using screen::Settings;
using screen::settings;
using screen::settings_from_bytes;
using screen::settings_to_bytes;
using screen::SettingsBytes;
using screen::text_attribute;

inline constexpr int kMethodItemLength = 20;
extern std::array<std::array<char, kMethodItemLength + 1>, screen::kDisplayMethods> display_method_items;
// A screen::DisplayMethod, or nothing for another number; moves the check mark too.
void select_display_method(int method);

void load_settings();
void default_settings();
int save_settings();   // 0 when TORVEL.CFG could not be written
// What Alt-S and the menu's Save Settings do: save_settings, and "File error" when the
// settings did not reach the file, so that the user never believes them kept.
void save_settings_reporting();

}  // namespace shell
