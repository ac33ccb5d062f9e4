// The user's text quoted back in a message: no character that acts on a terminal gets
// through, C0, DEL and C1 alike (C1 both as UTF-8 and as bare bytes, which terminals that
// do not read UTF-8 take as controls: 0x9B is CSI), while every other character, however
// many bytes it takes and whatever bytes those are, arrives whole.
#include "cli/quoted_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string quote_of(const std::string& text) { return cli::quoted(text.data(), text.size()).data(); }

std::string times(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

TEST(QuotedText, ControlCharactersBecomeQuestionMarks) {
  struct Case {
    const char* about;
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"ESC", "lo\x1b[2Jve", "lo?[2Jve"},
      {"NUL, BEL, DEL", std::string("a\0b\x07" "c\x7f" "d", 7), "a?b?c?d"},
      {"CSI as UTF-8 (U+009B)", "\xc2\x9b" "2J", "?2J"},
      {"CSI as a bare byte", "\x9b" "2J", "?2J"},
      {"the first and last C1 as UTF-8", "\xc2\x80-\xc2\x9f", "?-?"},
      {"the first and last C1 as bare bytes", "\x80-\x9f", "?-?"},
      {"NEL after a whole character", "\xc3\xa9\x85", "\xc3\xa9?"},
      {"a bare C1 byte after ASCII", "a\x90" "b", "a?b"},
      {"an overlong ESC", "\xc0\x9b", "\xc0?"},
      {"a three-byte character cut short before a C1 byte", "\xe2\x80", "\xe2?"},
      {"a surrogate", "\xed\xa0\x80", "\xed\xa0?"},
      // Characters whose bytes past the first lie in 0x80..0x9F are no controls.
      {"no-break space U+00A0", "a\xc2\xa0" "b", "a\xc2\xa0" "b"},
      {"e acute", "caf\xc3\xa9", "caf\xc3\xa9"},
      {"left double quote U+201C", "\xe2\x80\x9c" "x", "\xe2\x80\x9c" "x"},
      {"a four-byte character", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
      {"Greek", "\xe1\xbc\x80\xce\xb3\xce\xac\xcf\x80\xce\xb7", "\xe1\xbc\x80\xce\xb3\xce\xac\xcf\x80\xce\xb7"},
      {"bytes past 0x9F that begin no character", "\xa0\xff", "\xa0\xff"},
  };
  for (const Case& c : cases) EXPECT_EQ(quote_of(c.text), c.shown) << c.about;
}

TEST(QuotedText, LongTextIsCutAfterSixtyCharactersBetweenCharacters) {
  struct Case {
    const char* about;
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"ASCII", times("a", 100), times("a", 60) + "..."},
      {"exactly sixty", times("a", 60), times("a", 60)},
      {"two-byte characters", times("\xc3\xa9", 70), times("\xc3\xa9", 60) + "..."},
      {"C1 as UTF-8, one mark a character", times("\xc2\x9b", 61), times("?", 60) + "..."},
      {"bare C1 bytes", times("\x80", 100000), times("?", 60) + "..."},
      {"four-byte characters", times("\xf0\x9f\x98\x80", 61), times("\xf0\x9f\x98\x80", 60) + "..."},
  };
  for (const Case& c : cases) EXPECT_EQ(quote_of(c.text), c.shown) << c.about;
}

}  // namespace
