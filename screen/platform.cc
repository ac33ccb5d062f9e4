#include "screen/platform.h"

#include "screen/headless.h"

namespace screen {

namespace {
// Until a program or test chooses a backend, drawing goes to memory and a key wait fails loudly
// instead of dereferencing nothing.
HeadlessBackend fallback_backend;
Backend* current_backend = &fallback_backend;
}  // namespace

void set_backend(Backend* chosen) { current_backend = chosen != nullptr ? chosen : &fallback_backend; }

Backend& backend() { return *current_backend; }

}  // namespace screen
