#include "display/output_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "display/views.h"
#include "screen/headless.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "screen/text_service.h"
#include "search/verse_set.h"
#include "shell/settings.h"
#include "store/decoder.h"
#include "store/dictionary.h"
#include "store/highlight.h"
#include "tests/test_support.h"

namespace {

using test_support::verse_of;

using test_support::read_file;
using test_support::verse_lines;
using test_support::write_file;
using test_support::FileSizeLimit;

// The lines a verse text is written on: the first holds fewer than 67 characters unless it
// is broken at a space within the first 67, every further one likewise with 79.
std::vector<std::string> file_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  std::size_t limit = 67;
  while (text.size() - start >= limit) {
    const std::size_t space = text.rfind(' ', start + limit);
    lines.push_back(text.substr(start, space - start));
    start = space + 1;
    limit = 79;
  }
  lines.push_back(text.substr(start));
  return lines;
}

std::string without_marks(std::string text) {
  std::erase(text, '<');
  std::erase(text, '>');
  return text;
}

// The block of a verse written without highlighted words.
std::string block(int verse) {
  const auto& line = verse_lines()[verse];
  std::string bytes = line.reference + " ";
  for (const std::string& text_line : file_lines(line.text)) bytes += text_line + "\r\n";
  return bytes + "\r\n";
}

bool exists(const char* name) {
  struct stat attributes;
  return ::stat(name, &attributes) == 0;
}

using test_support::grid_text;

class OutputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::open_data_files();
    screen::set_backend(&backend_);
    shell::default_settings();
    shell::settings.use_bios = 0;
    store::clear_highlights();
    search::verse_set_clear(search::current_set);
    display::clear_page();
    display::close_output_file();
    display::output_file_name.fill(0);
  }
  void TearDown() override {
    display::close_output_file();
    display::output_file_name.fill(0);
  }

  static void set_name(const char* name) {
    display::output_file_name.fill(0);
    std::snprintf(display::output_file_name.data(), display::output_file_name.size(), "%s", name);
  }
  static void set_result(std::initializer_list<int> verses) {
    search::verse_set_clear(search::current_set);
    for (int v : verses) search::verse_set_add(v);
    display::page_from(1);
  }
  // Runs action with one key scripted for each message it is expected to show; returns
  // the text of the first message box as the user saw it.
  std::string with_messages(int count, const std::function<void()>& action) {
    const int bells = backend_.bells();
    backend_.snapshot_before_key(backend_.keys_taken());
    for (int i = 0; i < count; ++i) backend_.push_key(screen::kKeyEscape);
    action();
    EXPECT_EQ(backend_.keys_left(), 0u) << "fewer messages than expected";
    EXPECT_EQ(backend_.bells() - bells, count);
    return count == 0 ? std::string() : grid_text(backend_.snapshot(), 4, 55, 23);
  }
  static std::string message(const char* text) {
    std::string padded = text;
    padded.resize(23, ' ');
    return padded;
  }

  test_support::ScratchDir scratch_;
  screen::HeadlessBackend backend_;
};

