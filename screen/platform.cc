#include "screen/platform.h"

#include "screen/headless.h"

namespace screen {

namespace {
// Until a program or test chooses a backend, drawing goes to memory and a key wait fails loudly
// instead of dereferencing nothing. Made at its first use: its grids are large, and a batch
// run, which never draws, would otherwise clear them at every start.
Backend& fallback_backend() {
  static HeadlessBackend fallback;
  return fallback;
}
Backend* current_backend = nullptr;
}  // namespace

void set_backend(Backend* chosen) { current_backend = chosen; }

Backend& backend() { return current_backend != nullptr ? *current_backend : fallback_backend(); }

}  // namespace screen
