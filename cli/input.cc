// Query lines read from standard input for "-q -", judged as their bytes arrive.
#include "cli/input.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace cli {

namespace {

struct InputBuffer {
  std::array<char, 4096> bytes;
  int start;
  int end;
  bool at_end;
  int error;
};
InputBuffer input{};
void (*before_waiting)() = nullptr;

// Whether a read of standard input now would wait for bytes (a terminal or a pipe whose
// writer has sent nothing more yet); a file, a pipe holding bytes and an input at its end
// never wait.
bool read_would_wait() {
  pollfd entry{STDIN_FILENO, POLLIN, 0};
  int ready = 0;
  do {
    ready = ::poll(&entry, 1, 0);
  } while (ready < 0 && errno == EINTR);
  return ready == 0;
}

// The next byte of standard input; -1 at its end or on a failed read (then input.error).
int next_byte() {
  if (input.start == input.end) {
    if (input.at_end) return -1;
    if (before_waiting != nullptr && read_would_wait()) before_waiting();
    ssize_t got = 0;
    for (;;) {
      got = ::read(STDIN_FILENO, input.bytes.data(), input.bytes.size());
      if (got >= 0) break;
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) break;
      // Left non-blocking by another program on the same pipe or terminal: wait for bytes.
      pollfd entry{STDIN_FILENO, POLLIN, 0};
      if (::poll(&entry, 1, -1) < 0 && errno != EINTR) break;
    }
    if (got <= 0) {
      input.at_end = true;
      if (got < 0) input.error = errno;
      return -1;
    }
    input.start = 0;
    input.end = static_cast<int>(got);
  }
  return static_cast<unsigned char>(input.bytes[static_cast<std::size_t>(input.start++)]);
}

// The byte next_byte would give, left there.
int peek_byte() {
  const int c = next_byte();
  if (c >= 0) --input.start;
  return c;
}

// Whether a carriage return followed by next ends its line: before a line feed, or as the
// last byte of the input.
bool return_ends_line(int next) { return next == '\n' || (next < 0 && input.error == 0); }

}  // namespace

int read_input_line(char* line, int longest, int& length) {
  length = 0;
  int c = next_byte();
  if (c < 0) return input.error != 0 ? kInputReadError : kInputEnd;
  for (; c >= 0 && c != '\n'; c = next_byte()) {
    if (length == longest) {
      // One character too many, unless it is the carriage return of a DOS line end.
      if (c != '\r' || !return_ends_line(peek_byte())) return kInputTooLong;
      continue;
    }
    line[length++] = static_cast<char>(c);
  }
  if (c < 0 && input.error != 0) return kInputReadError;
  if (length > 0 && line[length - 1] == '\r') --length;
  line[length] = '\0';
  return kInputLine;
}

int input_read_error() { return input.error; }

void set_before_waiting(void (*hook)()) { before_waiting = hook; }

}  // namespace cli
