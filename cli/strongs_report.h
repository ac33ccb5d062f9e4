// The report of --strongs TERM: for a Strong's number its lexicon entry and how the KJV
// renders it in the Gospels; for an English word or prefix the Greek numbers behind it.
#pragma once

#include <array>
#include <cstdint>

#include "cli/verse_format.h"
#include "store/strongs.h"

namespace cli {

// One English rendering of a number: the words of its runs, case aside, and how often.
// capitals: bit w set when word w begins with a capital wherever the rendering stands
// (Jesus, I have loved), so that it prints as the text writes it; a word capitalised only
// where a sentence begins prints in lower case.
struct Rendering {
  std::array<std::uint16_t, store::kLongestRun> ids{};
  int length = 0;
  int count = 0;
  std::uint32_t capitals = 0;
};
static_assert(store::kLongestRun <= 32, "a bit of Rendering::capitals for each word of a run");

// What the report of a number tells: its entry, its verses, its renderings (most frequent
// first).
struct NumberReport {
  int number = 0;
  int verses = 0;
  const store::LexiconEntry* entry = nullptr;
  const Rendering* renderings = nullptr;
  int rendering_count = 0;
};

// The lines of a report in one output form, chosen once per run (cli/writer.h): the report
// of a number; a number behind a word, with how often it tags it; the occurrences no number
// tags.
struct StrongsReportForm {
  void (*write_number_report)(const NumberReport& report);
  void (*write_number_behind)(int number, const store::LexiconEntry* entry, int count);
  void (*write_untagged)(int count);
};
// Tab-separated lines: the entry, a line a rendering, "N verses"; G25<TAB>agapao<TAB>to
// love<TAB>33; none<TAB><TAB><TAB>1.
void write_number_report_text(const NumberReport& report);
void write_number_behind_text(int number, const store::LexiconEntry* entry, int count);
void write_untagged_text(int count);
// One JSON object a line.
void write_number_report_json(const NumberReport& report);
void write_number_behind_json(int number, const store::LexiconEntry* entry, int count);
void write_untagged_json(int count);

// Prints the report of term (G25, love, lov*); returns how many lines of it tell of
// something found (0 when the number tags no word or the Dictionary lacks the word).
int write_strongs_report(const char* term, const StrongsReportForm& form);
// Prints the report of every --strongs of the command line in order; returns 0 when any
// found something, 1 when none did.
int write_strongs_reports(int argc, const char* const* argv, const StrongsReportForm& form);

}  // namespace cli
