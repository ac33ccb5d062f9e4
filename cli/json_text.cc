// JSON strings in a BatchLine.
#include "cli/json_text.h"

namespace cli {

void add_json_string(BatchLine& line, const char* bytes, std::size_t length) {
  constexpr const char* kHexDigits = "0123456789abcdef";
  line.add('"');
  std::size_t plain = 0;   // start of the run of bytes that go in as they are
  for (std::size_t i = 0; i < length; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    const bool backslashed = c == '"' || c == '\\';
    if (!backslashed && c >= 0x20 && c < 0x7F) continue;
    line.add(bytes + plain, i - plain);
    plain = i + 1;
    if (backslashed) {
      line.add('\\');
      line.add(static_cast<char>(c));
    } else {
      line.add_text("\\u00");
      line.add(kHexDigits[c >> 4]);
      line.add(kHexDigits[c & 0xF]);
    }
  }
  line.add(bytes + plain, length - plain);
  line.add('"');
}

}  // namespace cli
