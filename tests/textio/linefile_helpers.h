// Helpers of the line-file tests: a temporary directory, file contents and times, name fields.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "textio/field.h"
#include "textio/linefile.h"

namespace textio::testing {

// A directory made with mkdtemp, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kxlinefile.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = std::filesystem::canonical(pattern).string();
  }
  ~TempDir() {
    std::error_code ec;
    // Let the removal through directories whose permissions a test took away.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_directory(ec)) ::chmod(it->path().c_str(), 0700);
    }
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file's modification time in nanoseconds.
inline long long mtime_ns(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return -1;
  return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

// A 260-column name field holding the text, as the run driver fills TESTFILE.
inline Field<260> name_field(const std::string& text) {
  Field<260> f;
  assign(f, TextView(text));
  return f;
}

// Opens a file that must open; the failure, if any, as text.
inline std::string open_error(LineFile& file, const std::string& name, int unit = 11) {
  const auto failure = open_line_file(file, unit, name_field(name).view());
  if (!failure) return {};
  return "condition " + std::to_string(exit_status(failure->condition)) + " errno " + std::to_string(failure->os_errno) +
         " path " + failure->path;
}

// Reads lines until a status other than 0; the lines read, then that status as "<status N>".
inline std::vector<std::string> read_all(LineFile& file) {
  std::vector<std::string> lines;
  LineField field;
  for (;;) {
    const LineStatus status = read_line(file, field);
    if (status != LineStatus::kOk) {
      lines.push_back("<status " + std::to_string(static_cast<int32_t>(status)) + ">");
      return lines;
    }
    lines.push_back(field.bytes);
  }
}

// Runs fn in a child process that has given up root (as user and group 65534) and returns its
// exit status; -1 when the child could not be run as that user.
inline int run_unprivileged(const std::function<int()>& fn) {
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(250);
    ::_exit(fn());
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace textio::testing
