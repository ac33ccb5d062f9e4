// Finding, opening and checking the program's files in their look-up order.
#include "store/data_files.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "store/decoder.h"
#include "store/tables/tables.h"
#include "store/text.h"
#include "store/whole_file.h"

namespace store {

namespace {

using PathBuffer = std::array<char, PATH_MAX>;

// Where the installed data lies, relative to the folder of the installed binary; so an
// installed tree can be moved as a whole.
constexpr const char* kInstalledDataFolder = "../share/torvel";
// The folder an installed binary lies in (<prefix>/bin). A binary anywhere else, as in a
// build tree, has its data beside it.
constexpr const char* kInstalledBinaryFolder = "bin";

// Joins folder and name into path; false when the result would not fit.
bool join_path(PathBuffer& path, const char* folder, const char* name) {
  const int length = std::snprintf(path.data(), path.size(), "%s/%s", folder, name);
  return length > 0 && static_cast<std::size_t>(length) < path.size();
}

// The folder that holds the running binary; false when it cannot be known.
bool find_binary_folder(PathBuffer& folder) {
  const ssize_t length = ::readlink("/proc/self/exe", folder.data(), folder.size() - 1);
  if (length <= 0 || static_cast<std::size_t>(length) >= folder.size() - 1) return false;
  folder[static_cast<std::size_t>(length)] = '\0';
  char* slash = std::strrchr(folder.data(), '/');
  if (slash == nullptr) return false;
  if (slash == folder.data()) slash[1] = '\0';   // a binary in the root folder
  else *slash = '\0';
  return true;
}

// Looked up once, and only when a file is not in the current folder.
const char* binary_folder() {
  static PathBuffer folder{};
  static int known = -1;
  if (known < 0) known = find_binary_folder(folder) ? 1 : 0;
  return known == 1 ? folder.data() : nullptr;
}

bool is_installed_binary_folder(const char* folder) {
  const char* last = std::strrchr(folder, '/');
  return std::strcmp(last != nullptr ? last + 1 : folder, kInstalledBinaryFolder) == 0;
}

// The place number place (0 the current folder, then the data folders) where name is
// looked for; false when there is no such place. Of the two data folders the one where this
// binary's data usually lies comes first, so that a normal start opens no file that is not
// there besides those of the current folder.
bool candidate_path(const char* name, int place, PathBuffer& path) {
  if (place == 0) {
    const int length = std::snprintf(path.data(), path.size(), "%s", name);
    return length > 0 && static_cast<std::size_t>(length) < path.size();
  }
  if (const char* replacement = std::getenv(kDataDirVariable)) {
    return place == 1 && replacement[0] != '\0' && join_path(path, replacement, name);
  }
  const char* folder = binary_folder();
  if (folder == nullptr || place > 2) return false;
  const bool beside = (place == 1) != is_installed_binary_folder(folder);
  if (beside) return join_path(path, folder, name);
  PathBuffer installed{};
  return join_path(installed, folder, kInstalledDataFolder) && join_path(path, installed.data(), name);
}

constexpr int kPlaces = 3;

// What stood at one place of a look-up. kSeenOpenError keeps the errno of the open.
enum Seen { kSeenNothing, kSeenFolder, kSeenFifo, kSeenNotRegular, kSeenOpenError, kSeenCopy };
struct PlaceSeen {
  PathBuffer path;
  int seen;
  int error;
};
// The last look-up of each data file, for the message that says why none was usable.
struct LookupSeen {
  const char* name;
  int places;
  std::array<PlaceSeen, kPlaces> place;
};
// One for each file of the two texts (gospels.dat, gospels.ndx, web-gospels.dat,
// web-gospels.ndx), so that the look-up of one never stands in for another's.
std::array<LookupSeen, 4> lookups{};

// The last look-up of name; nullptr when name was never looked up.
const LookupSeen* found_lookup(const char* name) {
  for (const LookupSeen& lookup : lookups) {
    if (lookup.name != nullptr && std::strcmp(lookup.name, name) == 0) return &lookup;
  }
  return nullptr;
}

LookupSeen& lookup_of(const char* name) {
  for (LookupSeen& lookup : lookups) {
    if (lookup.name == nullptr || std::strcmp(lookup.name, name) == 0) return lookup;
  }
  return lookups.back();
}

int seen_of_mode(mode_t mode) {
  if (S_ISDIR(mode)) return kSeenFolder;
  if (S_ISFIFO(mode)) return kSeenFifo;
  return kSeenNotRegular;
}

// The regular file at path opened without waiting, with its size; -1 for anything else,
// with what stood there in seen (and the open's errno in error).
int open_regular(const char* path, std::uint64_t& size, int& seen, int& error) {
  const int descriptor = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    error = errno;
    struct stat status {};
    // A folder or a FIFO that cannot be opened is named for what it is.
    if (error == EACCES && ::stat(path, &status) == 0 && !S_ISREG(status.st_mode)) {
      seen = seen_of_mode(status.st_mode);
    } else {
      seen = error == ENOENT || error == ENOTDIR ? kSeenNothing : kSeenOpenError;
    }
    return -1;
  }
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    seen = seen_of_mode(status.st_mode);
    ::close(descriptor);
    return -1;
  }
  seen = kSeenCopy;
  size = static_cast<std::uint64_t>(status.st_size);
  return descriptor;
}

