#include "cli/strongs_writer.h"

#include <array>

#include "cli/line.h"
#include "cli/strongs_text.h"
#include "store/reference.h"

namespace cli {
namespace {

BatchLine line;
TaggedVerse tagged;

}  // namespace

void write_strongs_text_verse(int verse, const VerseFormat&, bool) {
  find_tagged_ranges(verse, tagged);
  line.clear();
  std::array<char, store::kReferenceBuffer> reference{};
  store::format_reference(verse, reference.data());
  line.add_text(reference.data());
  line.add('\t');
  // Each run in brackets, its number right after them ("love [salutations]<G783>"), so
  // that an untagged word beside a run never reads as part of it.
  int at = 0;
  for (int r = 0; r < tagged.count; ++r) {
    const store::TextRange& range = tagged.ranges[static_cast<std::size_t>(r)];
    line.add(tagged.text.data() + at, static_cast<std::size_t>(range.start - at));
    line.add('[');
    line.add(tagged.text.data() + range.start, static_cast<std::size_t>(range.end - range.start));
    line.add_text("]<G");
    line.add_number(range.number);
    line.add('>');
    at = range.end;
  }
  line.add(tagged.text.data() + at, static_cast<std::size_t>(tagged.length - at));
  line.add('\n');
  emit_line(line);
}

}  // namespace cli
