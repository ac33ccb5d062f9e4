/*
 * Decodes the verse first because the ranges are found in that text, and replaces all that tagged
 * held for the previous verse.
 */
#include "cli/strongs_text.h"

namespace cli {

void find_tagged_ranges(int verse, TaggedVerse& tagged) {
  tagged.length = store::decode_verse_into(verse, store::kNoMarks, tagged.text.data(), static_cast<int>(tagged.text.size()));
  tagged.count = store::tagged_text_ranges(verse, tagged.text.data(), tagged.length, tagged.ranges.data(),
                                           static_cast<int>(tagged.ranges.size()));
}

}  // namespace cli