TEST_F(OutputFileTest, VerseBlocksBreakLinesAtTheLimits) {
  struct Case {
    const char* reference;
    const char* expected;
  };
  const Case cases[] = {
      {"JOH 11:35", "JOH 11:35 Jesus wept.\r\n\r\n"},
      // 67 characters: the appended line end lies past the limit, so the text breaks.
      {"MAT 7:29",
       "MAT 7:29 For he taught them as one having authority, and not as the\r\nscribes.\r\n\r\n"},
      // After the first break exactly 79 characters remain: they are broken once more.
      {"MAT 1:23",
       "MAT 1:23 Behold, a virgin shall be with child, and shall bring forth a son,\r\n"
       "and they shall call his name Emmanuel, which being interpreted is, God with\r\n"
       "us.\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    const std::string name = std::string("out-") + std::to_string(verse_of(c.reference));
    set_name(name.c_str());
    display::write_verse_to_file(verse_of(c.reference));
    EXPECT_EQ(display::close_output_file(), 1);
    EXPECT_EQ(read_file(name), c.expected);
  }
}

TEST_F(OutputFileTest, SuccessiveVersesAreSeparatedByABlankLine) {
  set_name("out.txt");
  const int verses[] = {1, 2, verse_of("JOH 11:35"), verse_of("JOH 21:25")};
  std::string expected;
  for (int v : verses) {
    display::write_verse_to_file(v);
    expected += block(v);
  }
  EXPECT_EQ(display::close_output_file(), 1);
  EXPECT_EQ(read_file("out.txt"), expected);
}

TEST_F(OutputFileTest, HighlightedWordsAreWrittenWithoutMarksButCountInTheBreaks) {
  store::add_highlight(store::find_word("the", 0));
  store::add_highlight(store::find_word("and", 0));
  const int verse = verse_of("JOH 21:25");
  store::decode_verse(verse);
  const std::string marked = store::verse_text.data();
  ASSERT_NE(marked.find('<'), std::string::npos);

  set_name("out.txt");
  display::write_verse_to_file(verse);
  display::close_output_file();

  std::string expected = verse_lines()[verse].reference + " ";
  for (const std::string& line : file_lines(marked)) expected += without_marks(line) + "\r\n";
  expected += "\r\n";
  const std::string bytes = read_file("out.txt");
  EXPECT_EQ(bytes, expected);
  EXPECT_NE(bytes, block(verse)) << "the marks should move the breaks of this verse";
  EXPECT_EQ(bytes.find_first_of("<>"), std::string::npos);

  std::size_t start = 0;
  std::size_t limit = 9 + 1 + 67;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    EXPECT_LE(end - start, limit);
    limit = 79;
  }
}

TEST_F(OutputFileTest, NoNameMeansTextFileNotDefined) {
  EXPECT_EQ(with_messages(1, [] { display::write_verse_to_file(1); }),
            message("Text file not defined"));
  EXPECT_EQ(display::output_file_open, 0);

  set_result({1, 2});
  EXPECT_EQ(with_messages(1, [] { display::output_hits_to_file(""); }),
            message("Text file not defined"));
  EXPECT_EQ(display::output_file_open, 0);
}

TEST_F(OutputFileTest, FileThatAppearsBeforeTheFirstVerseIsNeverEmptied) {
  // The name was checked when it was taken; the file turns up afterwards.
  set_name("race.txt");
  write_file("race.txt", "precious\r\n");
  EXPECT_EQ(with_messages(1, [] { display::write_verse_to_file(1); }),
            message("File already exists"));
  EXPECT_EQ(display::output_file_open, 0);
  EXPECT_EQ(read_file("race.txt"), "precious\r\n");

  set_result({1, 2});
  with_messages(1, [] { display::output_hits_to_file(""); });
  EXPECT_EQ(read_file("race.txt"), "precious\r\n");
}

TEST_F(OutputFileTest, FileThatCannotBeCreatedIsReportedOncePerAction) {
  set_name("missing-folder/out.txt");
  EXPECT_EQ(with_messages(1, [] { EXPECT_EQ(display::write_verse_to_file(1), 0); }),
            message("File error"));
  EXPECT_EQ(display::output_file_open, 0);
  // Nothing was kept open, so the next verse tries again.
  EXPECT_EQ(with_messages(1, [] { display::write_verse_to_file(2); }), message("File error"));

  // The output text file itself after '>' and a blank: one message for the whole result,
  // then the page.
  set_result({1, 5, 9});
  with_messages(1, [] { display::output_hits_to_file(""); });
  EXPECT_EQ(grid_text(backend_.snapshot(), 4, 5, 22), "Scripture being output");
  EXPECT_STREQ(display::output_file_name.data(), "missing-folder/out.txt");
  EXPECT_EQ(display::output_file_open, 0);
  EXPECT_EQ(display::page_start, 1);   // redrawn: the first hit heads the page
  EXPECT_EQ(display::row_map.count, 3);
}

