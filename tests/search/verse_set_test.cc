// The verse set: ranges, clipping and walking, also with ranges that lie outside the verses.
#include "search/verse_set.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using search::current_set;
using search::kSetWords;
using search::VerseSet;

// The last verse doesn't fill its word: 3779 = 236 * 16 + 3, so word 236 uses its top three bits
// and leaves 13 spare ones, numbered 3780 to 3792. Many of the cases below turn on those spare
// bits.
constexpr int kLastVerse = 3779;

// The set of the verses first..last, built bit by bit.
VerseSet range_set(int first, int last) {
  // Verse v sits in word (v - 1) / 16, counted from the top bit: verse 5 gives word 0 and 0x8000
  // >> 4 = 0x0800. With first greater than last the loop doesn't run and the set stays empty. Both
  // ends must lie in 1..3792, since nothing here checks the index.
  VerseSet set{};
  for (int v = first; v <= last; ++v) set.words[(v - 1) / 16] |= static_cast<std::uint16_t>(0x8000 >> ((v - 1) % 16));
  return set;
}

VerseSet set_of(const std::vector<int>& verses) {
  // Order and repeats don't matter, as each bit is ORed in. Every number must be in 1..3792; a 0
  // would make the shift count negative.
  VerseSet set{};
  for (const int v : verses) set.words[(v - 1) / 16] |= static_cast<std::uint16_t>(0x8000 >> ((v - 1) % 16));
  return set;
}

VerseSet full_set() {
  // The spare bits of word 236 are set too, so this holds 3792 members, not 3779. That lets a test
  // see whether an operation clears them.
  VerseSet set;
  set.words.fill(0xFFFF);
  return set;
}

// The sets are globals shared by the whole test program, so they are emptied before and after a
// test rather than trusted to start empty.
class VerseSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    search::verse_set_clear(current_set);
    search::saved_set.words.fill(0x5A5A);  // neighbour of current_set: must stay untouched
  }
  void TearDown() override {
    // This must come before the clearing below, which would wipe out the pattern. A write past the
    // end of current_set could show up here as a changed word.
    for (const auto word : search::saved_set.words) ASSERT_EQ(word, 0x5A5A);
    search::verse_set_clear(current_set);
    search::verse_set_clear(search::saved_set);
  }
};

// An empty result is written as 1, 0, because range_set then loops zero times.
struct RangeCase {
  int first;
  int last;
  int expected_first;  // the verses that must be in the set afterwards
  int expected_last;
};

// Ends outside the verses are cut to 1..3779, so 0..10 gives 1..10 and 3770..5000 gives
// 3770..3779. A reversed range adds nothing, and neither does 3780..3792, although the set has
// bits for those numbers.
TEST_F(VerseSetTest, FillRangeHoldsExactlyTheRange) {
  const RangeCase cases[] = {
      {1, 3779, 1, 3779},   {5, 5, 5, 5},         {17, 32, 17, 32},     {16, 17, 16, 17},
      {3779, 3779, 3779, 3779}, {3777, 3779, 3777, 3779}, {10, 5, 1, 0}, {100, 50, 1, 0},
      {0, 10, 1, 10},       {-5, 3, 1, 3},        {3770, 5000, 3770, 3779}, {5000, 6000, 1, 0},
      {0, 0, 1, 0},         {-5, -1, 1, 0},       {-32768, 32767, 1, 3779}, {3780, 3792, 1, 0},
  };
  for (const auto& c : cases) {
    search::verse_set_clear(current_set);
    search::verse_set_fill_range(c.first, c.last);
    EXPECT_EQ(current_set.words, range_set(c.expected_first, c.expected_last).words) << c.first << ".." << c.last;
  }
  search::verse_set_clear(current_set);
  // Literal words check the bit layout apart from range_set, which would hide a mistake it shared
  // with the code under test. Verses 3777..3779 are the top three bits of word 236, hence 0xE000.
  search::verse_set_fill_range(1, kLastVerse);
  EXPECT_EQ(current_set.words[235], 0xFFFF);
  EXPECT_EQ(current_set.words[236], 0xE000);
  search::verse_set_clear(current_set);
  search::verse_set_fill_range(5, 5);
  EXPECT_EQ(current_set.words[0], 0x0800);
}

