/*
 * Converts the settings record to and from a fixed array of 17 bytes, one field at a time. Both
 * directions spell out the same offsets, so a layout change must be made in both. Field values are
 * not checked on the way in.
 */
#include "screen/settings_record.h"

namespace screen {

// Starts all zero, so drawing goes straight to video_buffer until use_bios is set.
Settings settings{};

namespace {

// Little-endian field access; the file layout never depends on how the compiler lays
// out the struct.
std::uint32_t read_le(const SettingsBytes& bytes, int offset, int width) {
  std::uint32_t value = 0;
  // Starts from the highest byte: 34 12 (hex) gives 0x12, then 0x1234. The caller must keep offset
  // + width within the array.
  for (int i = width - 1; i >= 0; --i) value = (value << 8) | bytes[offset + i];
  return value;
}

void write_le(SettingsBytes& bytes, int offset, int width, std::uint32_t value) {
  for (int i = 0; i < width; ++i) {
    bytes[offset + i] = static_cast<std::uint8_t>(value & 0xFF);
    value >>= 8;
  }
}

}  // namespace

SettingsBytes settings_to_bytes(const Settings& record) {
  SettingsBytes bytes{};
  // A negative value keeps its bit pattern: -1 is stored as FF FF.
  write_le(bytes, 0, 2, static_cast<std::uint16_t>(record.text_color));
  write_le(bytes, 2, 4, static_cast<std::uint32_t>(record.background_color));
  write_le(bytes, 6, 2, static_cast<std::uint16_t>(record.reference_color));
  write_le(bytes, 8, 2, static_cast<std::uint16_t>(record.word_color));
  bytes[10] = static_cast<std::uint8_t>(record.display_method);
  bytes[11] = record.reserved;
  write_le(bytes, 12, 2, static_cast<std::uint16_t>(record.first_verse));
  write_le(bytes, 14, 2, static_cast<std::uint16_t>(record.last_verse));
  bytes[16] = record.use_bios;
  return bytes;
}

Settings settings_from_bytes(const SettingsBytes& bytes) {
  Settings record{};
  // Narrowing to the signed type brings the sign back: FF FF reads as 65535 and becomes -1.
  record.text_color = static_cast<std::int16_t>(read_le(bytes, 0, 2));
  record.background_color = static_cast<std::int32_t>(read_le(bytes, 2, 4));
  record.reference_color = static_cast<std::int16_t>(read_le(bytes, 6, 2));
  record.word_color = static_cast<std::int16_t>(read_le(bytes, 8, 2));
  record.display_method = static_cast<std::int8_t>(bytes[10]);
  // Carried through unchanged, so a record read and written again keeps this byte.
  record.reserved = bytes[11];
  record.first_verse = static_cast<std::int16_t>(read_le(bytes, 12, 2));
  record.last_verse = static_cast<std::int16_t>(read_le(bytes, 14, 2));
  record.use_bios = bytes[16];
  return record;
}

}  // namespace screen