// All verses that hold a word, as the result of a query.
std::vector<int> verses_with(const char* word) {
  std::vector<int> found;
  const auto& lines = verse_lines();
  for (std::size_t v = 1; v < lines.size(); ++v) {
    for (const std::string& w : test_support::words_of(lines[v].text)) {
      if (w == word) {
        found.push_back(static_cast<int>(v));
        break;
      }
    }
  }
  return found;
}

// The first blocks of verses that fit whole in limit bytes.
std::string whole_blocks_within(const std::vector<int>& verses, std::size_t limit) {
  std::string bytes;
  for (int v : verses) {
    if (bytes.size() + block(v).size() > limit) break;
    bytes += block(v);
  }
  return bytes;
}

// A write that fails ends the output at once with one message; the file is closed and its
// name forgotten, so no later verse lands behind the cut block.
TEST_F(OutputFileTest, FailedWriteOfTheOutputFileIsReportedOnceAndEndsIt) {
  const std::vector<int> hits = verses_with("the");
  ASSERT_GT(hits.size(), 2000u);
  constexpr rlim_t kLimit = 20000;   // past the first buffer, so some writes succeed
  set_name("cur.txt");
  search::verse_set_clear(search::current_set);
  for (int v : hits) search::verse_set_add(v);
  display::page_from(1);
  {
    FileSizeLimit limit(kLimit);
    EXPECT_EQ(with_messages(1, [] { display::output_hits_to_file(""); }), message("File error"));
    EXPECT_EQ(display::output_file_open, 0);
    EXPECT_EQ(display::output_file, -1);
    EXPECT_EQ(display::output_file_name[0], 0);
    EXPECT_EQ(display::close_output_file(), 0) << "nothing is left to close";
  }
  EXPECT_EQ(display::page_start, 1);
  EXPECT_GT(display::row_map.count, 0) << "the page is drawn after the message";
  const std::string written = read_file("cur.txt");
  EXPECT_LE(written.size(), kLimit);
  // What reached the file is the blocks in order up to the cut.
  const std::string whole = whole_blocks_within(hits, written.size() + 1000);
  EXPECT_EQ(written, whole.substr(0, written.size()));
  EXPECT_LT(written.size(), whole.size()) << "the file ends in a cut block";

  // The next verse has no file: the user is told, rather than the verse appended.
  EXPECT_EQ(with_messages(1, [] { display::write_verse_to_file(1); }),
            message("Text file not defined"));
  EXPECT_EQ(read_file("cur.txt"), written);
}

// A result sent to a new file after '>' that fails: one message, and the output text file
// is left as it was, still open under its name.
TEST_F(OutputFileTest, FailedWriteOfANewFileLeavesTheOutputFileAsItWas) {
  set_name("cur.txt");
  display::write_verse_to_file(3);
  ASSERT_EQ(display::flush_output_file(), 1);
  const std::vector<int> hits = verses_with("the");
  search::verse_set_clear(search::current_set);
  for (int v : hits) search::verse_set_add(v);
  display::page_from(1);
  {
    FileSizeLimit limit(12000);
    EXPECT_EQ(with_messages(1, [] { display::output_hits_to_file("new.txt"); }),
              message("File error"));
  }
  EXPECT_LE(read_file("new.txt").size(), 12000u);
  EXPECT_STREQ(display::output_file_name.data(), "cur.txt");
  ASSERT_EQ(display::output_file_open, 1);
  display::write_verse_to_file(4);
  EXPECT_EQ(display::close_output_file(), 1);
  EXPECT_EQ(read_file("cur.txt"), block(3) + block(4));
}