int open_regular(const char* path, std::uint64_t& size) {
  int seen = kSeenNothing;
  int error = 0;
  return open_regular(path, size, seen, error);
}

// The report, composed in the caller's buffer; what would not fit is cut off.
struct Report {
  char* text;
  std::size_t size;
  std::size_t used;
  void add(const char* piece) {
    if (used + 1 >= size) return;
    const int written = std::snprintf(text + used, size - used, "%s", piece);
    if (written <= 0) return;
    const std::size_t room = size - used - 1;
    used += static_cast<std::size_t>(written) < room ? static_cast<std::size_t>(written) : room;
  }
};

// The folder of a place, as it was looked in: "." for the current folder.
void add_folder(Report& report, const LookupSeen& lookup, const PlaceSeen& place) {
  const std::size_t path_length = std::strlen(place.path.data());
  const std::size_t name_length = std::strlen(lookup.name);
  if (path_length <= name_length + 1) {
    report.add(".");
    return;
  }
  PathBuffer folder{};
  std::snprintf(folder.data(), folder.size(), "%.*s", static_cast<int>(path_length - name_length - 1),
                place.path.data());
  report.add(folder.data());
}

const char* seen_text(const PlaceSeen& place) {
  switch (place.seen) {
    case kSeenFolder: return " is a folder";
    case kSeenFifo: return " is a FIFO, not a regular file";
    case kSeenNotRegular: return " is not a regular file";
    default: return nullptr;
  }
}

// The folders of a look-up, in order, with the note on TORVEL_DATA_DIR or on a program
// folder that is not known.
void add_folders_looked_in(Report& report, const LookupSeen& lookup) {
  const bool replaced = std::getenv(kDataDirVariable) != nullptr;
  for (int i = 0; i < lookup.places; ++i) {
    if (i > 0) report.add(", ");
    add_folder(report, lookup, lookup.place[static_cast<std::size_t>(i)]);
    if (i > 0 && replaced) report.add(" (TORVEL_DATA_DIR)");
  }
  if (!replaced && binary_folder() == nullptr) {
    report.add("; the program's own folder is not known (/proc/self/exe cannot be read)");
  }
}

}  // namespace

