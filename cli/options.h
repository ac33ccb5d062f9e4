// The batch options for reading by reference (-r), context (-A, -B, -C), the output
// format (--format) and the word list (--words): how they are read from the command line
// and which mixtures of them make sense.
#pragma once

#include "cli/context.h"
#include "cli/verse_format.h"

namespace cli {

struct ReadingOptions {
  Format format = kText;
  int before = -1;    // -B, -1 when not given
  int after = -1;     // -A
  int around = -1;    // -C: both, unless -A or -B says otherwise (as grep reads them)
  int references = 0;   // how many -r
  int word_lists = 0;   // how many --words

  bool has_context() const { return before >= 0 || after >= 0 || around >= 0; }
  ContextWidth width() const;
};

enum OptionTaken { kOptionNotMine, kOptionTaken, kOptionFault };

// Reads argv[i] when it is one of these options, moving i over a value given as the next
// argument. On kOptionFault, fault and argument say what to report.
int take_reading_option(int argc, const char* const* argv, int& i, ReadingOptions& options,
                        const char*& fault, const char*& argument);
// After every option is read: a mixture that makes no sense, or nullptr.
const char* reading_options_fault(const ReadingOptions& options, bool has_query);

// The value of argv[i] when it is the option short_name or long_name ("-r VALUE",
// "--ref VALUE", "--ref=VALUE"), moving i over a separate value; nullptr otherwise.
const char* option_value(int argc, const char* const* argv, int& i, const char* short_name,
                         const char* long_name);
// How many of the arguments after option stand as its value (0 or 1), so a walk over
// the command line steps over them.
int option_value_words(const char* option);

}  // namespace cli
