// The report of --strongs TERM: for a Strong's number its lexicon entry and how the KJV
// renders it in the Gospels; for an English word or prefix the Greek numbers behind it.
#pragma once

#include "cli/verse_format.h"

namespace cli {

// Prints the report of term (G25, love, lov*); returns how many lines of it tell of
// something found (0 when the number tags no word or the Dictionary lacks the word).
int write_strongs_report(const char* term, Format format);
// Prints the report of every --strongs of the command line in order; returns 0 when any
// found something, 1 when none did.
int write_strongs_reports(int argc, const char* const* argv, Format format);

}  // namespace cli
