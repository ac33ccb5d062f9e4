// How many rows of a terminal a piece of output takes, which decides whether it goes to a
// pager: the line ends, the wraps at the last column, and what takes no room.
#include <gtest/gtest.h>

#include <string>

#include "cli/pager.h"

namespace {

struct RowsCase {
  const char* name;
  std::string bytes;
  int columns;
  int rows;
};

TEST(TerminalRowsTest, CountsLinesAndTheirWraps) {
  const std::string eighty(80, 'x');
  std::string dashes;   // ten en dashes: 30 bytes, ten columns
  for (int i = 0; i < 10; ++i) dashes += "\xE2\x80\x93";
  const RowsCase cases[] = {
      {"nothing", "", 80, 0},
      {"one line", "JOH 11:35\tJesus wept.\n", 80, 1},
      {"a last line without its end", "a\nb", 80, 2},
      {"empty lines", "\n\n\n", 80, 3},
      {"a line that fills the row exactly", eighty + "\n", 80, 1},
      {"one character more wraps", eighty + "x\n", 80, 2},
      {"three rows", eighty + eighty + "x\n", 80, 3},
      {"a narrow terminal", "abcdefghij\n", 3, 4},
      {"colour takes no room", "\33[01;31m" + std::string(75, 'x') + "\33[m\n", 80, 1},
      {"a tab runs to the next multiple of 8", "1234567\t" + std::string(73, 'x') + "\n", 80, 2},
      {"a tab at a stop moves a whole stop", "12345678\t" + std::string(64, 'x') + "\n", 80, 1},
      {"... not less", "12345678\t" + std::string(65, 'x') + "\n", 80, 2},
      {"tabs stop at the last column", std::string(78, 'x') + "\t\t\tx\n", 80, 2},
      {"a UTF-8 character is one column", std::string(70, 'a') + dashes + "\n", 80, 1},
      {"... and wraps as one", std::string(71, 'a') + dashes + "\n", 80, 2},
  };
  for (const RowsCase& c : cases) {
    EXPECT_EQ(cli::terminal_rows(c.bytes.data(), c.bytes.size(), c.columns, 1000), c.rows) << c.name;
  }
}

TEST(TerminalRowsTest, StopsCountingAtTheLimit) {
  const std::string lines(10000, '\n');
  EXPECT_EQ(cli::terminal_rows(lines.data(), lines.size(), 80, 24), 24);
  const std::string row(80 * 30, 'x');
  EXPECT_EQ(cli::terminal_rows(row.data(), row.size(), 80, 24), 24);
}

}  // namespace
