// The main loop's state that keys and dialogs change.
#include "shell/session.h"

namespace shell {

int exit_requested = 0;
std::array<char, search::kQueryLineSize> query_line{};

}  // namespace shell
