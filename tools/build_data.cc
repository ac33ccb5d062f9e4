// The data build: turns data/kjv-gospels.txt into gospels.dat (the verse token streams),
// gospels.ndx (the word index) and the constant tables compiled into the program.
//
//   build_data <verse text> <output folder> <folder for tables.cc and table_sizes.h>
//              [<Strong's tagged text> <Greek lexicon>]
//
// With the last two it also writes strongs_tables.cc and strongs_sizes.h: the Strong's
// number of every word position, the index from number to verses in gospels.ndx's own
// entry forms, and the lexicon. A tagged verse whose words differ from the verse text
// stops the build.
//
// The outputs depend on the verse text alone, so two runs over the same text give
// byte-identical files. Any verse the formats cannot hold stops the build with a message
// naming it, and every verse is decoded again here and compared with its text, so that
// the program is never handed data that would read back differently.
#include <filesystem>
#include <string>
#include <system_error>

#include "tools/build_data/data.h"

using namespace data_build;

int main(int argc, char** argv) {
  if (argc != 4 && argc != 6) {
    std::fprintf(stderr, "usage: build_data <verse text> <output folder> <tables folder> "
                         "[<Strong's tagged text> <Greek lexicon>]\n");
    return 2;
  }
  Data d;
  d.verses = read_verses(argv[1]);
  build_dictionary(d);
  build_token_table(d);
  build_text_stream(d);
  build_index(d);
  build_letters(d);
  const bool strongs = argc == 6;
  if (strongs) {
    read_tagged_text(d, argv[4]);
    read_lexicon(d, argv[5]);
    check_lexicon(d);
  }

  const std::filesystem::path out_dir = argv[2];
  const std::filesystem::path table_dir = argv[3];
  std::error_code error;
  std::filesystem::create_directories(table_dir, error);
  const std::string text_file(d.text_stream.begin(), d.text_stream.end());
  const std::string index_file = units_bytes(d.index_units);
  write_atomically(out_dir / "gospels.dat", text_file);
  write_atomically(out_dir / "gospels.ndx", index_file);
  write_atomically(table_dir / "table_sizes.h", sizes_header(d, text_file, index_file));
  write_atomically(table_dir / "tables.cc", tables_source(d));
  if (strongs) write_strongs_tables(d, table_dir);
  return 0;
}
