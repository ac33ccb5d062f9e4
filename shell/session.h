// The screen program's session: the query line the main loop edits, the running of a query
// line and the request to leave. Only shell/session.cc changes query_line and
// exit_requested; the rest of the program reads them here and asks for a change through
// these functions (the command keys and the menu's Exit ask to leave, the main loop and the
// Strong's box run lines).
#pragma once

#include <array>

#include "screen/line_editor.h"
#include "search/query.h"
#include "store/data_files.h"

namespace shell {

inline constexpr int kQueryFieldLength = 54;   // characters of the query line on row 1

extern const int& exit_requested;   // 1 once Alt-E, F10, the menu's Exit or a data fault asked
extern const std::array<char, search::kQueryLineSize>& query_line;

// A session as at start: no request to leave, an empty query line, the KJV.
void reset_session();
void request_exit();

// The line editor on row 1 into query_line.
screen::EditResult edit_query_line();
// Evaluates query_line (the editor's result of a line) and shows its result from its first
// hit, or writes it to the file its '>' names; a line that finds nothing clears the page,
// and one the query language refuses says why and leaves the page as it was.
void run_query_line();
// Alt-W: the other text (KJV or WEB) becomes the one queries search and views show, its
// files read the first time; the query line runs again in it. When its files cannot be
// read, a message names the file at fault and the text stays as it was.
void switch_text();
// At exit, with the terminal given back: for the text whose files the last Alt-W could not read,
// what batch mode says of them on standard error (the folders looked in, in order, and why
// each copy found could not be used). Nothing when every Alt-W found its files.
void report_unread_text();
// Gives the terminal back and writes, for each of loads that found no good copy, the
// report batch mode gives (store::describe_data_fault) on standard error.
void report_data_faults(const std::array<store::DataLoad, 2>& loads);
// Runs text as if typed on the query line and entered: characters the editor refuses are
// dropped and the text is cut at the field's length; nothing runs when nothing is left.
// Returns the characters taken.
int run_query_text(const char* text);

}  // namespace shell
