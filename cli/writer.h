// Chooses, once per run, the writers of the run's output form: every verse, count and
// report line then goes down that one path, and no writer asks which form is in force. Each
// choice is a switch over the forms without a default, so that a new form is named here by
// the compiler wherever it must be given a writer.
#pragma once

#include "cli/strongs_report.h"
#include "cli/verse_format.h"
#include "cli/words.h"

namespace cli {

// Sets the writers of format's method and format; called once, after both are known.
void choose_writer(VerseFormat& format);
// The lines of --words and of --strongs in format.
WordListForm word_list_form(Format format);
StrongsReportForm strongs_report_form(Format format);
// Whether format can show marks in colour (grep's --color).
bool form_takes_colour(Format format);

}  // namespace cli
