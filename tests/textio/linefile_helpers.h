// Helpers of the line-file tests: file times, name fields, opening and reading whole files.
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

#include "support/temp_dir.h"
#include "support/unprivileged.h"
#include "textio/field.h"
#include "textio/linefile.h"

namespace textio::testing {

using testsupport::read_file;
using testsupport::run_unprivileged;
using testsupport::TempDir;
using testsupport::write_file;

// The file's modification time in nanoseconds.
inline long long mtime_ns(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return -1;
  return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

// A 260-column name field holding the text, as the run fills the name of the test file.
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

}  // namespace textio::testing
