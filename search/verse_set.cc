#include "search/verse_set.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#if __has_include(<sys/platform/x86.h>)
// The header spells C's _Bool, which g++ takes in C++ and clang++ does not.
#if defined(__clang__)
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool
#else
#include <sys/platform/x86.h>
#endif
#else
#include <cpuid.h>
#endif
#endif

namespace search {

VerseSet current_set{};
VerseSet saved_set{};

namespace {

constexpr int kFirstVerse = 1;
constexpr int kLastVerse = store::format::kVerseCount;
constexpr int kLastSetNumber = kSetWords * 16;  // 3792: the last number a set word holds
constexpr std::uint16_t kAllBits = 0xFFFF;

constexpr int word_of(int verse) { return (verse - 1) / 16; }
constexpr int offset_of(int verse) { return (verse - 1) % 16; }

// Bits of the numbers from the offset of first to the end of its word.
constexpr std::uint16_t from_mask(int first) { return static_cast<std::uint16_t>(kAllBits >> offset_of(first)); }
// Bits of the numbers from the start of last's word up to last.
constexpr std::uint16_t up_to_mask(int last) {
  return static_cast<std::uint16_t>(kAllBits << (15 - offset_of(last)));
}

int clamp_first(int first) { return first < kFirstVerse ? kFirstVerse : first; }
int clamp_last(int last) { return last > kLastVerse ? kLastVerse : last; }

}  // namespace

void verse_set_clear(VerseSet& set) { set.words.fill(0); }

void verse_set_copy(VerseSet& destination, const VerseSet& source) { destination.words = source.words; }

void verse_set_intersect(VerseSet& destination, const VerseSet& source) {
  for (int i = 0; i < kSetWords; ++i) destination.words[i] &= source.words[i];
}

void verse_set_subtract(VerseSet& destination, const VerseSet& source) {
  for (int i = 0; i < kSetWords; ++i) destination.words[i] &= static_cast<std::uint16_t>(~source.words[i]);
}

void verse_set_unite(VerseSet& destination, const VerseSet& source) {
  for (int i = 0; i < kSetWords; ++i) destination.words[i] |= source.words[i];
}

void verse_set_add(int verse) {
  if (verse < kFirstVerse || verse > kLastVerse) return;
  current_set.words[word_of(verse)] |= static_cast<std::uint16_t>(1u << (15 - offset_of(verse)));
}

// The bits of one set word are gathered in a register and stored once: or-ing each verse
// into memory would make every verse wait for the store of the one before.
void verse_set_add_units(const std::uint8_t* units, int count) {
  int word = 0;
  unsigned bits = 0;
  for (int k = 0; k < count; ++k) {
    const int verse = (units[2 * k] << 8) | units[2 * k + 1];
    if (verse < kFirstVerse || verse > kLastVerse) continue;
    if (word_of(verse) != word) {
      current_set.words[word] |= static_cast<std::uint16_t>(bits);
      word = word_of(verse);
      bits = 0;
    }
    bits |= 1u << (15 - offset_of(verse));
  }
  current_set.words[word] |= static_cast<std::uint16_t>(bits);
}

// The last word of a bitmap also holds bits for 3780..3792, which name no verse: a damaged
// index could set them, and a set must never hold a number that is no verse.
void verse_set_merge_bitmap(int index, std::uint16_t bits) {
  if (index < 0 || index >= kSetWords) return;
  if (index == word_of(kLastVerse)) bits &= up_to_mask(kLastVerse);
  current_set.words[index] |= bits;
}

void verse_set_merge_bitmap_units(const std::uint8_t* units, int count) {
  if (count > kSetWords) count = kSetWords;
  for (int i = 0; i < count; ++i) {
    auto bits = static_cast<std::uint16_t>((units[2 * i] << 8) | units[2 * i + 1]);
    if (i == word_of(kLastVerse)) bits &= up_to_mask(kLastVerse);
    current_set.words[i] |= bits;
  }
}

void verse_set_fill_range(int first, int last) {
  first = clamp_first(first);
  last = clamp_last(last);
  if (first > last) return;
  const int wf = word_of(first);
  const int wl = word_of(last);
  for (int i = wf; i <= wl; ++i) current_set.words[i] = kAllBits;
  current_set.words[wf] &= from_mask(first);
  current_set.words[wl] &= up_to_mask(last);
}

void verse_set_clip(int first, int last) {
  first = clamp_first(first);
  last = clamp_last(last);
  if (first > last) {
    verse_set_clear(current_set);
    return;
  }
  const int wf = word_of(first);
  const int wl = word_of(last);
  for (int i = 0; i < wf; ++i) current_set.words[i] = 0;
  current_set.words[wf] &= from_mask(first);
  for (int i = wl + 1; i < kSetWords; ++i) current_set.words[i] = 0;
  current_set.words[wl] &= up_to_mask(last);
}

int verse_set_next_in(const VerseSet& set, int verse) {
  if (verse < 1) verse = 1;
  if (verse > kLastSetNumber) return 0;
  const int i = word_of(verse);
  const auto x = static_cast<std::uint16_t>(set.words[i] << offset_of(verse));
  if (x != 0) return verse + std::countl_zero(x);
  for (int k = i + 1; k < kSetWords; ++k) {
    if (set.words[k] != 0) return 16 * k + 1 + std::countl_zero(set.words[k]);
  }
  return 0;
}

int verse_set_next(int verse) { return verse_set_next_in(current_set, verse); }

namespace {

// The set read as 64-bit blocks: counting bits does not care in which order they stand.
constexpr int kBlocks = kSetWords * 2 / 8;          // 59 blocks of four words
constexpr int kWordsInBlocks = kBlocks * 4;         // 236; word 236 is counted on its own
static_assert(kWordsInBlocks == kSetWords - 1);

std::uint64_t block_at(const VerseSet& set, int block) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, set.words.data() + 4 * block, sizeof bits);
  return bits;
}

