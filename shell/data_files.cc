#include "shell/data_files.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>

namespace shell {

namespace {

using PathBuffer = std::array<char, PATH_MAX>;

// Where the installed data lies, relative to the folder of the installed binary; so an
// installed tree can be moved as a whole.
constexpr const char* kInstalledDataFolder = "../share/torvel";

// Joins folder and name into path; false when the result would not fit.
bool join_path(PathBuffer& path, const char* folder, const char* name) {
  const int length = std::snprintf(path.data(), path.size(), "%s/%s", folder, name);
  return length > 0 && static_cast<std::size_t>(length) < path.size();
}

// A folder of the same name opens but reads nothing; the search goes on past it.
std::FILE* open_regular_file(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return nullptr;
  struct stat status {};
  if (::fstat(::fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

std::FILE* open_in(const char* folder, const char* name) {
  PathBuffer path{};
  if (!join_path(path, folder, name)) return nullptr;
  return open_regular_file(path.data());
}

// The folder that holds the running binary; false when it cannot be known.
bool binary_folder(PathBuffer& folder) {
  const ssize_t length = ::readlink("/proc/self/exe", folder.data(), folder.size() - 1);
  if (length <= 0 || static_cast<std::size_t>(length) >= folder.size() - 1) return false;
  folder[static_cast<std::size_t>(length)] = '\0';
  char* slash = std::strrchr(folder.data(), '/');
  if (slash == nullptr) return false;
  if (slash == folder.data()) slash[1] = '\0';   // a binary in the root folder
  else *slash = '\0';
  return true;
}

std::FILE* open_in_program_folders(const char* name) {
  PathBuffer folder{};
  if (!binary_folder(folder)) return nullptr;
  if (std::FILE* file = open_in(folder.data(), name)) return file;
  PathBuffer installed{};
  if (!join_path(installed, folder.data(), kInstalledDataFolder)) return nullptr;
  return open_in(installed.data(), name);
}

}  // namespace

std::FILE* open_data_file(const char* name) {
  if (std::FILE* file = open_regular_file(name)) return file;
  if (const char* replacement = std::getenv(kDataDirVariable)) {
    return replacement[0] == '\0' ? nullptr : open_in(replacement, name);
  }
  return open_in_program_folders(name);
}

}  // namespace shell
