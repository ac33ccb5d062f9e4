// The data files as start-up reads them: whole, checked against the build's size and
// checksum, the look-up going past damaged or odd copies, and nothing done to the files
// afterwards reaching the readers.
#include "search/index_file.h"
#include "store/data_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "search/query.h"
#include "search/verse_set.h"
#include "store/decoder.h"
#include "store/highlight.h"
#include "store/tables/tables.h"
#include "tests/test_support.h"

namespace {

using test_support::build_file;
using test_support::read_file;
using test_support::verse_lines;
using test_support::write_file;

// Points the look-up at one data folder (empty: the current folder only) while it lives.
class DataFolder {
 public:
  explicit DataFolder(const std::string& folder) { ::setenv(store::kDataDirVariable, folder.c_str(), 1); }
  ~DataFolder() { ::unsetenv(store::kDataDirVariable); }
};

std::vector<std::string> notices;
void remember_notice(const char* path) { notices.emplace_back(path); }

class DataFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { notices.clear(); }
  void TearDown() override { test_support::open_data_files(); }

  static store::DataLoad load(const std::string& name) {
    const store::DataLoad load = name == "gospels.dat" ? store::load_text_data(remember_notice)
                                                       : search::load_index_data(remember_notice);
    if (load.descriptor >= 0) ::close(load.descriptor);
    return load;
  }
  static bool all_verses_decode() {
    store::clear_highlights();
    for (int v = 1; v <= store::kVerseCount; ++v) {
      store::decode_verse(v);
      if (verse_lines()[static_cast<std::size_t>(v)].text != store::verse_text.data()) return false;
    }
    return true;
  }
  static int verses_with_love() {
    std::array<char, search::kQueryLineSize> name{};
    search::evaluate_query("love", 1, store::kVerseCount, name);
    return search::verse_set_count();
  }

  test_support::ScratchDir scratch_;
};

// Every way a copy can differ is damaged: it is skipped, told, and the next place's copy
// taken; with none left the reader gets nothing.
TEST_F(DataFilesTest, DamagedCopiesAreSkippedAndTold) {
  struct Case {
    const char* name;
    const char* about;
    std::string (*damage)(std::string);
  };
  const Case cases[] = {
      {"gospels.dat", "empty", [](std::string) { return std::string(); }},
      {"gospels.dat", "one byte short", [](std::string b) { b.pop_back(); return b; }},
      {"gospels.dat", "one byte more", [](std::string b) { return b + '\0'; }},
      {"gospels.dat", "one byte changed", [](std::string b) { b[5000] ^= 1; return b; }},
      {"gospels.dat", "last byte changed", [](std::string b) { b.back() ^= 0x80; return b; }},
      {"gospels.ndx", "the other file", [](std::string) { return read_file(build_file("gospels.dat")); }},
      {"gospels.ndx", "one byte changed", [](std::string b) { b[1] ^= 4; return b; }},
      {"gospels.ndx", "two units swapped", [](std::string b) {
         std::swap(b[100], b[102]);
         std::swap(b[101], b[103]);
         return b;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ": " + c.about);
    const std::string good = read_file(build_file(c.name));
    const std::string bad = c.damage(good);
    ASSERT_NE(bad, good);
    write_file(c.name, bad);
    notices.clear();
    {
      DataFolder only_here("");
      const store::DataLoad none = load(c.name);
      EXPECT_EQ(none.state, store::kDataDamaged);
      EXPECT_EQ(none.descriptor, -1);
      EXPECT_EQ(notices, std::vector<std::string>{c.name});
    }
    notices.clear();
    DataFolder build(TORVEL_BUILD_DIR);
    const store::DataLoad taken = load(c.name);
    EXPECT_EQ(taken.state, store::kDataGood);
    EXPECT_GE(taken.descriptor, 0);
    EXPECT_EQ(notices, std::vector<std::string>{c.name}) << "the damaged copy is told once";
    std::filesystem::remove(c.name);
  }
  test_support::open_data_files();
  EXPECT_TRUE(all_verses_decode());
}

TEST_F(DataFilesTest, NoCopyAnywhereIsMissing) {
  DataFolder only_here("");
  for (const char* name : {"gospels.dat", "gospels.ndx"}) {
    SCOPED_TRACE(name);
    const store::DataLoad none = load(name);
    EXPECT_EQ(none.state, store::kDataMissing);
    EXPECT_TRUE(notices.empty());
  }
}

// Only a regular file is a copy: a FIFO (whose open would wait for a writer), a folder
// or a terminal of that name is passed over, at once and without a word.
TEST_F(DataFilesTest, ThingsThatAreNoRegularFileArePassedOver) {
  ASSERT_EQ(::mkfifo("gospels.dat", 0600), 0);
  ASSERT_EQ(::mkdir("gospels.ndx", 0700), 0);
  {
    DataFolder only_here("");
    EXPECT_EQ(load("gospels.dat").state, store::kDataMissing);
    EXPECT_EQ(load("gospels.ndx").state, store::kDataMissing);
  }
  DataFolder build(TORVEL_BUILD_DIR);
  EXPECT_EQ(load("gospels.dat").state, store::kDataGood);
  EXPECT_EQ(load("gospels.ndx").state, store::kDataGood);
  EXPECT_TRUE(notices.empty());
  std::filesystem::remove("gospels.dat");
  ASSERT_EQ(::symlink("/dev/null", "gospels.dat"), 0);   // a device, as /dev/tty is
  DataFolder only_here("");
  EXPECT_EQ(load("gospels.dat").state, store::kDataMissing);
}

// Once read, the files may be emptied, cut or overwritten: the answers stay the same.
TEST_F(DataFilesTest, FilesChangedAfterStartUpDoNotReachTheReaders) {
  for (const char* name : {"gospels.dat", "gospels.ndx"}) {
    std::filesystem::copy_file(build_file(name), name);
  }
  DataFolder only_here("");
  const store::DataLoad text = store::load_text_data(nullptr);
  const store::DataLoad index = search::load_index_data(nullptr);
  ASSERT_EQ(text.state, store::kDataGood);
  ASSERT_EQ(index.state, store::kDataGood);
  const int love = verses_with_love();
  ASSERT_GT(love, 0);

  ASSERT_EQ(::truncate("gospels.dat", 0), 0);   // as ": > gospels.dat" does
  write_file("gospels.ndx", std::string(1000, '\xff'));
  EXPECT_TRUE(all_verses_decode());
  EXPECT_EQ(verses_with_love(), love);
  ::close(text.descriptor);
  ::close(index.descriptor);
}

}  // namespace
