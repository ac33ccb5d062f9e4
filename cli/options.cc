// The reading options (-r, -A/-B/-C, --format, --words): how they are read and checked.
#include "cli/options.h"

#include <cstring>

#include "store/tables/tables.h"

namespace cli {
namespace {

// The options whose value may be the next argument.
constexpr const char* kSeparateValueOptions[] = {"-q",       "--query", "--method", "-r", "--ref",
                                                 "--format", "--words", "-A",       "-B", "-C"};

// A count of verses: digits only; more than the whole text counts as the whole text.
bool read_width(const char* text, int& width) {
  if (*text == '\0') return false;
  width = 0;
  for (; *text != '\0'; ++text) {
    if (*text < '0' || *text > '9') return false;
    width = width * 10 + (*text - '0');
    if (width > store::kVerseCount) width = store::kVerseCount;
  }
  return true;
}

// -A N, -AN, -B N, -C N.
int take_width(int argc, const char* const* argv, int& i, ReadingOptions& options,
               const char*& fault, const char*& argument) {
  const char* option = argv[i];
  const char* value = option + 2;
  if (*value == '\0') {
    if (i + 1 >= argc) {
      fault = "option needs a number of verses:";
      argument = option;
      return kOptionFault;
    }
    value = argv[++i];
  }
  int width = 0;
  if (!read_width(value, width)) {
    fault = "not a number of verses:";
    argument = value;
    return kOptionFault;
  }
  (option[1] == 'A' ? options.after : option[1] == 'B' ? options.before : options.around) = width;
  return kOptionTaken;
}

struct ValueOption {
  const char* short_name;   // nullptr when none
  const char* long_name;
  const char* needs;        // the message when the value is missing
};

// -r, --words, --format, in that order.
constexpr ValueOption kValueOptions[] = {
    {"-r", "--ref", "option needs a reference:"},
    {nullptr, "--words", "option needs a prefix (or ''):"},
    {nullptr, "--format", "option needs text or json:"},
};

bool is_option(const char* argument, const ValueOption& option) {
  return (option.short_name != nullptr && std::strcmp(argument, option.short_name) == 0) ||
         std::strcmp(argument, option.long_name) == 0;
}

bool is_width_option(const char* argument) {
  return argument[0] == '-' && (argument[1] == 'A' || argument[1] == 'B' || argument[1] == 'C');
}

}  // namespace

ContextWidth ReadingOptions::width() const {
  const int either = around >= 0 ? around : 0;
  return {before >= 0 ? before : either, after >= 0 ? after : either};
}

const char* option_value(int argc, const char* const* argv, int& i, const char* short_name,
                         const char* long_name) {
  const char* argument = argv[i];
  if ((short_name != nullptr && std::strcmp(argument, short_name) == 0) ||
      std::strcmp(argument, long_name) == 0) {
    return i + 1 < argc ? argv[++i] : nullptr;
  }
  const std::size_t length = std::strlen(long_name);
  if (std::strncmp(argument, long_name, length) == 0 && argument[length] == '=') {
    return argument + length + 1;
  }
  return nullptr;
}

int option_value_words(const char* option) {
  for (const char* name : kSeparateValueOptions) {
    if (std::strcmp(option, name) == 0) return 1;
  }
  return 0;
}

int take_reading_option(int argc, const char* const* argv, int& i, ReadingOptions& options,
                        const char*& fault, const char*& argument) {
  const char* option = argv[i];
  if (is_width_option(option)) return take_width(argc, argv, i, options, fault, argument);
  const ValueOption* which = nullptr;
  const char* value = nullptr;
  for (const ValueOption& candidate : kValueOptions) {
    value = option_value(argc, argv, i, candidate.short_name, candidate.long_name);
    if (value != nullptr || is_option(option, candidate)) {
      which = &candidate;
      break;
    }
  }
  if (which == nullptr) return kOptionNotMine;
  if (value == nullptr) {
    fault = which->needs;
    argument = option;
    return kOptionFault;
  }
  if (which == &kValueOptions[0]) {
    ++options.references;
  } else if (which == &kValueOptions[1]) {
    ++options.word_lists;
  } else if (std::strcmp(value, "text") == 0) {
    options.format = kText;
  } else if (std::strcmp(value, "json") == 0) {
    options.format = kJson;
  } else {
    fault = "unknown format (text or json):";
    argument = value;
    return kOptionFault;
  }
  return kOptionTaken;
}

const char* reading_options_fault(const ReadingOptions& options, bool has_query) {
  if (options.references > 0 && has_query) return "-r and -q cannot be used together";
  if (options.word_lists > 0 && (has_query || options.references > 0)) {
    return "--words cannot be used together with -q or -r";
  }
  if (options.has_context() && !has_query) return "-A, -B and -C show context around the hits of -q";
  return nullptr;
}

}  // namespace cli