// Starting from a full set shows that clipping removes everything outside the range, spare bits
// included: even -32768..32767 must leave 1..3779. A reversed range empties the set.
TEST_F(VerseSetTest, ClipKeepsOnlyTheMembersInRange) {
  const RangeCase cases[] = {
      {3, 14, 3, 14},      {1, 3779, 1, 3779},   {10, 5, 1, 0},      {8, 3, 1, 0},
      {100, 50, 1, 0},     {0, 5000, 1, 3779},   {-5, 0, 1, 0},      {5000, 6000, 1, 0},
      {3779, 3779, 3779, 3779}, {16, 17, 16, 17}, {-32768, 32767, 1, 3779}, {1, 1, 1, 1},
  };
  for (const auto& c : cases) {
    current_set = full_set();
    search::verse_set_clip(c.first, c.last);
    EXPECT_EQ(current_set.words, range_set(c.expected_first, c.expected_last).words) << c.first << ".." << c.last;
  }
  current_set = full_set();
  // Verses 3 to 14 are bits 2 to 13 from the top, so the two highest and two lowest bits of word 0
  // go: 0x3FFC.
  search::verse_set_clip(3, 14);
  EXPECT_EQ(current_set.words[0], 0x3FFC);
  current_set = full_set();
  search::verse_set_clip(1, kLastVerse);
  EXPECT_EQ(current_set.words[236], 0xE000);
}

// A sparse set shows that clipping only removes and never fills in. Verses 40 and 41 share word 2,
// where the lower cut falls; 1 and 3779 lie in words that must be emptied whole.
TEST_F(VerseSetTest, ClipLeavesMembersOutsideTheBoundaryWordsAlone) {
  for (const int v : {1, 40, 41, 900, 3779}) search::verse_set_add(v);
  search::verse_set_clip(40, 900);
  EXPECT_EQ(current_set.words, set_of({40, 41, 900}).words);
}

// An expected 0 means no member was found; it can't be mistaken for a verse, as they start at 1.
struct NextCase {
  std::vector<int> members;
  int from;
  int expected;
};

// The search includes the starting verse itself, and a start below 1 counts as 1. From 3762, verse
// 3761 in the same word must be passed over and the search carried on into word 236 to reach 3779.
TEST_F(VerseSetTest, NextFindsTheSmallestMemberFromAVerse) {
  const NextCase cases[] = {
      {{}, 1, 0},           {{1}, 1, 1},         {{1}, 2, 0},          {{16}, 1, 16},
      {{17}, 16, 17},       {{3779}, 3779, 3779}, {{3779}, 3780, 0},   {{3779}, 3792, 0},
      {{5}, 0, 5},          {{5}, -3, 5},        {{100, 2000}, 101, 2000}, {{100, 2000}, 100, 100},
      {{3761, 3779}, 3762, 3779}, {{1, 3779}, 3793, 0}, {{1}, 32767, 0},
  };
  for (const auto& c : cases) {
    search::verse_set_clear(current_set);
    for (const int v : c.members) search::verse_set_add(v);
    EXPECT_EQ(search::verse_set_next(c.from), c.expected) << "from " << c.from;
  }
  // The search stops at the end of the set, not at the last verse, so it does return spare bits.
  // Keeping them clear is therefore up to the operations that write to the set.
  current_set = full_set();  // even the spare bits of word 236 set
  EXPECT_EQ(search::verse_set_next(3793), 0);
  EXPECT_EQ(search::verse_set_next(3780), 3780);
  EXPECT_EQ(search::verse_set_next(3792), 3792);  // the last number a set holds
}

