// The choice, once per run, of the writer for the run's output form.
#include "cli/writer.h"

#include "cli/json_writer.h"
#include "cli/kwic_writer.h"
#include "cli/stats_writer.h"
#include "cli/strongs_writer.h"
#include "cli/text_writer.h"

namespace cli {

void choose_writer(VerseFormat& format) {
  format.write_result_end = nullptr;
  if (format.stats != kNoStats) {
    // The counts replace the verses: each verse is counted, the table printed at the end.
    format.write_verse = count_stats_verse;
    format.write_separator = nullptr;
    format.write_result_end = write_stats_table;
    return;
  }
  if (format.method == kKwic) {
    format.write_verse = format.format == kJson ? write_kwic_json_verse : write_kwic_text_verse;
    format.write_separator = nullptr;   // context verses are refused with these lines
    return;
  }
  if (format.format == kJson) {
    format.write_verse = write_json_verse;
    format.write_separator = nullptr;   // JSON Lines have no separator
    return;
  }
  if (format.method == kStrongs) {
    format.write_verse = write_strongs_text_verse;
  } else if (format.jesus_start != nullptr && format.method != kRefs) {
    format.write_verse = write_red_letter_verse;
  } else {
    format.write_verse = format.method == kFull ? write_full_text_verse : write_text_verse;
  }
  format.write_separator = write_text_separator;
}

}  // namespace cli
