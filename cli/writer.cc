// The choice, once per run, of the writer for the run's output form.
#include "cli/writer.h"

#include "cli/json_writer.h"
#include "cli/text_writer.h"

namespace cli {

void choose_writer(VerseFormat& format) {
  if (format.format == kJson) {
    format.write_verse = write_json_verse;
    format.write_separator = nullptr;   // JSON Lines have no separator
    return;
  }
  format.write_verse = format.method == kFull ? write_full_text_verse : write_text_verse;
  format.write_separator = write_text_separator;
}

}  // namespace cli
