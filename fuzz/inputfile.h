// A file in a private temporary folder whose bytes a fuzz target sets for each input. The code
// under test opens it by its full name, or reads `reading_fd`, a descriptor open for reading only
// that a run is lent (engine::LentFiles), which saves the open, its name lookup and the close of
// every run; it always exists, so a run never creates a file, and its bytes can be read back to
// see that they are unchanged. It is a real file with a directory entry (a memfd has none), so
// that the test file can be stepped back.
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

  // In memory (/dev/shm) where the system has it: the files are rewritten for every input.
  InputFolder() {
    std::error_code ec;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string pattern = (base / "kxvalid-fuzz-XXXXXX").string();
    require(::mkdtemp(pattern.data()) != nullptr, "a temporary folder can be made");
    path = pattern;
  }
  ~InputFolder() { ::rmdir(path.c_str()); }
  InputFolder(const InputFolder&) = delete;
  InputFolder& operator=(const InputFolder&) = delete;
};

struct InputFile {
  std::string name;
  int fd = -1;          // for setting and reading back the bytes
  int reading_fd = -1;  // for the code under test: reads only
  // What the file holds since the last set: a file that is to hold the same bytes again (the
  // half of the input a mutation left alone) is not written again.
  mutable std::string held;

  explicit InputFile(const char* label) {
    static const InputFolder folder;
    name = folder.path + "/" + label;
    fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    require(fd >= 0, "an input file can be made");
    reading_fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    require(reading_fd >= 0, "an input file can be opened for reading");
  }
  ~InputFile() {
    ::close(reading_fd);
    ::close(fd);
    ::unlink(name.c_str());
  }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Writes first and cuts after, and only when the file shrinks: a file cut to nothing and
  // written again makes some file systems write it out to disk at once, which would slow every
  // input down to the disk's pace.
  void set(std::string_view bytes) const {
    if (bytes == held) return;
    require(::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()),
            "an input file takes the input");
    if (bytes.size() < held.size()) {
      require(::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0, "an input file can be cut to size");
    }
    held.assign(bytes);
  }

  // Whether the file holds exactly these bytes (and no more). The bytes are read back into a
  // buffer kept from input to input.
  bool holds(std::string_view bytes) const {
    static std::string now;
    if (now.size() < bytes.size() + 1) now.resize(bytes.size() + 1);
    const ssize_t n = ::pread(fd, now.data(), bytes.size() + 1, 0);
    return n == static_cast<ssize_t>(bytes.size()) && std::string_view(now.data(), bytes.size()) == bytes;
  }
};

}  // namespace fuzzing