TEST_F(VerseSetTest, WalkingASetVisitsEveryMemberOnce) {
  std::vector<int> expected;
  // Steps of 7 from 3 end at 3776, so adding 3779 afterwards makes no duplicate, which the walk
  // could never match.
  for (int v = 3; v <= kLastVerse; v += 7) expected.push_back(v);
  expected.push_back(kLastVerse);
  for (const int v : expected) search::verse_set_add(v);
  std::vector<int> walked;
  // The next search starts at v + 1 because it includes its start; passing v again would return
  // the same member for ever.
  for (int v = search::verse_set_next(1); v != 0; v = search::verse_set_next(v + 1)) walked.push_back(v);
  EXPECT_EQ(walked, expected);
  EXPECT_EQ(search::verse_set_count(), static_cast<int>(expected.size()));
}

TEST_F(VerseSetTest, AddAndMergeIgnoreWhatLiesOutsideTheSet) {
  // 3780 and 3792 have bits in word 236 but are no verses, so they must be dropped just like
  // numbers that would index outside the array.
  for (const int v : {0, -1, 3780, 3792, 5000, -32768}) search::verse_set_add(v);
  search::verse_set_merge_bitmap(-1, 0xFFFF);
  search::verse_set_merge_bitmap(kSetWords, 0xFFFF);
  EXPECT_EQ(current_set.words, VerseSet{}.words);
  search::verse_set_add(3779);
  search::verse_set_add(1);
  // Merging ORs into the word: 0x8001 then 0x0100 gives 0x8101, which is verses 17, 24 and 32.
  // With 1 and 3779 that makes the count of 5.
  search::verse_set_merge_bitmap(1, 0x8001);
  search::verse_set_merge_bitmap(1, 0x0100);
  EXPECT_EQ(current_set.words[0], 0x8000);
  EXPECT_EQ(current_set.words[1], 0x8101);
  EXPECT_EQ(current_set.words[236], 0x2000);
  EXPECT_EQ(search::verse_set_count(), 5);
}

TEST_F(VerseSetTest, AFullLastBitmapWordAddsOnlyVersesUpTo3779) {
  // Found by fuzzing damaged copies of gospels.ndx: the last word's low bits name 3780..3792.
  search::verse_set_merge_bitmap(236, 0xFFFF);
  // Of the sixteen bits merged only 0xE000 may remain. The count reads the whole set, so a spare
  // bit let through would raise it above 3.
  EXPECT_EQ(search::verse_set_count(), 3779 - 3777 + 1);
  EXPECT_EQ(search::verse_set_next(3777), 3777);
  EXPECT_EQ(search::verse_set_next(3780), 0);
}

