// Alt-W, the switch between the KJV and the World English Bible: the chain on screen is
// found again in the other text, the status line names the WEB only while it is in use,
// and a WEB whose files cannot be read leaves everything as it was. Expected verses come
// from data/kjv-gospels.txt and data/web-gospels.txt.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "display/views.h"
#include "screen/headless.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "screen/text_service.h"
#include "search/verse_set.h"
#include "search/word_index.h"
#include "shell/command_keys.h"
#include "shell/session.h"
#include "shell/settings.h"
#include "store/data_files.h"
#include "store/decoder.h"
#include "store/text.h"
#include "tests/test_support.h"

namespace {

using test_support::grid_text;
using test_support::verse_of;
using test_support::words_of;

std::vector<std::string> texts_of(const char* file) {
  std::vector<std::string> texts(1);
  std::ifstream in(test_support::source_file(file));
  std::string line;
  while (std::getline(in, line)) texts.push_back(line.substr(line.find('\t') + 1));
  return texts;
}

// The verses whose words hold every one of words (words: letters with apostrophes between
// them; the WEB's hyphens and quotation marks part them).
std::set<int> verses_with_all(const std::vector<std::string>& texts, const std::vector<std::string>& words) {
  std::set<int> verses;
  for (std::size_t v = 1; v < texts.size(); ++v) {
    std::string spaced = texts[v];
    for (char& c : spaced)
      if (c == '-' || c == '"') c = ' ';
    std::set<std::string> held;
    for (std::string w : words_of(spaced)) {
      while (!w.empty() && w.front() == '\'') w.erase(0, 1);
      while (!w.empty() && w.back() == '\'') w.pop_back();
      held.insert(w);
    }
    bool all = true;
    for (const std::string& w : words) all = all && held.count(w) > 0;
    if (all) verses.insert(static_cast<int>(v));
  }
  return verses;
}

std::set<int> result() {
  std::set<int> verses;
  for (int v = search::verse_set_next(1); v != 0; v = search::verse_set_next(v + 1)) verses.insert(v);
  return verses;
}

class TextSwitch : public ::testing::Test {
 protected:
  void SetUp() override {
    screen::set_backend(&backend_);
    screen::detect_display();
    shell::settings = shell::Settings{};
    shell::load_settings();
    shell::reset_session();
    store::use_text(store::kjv_text);
    test_support::open_data_files();
    display::clear_page();
    display::redraw_screen();
  }
  void TearDown() override {
    store::use_text(store::kjv_text);
    screen::set_backend(nullptr);
  }
  std::string status() const { return grid_text(screen::video_buffer, 1, 56, 25); }

  test_support::ScratchDir scratch_;
  screen::HeadlessBackend backend_;
};

TEST_F(TextSwitch, TheChainOnScreenIsFoundAgainInTheOtherText) {
  const auto kjv = texts_of("data/kjv-gospels.txt");
  const auto web = texts_of("data/web-gospels.txt");
  shell::run_query_text("bread");
  shell::run_query_text("+ eat");
  const std::set<int> kjv_found = verses_with_all(kjv, {"bread", "eat"});
  ASSERT_EQ(result(), kjv_found);
  const std::string kjv_status = status();
  EXPECT_EQ(kjv_status, "MAT 1:1      JOH 21:25   ");

  shell::run_command_key(screen::kScanAltW);
  EXPECT_FALSE(store::is_current(store::kjv_text));
  EXPECT_EQ(result(), verses_with_all(web, {"bread", "eat"}));
  EXPECT_NE(result(), kjv_found) << "the texts differ in these words";
  EXPECT_EQ(status(), "MAT 1:1  JOH 21:25  WEB  ");
  EXPECT_EQ(display::page_start, *result().begin());

  // A new chain in the WEB, then back: the KJV's result of the same chain.
  shell::run_query_text("food");
  EXPECT_EQ(result(), verses_with_all(web, {"food"}));
  shell::run_command_key(screen::kScanAltW);
  EXPECT_TRUE(store::is_current(store::kjv_text));
  EXPECT_EQ(result(), verses_with_all(kjv, {"food"}));
  EXPECT_EQ(status(), kjv_status);
}

TEST_F(TextSwitch, WithoutAResultTheSwitchShowsAnEmptyPage) {
  shell::run_command_key(screen::kScanAltW);
  EXPECT_EQ(display::page_start, 0);
  EXPECT_EQ(status(), "MAT 1:1  JOH 21:25  WEB  ");
  EXPECT_EQ(grid_text(screen::video_buffer, 3, 1, 80), std::string(80, ' '));
}

TEST_F(TextSwitch, AWebWithoutItsFilesLeavesTheKjvAsItWas) {
  // The data folder holds the KJV's files alone, and the current folder none.
  const std::string folder = scratch_.path() + "/kjv-only";
  ASSERT_EQ(std::system(("mkdir -p '" + folder + "' && cp '" + test_support::build_file("gospels.dat") + "' '" +
                         test_support::build_file("gospels.ndx") + "' '" + folder + "'")
                            .c_str()),
            0);
  ::setenv(store::kDataDirVariable, folder.c_str(), 1);
  store::use_text(store::web_text);   // nothing read of the WEB yet
  store::set_text_bytes(nullptr, 0);
  search::set_index_bytes(nullptr, 0);
  store::use_text(store::kjv_text);
  shell::run_query_text("love");
  const std::set<int> before = result();
  const screen::Grid shown = screen::video_buffer;
  backend_.snapshot_before_key(backend_.keys_taken());
  backend_.push_key(screen::kKeyEscape);
  shell::run_command_key(screen::kScanAltW);
  ::unsetenv(store::kDataDirVariable);
  // The box names whose files are missing: the WEB's, not the program's own.
  EXPECT_EQ(grid_text(backend_.snapshot(), 4, 55, 22), "WEB data files missing");
  EXPECT_TRUE(store::is_current(store::kjv_text));
  EXPECT_EQ(result(), before);
  EXPECT_EQ(screen::video_buffer, shown);
}

}  // namespace
