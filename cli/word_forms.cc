// The word forms of --stats=word in a fixed hash table: one probe run per occurrence, no
// allocation.
#include "cli/word_forms.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace cli {
namespace {

constexpr int kSlots = 2 * kMostForms;   // a power of two, at most half full
// With a power of two, a mask can wrap the slot number. Twice as many slots as forms leaves empty
// ones, without which the probe for a new form would not end.
static_assert((kSlots & (kSlots - 1)) == 0);
constexpr int kLongestForm = 1024;       // longer than any verse

std::array<WordForm, kMostForms> forms;
std::array<std::uint16_t, kSlots> slots;   // form index + 1; 0 is an empty slot
std::array<char, kFormTextBytes> text_bytes;
std::array<const WordForm*, kMostForms> order;
int count = 0;
std::uint32_t text_used = 0;

char to_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The FNV-1a hash; the unsigned product wraps at 32 bits by design.
std::uint32_t hash_of(const char* text, int length) {
  std::uint32_t hash = 2166136261U;
  for (int i = 0; i < length; ++i) hash = (hash ^ static_cast<unsigned char>(text[i])) * 16777619U;
  return hash;
}

}  // namespace

void clear_forms() {
  // Emptying the slots is enough, since old forms and their text are reached only through slots
  // and count.
  slots.fill(0);
  count = 0;
  text_used = 0;
}

bool count_form(const char* text, int length, int verse) {
  if (length > kLongestForm) length = kLongestForm;
  std::array<char, kLongestForm> lowered;
  for (int i = 0; i < length; ++i) lowered[static_cast<std::size_t>(i)] = to_lower(text[i]);
  const auto size = static_cast<std::size_t>(length);
  std::uint32_t slot = hash_of(lowered.data(), length) & (kSlots - 1);
  for (;; slot = (slot + 1) & (kSlots - 1)) {
    const int held = slots[slot];
    if (held == 0) break;
    WordForm& form = forms[static_cast<std::size_t>(held - 1)];
    if (form.length == length && std::memcmp(&text_bytes[form.text], lowered.data(), size) == 0) {
      // Holds only if verses are counted one after another: 3, 3, 5 make 2 verses and 3
      // occurrences, but going back to 3 would count it again.
      if (form.last_verse != verse) ++form.verses;
      form.last_verse = static_cast<std::uint16_t>(verse);
      ++form.occurrences;
      return true;
    }
  }
  // Refuses before changing anything, so the forms already held can still be counted when the room
  // is used up.
  if (count >= kMostForms || text_used + size > text_bytes.size()) return false;
  std::memcpy(&text_bytes[text_used], lowered.data(), size);
  forms[static_cast<std::size_t>(count)] = {text_used, static_cast<std::uint16_t>(length),
                                            static_cast<std::uint16_t>(verse), 1, 1};
  // Raising count first stores index + 1: the form at index 0 is held as 1.
  slots[slot] = static_cast<std::uint16_t>(++count);
  text_used += static_cast<std::uint32_t>(size);
  return true;
}

int form_count() { return count; }

const char* form_text(const WordForm& form) { return &text_bytes[form.text]; }

const WordForm* const* forms_by_frequency() {
  // Pointers are sorted instead of the forms, because the slots refer to forms by index.
  for (int i = 0; i < count; ++i) order[static_cast<std::size_t>(i)] = &forms[static_cast<std::size_t>(i)];
  std::sort(order.begin(), order.begin() + count, [](const WordForm* a, const WordForm* b) {
    if (a->occurrences != b->occurrences) return a->occurrences > b->occurrences;
    const int shorter = std::min(a->length, b->length);
    const int order_of_text = std::memcmp(form_text(*a), form_text(*b), static_cast<std::size_t>(shorter));
    // When one text begins the other, the shorter goes first: "love" before "loved".
    return order_of_text != 0 ? order_of_text < 0 : a->length < b->length;
  });
  return order.data();
}

}  // namespace cli
