// Chooses, once per run, the writer of the run's output form: every verse then goes down
// that one path, and no writer asks which form is in force.
#pragma once

#include "cli/verse_format.h"

namespace cli {

// Sets the writer of format's method and format; called once, after both are known.
void choose_writer(VerseFormat& format);

}  // namespace cli
