// Long output on a terminal goes through a pager, as git sends its own: $TORVEL_PAGER,
// else $PAGER, else less, with LESS=FRX when LESS is not set (quit at once when the text
// fits, keep colours, leave the screen as it is). An empty pager or "cat" means none.
#pragma once

#include <cstddef>

namespace cli {

// Called once a run knows its options and before it writes. When wanted (not --no-pager),
// standard output is a terminal and a pager is named, the output is held until its first
// write; if it is longer than the terminal then, a pager is started and the output goes
// to it. A pager that cannot be started leaves the output on the terminal.
void pager_prepare(bool wanted);

enum PagerEnd {
  kPagerNone = 0,     // no pager ran
  kPagerEnded = 1,    // the pager ran and ended, having read all or quit early
  kPagerFailed = 2,   // the pager's command could not be run (a message has been written)
};

// After the last write: ends the pager's input and waits for the pager to end.
int pager_finish();

// How many rows bytes take on a terminal cols wide, counted up to limit: a line takes at
// least one, a longer one as many as it wraps to; escape sequences take no room, a tab
// runs to the next multiple of 8 and a UTF-8 character takes one column.
int terminal_rows(const char* bytes, std::size_t length, int cols, int limit);

}  // namespace cli
