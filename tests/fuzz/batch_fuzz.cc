// The batch command line: the input's NUL bytes part it into arguments, which run_batch
// reads as the shell would hand them over. Whatever they are, the run ends with status
// 0, 1 or 2, and its output goes to /dev/null through the program's own buffer.
// Messages go to standard error, so run this target with -close_fd_mask=2.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "cli/batch.h"
#include "cli/output.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr std::size_t kMostArguments = 12;
constexpr std::size_t kLongestArgument = 64;

std::array<std::array<char, kLongestArgument + 1>, kMostArguments> words;
std::array<const char*, kMostArguments + 2> arguments;
int null_output = -1;

// Splits data at NUL bytes; a word "-" (read standard input) becomes a query line, since
// a fuzz run has no input to give.
int split_arguments(const std::uint8_t* data, std::size_t size) {
  int count = 0;
  arguments[static_cast<std::size_t>(count++)] = "torvel";
  std::size_t at = 0;
  for (std::size_t word = 0; word < kMostArguments && at <= size; ++word) {
    std::size_t length = 0;
    while (at < size && data[at] != 0) {
      if (length < kLongestArgument) words[word][length++] = static_cast<char>(data[at]);
      ++at;
    }
    ++at;
    words[word][length] = '\0';
    if (std::strcmp(words[word].data(), "-") == 0) std::strcpy(words[word].data(), "love");
    arguments[static_cast<std::size_t>(count++)] = words[word].data();
  }
  arguments[static_cast<std::size_t>(count)] = nullptr;
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::use_real_data_files();
  null_output = open("/dev/null", O_WRONLY);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int count = split_arguments(data, size);
  cli::output_reset(null_output);
  const int status = cli::run_batch(count, arguments.data());
  if (status < 0 || status > 2) fuzz_support::fail("a batch run ended with a status other than 0, 1 or 2");
  return 0;
}