bool describe_missing_data(const char* name, char* report_text, std::size_t size) {
  if (size == 0) return false;
  report_text[0] = '\0';
  const LookupSeen* found = found_lookup(name);
  if (found == nullptr) return false;
  const LookupSeen& lookup = *found;
  bool anything = false;
  for (int i = 0; i < lookup.places; ++i) {
    if (lookup.place[static_cast<std::size_t>(i)].seen == kSeenCopy) return false;
    anything = anything || lookup.place[static_cast<std::size_t>(i)].seen != kSeenNothing;
  }
  Report report{report_text, size, 0};
  if (anything) {
    report.add("Data file ");
    report.add(name);
    report.add(" cannot be used: ");
    bool first = true;
    for (int i = 0; i < lookup.places; ++i) {
      const PlaceSeen& place = lookup.place[static_cast<std::size_t>(i)];
      if (place.seen == kSeenNothing) continue;
      if (!first) report.add("; ");
      first = false;
      report.add(place.path.data());
      if (const char* text = seen_text(place)) {
        report.add(text);
      } else {
        report.add(": ");
        report.add(std::strerror(place.error));
      }
    }
    report.add(" (looked in, in order: ");
  } else {
    report.add("Data files missing: ");
    report.add(name);
    report.add(" is in none of the folders looked in, in order: ");
  }
  add_folders_looked_in(report, lookup);
  if (anything) report.add(")");
  return true;
}

bool describe_damaged_data(const char* name, char* report_text, std::size_t size) {
  if (size == 0) return false;
  report_text[0] = '\0';
  const LookupSeen* found = found_lookup(name);
  if (found == nullptr) return false;
  const LookupSeen& lookup = *found;
  Report report{report_text, size, 0};
  report.add("Data files damaged: no copy of ");
  report.add(name);
  report.add(" matches this build:");
  bool any = false;
  for (int i = 0; i < lookup.places; ++i) {
    const PlaceSeen& place = lookup.place[static_cast<std::size_t>(i)];
    if (place.seen != kSeenCopy) continue;
    report.add(any ? ", " : " ");
    report.add(place.path.data());
    any = true;
  }
  if (!any) return false;
  report.add(" (looked in, in order: ");
  add_folders_looked_in(report, lookup);
  report.add(")");
  return true;
}

namespace {

}  // namespace

bool describe_data_fault(const DataLoad& load, char* report, std::size_t size) {
  if (load.state == kDataMissing) return describe_missing_data(load.name, report, size);
  if (load.state == kDataDamaged) return describe_damaged_data(load.name, report, size);
  return false;
}

DataLoad load_data_file(const char* name, std::uint8_t* image, std::size_t size,
                        std::uint64_t checksum, DamagedCopyNotice notice) {
  DataLoad load{-1, kDataMissing, name};
  LookupSeen& lookup = lookup_of(name);
  lookup.name = name;
  lookup.places = 0;
  for (int place = 0; place < kPlaces; ++place) {
    PlaceSeen& seen = lookup.place[static_cast<std::size_t>(lookup.places)];
    PathBuffer& path = seen.path;
    if (!candidate_path(name, place, path)) continue;
    ++lookup.places;
    std::uint64_t file_size = 0;
    const int descriptor = open_regular(path.data(), file_size, seen.seen, seen.error);
    if (descriptor < 0) continue;
    if (store::read_whole_file(descriptor, file_size, image, size, checksum) == store::kWholeFileGood) {
      return {descriptor, kDataGood, name};
    }
    ::close(descriptor);
    load.state = kDataDamaged;
    if (notice != nullptr) notice(path.data());
  }
  return load;
}

int open_regular_file(const char* path) {
  std::uint64_t size = 0;
  return open_regular(path, size);
}

std::FILE* open_data_file(const char* name) {
  PathBuffer path{};
  for (int place = 0; place < kPlaces; ++place) {
    if (!candidate_path(name, place, path)) continue;
    const int descriptor = open_regular_file(path.data());
    if (descriptor < 0) continue;
    std::FILE* file = ::fdopen(descriptor, "rb");
    if (file == nullptr) ::close(descriptor);
    return file;
  }
  return nullptr;
}

DataLoad load_text_data(DamagedCopyNotice notice) {
  const DataFile& file = text().text_file;
  const DataLoad load = load_data_file(file.name, file.image, file.size, file.checksum, notice);
  if (load.state == kDataGood) store::set_text_bytes(file.image, file.size);
  else store::set_text_bytes(nullptr, 0);
  return load;
}

}  // namespace store
