// TORVEL.CFG loaded and saved, the default Settings, and the display method menu marks.
#include "shell/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "screen/screen.h"
#include "screen/text_service.h"
#include "search/query.h"
#include "store/data_files.h"
#include "store/tables/tables.h"

namespace shell {

std::array<std::array<char, kMethodItemLength + 1>, screen::kDisplayMethods> display_method_items{{
    {"  Full text   Alt-F "},
    {"  Brief text  Alt-B "},
    {"  References  Alt-R "},
}};

namespace {

constexpr const char* kConfigName = "TORVEL.CFG";
constexpr char kCheckMark = static_cast<char>(251);

// Marks the item of display_method; a stored value outside 0..2 marks none.
void mark_display_method() {
  for (auto& item : display_method_items) item[0] = ' ';
  const int method = settings.display_method;
  if (method >= 0 && method < static_cast<int>(display_method_items.size())) {
    display_method_items[method][0] = kCheckMark;
  }
}

bool is_method(int method) { return method >= 0 && method < static_cast<int>(display_method_items.size()); }

// Reads up to 17 bytes of TORVEL.CFG; returns how many arrived (0 when there is no
// regular file of that name: a FIFO or a terminal would hand over what it likes, or wait).
int read_config(SettingsBytes& bytes) {
  const int descriptor = store::open_regular_file(kConfigName);
  if (descriptor < 0) return 0;
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t read = ::read(descriptor, bytes.data() + got, bytes.size() - got);
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) break;
    got += static_cast<std::size_t>(read);
  }
  ::close(descriptor);
  return static_cast<int>(got);
}

bool write_all_at_start(int descriptor, const SettingsBytes& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::pwrite(descriptor, bytes.data() + done, bytes.size() - done,
                                   static_cast<off_t>(done));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

// TORVEL.CFG opened for writing without waiting (a FIFO with no reader fails at once);
// created only where nothing of the name is. -1 when it cannot be written.
int open_config_for_writing(bool& created) {
  created = false;
  int descriptor = -1;
  // Another program saving at the same moment may create the file between the two opens;
  // then it is there to be written over, as any existing file is. A few rounds are
  // enough: each takes a file that appeared and vanished again in between.
  for (int round = 0; round < 3 && descriptor < 0; ++round) {
    descriptor = ::open(kConfigName, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor >= 0 || errno != ENOENT) break;
    descriptor = ::open(kConfigName, O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC, 0666);
    created = descriptor >= 0;
    if (descriptor < 0 && errno != EEXIST) break;
  }
  if (descriptor < 0) return -1;
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    return -1;
  }
  return descriptor;
}

}  // namespace

void default_settings() {
  if (screen::color_display == 1) {
    settings.text_color = 7;
    settings.background_color = 0;
    settings.reference_color = 15;
    settings.word_color = 15;
  } else {
    settings.text_color = 7;
    settings.background_color = 7;
    settings.reference_color = 0;
    settings.word_color = 1;
  }
  settings.display_method = screen::kFullText;
  settings.first_verse = 1;
  settings.last_verse = store::kVerseCount;
  settings.use_bios = 0;
}

void select_display_method(int method) {
  if (!is_method(method)) return;
  if (is_method(settings.display_method)) display_method_items[settings.display_method][0] = ' ';
  display_method_items[method][0] = kCheckMark;
  settings.display_method = static_cast<std::int8_t>(method);
}

void load_settings() {
  // The record as it stands is the starting point, so that a short file overwrites only
  // the bytes it holds and default_settings keeps the reserved byte.
  SettingsBytes bytes = settings_to_bytes(settings);
  const int got = read_config(bytes);
  settings = settings_from_bytes(bytes);
  if (got < kSettingsBytes) default_settings();
  if (settings.last_verse > store::kVerseCount) settings.last_verse = store::kVerseCount;
  search::set_current_range(settings.first_verse, settings.last_verse);
  screen::set_background_color(settings.background_color);
  screen::set_text_color(settings.text_color);
  mark_display_method();
}

// The 17 bytes go over the file itself, which so keeps its inode: its permission bits,
// its owner and every hard link to it stay as they were, and a symbolic link is written
// through. A file of 17 bytes or more already holds the room they take, so the write
// cannot run out of space half way; a longer file is cut to length only once they are
// in. A file made here is removed again when it could not be written whole.
int save_settings() {
  bool created = false;
  const int descriptor = open_config_for_writing(created);
  if (descriptor < 0) return 0;
  bool ok = write_all_at_start(descriptor, settings_to_bytes(settings));
  ok = ok && ::ftruncate(descriptor, kSettingsBytes) == 0;
  // Where space is only taken when the data reaches the disk, this is where a full disk
  // shows.
  ok = ok && ::fsync(descriptor) == 0;
  ok = ::close(descriptor) == 0 && ok;
  if (!ok && created) ::unlink(kConfigName);
  return ok ? 1 : 0;
}

void save_settings_reporting() {
  if (save_settings() == 0) screen::show_message("File error");
}

}  // namespace shell
