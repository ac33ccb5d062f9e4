#include "screen/terminal_frame.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace screen {

namespace {

struct FrameState {
  int curses_fd = -1;   // the descriptor ncurses writes to
  int terminal = -1;    // a copy of it that stays the terminal, put back after each frame
  int held = -1;        // an in-memory file that takes the picture while a frame is open
  bool open = false;
  off_t room = 0;       // the bytes the file size limit lets the held picture have
};

FrameState frame;
std::array<char, kFrameBytes> picture{};

bool write_all(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t written = write(fd, bytes, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
}

constexpr off_t kNoLimit = off_t{1} << 40;

// The file size limit (ulimit -f) holds for the in-memory file as for any other: ncurses'
// writes past it fail, and ncurses, which does not look, would take the screen as drawn.
// It may change while the program runs, so it is read at every frame.
off_t room_under_size_limit() {
  struct rlimit limit {};
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kNoLimit;
  return limit.rlim_cur < static_cast<rlim_t>(kNoLimit) ? static_cast<off_t>(limit.rlim_cur) : kNoLimit;
}

}  // namespace

bool frame_prepare(int curses_fd) {
  frame_release();
  const int held = memfd_create("torvel-picture", MFD_CLOEXEC);
  if (held < 0) return false;
  const int terminal = fcntl(curses_fd, F_DUPFD_CLOEXEC, 3);
  if (terminal < 0) {
    close(held);
    return false;
  }
  frame = FrameState{curses_fd, terminal, held, false, 0};
  return true;
}

void frame_open() {
  if (frame.held < 0 || frame.open) return;
  frame.room = room_under_size_limit();
  if (frame.room < kFrameBytes) return;
  if (lseek(frame.held, 0, SEEK_SET) != 0) return;
  if (dup2(frame.held, frame.curses_fd) < 0) return;
  frame.open = true;
}

int frame_fd() { return frame.open ? frame.curses_fd : frame.terminal; }

bool frame_close(int terminal_fd) {
  if (!frame.open) return true;
  const off_t length = lseek(frame.held, 0, SEEK_CUR);
  // The terminal back under ncurses' descriptor before anything is sent, so that what
  // follows (a bell, the end) goes straight to it whatever happens here.
  dup2(frame.terminal, frame.curses_fd);
  frame.open = false;
  // A picture that reached the limit may have lost its end there.
  if (length < 0 || length >= frame.room) return false;
  off_t sent = 0;
  while (sent < length) {
    const off_t left = length - sent;
    const std::size_t want = left < static_cast<off_t>(picture.size()) ? static_cast<std::size_t>(left) : picture.size();
    const ssize_t got = pread(frame.held, picture.data(), want, sent);
    // Nothing sent yet: the caller can still draw the whole picture another way.
    if (got <= 0 && sent == 0) return false;
    if (got <= 0 || !write_all(terminal_fd, picture.data(), static_cast<std::size_t>(got))) return true;
    sent += got;
  }
  return true;
}

void frame_release() {
  if (frame.open) dup2(frame.terminal, frame.curses_fd);
  if (frame.held >= 0) close(frame.held);
  if (frame.terminal >= 0) close(frame.terminal);
  frame = FrameState{};
}

}  // namespace screen
