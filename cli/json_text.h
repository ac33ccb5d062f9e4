// Text as a JSON string, for the writers that build their objects in a BatchLine.
#pragma once

#include <cstddef>

#include "cli/line.h"

namespace cli {

// Adds bytes as a quoted JSON string: '"' and '\' get a backslash, and every byte below
// 0x20 or from 0x7F up, which only damaged tables could put in a verse, becomes \u00XX,
// so the object stays valid whatever the tables hold.
void add_json_string(BatchLine& line, const char* bytes, std::size_t length);

}  // namespace cli
