#include "tests/test_support.h"

#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "screen/keyboard.h"
#include "screen/text_service.h"
#include "search/word_index.h"
#include "store/decoder.h"

namespace test_support {

int verse_of(const std::string& reference) {
  const auto& lines = verse_lines();
  for (std::size_t v = 1; v < lines.size(); ++v) {
    if (lines[v].reference == reference) return static_cast<int>(v);
  }
  ADD_FAILURE() << "no verse " << reference;
  return 0;
}

void HeadlessScreen::open(bool bios) {
  kept_settings_ = shell::settings;
  shell::settings.use_bios = bios ? 1 : 0;
  screen::set_backend(&backend);
  screen::reset_text_service();
  screen::reset_keyboard();
}

void HeadlessScreen::close() {
  screen::set_backend(nullptr);
  shell::settings = kept_settings_;
}

ScratchDir::ScratchDir() {
  char tmpl[] = "/tmp/torvel-test-XXXXXX";
  const char* made = mkdtemp(tmpl);
  if (made == nullptr) std::abort();
  path_ = made;
  previous_ = std::filesystem::current_path().string();
  std::filesystem::current_path(path_);
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

const std::vector<VerseLine>& verse_lines() {
  static const std::vector<VerseLine> lines = [] {
    std::vector<VerseLine> result(1);
    std::ifstream in(source_file("data/kjv-gospels.txt"));
    std::string line;
    while (std::getline(in, line)) {
      const auto tab = line.find('\t');
      result.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return result;
  }();
  return lines;
}

std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : text + " ") {
    if ((c >= 'a' && c <= 'z') || c == '\'') {
      word += c;
    } else if (c >= 'A' && c <= 'Z') {
      word += static_cast<char>(c - 'A' + 'a');
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  return words;
}

const std::vector<std::string>& dictionary_words() {
  static const std::vector<std::string> words = [] {
    // std::set keeps byte order with the shorter word first, as the Dictionary does.
    std::set<std::string> distinct;
    for (const VerseLine& line : verse_lines()) {
      for (std::string& word : words_of(line.text)) distinct.insert(std::move(word));
    }
    return std::vector<std::string>(distinct.begin(), distinct.end());
  }();
  return words;
}

std::string build_file(const char* name) { return std::string(TORVEL_BUILD_DIR) + "/" + name; }
std::string source_file(const char* name) { return std::string(TORVEL_SOURCE_DIR) + "/" + name; }

void open_data_files() {
  static const std::string text = read_file(build_file("gospels.dat"));
  static const std::string index = read_file(build_file("gospels.ndx"));
  if (text.empty() || index.empty()) std::abort();
  store::set_text_bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  search::set_index_bytes(reinterpret_cast<const std::uint8_t*>(index.data()), index.size());
}

std::string grid_text(const screen::Grid& grid, int row, int column, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) {
    text += static_cast<char>(grid[(row - 1) * screen::kColumns + column - 1 + i] & 0xFF);
  }
  return text;
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  ::getrlimit(RLIMIT_FSIZE, &kept_);
  rlimit limit = kept_;
  limit.rlim_cur = bytes;
  EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  kept_signal_ = std::signal(SIGXFSZ, SIG_IGN);
}

FileSizeLimit::~FileSizeLimit() {
  ::setrlimit(RLIMIT_FSIZE, &kept_);
  std::signal(SIGXFSZ, kept_signal_);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace test_support
