// A file in a private temporary folder whose bytes a fuzz target sets for each input. The code
// under test opens it by its full name; it always exists, so a run never creates a file, and
// its bytes can be read back to see that they are unchanged. It is a real file with a directory
// entry (a memfd has none), so that the test file can be stepped back.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "require.h"

namespace fuzzing {

// The folder of the input files, removed at exit.
struct InputFolder {
  std::string path;

  InputFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kxvalid-fuzz-XXXXXX").string();
    require(::mkdtemp(pattern.data()) != nullptr, "a temporary folder can be made");
    path = pattern;
  }
  ~InputFolder() { ::rmdir(path.c_str()); }
  InputFolder(const InputFolder&) = delete;
  InputFolder& operator=(const InputFolder&) = delete;
};

struct InputFile {
  std::string name;
  int fd = -1;

  explicit InputFile(const char* label) {
    static const InputFolder folder;
    name = folder.path + "/" + label;
    fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    require(fd >= 0, "an input file can be made");
  }
  ~InputFile() {
    ::close(fd);
    ::unlink(name.c_str());
  }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  void set(std::string_view bytes) const {
    require(::ftruncate(fd, 0) == 0, "an input file can be emptied");
    require(::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()),
            "an input file takes the input");
  }

  // Whether the file holds exactly these bytes.
  bool holds(std::string_view bytes) const {
    std::string now(bytes.size() + 1, '\0');
    const ssize_t n = ::pread(fd, now.data(), now.size(), 0);
    return n == static_cast<ssize_t>(bytes.size()) && std::string_view(now.data(), bytes.size()) == bytes;
  }
};

}  // namespace fuzzing
