// One write per picture: ncurses sends a picture in many small writes (it flushes at every
// cursor move), and over ssh or tmux each write is a packet. While a frame is open what it
// sends is held in memory; closing the frame sends the whole picture in one write.
// Used by the terminal backend around each paint.
#pragma once

namespace screen {

// Prepares to hold the pictures that ncurses writes to curses_fd, which stays the terminal
// outside frames. False (and pictures go out as ncurses writes them) when no room can be made.
bool frame_prepare(int curses_fd);
// From here ncurses' bytes (and those written with frame_fd) go to the held picture. Under
// a file size limit too low for a picture nothing is held and they go straight to the terminal.
void frame_open();
// The descriptor to write to inside a frame for bytes that belong to the picture.
int frame_fd();
// Sends the held picture to terminal_fd in one write (more only past kFrameBytes) and
// lets ncurses write to the terminal again. False when the held picture may not be whole
// (the file size limit, ulimit -f, stopped ncurses' writes, or the picture could not be
// read back): nothing of it is sent, and the caller draws the picture again outside a frame.
bool frame_close(int terminal_fd);
void frame_release();

inline constexpr int kFrameBytes = 256 * 1024;

}  // namespace screen
