// The output text file: verses appended as blocks with DOS line ends.
#pragma once

#include <array>
#include <cstdio>

namespace display {

inline constexpr int kOutputNameSize = 30;   // 29 characters and the terminator
extern std::array<char, kOutputNameSize> output_file_name;
extern std::FILE* output_file;
extern int output_file_open;

void write_verse_to_file(int verse);
void output_hits_to_file(const char* name);
void close_output_file();    // closes the output text file if it is open
int names_equal(const char* a, const char* b);   // letters A-Z taken as a-z

}  // namespace display
