// Writing the outputs: files replaced whole, and the pieces of generated C++.
#include "tools/build_data/data.h"

#include <system_error>

namespace data_build {

void write_atomically(const std::filesystem::path& path, const std::string& bytes) {
  const std::filesystem::path temporary = path.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) fail("cannot write " + temporary.string());
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) fail("cannot rename " + temporary.string() + " to " + path.string() + ": " +
                  error.message());
}

std::string units_bytes(const std::vector<std::uint16_t>& units) {
  std::string bytes;
  bytes.reserve(units.size() * 2);
  for (std::uint16_t u : units) {
    bytes += static_cast<char>(u >> 8);
    bytes += static_cast<char>(u & 0xFF);
  }
  return bytes;
}

// Appended piece by piece: GCC's -O3 takes "{" + std::to_string(...) for an overlapping copy.
std::string braced(std::initializer_list<long> values) {
  std::string text = "{";
  for (const long value : values) {
    if (text.size() > 1) text += ", ";
    text += std::to_string(value);
  }
  text += '}';
  return text;
}

std::string position24(int value) { return braced({(value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF}); }

// A C++ string literal of bytes, in pieces of a line each; bytes outside printable ASCII
// as three-digit octal escapes, which never run on into the next character.
// bytes and a terminating NUL as the braced list of a char array: a string literal of this
// size is past what C++ compilers must take (clang warns at 65,536).
std::string byte_list(const std::string& bytes) {
  std::string out = "{\n    ";
  int on_line = 0;
  for (unsigned char c : bytes) {
    char item[12];
    if (c == '\'' || c == '\\') std::snprintf(item, sizeof item, "'\\%c',", c);
    else if (c >= 32 && c < 127) std::snprintf(item, sizeof item, "'%c',", c);
    else std::snprintf(item, sizeof item, "'\\%03o',", c);
    out += item;
    if (++on_line == 20) {
      out += "\n    ";
      on_line = 0;
    }
  }
  return out + "0}";
}

std::string hex64(std::uint64_t value) {
  std::array<char, 24> text{};
  std::snprintf(text.data(), text.size(), "0x%016llxULL", static_cast<unsigned long long>(value));
  return text.data();
}

}  // namespace data_build
