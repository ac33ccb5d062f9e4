// The pager of batch mode: chosen as git chooses its own, started only for output longer
// than the terminal, and waited for at the end; a pager that quits early ends the run
// quietly.
#include "cli/pager.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cli/output.h"
#include "cli/quoted_text.h"

namespace cli {
namespace {

constexpr int kTabWidth = 8;
constexpr int kDefaultRows = 24;
constexpr int kDefaultColumns = 80;
constexpr int kMostWords = 16;          // of a pager command run without a shell
constexpr std::size_t kLongestCommand = 512;
constexpr int kCannotRunStatus = 126;   // and 127: the shell could not run the command

int rows = kDefaultRows;
int columns = kDefaultColumns;
const char* command = nullptr;   // the pager chosen, nullptr for none
pid_t pager = -1;                // the pager running, -1 for none
int pager_input = -1;            // the writing end of its pipe

// A terminal's size, or the common 80 x 24 when it does not say.
void read_terminal_size() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    rows = size.ws_row;
    columns = size.ws_col;
  }
}

const char* chosen_pager() {
  const char* chosen = std::getenv("TORVEL_PAGER");
  if (chosen == nullptr) chosen = std::getenv("PAGER");
  if (chosen == nullptr) chosen = "less";
  if (chosen[0] == '\0' || std::strcmp(chosen, "cat") == 0) return nullptr;
  return chosen;
}

// A command without shell syntax runs without a shell, so that a pager that is not there
// is known at once and the output can go to the terminal instead.
bool needs_shell(const char* text) {
  return std::strpbrk(text, "|&;<>()$`\\\"'\n*?[#~=%") != nullptr ||
         std::strlen(text) >= kLongestCommand;
}

// Splits text at blanks into words, each ending in the copy; argv ends with nullptr.
bool split_words(const char* text, std::array<char, kLongestCommand>& copy,
                 std::array<char*, kMostWords + 1>& argv) {
  std::strncpy(copy.data(), text, copy.size() - 1);
  int count = 0;
  for (char* p = copy.data(); *p != '\0';) {
    while (*p == ' ' || *p == '\t') *p++ = '\0';
    if (*p == '\0') break;
    if (count == kMostWords) return false;
    argv[static_cast<std::size_t>(count++)] = p;
    while (*p != '\0' && *p != ' ' && *p != '\t') ++p;
  }
  argv[static_cast<std::size_t>(count)] = nullptr;
  return count > 0;
}

// In the child: the pager's environment and its program; reports an exec that failed
// through report (close-on-exec, so an exec that works closes it unwritten).
[[noreturn]] void run_pager(int input, int report) {
  if (input == STDIN_FILENO) {   // standard input was closed, so the pipe took its place
    ::fcntl(input, F_SETFD, 0);
  } else {
    ::dup2(input, STDIN_FILENO);
    ::close(input);
  }
  if (std::getenv("LESS") == nullptr) ::setenv("LESS", "FRX", 1);
  if (std::getenv("LV") == nullptr) ::setenv("LV", "-c", 1);
  if (needs_shell(command)) {
    ::execl("/bin/sh", "sh", "-c", command, static_cast<char*>(nullptr));
  } else {
    std::array<char, kLongestCommand> copy{};
    std::array<char*, kMostWords + 1> argv{};
    if (split_words(command, copy, argv)) ::execvp(argv[0], argv.data());
  }
  const int error = errno != 0 ? errno : ENOENT;
  [[maybe_unused]] const ssize_t told = ::write(report, &error, sizeof error);
  ::_exit(127);
}

// Starts the pager on a pipe; the pipe's writing end, or -1 when it could not be started.
int start_pager() {
  std::array<int, 2> data{};
  std::array<int, 2> report{};
  if (::pipe2(data.data(), O_CLOEXEC) != 0) return -1;
  if (::pipe2(report.data(), O_CLOEXEC) != 0) {
    ::close(data[0]);
    ::close(data[1]);
    return -1;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(data[1]);
    ::close(report[0]);
    run_pager(data[0], report[1]);
  }
  ::close(data[0]);
  ::close(report[1]);
  int error = 0;
  ssize_t got = 0;
  if (child > 0) {
    do {
      got = ::read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
  }
  ::close(report[0]);
  if (child < 0 || got > 0) {
    if (child > 0) ::waitpid(child, nullptr, 0);
    ::close(data[1]);
    return -1;
  }
  pager = child;
  pager_input = data[1];
  // A pager that quits early closes the pipe: the write that follows fails with EPIPE
  // and ends the output, where SIGPIPE would end the program. Ctrl-C and Ctrl-\ are the
  // pager's keys while it runs; the program ends when it does.
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGINT, SIG_IGN);
  ::signal(SIGQUIT, SIG_IGN);
  return data[1];
}

// Runs before the first write: a pager for output longer than the terminal.
int choose_output(const char* bytes, std::size_t length, bool full) {
  if (!full && terminal_rows(bytes, length, columns, rows) < rows) return STDOUT_FILENO;
  const int descriptor = start_pager();
  return descriptor >= 0 ? descriptor : STDOUT_FILENO;
}

}  // namespace

int terminal_rows(const char* bytes, std::size_t length, int cols, int limit) {
  int count = 0;
  int column = 0;
  for (std::size_t i = 0; i < length && count < limit; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == '\n') {
      ++count;
      column = 0;
    } else if (c == '\33' && i + 1 < length && bytes[i + 1] == '[') {
      for (i += 2; i < length && (bytes[i] < 0x40 || bytes[i] > 0x7E); ++i) {
      }
    } else if (c == '\t') {   // to the next stop, at most to the last column
      const int stop = (column / kTabWidth + 1) * kTabWidth;
      column = stop < cols ? stop : cols;
    } else if ((c & 0xC0) != 0x80) {   // not inside a UTF-8 character
      if (column >= cols) {
        ++count;
        column = 0;
      }
      ++column;
    }
  }
  return column > 0 && count < limit ? count + 1 : count;
}

void pager_prepare(bool wanted) {
  command = wanted && ::isatty(STDOUT_FILENO) == 1 ? chosen_pager() : nullptr;
  if (command == nullptr) return;
  read_terminal_size();
  output_choose_before_writing(choose_output);
}

int pager_finish() {
  output_choose_before_writing(nullptr);
  if (pager < 0) return kPagerNone;
  ::close(pager_input);
  int status = 0;
  pid_t ended = 0;
  do {
    ended = ::waitpid(pager, &status, 0);
  } while (ended < 0 && errno == EINTR);
  pager = -1;
  // The shell says 126 or 127 when it could not run the command: the output was lost.
  if (ended > 0 && WIFEXITED(status) && WEXITSTATUS(status) >= kCannotRunStatus &&
      WEXITSTATUS(status) <= kCannotRunStatus + 1) {
    std::fprintf(stderr, "torvel: the pager could not be run: %s\n",
                 quoted(command, std::strlen(command)).data());
    return kPagerFailed;
  }
  return kPagerEnded;
}

}  // namespace cli
