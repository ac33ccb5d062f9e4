/*
 * Switches the current text through one pointer, and gives file bytes to whichever text that
 * pointer names at the time.
 */
#include "store/text.h"

namespace store {

Text* current::text = &kjv_text;

void use_text(Text& text) { current::text = &text; }

namespace {

void hold(DataFile& file, const std::uint8_t* bytes, std::size_t size) {
  file.bytes = bytes;
  // Null bytes force the count to 0, whatever size says.
  file.held = bytes == nullptr ? 0 : size;
}

}  // namespace

void hold_text_bytes(const std::uint8_t* bytes, std::size_t size) { hold(current::text->text_file, bytes, size); }
void hold_index_bytes(const std::uint8_t* bytes, std::size_t size) { hold(current::text->index_file, bytes, size); }

}  // namespace store
