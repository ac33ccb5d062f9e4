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
  const bool ignored = cli::ignored_text_message(c.line, false, message);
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
    // A Strong's number: no phrase holds one, so only the chain is advised.
    {"NumberThenWord", "G25 love",
     "'G25 love': one word per line (a phrase holds no Strong's number); to narrow write two lines: -q G25 "
     "-q '+ love'"},
    {"WordThenNumber", "love g5368",
     "'love g5368': one word per line (a phrase holds no Strong's number); to narrow write two lines: -q "
     "love -q '+ g5368'"},
    // Punctuation typed with a word: the word is what the line meant.
    {"CommaAfterTheWord", "love, world",
     "'love, world': one word per line; for a phrase write '\"love world\"', to narrow write two lines: -q "
     "love -q '+ world'"},
    {"PunctuationAroundTheWords", "(love; world.)",
     "'(love; world.)': one word per line; for a phrase write '\"love world\"', to narrow write two lines: "
     "-q love -q '+ world'"},
    // The line limited to the words of Jesus: each line of the chain keeps J:.
    {"LimitKeptOnEachLine", "J: love world",
     "'J: love world': one word per line; for a phrase write 'J: \"love world\"', to narrow write two "
     "lines: -q 'J: love' -q 'J: + world'"},
    // J: after the operator is read as the word: it belongs before them.
    {"LimitAfterTheOperator", "+ J: world",
     "'+ J: world': J: stands before the range and the operator: write 'J: + world'"},
    {"LimitAloneAfterTheOperator", "+ j:", "'+ j:': J: stands before the range and the operator: write 'J: +'"},
    {"LimitAfterTheOperatorAndTwoWords", "[MAT 5] + J: love world",
     "'[MAT 5] + J: love world': J: stands before the range and the operator; one word per line; for a "
     "phrase write 'J: [MAT 5] + \"love world\"', to narrow write two lines: -q 'J: [MAT 5] + love' -q "
     "'J: + world'"},
    // Leaving out or adding: each word goes the way of the first, in its range.
    {"LeftOut", "- love world",
     "'- love world': one word per line; for a phrase write '- \"love world\"', to leave out each word "
     "write two lines: -q '- love' -q '- world'"},
    {"AddedInARange", "[MAT 5] / love world",
     "'[MAT 5] / love world': one word per line; for a phrase write '[MAT 5] / \"love world\"', to add "
     "each word's verses write two lines: -q '[MAT 5] / love' -q '[MAT 5] / world'"},
    // A '*' after a blank is not seen: the prefix was meant.
    {"StarAfterABlank", "lov *", "'lov *': a '*' after a blank is ignored; for a prefix write 'lov*'"},
    {"StarAfterABlankInARange", "[MAT 5] love  *",
     "'[MAT 5] love  *': a '*' after a blank is ignored; for a prefix write '[MAT 5] love*'"},
    {"StarAfterAPrefix", "lov* *", "'lov* *': '*' after the word is ignored"},
    {"StarAfterAPhrase", "\"love one\" *", "'\"love one\" *': '*' after the phrase is ignored"},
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
    {"Output", "love>notes", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Lines, IgnoredTextTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<IgnoredCase>& info) {
                           return std::string(info.param.name) + (info.param.message ? "IsRefused" : "IsRead");
                         });

// The most words a line of 54 characters holds: the advice names every one of them, in
// the phrase and in the chain.
TEST_F(IgnoredTextTest, EveryWordOfAFullLineIsAdvised) {
  const char* words[] = {"a", "i", "o"};
  std::string line;
  std::string phrase;
  std::string chain;
  for (int i = 0; i < 27; ++i) {
    const std::string word = words[i % 3];
    line += (i > 0 ? " " : "") + word;
    chain += i > 0 ? " -q '+ " + word + "'" : "-q " + word;
  }
  ASSERT_EQ(line.size(), 53U);
  std::array<char, search::kQueryLineSize> output_name{};
  search::evaluate_query(line.c_str(), 1, store::kVerseCount, output_name);
  cli::IgnoredTextMessage message{};
  ASSERT_TRUE(cli::ignored_text_message(line.c_str(), false, message));
  EXPECT_EQ(std::string(message.data()), "'" + line + "': one word per line; for a phrase write '\"" + line +
                                             "\"', to narrow write several lines: " + chain);
}

// A line of standard input is answered with lines to send, each in quotes as it is typed,
// not with -q options and the shell's quoting; a reference still goes to -r.
TEST_F(IgnoredTextTest, LinesOfStandardInputAreAdvisedAsLines) {
  const IgnoredCase cases[] = {
      {"", "love world",
       "'love world': one word per line; for a phrase write '\"love world\"', to narrow write two lines: "
       "'love' and '+ world'"},
      {"", "zebedee's wife",
       "'zebedee's wife': one word per line; for a phrase write '\"zebedee's wife\"', to narrow write two "
       "lines: 'zebedee's' and '+ wife'"},
      {"", "love one another",
       "'love one another': one word per line; for a phrase write '\"love one another\"', to narrow write "
       "three lines: 'love', '+ one' and '+ another'"},
      {"", "+ J: world", "'+ J: world': J: stands before the range and the operator: write 'J: + world'"},
      {"", "love *", "'love *': a '*' after a blank is ignored; for a prefix write 'love*'"},
      {"", "John 3:16", "'John 3:16': one word per line; to read a verse use -r 'John 3:16'"},
      {"", "love >notes", nullptr},
  };
  for (const IgnoredCase& c : cases) {
    std::array<char, search::kQueryLineSize> output_name{};
    search::evaluate_query(c.line, 1, store::kVerseCount, output_name);
    cli::IgnoredTextMessage message{};
    const bool ignored = cli::ignored_text_message(c.line, true, message);
    if (c.message == nullptr) {
      EXPECT_FALSE(ignored) << c.line << ": " << message.data();
    } else {
      EXPECT_TRUE(ignored) << c.line;
      EXPECT_EQ(std::string(message.data()), c.message);
    }
  }
}

}  // namespace
