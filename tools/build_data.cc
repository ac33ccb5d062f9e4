// The data build: turns data/kjv-gospels.txt into gospels.dat (the verse token streams),
// gospels.ndx (the word index) and the constant tables compiled into the program.
//
//   build_data <verse text> <output folder> <folder for tables.cc and table_sizes.h>
//              [<Strong's tagged text> <Greek lexicon> [<speech text>]]
//
// With the next two it also writes strongs_tables.cc and strongs_sizes.h: the Strong's
// number of every word position, the index from number to verses in gospels.ndx's own
// entry forms, and the lexicon. A tagged verse whose words differ from the verse text
// stops the build. With the speech text (data/kjv-speech.txt) it writes speech_tables.cc
// and speech_sizes.h: which words are the words of Jesus and which were supplied, and the
// index from word to the verses where it stands in his words; a verse whose words differ
// stops the build as well.
//
// The outputs depend on the verse text alone, so two runs over the same text give
// byte-identical files. Any verse the formats cannot hold stops the build with a message
// naming it, and every verse is decoded again here and compared with its text, so that
// the program is never handed data that would read back differently.
//
//   build_data --name=NAME [--quoting] [--some-verses] <verse text> <output folder> <tables folder>
//
// builds another text the same way: NAME-gospels.dat, NAME-gospels.ndx and NAME_tables.cc,
// which holds its tables and defines store::NAME_text; with a speech text, its speech layer
// too, in NAME_tables.cc. Its verses may be empty; with
// --quoting its quotation marks, hyphens and dashes are marks of their own; with
// --some-verses (a test's fixture) the verses it leaves out are empty.
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "tools/build_data/data.h"

using namespace data_build;

namespace {

// Takes the options before the file names off the front of the arguments.
int read_options(int argc, char** argv, TextOptions& options) {
  int at = 1;
  for (; at < argc && std::string_view(argv[at]).starts_with("--"); ++at) {
    const std::string_view option(argv[at]);
    if (option.starts_with("--name=")) options.name = option.substr(7);
    else if (option == "--quoting") options.quoting = true;
    else if (option == "--some-verses") options.some_verses = true;
    else fail("unknown option " + std::string(option));
  }
  for (char c : options.name)
    if (!(c >= 'a' && c <= 'z') || options.name == "kjv") fail("a text's name is lower-case letters, not kjv");
  if ((options.quoting || options.some_verses) && !options.named()) fail("--quoting and --some-verses are for a named text");
  return at;
}

}  // namespace

int main(int argc, char** argv) {
  TextOptions options;
  const int first = read_options(argc, argv, options);
  const int files = argc - first;
  const bool usable = options.named() ? files == 3 || files == 4 : files == 3 || files == 5 || files == 6;
  if (!usable) {
    std::fprintf(stderr, "usage: build_data <verse text> <output folder> <tables folder> [<Strong's tagged text> "
                         "<Greek lexicon> [<speech text>]]\n"
                         "       build_data --name=NAME [--quoting] [--some-verses] <verse text> <output folder> "
                         "<tables folder> [<speech text>]\n");
    return 2;
  }
  char** file = argv + first;
  Data d;
  d.options = options;
  d.verses = read_verses(file[0], options);
  build_dictionary(d);
  build_token_table(d);
  build_text_stream(d);
  build_index(d);
  build_letters(d);
  const bool strongs = !options.named() && files >= 5;
  if (strongs) {
    read_tagged_text(d, file[3]);
    read_lexicon(d, file[4]);
    check_lexicon(d);
  }
  const bool speech = files == 6 || (options.named() && files == 4);
  if (speech) read_speech_text(d, file[options.named() ? 3 : 5]);

  const std::filesystem::path out_dir = file[1];
  const std::filesystem::path table_dir = file[2];
  std::error_code error;
  std::filesystem::create_directories(table_dir, error);
  const std::string text_file(d.text_stream.begin(), d.text_stream.end());
  const std::string index_file = units_bytes(d.index_units);
  write_atomically(out_dir / options.file("dat"), text_file);
  write_atomically(out_dir / options.file("ndx"), index_file);
  if (!options.named()) write_atomically(table_dir / "table_sizes.h", sizes_header(d, text_file, index_file));
  write_atomically(table_dir / (options.named() ? options.name + "_tables.cc" : std::string("tables.cc")),
                   tables_source(d, text_file, index_file, strongs, speech));
  if (strongs) write_strongs_tables(d, table_dir);
  if (speech && !options.named()) write_speech_tables(d, table_dir);
  return 0;
}