// Units as the index stores them: big-endian 16-bit.
std::vector<std::uint8_t> big_endian(const std::vector<int>& units) {
  std::vector<std::uint8_t> bytes;
  for (const int u : units) {
    // High byte first: 3779 is 0x0EC3 and becomes 0E, C3.
    bytes.push_back(static_cast<std::uint8_t>((u >> 8) & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
  }
  return bytes;
}

// The units 32768 and 65535 would turn negative if read as signed 16-bit values; they too must be
// skipped without ending the list, as the 12 after them is still expected.
TEST_F(VerseSetTest, AListOfUnitsAddsTheVersesItNamesInAnyOrder) {
  struct Case {
    const char* name;
    std::vector<int> units;
    std::vector<int> expected;
  };
  const std::vector<Case> cases{
      {"ascending, several in one set word", {1, 2, 16, 17, 40, 3777, 3779}, {1, 2, 16, 17, 40, 3777, 3779}},
      {"descending and repeated", {3779, 900, 17, 17, 16, 1, 1}, {1, 16, 17, 900, 3779}},
      {"back to an earlier set word", {5, 40, 6, 41, 7}, {5, 6, 7, 40, 41}},
      {"units that name no verse", {0, 3780, 3792, 65535, 32768, 12}, {12}},
      {"only units that name no verse", {0, 3780}, {}},
      {"none", {}, {}},
  };
  for (const Case& c : cases) {
    // Verse 100 is there beforehand to show that the list is added to the set and doesn't replace
    // it.
    current_set = set_of({100});
    const std::vector<std::uint8_t> bytes = big_endian(c.units);
    // The count is in units, not bytes. For the empty case data() may be null, and it goes with a
    // count of 0.
    search::verse_set_add_units(bytes.data(), static_cast<int>(c.units.size()));
    std::vector<int> expected = c.expected;
    expected.push_back(100);
    EXPECT_EQ(current_set.words, set_of(expected).words) << c.name;
  }
}

TEST_F(VerseSetTest, BitmapUnitsMergeLikeTheirWordsOneByOne) {
  std::vector<int> units(kSetWords);
  // The multiplication just spreads varied bit patterns over the words; the mask keeps each to 16
  // bits.
  for (int i = 0; i < kSetWords; ++i) units[static_cast<std::size_t>(i)] = (i * 40503 + 7) & 0xFFFF;
  units.back() = 0xFFFF;   // with the bits past 3779 that a damaged index could set
  const std::vector<std::uint8_t> bytes = big_endian(units);
  // The last count is larger than the buffer, so the call must stop at kSetWords by itself.
  for (const int count : {kSetWords, 1, 100, kSetWords + 5}) {
    current_set = set_of({3, 3000});
    for (int i = 0; i < count; ++i) {
      // Past the end a 0 stands in, so that units isn't read out of bounds; the merge ignores such
      // an index anyway.
      search::verse_set_merge_bitmap(i, static_cast<std::uint16_t>(i < kSetWords ? units[static_cast<std::size_t>(i)] : 0));
    }
    const VerseSet expected = current_set;
    current_set = set_of({3, 3000});
    search::verse_set_merge_bitmap_units(bytes.data(), count);   // never reads past its 237 words
    EXPECT_EQ(current_set.words, expected.words) << count;
  }
  EXPECT_EQ(search::verse_set_next(3780), 0);
}

TEST_F(VerseSetTest, CopyAndIntersectWorkWordByWord) {
  VerseSet a = range_set(10, 2000);
  const VerseSet b = range_set(1500, 3779);
  // The result replaces the first argument, while b is const and can serve again below.
  search::verse_set_intersect(a, b);
  EXPECT_EQ(a.words, range_set(1500, 2000).words);
  VerseSet c{};
  search::verse_set_copy(c, b);
  EXPECT_EQ(c.words, b.words);
}

TEST_F(VerseSetTest, SubtractAndUniteWorkWordByWord) {
  struct Case {
    VerseSet a;
    VerseSet b;
    VerseSet without;   // a AND NOT b
    VerseSet either;    // a OR b
  };
  const Case cases[] = {
      {range_set(10, 2000), range_set(1500, 3779), range_set(10, 1499), range_set(10, 3779)},
      {range_set(1, 3779), range_set(1, 3779), VerseSet{}, range_set(1, 3779)},
      {VerseSet{}, range_set(5, 9), VerseSet{}, range_set(5, 9)},
      {set_of({1, 16, 17, 3779}), set_of({16, 3779}), set_of({1, 17}), set_of({1, 16, 17, 3779})},
      {set_of({3, 40}), VerseSet{}, set_of({3, 40}), set_of({3, 40})},
  };
  for (const Case& c : cases) {
    // Both operations change their first argument, so a is copied afresh from the case before each
    // one.
    VerseSet a = c.a;
    search::verse_set_subtract(a, c.b);
    EXPECT_EQ(a.words, c.without.words);
    a = c.a;
    search::verse_set_unite(a, c.b);
    EXPECT_EQ(a.words, c.either.words);
  }
}

TEST_F(VerseSetTest, NextInWalksAnySetAndLeavesTheCurrentOneAlone) {
  const VerseSet other = set_of({1, 16, 17, 400, 3779});
  // Verse 2 is in the current set but not in other, so a walk that read the wrong set would show
  // it.
  search::verse_set_add(2);
  std::vector<int> walked;
  for (int v = search::verse_set_next_in(other, 1); v != 0; v = search::verse_set_next_in(other, v + 1)) {
    walked.push_back(v);
  }
  EXPECT_EQ(walked, (std::vector<int>{1, 16, 17, 400, 3779}));
  EXPECT_EQ(search::verse_set_next_in(other, 3780), 0);
  EXPECT_EQ(search::verse_set_next_in(other, -7), 1);
  EXPECT_EQ(search::verse_set_next(1), 2);
}

// Every bit of the set looked at on its own, the count the fast ways must agree with.
int count_bit_by_bit(const VerseSet& set) {
  int count = 0;
  for (const std::uint16_t word : set.words) {
    // Plain shifts keep this count independent of any popcount routine, so it can judge both
    // paths. Spare bits count as well.
    for (int bit = 0; bit < 16; ++bit) count += (word >> bit) & 1;
  }
  return count;
}

// Random sets from empty to full, and the words where the counting blocks meet or end.
std::vector<VerseSet> sets_to_count() {
  // Four words make 64 bits, so verses 64 and 65 lie on either side of such a boundary. The first
  // 236 words make 59 groups of four, leaving word 236 over, with 3776 and 3777 on either side of
  // that edge.
  std::vector<VerseSet> sets = {VerseSet{}, full_set(), set_of({1}), set_of({3792}), set_of({3777, 3779}),
                                set_of({64, 65, 3776, 3777}), range_set(1, 3779)};
  // The fixed seed repeats the same generator sequence on each run, so a failing set comes up
  // again.
  std::mt19937 random(26);
  for (const double density : {0.001, 0.05, 0.5, 0.95, 0.999}) {
    std::bernoulli_distribution bit(density);
    for (int n = 0; n < 40; ++n) {
      VerseSet set{};
      for (auto& word : set.words) {
        for (int b = 0; b < 16; ++b) word = static_cast<std::uint16_t>(word | (bit(random) ? 1u << b : 0u));
      }
      sets.push_back(set);
    }
  }
  return sets;
}

// The parameter is true for the portable count and false for the one the program picks by default.
class CountPathTest : public VerseSetTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    // Overriding SetUp replaces the base version, so it has to be called by name for the sets to
    // be prepared.
    VerseSetTest::SetUp();
    search::verse_set_use_portable_count(GetParam());
  }
  // The choice outlasts the test object, so it is undone here; otherwise later tests would count
  // by the portable path.
  void TearDown() override { search::verse_set_use_portable_count(false); }
};

