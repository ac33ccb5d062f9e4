// Runs a fuzz target once over each file named (a folder: each file in it), for builds
// without libFuzzer, so the kept corpus and the cases of past crashes run with every test
// build. Arguments that begin with '-' are libFuzzer options and are skipped.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

bool run_file(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    std::fprintf(stderr, "cannot open %s\n", path.c_str());
    return false;
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
  std::fclose(file);
  // An empty vector's data() may be null; libFuzzer hands a valid pointer for size 0.
  static const std::uint8_t nothing = 0;
  LLVMFuzzerTestOneInput(bytes.empty() ? &nothing : bytes.data(), bytes.size());
  return true;
}

bool run_path(const std::string& path, int& runs) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    std::fprintf(stderr, "no such file or folder: %s\n", path.c_str());
    return false;
  }
  if (!S_ISDIR(status.st_mode)) {
    ++runs;
    return run_file(path);
  }
  DIR* folder = opendir(path.c_str());
  if (folder == nullptr) return false;
  std::vector<std::string> names;
  while (dirent* entry = readdir(folder)) {
    if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
  }
  closedir(folder);
  bool ok = true;
  for (const auto& name : names) ok = run_path(path + "/" + name, runs) && ok;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  LLVMFuzzerInitialize(&argc, &argv);
  int runs = 0;
  bool ok = true;
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] != '-') ok = run_path(argv[i], runs) && ok;
  }
  std::printf("%d inputs ran without a fault\n", runs);
  return ok ? 0 : 1;
}
