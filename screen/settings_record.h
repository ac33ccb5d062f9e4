// The Settings record, shared by every layer of the screen program, and its byte codec:
// TORVEL.CFG holds the record byte for byte (17 bytes, little-endian). Reading and writing
// the file is the shell's job; this layer only draws by it.
#pragma once

#include <array>
#include <cstdint>

#include "screen/text_service.h"

namespace screen {

// The display methods by the number the record keeps. A stored number outside them (a
// damaged TORVEL.CFG) is kept as it is; the views draw it as Brief text and the menu marks
// no item for it.
enum DisplayMethod : std::int8_t { kFullText = 0, kBriefText = 1, kReferences = 2 };
inline constexpr int kDisplayMethods = 3;

struct Settings {
  std::int16_t text_color;
  std::int32_t background_color;
  std::int16_t reference_color;
  std::int16_t word_color;
  std::int8_t display_method;   // a DisplayMethod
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

// The method the views draw for the stored number.
inline DisplayMethod drawn_display_method(int stored) {
  return stored == kFullText || stored == kReferences ? static_cast<DisplayMethod>(stored) : kBriefText;
}

// The attribute of a foreground on the Settings background.
inline std::uint8_t attribute_of(int foreground) {
  return make_attribute(foreground, settings.background_color);
}
// The attribute of verse text.
inline std::uint8_t text_attribute() { return attribute_of(settings.text_color); }

}  // namespace screen