// Verses copied one at a time: the "o" whose block no longer fits shows the message, and
// only the blocks before it are in the file, whole.
TEST_F(OutputFileTest, FailedFlushAfterOneVerseIsReportedAndEndsTheFile) {
  const int verse = verse_of("JOH 21:25");
  const std::size_t size = block(verse).size();
  set_name("picked.txt");
  {
    FileSizeLimit limit(static_cast<rlim_t>(3 * size + size / 2));
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(display::write_verse_to_file(verse), 1);
      EXPECT_EQ(display::flush_output_file(), 1);
    }
    EXPECT_EQ(display::write_verse_to_file(verse), 1) << "only buffered so far";
    EXPECT_EQ(with_messages(1, [] { EXPECT_EQ(display::flush_output_file(), 0); }),
              message("File error"));
    EXPECT_EQ(display::output_file_open, 0);
    EXPECT_EQ(display::output_file_name[0], 0);
  }
  const std::string written = read_file("picked.txt");
  EXPECT_EQ(written.substr(0, 3 * size), block(verse) + block(verse) + block(verse));
  EXPECT_LT(written.size(), 4 * size);
}

// The exit status counts a file whose last bytes could not be written as not closed.
TEST_F(OutputFileTest, CloseThatCannotWriteThePendingBytesCountsAsFailed) {
  set_name("out.txt");
  {
    FileSizeLimit limit(10);
    EXPECT_EQ(display::write_verse_to_file(1), 1);
    EXPECT_EQ(display::close_output_file(), 0);
  }
  EXPECT_EQ(display::output_file_open, 0);
  EXPECT_EQ(display::output_file, -1);
  EXPECT_LE(read_file("out.txt").size(), 10u);
}

// A new name after '>' that cannot be created is refused by its look-up, once, before
// anything is written: not once for every hit.
TEST_F(OutputFileTest, NewNameThatCannotBeCreatedIsRefusedOnce) {
  ASSERT_EQ(::symlink("nowhere.txt", "dangling"), 0);
  struct Case {
    const char* name;
    const char* message;
  };
  const Case cases[] = {
      {"missing-folder/new.txt", "File error"},
      {"dangling", "File already exists"},   // creating it would fail as the name is taken
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_name("cur.txt");
    display::write_verse_to_file(3);
    set_result({1, 5, 9});
    EXPECT_EQ(with_messages(1, [&] { display::output_hits_to_file(c.name); }),
              message(c.message));
    EXPECT_NE(grid_text(backend_.snapshot(), 4, 5, 22), "Scripture being output");
    EXPECT_STREQ(display::output_file_name.data(), "cur.txt");
    ASSERT_EQ(display::output_file_open, 1);
    EXPECT_EQ(display::row_map.count, 3);
    display::close_output_file();
    EXPECT_EQ(read_file("cur.txt"), block(3));
    ::unlink("cur.txt");
  }
  EXPECT_FALSE(exists("nowhere.txt"));
}

TEST_F(OutputFileTest, NewNameAfterTheQueryTakesTheResultAndLeavesTheOutputFileAsItWas) {
  set_name("cur.txt");
  display::write_verse_to_file(3);
  set_result({1, verse_of("JOH 11:35"), verse_of("JOH 21:25")});
  with_messages(0, [] { display::output_hits_to_file("new.txt"); });
  EXPECT_EQ(read_file("new.txt"),
            block(1) + block(verse_of("JOH 11:35")) + block(verse_of("JOH 21:25")));
  EXPECT_STREQ(display::output_file_name.data(), "cur.txt");
  ASSERT_EQ(display::output_file_open, 1);
  display::write_verse_to_file(4);
  display::close_output_file();
  EXPECT_EQ(read_file("cur.txt"), block(3) + block(4));
}

TEST_F(OutputFileTest, NewNameWithAnEmptyResultCreatesNoFile) {
  set_name("cur.txt");
  display::write_verse_to_file(3);
  set_result({});
  with_messages(0, [] { display::output_hits_to_file("new.txt"); });
  EXPECT_FALSE(exists("new.txt"));
  ASSERT_EQ(display::output_file_open, 1);
  display::write_verse_to_file(4);
  display::close_output_file();
  EXPECT_EQ(read_file("cur.txt"), block(3) + block(4));
}