// Without a popcount instruction the compiler calls a library routine per word, which took
// half of a long --count run: bits are summed in parallel within each block instead.
int bits_in_block(std::uint64_t x) {
  x -= (x >> 1) & 0x5555555555555555u;
  x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<int>((x * 0x0101010101010101u) >> 56);
}

int count_portable(const VerseSet& set) {
  int count = bits_in_block(set.words[kWordsInBlocks]);
  for (int block = 0; block < kBlocks; ++block) count += bits_in_block(block_at(set, block));
  return count;
}

#if defined(__x86_64__) || defined(__i386__)
// Compiled for the popcount instruction, which the baseline x86-64 lacks; only ever called
// when the CPU says it has it.
__attribute__((target("popcnt"))) int count_with_instruction(const VerseSet& set) {
  int count = std::popcount(set.words[kWordsInBlocks]);
  for (int block = 0; block < kBlocks; ++block) count += std::popcount(block_at(set, block));
  return count;
}

// The C library asked the CPU what it has as the program started. Asking it again (the
// compiler's own check runs a dozen cpuid instructions) cost more at start-up in a virtual
// machine, where each one traps to the host, than a long --count run saves.
#if __has_include(<sys/platform/x86.h>)
bool cpu_has_popcount() { return CPU_FEATURE_ACTIVE(POPCNT); }
#else
bool cpu_has_popcount() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (ecx & bit_POPCNT) != 0;
}
#endif
#else
// Elsewhere the compiler's own popcount is the best the target has.
int count_with_instruction(const VerseSet& set) {
  int count = std::popcount(set.words[kWordsInBlocks]);
  for (int block = 0; block < kBlocks; ++block) count += std::popcount(block_at(set, block));
  return count;
}

bool cpu_has_popcount() { return true; }
#endif

using CountFunction = int (*)(const VerseSet&);

// Chosen once, when the program starts.
CountFunction chosen_count = cpu_has_popcount() ? count_with_instruction : count_portable;

}  // namespace

int verse_set_count() { return chosen_count(current_set); }

bool verse_set_use_portable_count(bool portable) {
  const bool was = chosen_count == count_portable;
  chosen_count = portable || !cpu_has_popcount() ? count_portable : count_with_instruction;
  return was;
}

bool verse_set_counts_by_instruction() { return chosen_count == count_with_instruction; }

}  // namespace search
