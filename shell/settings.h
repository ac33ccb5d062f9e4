// The Settings record and TORVEL.CFG, which holds it byte for byte (17 bytes, little-endian).
#pragma once

#include <array>
#include <cstdint>

#include "screen/text_service.h"

namespace shell {

struct Settings {
  std::int16_t text_color;
  std::int32_t background_color;
  std::int16_t reference_color;
  std::int16_t word_color;
  std::int8_t display_method;   // 0 Full text, 1 Brief text, 2 References
  std::uint8_t reserved;
  std::int16_t first_verse;
  std::int16_t last_verse;
  std::uint8_t use_bios;        // 0 "ram", anything else "bios"
};

inline constexpr int kSettingsBytes = 17;
using SettingsBytes = std::array<std::uint8_t, kSettingsBytes>;

extern Settings settings;
inline constexpr int kMethodItemLength = 20;
extern std::array<std::array<char, kMethodItemLength + 1>, 3> display_method_items;

void load_settings();
void default_settings();
int save_settings();   // 0 when TORVEL.CFG could not be written

SettingsBytes settings_to_bytes(const Settings& record);
Settings settings_from_bytes(const SettingsBytes& bytes);

// The attribute of a foreground on the Settings background.
inline std::uint8_t attribute_of(int foreground) {
  return screen::make_attribute(foreground, settings.background_color);
}
// The attribute of verse text.
inline std::uint8_t text_attribute() { return attribute_of(settings.text_color); }

}  // namespace shell
