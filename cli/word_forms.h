// The distinct forms of the marked words that --stats=word counts: each occurrence's text
// in lower case (love, loved, "verily, verily"), with its verses and occurrences, in fixed
// room.
#pragma once

#include <cstdint>

namespace cli {

// More than any word query finds (at most one form per Dictionary word); only a phrase of
// prefixes such as "* *" can make more, and those past the room are counted together. The
// text room is more than the whole text, since the occurrences of a verse never overlap.
inline constexpr int kMostForms = 8192;
inline constexpr int kFormTextBytes = 1 << 19;

struct WordForm {
  std::uint32_t text;       // offset in the table's text
  std::uint16_t length;
  std::uint16_t last_verse; // the verse counted last, so each verse counts once
  int verses;
  int occurrences;
};

void clear_forms();
// Counts one occurrence of the form text[0, length) (any case) in verse. False when the
// form is new and the table has no room left for it.
bool count_form(const char* text, int length, int verse);
int form_count();
// The forms, most occurrences first, then by their text; valid until the next count.
const WordForm* const* forms_by_frequency();
const char* form_text(const WordForm& form);

}  // namespace cli
