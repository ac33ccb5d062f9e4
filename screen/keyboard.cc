#include "screen/keyboard.h"

#include "screen/text_service.h"

namespace screen {

namespace {
KeyCode pending_key = 0;       // seen by key_ready, not yet taken by read_key
int pending_scan_code = -1;    // second half of an extended key read as console characters
bool resize_pending = false;   // the terminal's size changed and nobody has drawn for it yet
ResizeHandler current_resize_handler = nullptr;
bool in_text_entry = false;
bool quit_key = false;

// Waits in the backend (in the kernel, for a terminal) until a key comes.
KeyCode wait_for_key() {
  for (;;) {
    if (resize_pending && current_resize_handler != nullptr) {
      resize_pending = false;
      current_resize_handler();
    }
    show_screen();
    KeyCode key = backend().wait_key(-1);
    if (quit_key && key == kKeyCtrlQ) key = extended_key(kScanAltE);
    if (!backend().take_resize()) return key;
    resize_pending = true;
    if (key != 0) return key;
  }
}
}  // namespace

KeyCode key_ready() {
  // The key loops call this until it reports a key; blocking here instead of answering
  // "none" at once keeps those loops from spinning while the user thinks.
  if (pending_key == 0) pending_key = wait_for_key();
  return pending_key;
}

KeyCode read_key() {
  KeyCode key = pending_key;
  pending_key = 0;
  while (key == 0) key = wait_for_key();
  return key;
}

int read_console_char() {
  if (pending_scan_code >= 0) {
    const int scan_code = pending_scan_code;
    pending_scan_code = -1;
    return scan_code;
  }
  const KeyCode key = read_key();
  if (key_character(key) == 0) pending_scan_code = key_scan_code(key);
  return key_character(key);
}

void reset_keyboard() {
  pending_key = 0;
  pending_scan_code = -1;
  resize_pending = false;
  current_resize_handler = nullptr;
  in_text_entry = false;
  quit_key = false;
}

void set_quit_key(bool on) { quit_key = on; }

void set_text_entry(bool on) { in_text_entry = on; }
bool text_entry() { return in_text_entry; }

void set_resize_handler(ResizeHandler handler) { current_resize_handler = handler; }

}  // namespace screen
