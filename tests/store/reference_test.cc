// Verse numbers and reference texts.
#include "store/reference.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "tests/test_support.h"

namespace {

// parse_reference reads positions up to 12: the query line hands it a zero-filled buffer.
int parse(const std::string& text, int is_end) {
  std::array<char, 14> buffer{};
  std::memcpy(buffer.data(), text.data(), std::min(text.size(), buffer.size() - 1));
  return store::parse_reference(buffer.data(), is_end);
}

std::string formatted(int verse) {
  std::array<char, store::kReferenceBuffer + 6> buffer;
  buffer.fill('#');
  const int length = store::format_reference(verse, buffer.data());
  EXPECT_EQ(buffer[store::kReferenceBuffer], '#') << "written past the reference buffer";
  EXPECT_EQ(static_cast<std::size_t>(length), std::strlen(buffer.data())) << "the length returned";
  return buffer.data();
}

TEST(ReferenceTest, EveryVerseFormatsAsInTheTextAndParsesBack) {
  const auto& lines = test_support::verse_lines();
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(store::kVerseCount + 1));
  for (int v = 1; v <= store::kVerseCount; ++v) {
    const std::string text = formatted(v);
    EXPECT_EQ(text, lines[v].reference);
    EXPECT_EQ(parse(text, 0), v) << text;
    EXPECT_EQ(parse(text, 1), v) << text;
  }
}

TEST(ReferenceTest, FormatsTheEnds) {
  EXPECT_EQ(formatted(0), "    0:0");
  EXPECT_EQ(formatted(1), "MAT 1:1");
  EXPECT_EQ(formatted(1750), "LUK 1:1");
  EXPECT_EQ(formatted(2044), "LUK 6:42");
  EXPECT_EQ(formatted(3779), "JOH 21:25");
  EXPECT_EQ(std::string(store::book_abbreviations[0]), "   ");
  EXPECT_EQ(std::string(store::book_abbreviations[4]), "JOH");
}

struct ParseCase {
  std::string text;
  int start;  // is_end 0
  int end;    // is_end 1
};

TEST(ReferenceTest, ParsesTypedReferences) {
  const ParseCase cases[] = {
      {"MAT 5", 91, 138},
      {"MAR", 1072, 1749},
      {"mat", 1, 1071},
      {"LUK", 1750, 2900},
      {"JOH", 2901, 3779},
      {"joh 3:16", 2992, 2992},
      {"Matthew 5:3", 93, 93},
      {"LUKE 24:53", 2900, 2900},
      {"john", 2901, 3779},
      {"MAT 5 3", 93, 93},
      {"MAT 5.3", 93, 93},
      {"MAT 5:60", 138, 138},     // past the chapter's end: its last verse
      {"MAT 40", 1071, 1071},
      {"JOH 30", 3779, 3779},
      {"MAT 28:21", 1071, 1071},
      {"JOH 21:26", 3779, 3779},
      {"MAR 0", 1072, 1749},      // chapter 0 counts as missing
      {"MAT 5:0", 91, 138},
      {"JOH3:16", 3583, 3615},    // position 3 is skipped whatever it is
      {"MAT5:3", 49, 65},
      {"MAT 255:1", 1071, 1071},  // the largest number kept as typed
      {"MAT 256:1", 1071, 1071},  // past the book's end, however far: its last verse
      {"MAT 5:259", 138, 138},    // past the chapter's end: its last verse
      {"MAT 5:256", 138, 138},
      {"MAT" + std::string(9, ' ') + "5", 1, 1071},    // first digit at position 12: no chapter
      {"MAT" + std::string(8, ' ') + "5", 91, 138},    // at position 11
      {"MAT 1" + std::string(7, ' ') + "5", 1, 25},    // verse digit at position 12: no verse
      {"MAT 1" + std::string(6, ' ') + "5", 5, 5},
      {"MAT 1" + std::string(6, ' ') + "57", 25, 25},  // a number that starts before 12 is read whole
      {"MAT 12345", 1071, 1071},
      {"MAT 5:99999999", 138, 138},   // more digits than any register holds
      {"MAT 5:0000003", 93, 93},      // leading zeros change nothing
      {"MA 5", 0, 0},
      {"Mk 5", 0, 0},
      {"", 0, 0},
      {"M", 0, 0},
      {"5:3", 0, 0},
      {" MAT 5", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse(c.text, 0), c.start) << '"' << c.text << "\" as a start";
    EXPECT_EQ(parse(c.text, 1), c.end) << '"' << c.text << "\" as an end";
  }
}

TEST(ReferenceTest, ATerminatedTextIsNotReadPastItsEnd) {
  // Exactly sized texts: the sanitizer sees any read past the terminator.
  const char mat[] = "MAT";
  const char ma[] = "MA";
  const char joh[] = "JOH 3:16";
  EXPECT_EQ(store::parse_reference(mat, 1), 1071);
  EXPECT_EQ(store::parse_reference(ma, 0), 0);
  EXPECT_EQ(store::parse_reference(joh, 0), 2992);
}

TEST(ReferenceTest, MissingReferencesResolveToTheVerseBefore) {
  struct Case {
    store::VerseRef key;
    int verse;
  };
  const Case cases[] = {
      {{1, 1, 1}, 1},   {{4, 21, 25}, 3779}, {{5, 1, 1}, 3779},  {{2, 0, 0}, 1071}, {{2, 1, 0}, 1071},
      {{1, 5, 0}, 90},  {{1, 5, 49}, 138},   {{3, 1, 80}, 1829}, {{3, 1, 81}, 1829}, {{255, 255, 255}, 3779},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(store::find_reference(c.key), c.verse) << int(c.key.book) << ' ' << int(c.key.chapter) << ':'
                                                     << int(c.key.verse);
  }
}

}  // namespace
