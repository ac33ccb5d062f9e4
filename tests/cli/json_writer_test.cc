// JSON lines built from marked verse texts that the shipped data never gives: bytes JSON
// must escape, and windows that begin or end inside a mark.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/json_writer.h"

namespace {

std::string json_line(const std::string& text, int begin, int end, cli::VerseFormat format,
                      bool is_hit = true) {
  std::vector<char> out(cli::kJsonLineCapacity);
  const std::size_t length = cli::write_json_line(out.data(), 1, text.c_str(), static_cast<int>(text.size()),
                                                    begin, end, format, is_hit);
  return std::string(out.data(), length);
}

const std::string kHead = R"({"reference":"MAT 1:1","book":"MAT","chapter":1,"verse":1,)";

// Marks count characters of the string JSON holds, so an escaped byte is one character.
TEST(BatchJson, EscapesWhatJsonCannotHoldAsItIs) {
  const std::string text = "a \"<b>\" c\\d \x01 \xe9 <e>";
  EXPECT_EQ(json_line(text, 0, static_cast<int>(text.size()), {}),
            kHead + R"("text":"a \"b\" c\\d \u0001 \u00e9 e","marks":[[3,4],[14,15]]})" "\n");
}

TEST(BatchJson, WindowsInsideMarksKeepTheirPart) {
  const std::string text = "<one two> three <four five>";
  struct Case {
    int begin;
    int end;
    const char* expected;
  };
  const Case cases[] = {
      {5, 27, R"("text":"two three four five","marks":[[0,3],[10,19]]})"},
      {0, 13, R"("text":"one two thr","marks":[[0,7]]})"},
      {17, 21, R"("text":"four","marks":[[0,4]]})"},
      {9, 16, R"("text":" three ","marks":[]})"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(json_line(text, c.begin, c.end, {}), kHead + c.expected + "\n") << c.begin << ".." << c.end;
  }
}

TEST(BatchJson, ContextLineAndReferencesOnly) {
  cli::VerseFormat format;
  format.input_line = 12;
  format.with_context = true;
  EXPECT_EQ(json_line("<a> b", 0, 5, format, false),
            R"({"line":12,)" + kHead.substr(1) + R"("text":"a b","marks":[],"context":true})" "\n");
  format.method = cli::kRefs;
  format.input_line = 0;
  EXPECT_EQ(json_line("<a> b", 0, 5, format, true),
            R"({"reference":"MAT 1:1","book":"MAT","chapter":1,"verse":1,"context":false})" "\n");
}

}  // namespace
