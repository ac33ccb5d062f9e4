// A verse as one JSON object: reference, book, chapter, verse, its text without marks and
// the marked words as [start, end) character ranges of that text.
#pragma once

#include "shell/batch_line.h"
#include "shell/batch_verse.h"

namespace shell {

// Appends the object for verse to line, without the line end. text is the decoded verse
// with its '<' '>' marks (terminated, length bytes); [begin, end) is the part to show (the
// whole verse, or the Brief text window). With is_hit false no marks are given.
void add_json_verse(BatchLine& line, int verse, const char* text, int length, int begin,
                    int end, const VerseFormat& format, bool is_hit);

}  // namespace shell
