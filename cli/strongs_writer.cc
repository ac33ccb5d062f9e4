#include "cli/strongs_writer.h"

#include <array>

#include "cli/line.h"
#include "cli/speech_looks.h"
#include "cli/strongs_text.h"
#include "store/reference.h"

namespace cli {
namespace {

BatchLine line;
TaggedVerse tagged;
SpeechLooks looks;

// Bytes begin..end of the verse, in the red letters' looks with --red-letter and colour.
void add_text(int begin, int end, const VerseFormat& format) {
  if (format.jesus_start == nullptr) {
    line.add(tagged.text.data() + begin, static_cast<std::size_t>(end - begin));
  } else {
    add_with_speech_looks(line, tagged.text.data(), begin, end, looks, format, false);
  }
}

}  // namespace

void write_strongs_text_verse(int verse, const VerseFormat& format, bool) {
  find_tagged_ranges(verse, tagged);
  if (format.jesus_start != nullptr) find_speech_looks(verse, tagged.text.data(), tagged.length, looks);
  line.clear();
  std::array<char, store::kReferenceBuffer> reference{};
  store::format_reference(verse, reference.data());
  line.add_text(reference.data());
  line.add('\t');
  // Each run in brackets, its number right after them ("love [salutations]<G783>"), so
  // that an untagged word beside a run never reads as part of it. The brackets and the
  // numbers take no colour: only the verse's own words are red.
  int at = 0;
  for (int r = 0; r < tagged.count; ++r) {
    const store::TextRange& range = tagged.ranges[static_cast<std::size_t>(r)];
    add_text(at, range.start, format);
    line.add('[');
    add_text(range.start, range.end, format);
    line.add_text("]<G");
    line.add_number(range.number);
    line.add('>');
    at = range.end;
  }
  add_text(at, tagged.length, format);
  line.add('\n');
  emit_line(line);
}

}  // namespace cli
