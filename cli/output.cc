// The one output buffer of batch mode and its large writes to standard output.
#include "cli/output.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cstring>

namespace cli {
namespace {

std::array<char, kOutputBufferSize> buffer;
std::size_t held = 0;
int descriptor = STDOUT_FILENO;
bool failed = false;
int failure = 0;                  // errno of the failed write
OutputChooser chooser = nullptr;  // still to run before the first write

// Waits until a descriptor left in non-blocking mode by someone else takes bytes again.
bool wait_writable() {
  pollfd entry{descriptor, POLLOUT, 0};
  int ready = 0;
  do {
    ready = ::poll(&entry, 1, -1);
  } while (ready < 0 && errno == EINTR);
  return ready > 0 && (entry.revents & (POLLERR | POLLNVAL)) == 0;
}

// Writes all of bytes, or remembers the failure; after one, nothing more is written.
void write_all(const char* bytes, std::size_t length) {
  while (length > 0 && !failed) {
    const ssize_t written = ::write(descriptor, bytes, length);
    if (written > 0) {
      bytes += written;
      length -= static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      failed = !wait_writable();
      if (failed) failure = EIO;
    } else {
      failed = true;
      failure = written < 0 ? errno : EIO;
    }
  }
}

// full: the buffer has no room for what comes next.
void write_held(bool full) {
  // Nothing held and nothing to follow yet: nothing to judge, and nothing to write.
  if (chooser != nullptr && (held > 0 || full)) {
    const OutputChooser choose = chooser;
    chooser = nullptr;
    descriptor = choose(buffer.data(), held, full);
  }
  write_all(buffer.data(), held);
  held = 0;
}

}  // namespace

void output_bytes(const char* bytes, std::size_t length) {
  if (length > buffer.size() - held) {
    write_held(true);
    if (length >= buffer.size()) {
      write_all(bytes, length);
      return;
    }
  }
  std::memcpy(buffer.data() + held, bytes, length);
  held += length;
}

void output_text(const char* text) { output_bytes(text, std::strlen(text)); }

void output_char(char c) {
  if (held == buffer.size()) write_held(true);
  buffer[held++] = c;
}

void output_number(long number) {
  std::array<char, 24> digits{};
  std::size_t at = digits.size();
  unsigned long magnitude = number < 0 ? 0UL - static_cast<unsigned long>(number) : static_cast<unsigned long>(number);
  do {
    digits[--at] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (number < 0) digits[--at] = '-';
  output_bytes(digits.data() + at, digits.size() - at);
}

char* output_room(std::size_t length) {
  if (length > buffer.size() - held) write_held(true);
  return buffer.data() + held;
}

void output_used(std::size_t used) {
  const std::size_t room = buffer.size() - held;
  held += used < room ? used : room;
}

bool output_flush() {
  write_held(false);
  return !failed;
}

bool output_failed() { return failed; }

void output_reset(int new_descriptor) {
  held = 0;
  failed = false;
  failure = 0;
  chooser = nullptr;
  descriptor = new_descriptor;
}

void output_choose_before_writing(OutputChooser choose) { chooser = choose; }

int output_error() { return failure; }

}  // namespace cli