TEST_F(OutputFileTest, CurrentNameOrNoNameAppendsToTheOutputFile) {
  struct Case {
    const char* after_arrow;
    bool open_before;
  };
  // Another spelling of the open file's path names the same file.
  const Case cases[] = {{"", true}, {"", false}, {"./cur.txt", true}, {"sub/../cur.txt", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.after_arrow + "'" + (c.open_before ? " open" : " closed"));
    ::unlink("cur.txt");
    ::mkdir("sub", 0755);
    set_name("cur.txt");
    std::string expected;
    if (c.open_before) {
      display::write_verse_to_file(3);
      expected = block(3);
    }
    set_result({1, 2});
    with_messages(0, [&] { display::output_hits_to_file(c.after_arrow); });
    EXPECT_FALSE(exists("CUR.TXT"));
    EXPECT_FALSE(exists("Cur.Txt"));
    EXPECT_EQ(display::output_file_open, 1);
    // Written out at the end of the command, while the file stays open.
    EXPECT_EQ(read_file("cur.txt"), expected + block(1) + block(2));
    display::close_output_file();
  }
}

// On this file system notes.txt and NOTES.txt are two files: a name that differs only in
// letter case is a new file, whether the output text file is open or not yet made.
TEST_F(OutputFileTest, NameInOtherLetterCaseIsAnotherFile) {
  for (const bool open_before : {true, false}) {
    SCOPED_TRACE(open_before ? "open" : "not yet made");
    ::unlink("notes.txt");
    ::unlink("NOTES.txt");
    set_name("notes.txt");
    if (open_before) display::write_verse_to_file(3);
    set_result({1, 2});
    EXPECT_EQ(with_messages(0, [] { display::output_hits_to_file("NOTES.txt"); }), "");
    EXPECT_EQ(read_file("NOTES.txt"), block(1) + block(2));
    EXPECT_STREQ(display::output_file_name.data(), "notes.txt");
    EXPECT_EQ(display::output_file_open, open_before ? 1 : 0);
    display::close_output_file();
    if (open_before) {
      EXPECT_EQ(read_file("notes.txt"), block(3));
    } else {
      EXPECT_FALSE(exists("notes.txt"));
    }
  }
}

TEST_F(OutputFileTest, ExistingFileAfterTheArrowIsLeftUntouched) {
  write_file("old.txt", "kept");
  set_name("cur.txt");
  set_result({1, 2});
  EXPECT_EQ(with_messages(1, [] { display::output_hits_to_file("old.txt"); }),
            message("File already exists"));
  EXPECT_EQ(read_file("old.txt"), "kept");
  EXPECT_STREQ(display::output_file_name.data(), "cur.txt");
  EXPECT_FALSE(exists("cur.txt"));
  EXPECT_EQ(display::row_map.count, 2);   // the page is drawn after the message
}

TEST_F(OutputFileTest, NameThatCannotBeLookedUpIsAFileError) {
  write_file("plain", "x");
  set_result({1});
  EXPECT_EQ(with_messages(1, [] { display::output_hits_to_file("plain/new.txt"); }),
            message("File error"));
  EXPECT_EQ(display::output_file_name[0], 0);
}

TEST_F(OutputFileTest, NameLongerThanTheOutputNameIsRefused) {
  const std::string longest(29, 'n');
  const std::string too_long = longest + "x";
  set_name("cur.txt");
  set_result({1});
  EXPECT_EQ(with_messages(1, [&] { display::output_hits_to_file(too_long.c_str()); }),
            message("File error"));
  EXPECT_FALSE(exists(too_long.c_str()));
  EXPECT_FALSE(exists(longest.c_str()));
  EXPECT_STREQ(display::output_file_name.data(), "cur.txt");

  with_messages(0, [&] { display::output_hits_to_file(longest.c_str()); });
  EXPECT_EQ(read_file(longest), block(1));
}

TEST_F(OutputFileTest, CloseReportsWhetherAFileWasClosed) {
  EXPECT_EQ(display::close_output_file(), 0);
  set_name("out.txt");
  display::write_verse_to_file(1);
  EXPECT_EQ(display::close_output_file(), 1);
  EXPECT_EQ(display::output_file_open, 0);
  EXPECT_EQ(display::output_file, -1);
  EXPECT_EQ(display::close_output_file(), 0);
}

}  // namespace