TEST_P(CountPathTest, CountIsTheNumberOfBitsSet) {
  for (const VerseSet& set : sets_to_count()) {
    current_set = set;
    ASSERT_EQ(search::verse_set_count(), count_bit_by_bit(set));
  }
  // Only the forced portable case has a certain answer here; in the other it depends on the CPU.
  if (GetParam()) {
    EXPECT_FALSE(search::verse_set_counts_by_instruction());
  }
}

INSTANTIATE_TEST_SUITE_P(BothPaths, CountPathTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Portable" : "AsStarted"; });

#if defined(__x86_64__) && defined(__linux__)
// The kernel's word on the CPU, apart from the program's own check.
bool cpu_flags_name_popcnt() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);) {
    // The first flags line decides, for one processor only. The leading space makes popcnt match
    // at the start of a flag name. If the file can't be opened or has no such line, the answer is
    // false.
    if (line.rfind("flags", 0) == 0) return line.find(" popcnt") != std::string::npos;
  }
  return false;
}

TEST(VerseSetCount, TheInstructionIsUsedWhereTheCpuHasIt) {
  const bool has_instruction = cpu_flags_name_popcnt();
  // This first check needs the portable count to be off already, which holds as long as tests that
  // turn it on also turn it off.
  EXPECT_EQ(search::verse_set_counts_by_instruction(), has_instruction);
  search::verse_set_use_portable_count(true);
  EXPECT_FALSE(search::verse_set_counts_by_instruction());
  EXPECT_TRUE(search::verse_set_use_portable_count(false));
  EXPECT_EQ(search::verse_set_counts_by_instruction(), has_instruction);
}
#endif

}  // namespace
