// Keys as PC KeyCodes: scan code in the high byte, character in the low byte.
#pragma once

#include "screen/platform.h"

namespace screen {

// The character bytes of the keys that the editor, the menus and the dialogs act on.
inline constexpr int kCharBackspace = 8;
inline constexpr int kCharTab = 9;
inline constexpr int kCharEnter = 13;
inline constexpr int kCharEscape = 27;
inline constexpr int kCharSpace = 32;

inline constexpr KeyCode kKeyBackspace = 0x0E08;
inline constexpr KeyCode kKeyTab = 0x0F09;
inline constexpr KeyCode kKeyEnter = 0x1C0D;
inline constexpr KeyCode kKeyEscape = 0x011B;
inline constexpr KeyCode kKeySpace = 0x3920;
// Ctrl-Q: no terminal takes it for itself (the program turns off the output flow control
// that would), and the query line holds no control character.
inline constexpr KeyCode kKeyCtrlQ = 0x1011;
inline constexpr int kScanUp = 0x48, kScanDown = 0x50, kScanLeft = 0x4B, kScanRight = 0x4D;
inline constexpr int kScanPageUp = 0x49, kScanPageDown = 0x51, kScanHome = 0x47, kScanEnd = 0x4F;
inline constexpr int kScanInsert = 0x52, kScanDelete = 0x53, kScanF1 = 0x3B;
inline constexpr int kScanF2 = 0x3C, kScanF10 = 0x44, kScanF11 = 0x85, kScanF12 = 0x86;
inline constexpr int kScanShiftTab = 0x0F;
// The Alt-letter keys carry the scan code of their letter's key, and no character.
inline constexpr int kScanAltW = 0x11, kScanAltE = 0x12, kScanAltR = 0x13, kScanAltT = 0x14;
inline constexpr int kScanAltS = 0x1F, kScanAltD = 0x20, kScanAltF = 0x21;
inline constexpr int kScanAltH = 0x23, kScanAltJ = 0x24, kScanAltL = 0x26, kScanAltC = 0x2E;
inline constexpr int kScanAltV = 0x2F, kScanAltB = 0x30, kScanAltM = 0x32;
inline constexpr KeyCode extended_key(int scan_code) { return static_cast<KeyCode>(scan_code << 8); }
inline constexpr int key_character(KeyCode key) { return key & 0xFF; }
inline constexpr int key_scan_code(KeyCode key) { return key >> 8; }

// Shows the grid, then reports the waiting key without taking it. Waits (in the kernel)
// until there is one, so a loop `while (!key_ready()) {}` never spins; 0 only when the
// backend has no key to give (a headless script that ran dry).
KeyCode key_ready();
// Shows the grid and waits for the next key.
KeyCode read_key();
// One character of console input without echo: an extended key arrives as 0, then its scan code.
int read_console_char();
// Forgets a key seen by key_ready, the half of a console character and a resize not yet
// handled; for tests.
void reset_keyboard();

// What redraws the screen for a new terminal size. The one who waits for keys on a picture
// that can be drawn again at any size (the query line, picking, the reading view) sets it
// for that wait and clears it after; a resize that comes while none is set (a menu, a
// dialog, help) leaves the picture as it is and is handled at the next wait that has one.
// Set while the query line waits for keys: there Ctrl-Q, the way to leave that every
// terminal lets through, arrives as Alt-E.
void set_quit_key(bool on);

// Set while a dialog's text field waits for keys: there a letter with the eighth bit set
// is the character typed, elsewhere Alt with that letter (the key decoder's text_entry).
void set_text_entry(bool on);
bool text_entry();

using ResizeHandler = void (*)();
void set_resize_handler(ResizeHandler handler);

}  // namespace screen
