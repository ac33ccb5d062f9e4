// The Settings record, shared by every layer of the screen program, and its byte codec:
// TORVEL.CFG holds the record byte for byte (17 bytes, little-endian). Reading and writing
// the file is the shell's job; this layer only draws by it.
#pragma once

#include <array>
#include <cstdint>

#include "screen/text_service.h"

namespace screen {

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

SettingsBytes settings_to_bytes(const Settings& record);
Settings settings_from_bytes(const SettingsBytes& bytes);

// The attribute of a foreground on the Settings background.
inline std::uint8_t attribute_of(int foreground) {
  return make_attribute(foreground, settings.background_color);
}
// The attribute of verse text.
inline std::uint8_t text_attribute() { return attribute_of(settings.text_color); }

}  // namespace screen
