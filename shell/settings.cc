#include "shell/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "screen/screen.h"
#include "screen/text_service.h"
#include "search/query.h"
#include "store/tables/tables.h"

namespace shell {

std::array<std::array<char, kMethodItemLength + 1>, 3> display_method_items{{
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

// Reads up to 17 bytes of TORVEL.CFG; returns how many arrived (0 when it cannot be opened).
int read_config(SettingsBytes& bytes) {
  std::FILE* file = std::fopen(kConfigName, "rb");
  if (file == nullptr) return 0;
  const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  return static_cast<int>(got);
}

bool write_all(int descriptor, const SettingsBytes& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(descriptor, bytes.data() + done, bytes.size() - done);
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

// A file the user has made read-only stays as it is, just as opening it for writing
// would have failed.
bool config_protected() {
  struct stat status {};
  if (::stat(kConfigName, &status) != 0) return false;
  return ::access(kConfigName, W_OK) != 0;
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
  settings.display_method = 0;
  settings.first_verse = 1;
  settings.last_verse = store::kVerseCount;
  settings.use_bios = 0;
}

void load_settings() {
  // The record as it stands is the starting point, so that a short file overwrites only
  // the bytes it holds and default_settings keeps the reserved byte.
  SettingsBytes bytes = settings_to_bytes(settings);
  const int got = read_config(bytes);
  settings = settings_from_bytes(bytes);
  if (got < kSettingsBytes) default_settings();
  if (settings.last_verse > store::kVerseCount) settings.last_verse = store::kVerseCount;
  search::current_range.first = settings.first_verse;
  search::current_range.last = settings.last_verse;
  screen::set_background_color(settings.background_color);
  screen::set_text_color(settings.text_color);
  mark_display_method();
}

// A folder where no new file can be made may still hold a TORVEL.CFG that can be written:
// overwrite its bytes, then cut it to length, so that it is never empty in between.
int save_in_place() {
  const int descriptor = ::open(kConfigName, O_WRONLY);
  if (descriptor < 0) return 0;
  bool ok = write_all(descriptor, settings_to_bytes(settings));
  ok = ok && ::ftruncate(descriptor, kSettingsBytes) == 0;
  ok = ::close(descriptor) == 0 && ok;
  return ok ? 1 : 0;
}

// Writes a temporary file beside TORVEL.CFG and renames it over the old one, so that a
// failed or partial write never leaves the user without the settings saved before.
int save_settings() {
  if (config_protected()) return 0;
  std::array<char, 32> temporary{"TORVEL.CFG.XXXXXX"};
  const int descriptor = mkstemp(temporary.data());
  if (descriptor < 0) return save_in_place();
  const mode_t mask = ::umask(0);
  ::umask(mask);
  bool ok = ::fchmod(descriptor, 0666 & ~mask) == 0;
  ok = ok && write_all(descriptor, settings_to_bytes(settings));
  ok = ::close(descriptor) == 0 && ok;
  ok = ok && ::rename(temporary.data(), kConfigName) == 0;
  if (!ok) ::unlink(temporary.data());
  return ok ? 1 : 0;
}

}  // namespace shell
