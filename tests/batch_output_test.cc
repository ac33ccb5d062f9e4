// The batch writer: every byte arrives once and in order, whatever the sizes of the pieces
// and however the descriptor takes them; a failed write is remembered.
#include "cli/output.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>

#include "tests/test_support.h"

namespace {

class BatchOutputTest : public ::testing::Test {
 protected:
  void TearDown() override { cli::output_reset(STDOUT_FILENO); }

  // A file in the scratch folder that the writer writes to.
  int open_target() {
    path_ = scratch_.path() + "/out";
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_GE(fd, 0);
    cli::output_reset(fd);
    return fd;
  }
  std::string written() const { return test_support::read_file(path_); }

  test_support::ScratchDir scratch_;
  std::string path_;
};

// Pieces of every kind and size, each byte telling where it stands, across many buffers.
std::string write_pieces() {
  std::string expected;
  std::size_t step = 0;
  auto piece = [&](std::size_t length) {
    std::string bytes(length, '\0');
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>('a' + (expected.size() + i) % 26);
    expected += bytes;
    return bytes;
  };
  for (const std::size_t length : {std::size_t{1}, std::size_t{700}, cli::kOutputBufferSize - 1,
                                   cli::kOutputBufferSize, cli::kOutputBufferSize + 1, std::size_t{3},
                                   3 * cli::kOutputBufferSize + 17, std::size_t{0}, std::size_t{5000}}) {
    const std::string bytes = piece(length);
    switch (step++ % 3) {
      case 0:
        cli::output_bytes(bytes.data(), bytes.size());
        break;
      case 1:
        for (char c : bytes) cli::output_char(c);
        break;
      default: {
        // Made in place, in parts that fit the room asked for.
        for (std::size_t at = 0; at < bytes.size(); at += 16000) {
          const std::size_t part = std::min<std::size_t>(16000, bytes.size() - at);
          char* room = cli::output_room(part + 100);
          std::memcpy(room, bytes.data() + at, part);
          cli::output_used(part);
        }
      }
    }
    cli::output_number(-2147483648L);
    cli::output_number(0);
    cli::output_text(" 42\n");
    expected += "-21474836480 42\n";
  }
  return expected;
}

TEST_F(BatchOutputTest, EveryPieceArrivesInOrder) {
  const int fd = open_target();
  const std::string expected = write_pieces();
  EXPECT_TRUE(cli::output_flush());
  EXPECT_FALSE(cli::output_failed());
  ::close(fd);
  EXPECT_EQ(written(), expected);
}

TEST_F(BatchOutputTest, ADescriptorThatTakesPartsAtATimeGetsEverything) {
  // A non-blocking pipe read slowly: writes come back short or with EAGAIN.
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ASSERT_EQ(::fcntl(ends[1], F_SETFL, O_NONBLOCK), 0);
  std::string received;
  std::thread reader([&] {
    char chunk[4096];
    for (ssize_t got; (got = ::read(ends[0], chunk, sizeof chunk)) > 0;) {
      received.append(chunk, static_cast<std::size_t>(got));
      if (received.size() % 7 == 0) std::this_thread::yield();
    }
  });
  cli::output_reset(ends[1]);
  const std::string expected = write_pieces();
  EXPECT_TRUE(cli::output_flush());
  ::close(ends[1]);
  reader.join();
  ::close(ends[0]);
  EXPECT_EQ(received.size(), expected.size());
  EXPECT_TRUE(received == expected);
}

TEST_F(BatchOutputTest, AFailedWriteIsRememberedUntilReset) {
  struct Case {
    const char* name;
    const char* path;
    int flags;
  };
  for (const Case& c : {Case{"a full device", "/dev/full", O_WRONLY}, Case{"a read-only descriptor", "/dev/null", O_RDONLY}}) {
    const int fd = ::open(c.path, c.flags);
    if (fd < 0) continue;
    cli::output_reset(fd);
    cli::output_text("verse\n");
    EXPECT_FALSE(cli::output_failed()) << c.name << ": nothing is written before the buffer fills";
    EXPECT_FALSE(cli::output_flush()) << c.name;
    cli::output_text("more\n");
    EXPECT_FALSE(cli::output_flush()) << c.name << ": the failure stays";
    EXPECT_TRUE(cli::output_failed()) << c.name;
    ::close(fd);
  }
  const int fd = open_target();
  EXPECT_FALSE(cli::output_failed());
  cli::output_text("after\n");
  EXPECT_TRUE(cli::output_flush());
  ::close(fd);
  EXPECT_EQ(written(), "after\n");
}

}  // namespace
