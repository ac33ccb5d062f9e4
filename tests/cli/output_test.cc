// The batch writer: every byte arrives once and in order, whatever the sizes of the pieces
// and however the descriptor takes them; a failed write is remembered; where the output
// goes may be chosen once, from what is held before the first write.
#include "cli/output.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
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

// What the chooser was handed, and the descriptor it sends the output to.
struct Chosen {
  int calls = 0;
  std::string held;
  bool full = false;
  int descriptor = -1;
};
Chosen chosen;
int record_choice(const char* bytes, std::size_t length, bool full) {
  ++chosen.calls;
  chosen.held.assign(bytes, length);
  chosen.full = full;
  return chosen.descriptor;
}

TEST_F(BatchOutputTest, TheChoiceIsMadeOnceBeforeTheFirstWriteFromWhatIsHeld) {
  const int fd = open_target();
  struct Case {
    const char* name;
    std::size_t length;   // bytes written before the flush
    bool full;            // the chooser hears that more follows
  };
  for (const Case& c : {Case{"a short output, at the flush", 10, false},
                        Case{"the buffer runs over", cli::kOutputBufferSize + 1, true}}) {
    chosen = Chosen{};
    chosen.descriptor = fd;
    cli::output_reset(STDOUT_FILENO);   // the choice must send the output elsewhere
    cli::output_choose_before_writing(record_choice);
    EXPECT_TRUE(cli::output_flush()) << c.name << ": nothing held yet";
    EXPECT_EQ(chosen.calls, 0) << c.name << ": nothing to judge, nothing written";
    const std::string bytes(c.length, 'v');
    for (char b : bytes) cli::output_char(b);
    cli::output_text("end\n");
    EXPECT_TRUE(cli::output_flush()) << c.name;
    cli::output_text("later\n");
    EXPECT_TRUE(cli::output_flush()) << c.name;
    EXPECT_EQ(chosen.calls, 1) << c.name;
    EXPECT_EQ(chosen.full, c.full) << c.name;
    EXPECT_EQ(chosen.held, c.full ? bytes.substr(0, cli::kOutputBufferSize) : bytes + "end\n") << c.name;
    EXPECT_EQ(written(), bytes + "end\nlater\n") << c.name;
    ASSERT_EQ(::ftruncate(fd, 0), 0);
    ASSERT_EQ(::lseek(fd, 0, SEEK_SET), 0);
  }
  // A reset forgets a choice still to be made.
  chosen = Chosen{};
  cli::output_choose_before_writing(record_choice);
  cli::output_reset(fd);
  cli::output_text("x\n");
  EXPECT_TRUE(cli::output_flush());
  EXPECT_EQ(chosen.calls, 0);
  ::close(fd);
}

TEST_F(BatchOutputTest, AReaderThatWentAwayIsToldApartFromOtherFailures) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);
  const auto kept = ::signal(SIGPIPE, SIG_IGN);
  cli::output_reset(ends[1]);
  EXPECT_EQ(cli::output_error(), 0);
  cli::output_text("verse\n");
  EXPECT_FALSE(cli::output_flush());
  EXPECT_EQ(cli::output_error(), EPIPE);
  ::signal(SIGPIPE, kept);
  ::close(ends[1]);
  const int full = ::open("/dev/full", O_WRONLY);
  if (full >= 0) {
    cli::output_reset(full);
    cli::output_text("verse\n");
    EXPECT_FALSE(cli::output_flush());
    EXPECT_EQ(cli::output_error(), ENOSPC);
    ::close(full);
  }
  cli::output_reset(STDOUT_FILENO);
  EXPECT_EQ(cli::output_error(), 0);
}

}  // namespace
