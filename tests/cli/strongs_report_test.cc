// The Strong's forms of batch mode, run as a user runs them: --strongs for a number and
// for a word, --method=strongs in text and JSON, --words with G, and the marks of a number
// in --color and JSON. What they must print is worked out here from data/kjv-strongs.txt,
// data/strongs-greek.txt and data/kjv-gospels.txt.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/test_support.h"

namespace {

using test_support::greek_lexicon;
using test_support::split_tabs;
using test_support::tagged_verses;
using test_support::verse_lines;
using test_support::written_words;

struct Ran {
  int status;
  std::string out;
};

std::string shell_quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

Ran run(const std::vector<std::string>& arguments) {
  std::string command = TORVEL_BINARY;
  for (const std::string& a : arguments) command += " " + shell_quoted(a);
  command += " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {-1, ""};
  std::string out;
  char buffer[65536];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The number that tags each word of verse v (0: none).
std::vector<int> word_numbers(std::size_t v) {
  std::vector<int> numbers(written_words(verse_lines()[v].text).size(), 0);
  for (const auto& run : tagged_verses()[v].runs)
    for (int w = run.first_word; w <= run.last_word; ++w) numbers[static_cast<std::size_t>(w)] = run.number;
  return numbers;
}

// The renderings of number as --strongs prints them: the words of its runs, case aside,
// with how often; a word keeps its capital where every run of that rendering has it
// (Jesus, I have loved), and is in lower case where some run has it in lower case.
std::map<std::string, int> expected_renderings(int number, std::set<std::size_t>& verses) {
  std::map<std::string, std::pair<std::string, int>> found;   // by lower case: as printed, count
  for (std::size_t v = 1; v < tagged_verses().size(); ++v) {
    for (const auto& run : tagged_verses()[v].runs) {
      if (run.number != number) continue;
      verses.insert(v);
      auto [at, added] = found.emplace(lower(run.text), std::make_pair(run.text, 0));
      std::string& printed = at->second.first;
      ++at->second.second;
      if (added) continue;
      for (std::size_t i = 0; i < printed.size(); ++i) {
        const bool word_start = i == 0 || printed[i - 1] == ' ';
        if (word_start && printed[i] != run.text[i]) printed[i] = static_cast<char>(std::tolower(printed[i]));
      }
    }
  }
  std::map<std::string, int> renderings;
  for (const auto& [key, printed] : found) renderings[printed.first] = printed.second;
  return renderings;
}

TEST(StrongsBatch, ANumberGivesItsEntryItsRenderingsMostFrequentFirstAndItsVerses) {
  for (const int number : {25, 5368, 3056, 2424, 3354, 2, 2532, 1161, 1473}) {
    std::set<std::size_t> verses;
    const std::map<std::string, int> renderings = expected_renderings(number, verses);
    const std::string name = "G" + std::to_string(number);
    const Ran got = run({"--strongs", name});
    ASSERT_EQ(got.status, 0) << name;
    const std::vector<std::string> lines = lines_of(got.out);
    ASSERT_EQ(lines.size(), renderings.size() + 2) << name;
    const auto& entry = greek_lexicon().at(number);
    EXPECT_EQ(lines.front(), name + "\t" + entry[1] + "\t" + entry[2] + "\t" + entry[3] + "\t" + entry[6]);
    EXPECT_EQ(lines.back(), std::to_string(verses.size()) + (verses.size() == 1 ? " verse" : " verses"));
    int previous = 1 << 30;
    std::map<std::string, int> printed;
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
      const auto fields = split_tabs(lines[i]);
      ASSERT_EQ(fields.size(), 2U) << lines[i];
      const int count = std::stoi(fields[1]);
      EXPECT_LE(count, previous) << name << ": most frequent first, at " << lines[i];
      previous = count;
      printed[fields[0]] = count;
    }
    EXPECT_EQ(printed, renderings) << name;
    // Every way of writing the number gives the same report.
    EXPECT_EQ(run({"--strongs", "g" + std::to_string(number)}).out, got.out);
    EXPECT_EQ(run({"--strongs=G000" + std::to_string(number)}).out, got.out);
  }
  const std::vector<std::string> g25 = lines_of(run({"--strongs", "G25"}).out);
  ASSERT_GE(g25.size(), 4U);
  EXPECT_EQ(g25[1], "loved\t12");
  EXPECT_EQ(g25[2], "love\t11");
  EXPECT_EQ(g25[3], "ye love\t7");
  // Names and I as the text writes them.
  EXPECT_NE(run({"--strongs", "G25"}).out.find("\nI have loved\t2\n"), std::string::npos);
  EXPECT_EQ(lines_of(run({"--strongs", "G2424"}).out).at(1), "Jesus\t608");
  EXPECT_EQ(lines_of(run({"--strongs", "G2"}).out).at(1), "Aaron\t1");
}

// A prefix of a number gives the report of every number it stands for, in numeric order,
// as the query line's G25* takes them.
TEST(StrongsBatch, ANumberPrefixGivesTheReportOfEachNumberItCovers) {
  std::set<int> used;
  for (std::size_t v = 1; v < tagged_verses().size(); ++v)
    for (const auto& run : tagged_verses()[v].runs) used.insert(run.number);
  for (const char* prefix : {"G25*", "G02*", "g536*"}) {
    const std::string digits(prefix + 1, std::strlen(prefix) - 2);
    std::string expected;
    for (int number : used) {
      std::string written = std::to_string(number);
      if (digits[0] == '0' && written.size() < 4) written.insert(0, 4 - written.size(), '0');
      if (written.compare(0, digits.size(), digits) == 0) expected += run({"--strongs", "G" + std::to_string(number)}).out;
    }
    ASSERT_FALSE(expected.empty()) << prefix;
    const Ran got = run({"--strongs", prefix});
    EXPECT_EQ(got.status, 0) << prefix;
    EXPECT_EQ(got.out, expected) << prefix;
  }
  EXPECT_EQ(run({"--strongs", "G0000*"}).status, 1);
  EXPECT_EQ(run({"--strongs", "G6000*"}).out, "");
}

// What --strongs must print for a word or prefix: the numbers behind its occurrences.
std::vector<std::string> expected_word_report(const std::string& term) {
  const bool prefix = term.back() == '*';
  const std::string word = lower(prefix ? term.substr(0, term.size() - 1) : term);
  std::map<int, int> counts;
  int untagged = 0;
  for (std::size_t v = 1; v < verse_lines().size(); ++v) {
    const auto words = written_words(verse_lines()[v].text);
    const auto numbers = word_numbers(v);
    for (std::size_t w = 0; w < words.size(); ++w) {
      const std::string l = lower(words[w]);
      if (prefix ? l.compare(0, word.size(), word) != 0 : l != word) continue;
      if (numbers[w] == 0) {
        ++untagged;
      } else {
        ++counts[numbers[w]];
      }
    }
  }
  std::vector<std::pair<int, int>> order(counts.begin(), counts.end());
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::vector<std::string> lines;
  for (const auto& [number, count] : order) {
    const auto& entry = greek_lexicon().at(number);
    lines.push_back("G" + std::to_string(number) + "\t" + entry[2] + "\t" + entry[4] + "\t" + std::to_string(count));
  }
  if (untagged > 0) lines.push_back("none\t\t\t" + std::to_string(untagged));
  return lines;
}

TEST(StrongsBatch, AWordOrAPrefixGivesTheNumbersBehindItAndTheOccurrencesWithNone) {
  for (const char* term : {"love", "LOVE", "lov*", "word", "world", "Jesus", "the", "zebedee's"}) {
    const Ran got = run({"--strongs", term});
    EXPECT_EQ(got.status, 0) << term;
    EXPECT_EQ(lines_of(got.out), expected_word_report(term)) << term;
  }
  // The figures a user meets first.
  const std::vector<std::string> love = lines_of(run({"--strongs", "love"}).out);
  ASSERT_EQ(love.size(), 5U);
  EXPECT_EQ(love[0], "G25\tagapao\tto love\t33");
  EXPECT_EQ(love[1].substr(0, 4) + love[1].substr(love[1].rfind('\t')), "G26\t\t9");
  EXPECT_EQ(love[2].substr(0, 6) + love[2].substr(love[2].rfind('\t')), "G5368\t\t7");
  EXPECT_EQ(love[3].substr(0, 6) + love[3].substr(love[3].rfind('\t')), "G2309\t\t1");
  EXPECT_EQ(love[4], "none\t\t\t1");
  // Where every occurrence has its number there is no none row.
  EXPECT_EQ(run({"--strongs", "zebedee's"}).out, "G2199\tZebedaios\tZebedaeus\t2\n");
}

TEST(StrongsBatch, JsonGivesTheSameAsObjects) {
  const std::vector<std::string> word = lines_of(run({"--format=json", "--strongs", "love"}).out);
  ASSERT_EQ(word.size(), 5U);
  EXPECT_EQ(word[0], R"({"number":"G25","transliteration":"agapao","gloss":"to love","count":33})");
  EXPECT_EQ(word[4], R"({"number":null,"count":1})");
  const std::vector<std::string> number = lines_of(run({"--format=json", "--strongs", "G26"}).out);
  ASSERT_EQ(number.size(), 1U);
  const auto& entry = greek_lexicon().at(26);
  EXPECT_EQ(number[0].rfind(R"({"number":"G26","greek":")" + entry[1] + R"(","transliteration":"agape",)", 0), 0U)
      << number[0];
  EXPECT_NE(number[0].find(R"("renderings":[{"text":"love","count":)"), std::string::npos) << number[0];
  EXPECT_NE(number[0].find(R"("verses":8})"), std::string::npos) << number[0];
  // A derivation with quotes and brackets stays valid JSON: every quote inside is escaped.
  const std::string g3588 = run({"--format=json", "--strongs", "G3588"}).out;
  EXPECT_EQ(g3588.back(), '\n');
  EXPECT_EQ(g3588.find('\t'), std::string::npos);
}

// The whole text with its numbers: each run of the tagged file, "[the world]G2889", is
// printed in its brackets with its number after them, "[the world]<G2889>".
TEST(StrongsBatch, MethodStrongsPrintsEveryRunInBracketsFollowedByItsNumber) {
  const Ran got = run({"--method=strongs", "-r", "Matthew", "-r", "Mark", "-r", "Luke", "-r", "John"});
  ASSERT_EQ(got.status, 0);
  const std::vector<std::string> lines = lines_of(got.out);
  ASSERT_EQ(lines.size(), tagged_verses().size() - 1);
  const std::regex run_pattern(R"(\]G(\d+))");
  for (std::size_t v = 1; v < tagged_verses().size(); ++v) {
    const std::string expected =
        tagged_verses()[v].reference + "\t" + std::regex_replace(tagged_verses()[v].line, run_pattern, "]<G$1>");
    ASSERT_EQ(lines[v - 1], expected);
  }
}

// Two verses byte for byte: in MAR 12:38 the second "love" has no number, and stands
// outside the brackets of the run after it.
TEST(StrongsBatch, MethodStrongsOfTwoVersesByteForByte) {
  const struct {
    const char* range;
    const char* expected;
  } cases[] = {
      {"Mark 12:38",
       "MAR 12:38\t[And]<G2532> he [said]<G3004> unto [them]<G846> [in]<G1722> [his]<G846> [doctrine]<G1322>, "
       "[Beware]<G991> [of]<G575> [the scribes]<G1122>, [which]<G3588> [love]<G2309> [to go]<G4043> [in]<G1722> "
       "[long clothing]<G4749>, [and]<G2532> love [salutations]<G783> [in]<G1722> [the marketplaces]<G58>,\n"},
      {"John 3:16",
       "JOH 3:16\t[For]<G1063> [God]<G2316> [so]<G3779> [loved]<G25> [the world]<G2889>, [that]<G5620> "
       "[he gave]<G1325> [his]<G846> [only begotten]<G3439> [Son]<G5207>, [that]<G2443> [whosoever]<G3956> "
       "[believeth]<G4100> [in]<G1519> [him]<G846> [should]<G622> [not]<G3361> [perish]<G622>, [but]<G235> "
       "[have]<G2192> [everlasting]<G166> [life]<G2222>.\n"},
  };
  for (const auto& c : cases) {
    const Ran got = run({"--method=strongs", "-r", c.range});
    EXPECT_EQ(got.status, 0) << c.range;
    EXPECT_EQ(got.out, c.expected) << c.range;
  }
}

TEST(StrongsBatch, MethodStrongsInJsonGivesTheRunsAsRangesOfTheText) {
  const Ran got = run({"--method=strongs", "--format=json", "-r", "Matthew", "-r", "Mark", "-r", "Luke", "-r", "John"});
  ASSERT_EQ(got.status, 0);
  const std::vector<std::string> lines = lines_of(got.out);
  ASSERT_EQ(lines.size(), tagged_verses().size() - 1);
  const std::regex range_pattern(R"(\[(\d+),(\d+),(\d+)\])");
  for (std::size_t v = 1; v < tagged_verses().size(); ++v) {
    const std::string& line = lines[v - 1];
    const std::string& text = verse_lines()[v].text;
    ASSERT_NE(line.find("\"text\":\"" + text + "\""), std::string::npos) << line;
    const auto at = line.find("\"strongs\":[");
    ASSERT_NE(at, std::string::npos) << line;
    const std::string ranges = line.substr(at);
    std::vector<std::pair<std::string, int>> found;
    for (auto m = std::sregex_iterator(ranges.begin(), ranges.end(), range_pattern); m != std::sregex_iterator(); ++m) {
      const std::size_t start = std::stoul((*m)[1]);
      const std::size_t end = std::stoul((*m)[2]);
      ASSERT_LE(end, text.size()) << line;
      found.emplace_back(text.substr(start, end - start), std::stoi((*m)[3]));
    }
    std::vector<std::pair<std::string, int>> expected;
    for (const auto& run : tagged_verses()[v].runs) expected.emplace_back(run.text, run.number);
    ASSERT_EQ(found, expected) << verse_lines()[v].reference;
  }
}

// The marks of a number in colour and in JSON are the words of its runs, whole runs.
TEST(StrongsBatch, ANumbersMarksAreTheWordsItTagsInColourAndJson) {
  std::vector<std::string> coloured;
  std::vector<std::string> ranges;
  for (std::size_t v = 1; v < tagged_verses().size(); ++v) {
    const auto numbers = word_numbers(v);
    if (std::find(numbers.begin(), numbers.end(), 5368) == numbers.end()) continue;
    const std::string& text = verse_lines()[v].text;
    std::string colour_line = verse_lines()[v].reference + "\t";
    std::string range_list;
    std::size_t at = 0;
    std::size_t w = 0;
    // Walk the words: marked ones go between the colour and its end.
    const std::regex word_pattern(R"([A-Za-z']+)");
    for (auto m = std::sregex_iterator(text.begin(), text.end(), word_pattern); m != std::sregex_iterator(); ++m, ++w) {
      const std::size_t start = static_cast<std::size_t>(m->position());
      colour_line += text.substr(at, start - at);
      if (numbers[w] == 5368) {
        colour_line += "\33[01;31m" + m->str() + "\33[m";
        range_list += (range_list.empty() ? "" : ",") + std::string("[") + std::to_string(start) + "," +
                      std::to_string(start + m->str().size()) + "]";
      } else {
        colour_line += m->str();
      }
      at = start + m->str().size();
    }
    coloured.push_back(colour_line + text.substr(at));
    ranges.push_back("\"marks\":[" + range_list + "]}");
  }
  ASSERT_EQ(coloured.size(), 17U);
  EXPECT_EQ(lines_of(run({"--color=always", "-q", "G5368"}).out), coloured);
  const std::vector<std::string> json = lines_of(run({"--format=json", "-q", "G5368"}).out);
  ASSERT_EQ(json.size(), ranges.size());
  for (std::size_t i = 0; i < json.size(); ++i) {
    EXPECT_EQ(json[i].substr(json[i].size() - ranges[i].size()), ranges[i]) << json[i];
  }
}

TEST(StrongsBatch, WordsWithGListTheNumbersThatBeginWithItsDigits) {
  std::map<int, std::set<std::size_t>> verses;
  for (std::size_t v = 1; v < tagged_verses().size(); ++v)
    for (const auto& run : tagged_verses()[v].runs) verses[run.number].insert(v);
  std::vector<std::string> expected;
  for (const auto& [number, set] : verses) {
    if (std::to_string(number).rfind("25", 0) == 0) expected.push_back("G" + std::to_string(number) + "\t" + std::to_string(set.size()));
  }
  EXPECT_EQ(lines_of(run({"--words", "G25"}).out), expected);
  EXPECT_EQ(lines_of(run({"--words", "g25"}).out), expected);
  EXPECT_EQ(lines_of(run({"--words", "G25*"}).out), expected);
  EXPECT_EQ(run({"--count", "--words", "G25"}).out, std::to_string(expected.size()) + "\n");
  EXPECT_EQ(lines_of(run({"--format=json", "--words", "G25"}).out).front(), R"({"number":"G25","verses":47})");
  // A leading zero reads the digits as G0025 writes 25: G02 is G0200-G0299, G0 is G1-G999.
  for (const auto& [prefix, first, last] : {std::tuple{"G02", 200, 299}, std::tuple{"G0", 1, 999},
                                            std::tuple{"G005", 50, 59}, std::tuple{"G0025", 25, 25}}) {
    std::vector<std::string> listed;
    for (const auto& [number, set] : verses) {
      if (number >= first && number <= last) listed.push_back("G" + std::to_string(number) + "\t" + std::to_string(set.size()));
    }
    EXPECT_EQ(lines_of(run({"--words", prefix}).out), listed) << prefix;
  }
  for (const char* prefix : {"G0000", "G00251", "G6000", "G99999"}) {
    const Ran none = run({"--words", prefix});
    EXPECT_EQ(none.status, 1) << prefix;
    EXPECT_EQ(none.out, "") << prefix;
  }
  // G alone is still a prefix of words.
  const std::vector<std::string> words = lines_of(run({"--words", "G"}).out);
  ASSERT_FALSE(words.empty());
  EXPECT_EQ(words.front().substr(0, 1), "g");
  EXPECT_EQ(run({"--words", "G"}).out, run({"--words", "g"}).out);
}

TEST(StrongsBatch, WhatFindsNothingOrMakesNoSenseIsRefused) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
  };
  const Case cases[] = {
      {{"--strongs", "G3"}, 1},          // in the lexicon's range, but tags no word
      {{"--strongs", "G99999"}, 1},
      {{"--strongs", "xyzzy"}, 1},
      {{"--strongs", "zz*"}, 1},
      {{"--strongs", ""}, 1},
      {{"--strongs", "*"}, 1},
      {{"--strongs", "G25**"}, 2},       // no number, word or prefix has that form
      {{"--strongs", "G*5"}, 2},
      {{"--strongs", "G26", "--strongs", "lo ve"}, 2},
      {{"--strongs"}, 2},
      {{"--strongs", "G25", "-q", "love"}, 2},
      {{"--strongs", "G25", "-r", "John 3:16"}, 2},
      {{"--strongs", "G25", "--words", "lov"}, 2},
      {{"--count", "--strongs", "love"}, 2},
      {{"--method=greek", "-q", "love"}, 2},
  };
  for (const Case& c : cases) {
    const Ran got = run(c.arguments);
    std::string shown;
    for (const auto& a : c.arguments) shown += a + " ";
    EXPECT_EQ(got.status, c.status) << shown;
    EXPECT_EQ(got.out, "") << shown;
  }
  // Several --strongs report in turn; the run finds something when one of them does.
  const Ran two = run({"--strongs", "G3", "--strongs", "G26"});
  EXPECT_EQ(two.status, 0);
  EXPECT_EQ(two.out, run({"--strongs", "G26"}).out);
}

}  // namespace
