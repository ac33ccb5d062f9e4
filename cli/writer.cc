// The choice, once per run, of the writers for the run's output form.
#include "cli/writer.h"

#include "cli/json_writer.h"
#include "cli/kwic_writer.h"
#include "cli/line.h"
#include "cli/stats_writer.h"
#include "cli/strongs_writer.h"
#include "cli/text_writer.h"

namespace cli {

namespace {

// The counts replace the verses: each verse is counted, the table printed at the end.
void choose_stats_writer(VerseFormat& format) {
  format.write_verse = count_stats_verse;
  format.write_separator = nullptr;
  format.write_result_end = write_stats_table;
  switch (format.format) {
    case kText:
      format.write_stats_header = write_stats_header_text;
      format.write_stats_row = write_stats_row_text;
      break;
    case kJson:
      format.write_stats_header = write_stats_header_json;
      format.write_stats_row = write_stats_row_json;
      break;
  }
}

void choose_text_verse_writer(VerseFormat& format) {
  const bool red_letters = format.jesus_start != nullptr;
  switch (format.method) {
    case kFull: format.write_verse = red_letters ? write_red_letter_verse : write_full_text_verse; break;
    case kBrief: format.write_verse = red_letters ? write_red_letter_verse : write_text_verse; break;
    case kRefs: format.write_verse = write_text_verse; break;
    case kKwic: format.write_verse = write_kwic_text_verse; break;
    case kStrongs: format.write_verse = write_strongs_text_verse; break;
  }
  // Context verses are refused with keyword-in-context lines.
  format.write_separator = format.method == kKwic ? nullptr : write_text_separator;
}

void choose_json_verse_writer(VerseFormat& format) {
  format.write_verse = format.method == kKwic ? write_kwic_json_verse : write_json_verse;
  format.write_separator = nullptr;   // JSON Lines have no separator
}

}  // namespace

void choose_writer(VerseFormat& format) {
  format.write_result_end = nullptr;
  format.write_count = write_count;   // the same line in every form
  switch (format.format) {
    case kText:
      format.write_answer_end = write_empty_line;
      choose_text_verse_writer(format);
      break;
    case kJson:
      format.write_answer_end = nullptr;   // each object says which line it answers
      choose_json_verse_writer(format);
      break;
  }
  if (format.stats != kNoStats) choose_stats_writer(format);
}

WordListForm word_list_form(Format format) {
  WordListForm form{write_word_text, write_number_text, write_count};
  switch (format) {
    case kText: break;
    case kJson:
      form.write_word = write_word_json;
      form.write_number = write_number_json;
      break;
  }
  return form;
}

StrongsReportForm strongs_report_form(Format format) {
  StrongsReportForm form{write_number_report_text, write_number_behind_text, write_untagged_text};
  switch (format) {
    case kText: break;
    case kJson: form = {write_number_report_json, write_number_behind_json, write_untagged_json}; break;
  }
  return form;
}

bool form_takes_colour(Format format) {
  bool colour = false;
  switch (format) {
    case kText: colour = true; break;
    case kJson: break;
  }
  return colour;
}

}  // namespace cli
