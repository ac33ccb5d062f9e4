// The output text file: verses appended as blocks with DOS line ends. Its state (the name,
// the descriptor, whether it is open) changes only in display/output_file.cc; the text
// filename dialog hands a name over with take_output_name or gives the file up with
// drop_output_file, and the rest of the program only reads it.
#pragma once

#include <array>

namespace display {

inline constexpr int kOutputNameSize = 30;   // 29 characters and the terminator
extern std::array<char, kOutputNameSize> output_file_name;
extern int output_file;   // its descriptor; -1 whenever output_file_open is 0
extern int output_file_open;

// The output text file from now on is name (one that look_up_new_name found free): a file
// open under another name is closed first (reported as close_output_file_reporting does).
void take_output_name(const char* name);
// No output text file: the open one closed (reported likewise) and its name forgotten, so
// that the next verse written does not reopen, and so empty, the file just closed.
void drop_output_file();

// Appends the block of verse to the output text file, creating the file on first use.
// A file that already exists is never opened: it is reported and left alone. 0 when the
// block could not be written (no name, a file that cannot be made, a failed write), which
// has then been reported; after a failed write the file is closed and its name forgotten.
int write_verse_to_file(int verse);
// Pushes what write_verse_to_file buffered out to the file; called once per user action.
// 0 when no file is open or the write failed (reported, and the file given up as above).
int flush_output_file();
// Writes every verse of current_set; name after '>' (empty: the output text file).
// Ends with redraw_screen.
void output_hits_to_file(const char* name);
// Closes the output text file if it is open. 1 when a file was closed without error (what
// was pending written, the close itself fine), 0 when none was open or either failed.
int close_output_file();
// The same, for a close the user asked for (a new name, no name, the end of a '>' file):
// a file that was open and did not close cleanly is reported with "File error".
void close_output_file_reporting();
// 1 when name is the output text file: the same text, or, once both exist, the same file
// (device and inode), as "./notes.txt" is notes.txt. Letter case counts, as it does for
// the file system: NOTES.txt is another file beside notes.txt.
int names_output_file(const char* name);

// What the look-up of a name for a new output file found: nothing of that name in an
// existing folder, something of that name (a dangling link too, which could not be created
// either), or a failing look-up (such as a folder on the way that does not exist).
enum NameLookup { kNameFree = 0, kNameExists = 1, kNameError = 2 };
int look_up_new_name(const char* name);

}  // namespace display
