/*
 * Keeps one unowned backend pointer; while it is null, backend() answers with the fallback.
 */
#include "screen/platform.h"

namespace screen {

namespace {
Backend* current_backend = nullptr;
}  // namespace

void set_backend(Backend* chosen) { current_backend = chosen; }

Backend& backend() { return current_backend != nullptr ? *current_backend : fallback_backend(); }

}  // namespace screen
