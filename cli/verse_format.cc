// The part of a verse each method shows, decoded with its marks.
#include "cli/verse_format.h"

#include "display/views.h"
#include "store/decoder.h"

namespace cli {

int decode_for_method(int verse, Method method, int& begin, int& end) {
  begin = 0;
  end = 0;
  if (method == kRefs) return 0;
  const int length = store::decode_verse(verse);
  end = length;
  if (method == kBrief) display::brief_window(store::verse_text.data(), length, begin, end);
  return length;
}

}  // namespace cli
