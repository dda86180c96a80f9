// The outcome of reading a line of a line file, passing lines or stepping back: apart from the
// line files, so that a watching tool may be told why a move by whole lines failed.
#pragma once

#include <cstdint>

namespace textio {

// Outcome of reading a line, passing lines or stepping back. The numbers are the statuses a
// failed read or step back reports.
enum class LineStatus : int32_t {
  kOk = 0,
  kEndOfFile = -1,           // no line left (or a line holding only byte 26)
  kOutOfMemory = 22,         // the read buffer or the field cannot be allocated
  kStepBackFailed = 23,
  kReadFailed = 39,          // the system refused the read
  kNotRepositionable = 264,  // a pipe, socket or terminal cannot step back
};

}  // namespace textio
