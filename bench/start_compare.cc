// Time from start to the first whole screen, torvel against less, on pseudo-terminals of
// 80 x 24 (TERM xterm-256color): from the fork to the last byte of the first picture (the
// output then quiet for 50 ms). torvel is timed with a terminal that answers its queries as
// xterm does and with one that never answers, each binary given; less -R pages the hits of
// a* in colour (`torvel --color=always -q 'a*'`), as bench/screen_compare.py has it. The
// subjects run interleaved, one start each per round, so that a spell of load falls on all
// of them alike; each figure is the median (and the first quartile) of all its rounds.
//
// Usage: start_compare torvel [torvel ...]   (ROUNDS=n to change the 200 rounds)
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Subject {
  std::string name;
  std::vector<std::string> argv;
  bool answers = false;
  std::vector<double> milliseconds;
};

void write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
    if (written <= 0) return;
    done += static_cast<std::size_t>(written);
  }
}

// As xterm answers: the cursor colour, then the device attributes.
void answer(int master, const std::string& output, std::size_t& answered) {
  const std::string colour_question = "\x1b]12;?\x07";
  const std::string attributes_question = "\x1b[c";
  const std::size_t colour = output.find(colour_question, answered);
  const std::size_t attributes = output.find(attributes_question, answered);
  if (colour != std::string::npos) write_all(master, "\x1b]12;rgb:ffff/ffff/ffff\x07");
  if (attributes != std::string::npos) {
    write_all(master, "\x1b[?64;1;2;6;9;15;18;21;22c");
    answered = attributes + attributes_question.size();
  }
}

// Milliseconds from the fork to the last byte of the first picture; negative on failure.
double first_screen(const Subject& subject) {
  std::vector<char*> argv;
  for (const std::string& word : subject.argv) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 80;
  int master = -1;
  const Clock::time_point started = Clock::now();
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) return -1;
  if (child == 0) {
    execvp(argv[0], argv.data());
    _exit(127);
  }
  std::string output;
  std::size_t answered = 0;
  Clock::time_point last = started;
  for (;;) {
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, output.empty() ? 5000 : 50) <= 0) break;
    char bytes[65536];
    const ssize_t count = read(master, bytes, sizeof bytes);
    if (count <= 0) break;
    last = Clock::now();
    output.append(bytes, static_cast<std::size_t>(count));
    if (subject.answers) answer(master, output, answered);
  }
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  close(master);
  if (output.empty()) return -1;
  return std::chrono::duration<double, std::milli>(last - started).count();
}

double quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1))];
}

// The hits of a* in colour, for less to page.
bool write_hits(const std::string& torvel, const std::string& path) {
  const std::string command = "'" + torvel + "' --color=always -q 'a*' > '" + path + "'";
  return std::system(command.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: start_compare torvel [torvel ...]\n");
    return 2;
  }
  const char* rounds_text = std::getenv("ROUNDS");
  const int rounds = rounds_text != nullptr ? std::max(1, std::atoi(rounds_text)) : 200;
  setenv("TERM", "xterm-256color", 1);
  setenv("LANG", "C.UTF-8", 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  setenv("LESS", "", 1);
  setenv("LESSHISTFILE", "-", 1);
  unsetenv("COLORTERM");
  // Each torvel by its whole path: the starts run in a folder of their own.
  std::vector<std::string> binaries;
  for (int i = 1; i < argc; ++i) {
    char* whole = realpath(argv[i], nullptr);
    if (whole == nullptr) {
      std::fprintf(stderr, "start_compare: no %s\n", argv[i]);
      return 1;
    }
    binaries.emplace_back(whole);
    std::free(whole);
  }
  char folder[] = "/tmp/start_compare.XXXXXX";
  if (mkdtemp(folder) == nullptr || chdir(folder) != 0) return 1;
  const std::string hits = std::string(folder) + "/hits.txt";
  if (!write_hits(binaries[0], hits)) {
    std::fprintf(stderr, "start_compare: %s could not write the hits of a*\n", binaries[0].c_str());
    return 1;
  }
  std::vector<Subject> subjects;
  for (const std::string& binary : binaries) {
    subjects.push_back({binary + ", terminal answering", {binary}, true, {}});
    subjects.push_back({binary + ", terminal never answering", {binary}, false, {}});
  }
  subjects.push_back({"less -R, the hits of a*", {"less", "-R", hits}, true, {}});
  for (int round = 0; round < rounds; ++round) {
    for (Subject& subject : subjects) {
      const double ms = first_screen(subject);
      if (ms >= 0) subject.milliseconds.push_back(ms);
    }
  }
  unlink(hits.c_str());
  rmdir(folder);
  const Subject& less = subjects.back();
  if (less.milliseconds.empty()) {
    std::fprintf(stderr, "start_compare: less drew nothing (is it installed?)\n");
    return 1;
  }
  const double less_median = quantile(less.milliseconds, 0.5);
  std::printf("start to the first whole screen at 80 x 24; %d rounds, interleaved\n\n", rounds);
  std::printf("| subject | median ms | first quartile ms | less / subject |\n|---|---:|---:|---:|\n");
  for (const Subject& subject : subjects) {
    if (subject.milliseconds.empty()) {
      std::printf("| %s | failed | | |\n", subject.name.c_str());
      continue;
    }
    const double median = quantile(subject.milliseconds, 0.5);
    std::printf("| %s | %.3f | %.3f | %.2f |\n", subject.name.c_str(), median,
                quantile(subject.milliseconds, 0.25), less_median / median);
  }
  return 0;
}
