// Where the draft goes: standard output, or a file that appears whole when the draft is done
// and never replaces an existing file unless asked to. The temporary file written beside it is
// removed on every way out but success: an error, the end of the OutputFile, and a hang-up,
// interrupt or termination signal (after which the signal ends the process as it would have).
#pragma once

#include <string>
#include <string_view>

namespace draft {

struct OutputFile {
  std::string path;       // empty: standard output
  std::string temporary;  // the file written, beside `path`
  int fd = 1;
  bool force = false;

  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();  // discards an unfinished file
};

// Opens the output; an error message when it cannot be (or exists and `force` is not set).
std::string open_output(OutputFile& out, const std::string& path, bool force);

// Writes all of `bytes`; false when the system refuses.
bool write_all(const OutputFile& out, std::string_view bytes);

// Puts the finished file in place; an error message when it cannot be.
std::string finish_output(OutputFile& out);

// Removes what was written of an unfinished file.
void discard_output(OutputFile& out);

}  // namespace draft
