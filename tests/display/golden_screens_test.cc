// Every golden screen leaves the grid's last row blank: a terminal of 80 x 24 shows all that
// any screen writes, and a taller window keeps its last row free as row 25 is at 80 x 25.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace {

// The rows of a golden file's text block, each without its two framing bars.
std::vector<std::string> text_rows(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> rows;
  std::string line;
  bool in_text = false;
  while (std::getline(in, line)) {
    if (line.rfind("==", 0) == 0) {
      if (in_text) break;
      in_text = line == "== text";
      continue;
    }
    if (in_text && line.size() >= 2 && line.front() == '|' && line.back() == '|') {
      rows.push_back(line.substr(1, line.size() - 2));
    }
  }
  return rows;
}

TEST(GoldenScreensTest, NoScreenWritesTheLastRow) {
  const std::filesystem::path folder = test_support::source_file("tests/golden");
  int screens = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".txt") continue;
    const std::vector<std::string> rows = text_rows(entry.path());
    ASSERT_GE(rows.size(), 25u) << entry.path().filename() << ": no text block of a whole screen";
    EXPECT_EQ(rows.back().find_first_not_of(' '), std::string::npos)
        << entry.path().filename() << ": row " << rows.size() << " is \"" << rows.back() << "\"";
    ++screens;
  }
  EXPECT_GT(screens, 0) << "no golden screens found in " << folder;
}

}  // namespace
