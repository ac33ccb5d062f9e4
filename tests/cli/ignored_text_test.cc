// The message for a query line whose text after the word the query line would ignore: it
// names the line, what went unread, and how to write what the user likely meant, and it
// stays silent for every line the query language reads whole.
#include "cli/ignored_text.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "search/query.h"
#include "store/tables/tables.h"
#include "tests/test_support.h"

namespace {

struct IgnoredCase {
  const char* name;
  const char* line;
  const char* message;   // nullptr: the line is read whole, or only loses a misplaced > or *
};

class IgnoredTextTest : public testing::TestWithParam<IgnoredCase> {
 protected:
  static void SetUpTestSuite() { test_support::open_data_files(); }
};

TEST_P(IgnoredTextTest, SaysWhatWasIgnoredAndWhatWasMeant) {
  const IgnoredCase& c = GetParam();
  std::array<char, search::kQueryLineSize> output_name{};
  search::evaluate_query(c.line, 1, store::kVerseCount, output_name);
  cli::IgnoredTextMessage message{};
  const bool ignored = cli::ignored_text_message(c.line, message);
  if (c.message == nullptr) {
    EXPECT_FALSE(ignored) << message.data();
  } else {
    ASSERT_TRUE(ignored);
    EXPECT_EQ(std::string(message.data()), c.message);
  }
}

const IgnoredCase kCases[] = {
    // A second word: a phrase or a narrowing chain is what was meant.
    {"SecondWord", "love world",
     "'love world': one word per line; for a phrase write '\"love world\"', to narrow write two "
     "lines: -q love -q '+ world'"},
    {"ThirdWord", "love one another",
     "'love one another': one word per line; for a phrase write '\"love one another\"', to "
     "narrow write three lines: -q love -q '+ one' -q '+ another'"},
    {"PrefixThenWord", "lov* world",
     "'lov* world': one word per line; for a phrase write '\"lov* world\"', to narrow write two "
     "lines: -q 'lov*' -q '+ world'"},
    {"RangeAndOperatorKept", "[MAT 5] + love world",
     "'[MAT 5] + love world': one word per line; for a phrase write '[MAT 5] + \"love world\"', "
     "to narrow write two lines: -q '[MAT 5] + love' -q '+ world'"},
    {"ApostropheQuotedForTheShell", "zebedee's wife",
     "'zebedee's wife': one word per line; for a phrase write '\"zebedee'\\''s wife\"', to narrow "
     "write two lines: -q 'zebedee'\\''s' -q '+ wife'"},
    {"WordAfterAPhrase", "\"love one\" another",
     "'\"love one\" another': one phrase per line; to narrow write two lines: -q '\"love one\"' "
     "-q '+ another'"},
    {"BlanksAroundTheLine", "  love   world  ",
     "'love   world': one word per line; for a phrase write '\"love world\"', to narrow write two "
     "lines: -q love -q '+ world'"},
    // A reference typed as a query: -r reads it.
    {"Verse", "John 3:16", "'John 3:16': one word per line; to read a verse use -r 'John 3:16'"},
    {"Chapters", "Matthew 5-7", "'Matthew 5-7': one word per line; to read a verse use -r 'Matthew 5-7'"},
    {"Chapter", "Mark 4", "'Mark 4': one word per line; to read a verse use -r 'Mark 4'"},
    // Other text after the word: named as ignored.
    {"Number", "love 3", "'love 3': '3' after the word is ignored"},
    {"RangeAfterTheWord", "love [MAT 5]", "'love [MAT 5]': '[MAT 5]' after the word is ignored"},
    {"PhraseAfterTheWord", "love \"one\"", "'love \"one\"': '\"one\"' after the word is ignored"},
    {"WordAfterAMisplacedOutput", "love >notes world",
     "'love >notes world': '>notes world' after the word is ignored"},
    {"Punctuation", "love ,", "'love ,': ',' after the word is ignored"},
    {"WordAfterAPhraseAndPunctuation", "\"love one\" ; x", "'\"love one\" ; x': '; x' after the phrase is ignored"},
    // Read whole, or only a misplaced > or * lost, as on the screen's query line.
    {"Word", "love", nullptr},
    {"TrailingBlanks", "love   ", nullptr},
    {"Prefix", "lov*", nullptr},
    {"PrefixAndBlanksThenOutput", "lov*  >notes", nullptr},
    {"Phrase", "\"love one another\"", nullptr},
    {"UnclosedPhrase", "\"love one another", nullptr},
    {"RangeAndWord", "[MAT 5-MAT 7] love", nullptr},
    {"RangeAlone", "[MAR-MAR]", nullptr},
    {"Narrowing", "+ world", nullptr},
    {"OperatorAlone", "-", nullptr},
    {"Number", "G25", nullptr},
    {"EmptyFieldAsEntered", "\r", nullptr},
    {"MisplacedOutput", "love >notes", nullptr},
    {"MisplacedStar", "lov *", nullptr},
    {"Output", "love>notes", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Lines, IgnoredTextTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<IgnoredCase>& info) {
                           return std::string(info.param.name) + (info.param.message ? "IsRefused" : "IsRead");
                         });

}  // namespace
