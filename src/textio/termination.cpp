// The ways a run ends: normal end, plain stop, stop code 8 and the unhandled failure
// with its diagnostic. None of them ends the process: each returns the run's exit status, and
// only main ends the process, so that many runs can share one process.
#include "textio/termination.h"

#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "textio/outline.h"

namespace textio {
namespace {

// The message catalog: the texts of the conditions of unhandled failures, built into the
// program. A condition that is not here gets the three-line fallback of diagnostic().
struct CatalogEntry {
  int condition;
  std::string_view text;
};
constexpr CatalogEntry kCatalog[] = {
    {kCondAccessDenied, "access to the file denied"},
    {kCondEndOfText, "end of text before any value"},
    {kCondNotFound, "file or directory not found"},
    {kCondOpenFailed, "file could not be opened"},
    {kCondWriteFailed, "cannot write output"},
    {kCondNoDevice, "no device behind the file"},
    {kCondBadName, "bad file name or path"},
    {kCondSyntax, "syntax error in a number"},
    {kCondConversion, "number cannot be converted"},
};

// strerror_r comes in two shapes: the XSI one returns a status and fills the buffer, the GNU
// one returns the text (which may or may not be the buffer). Each overload takes one.
[[maybe_unused]] std::string strerror_result(int status, const char* buffer, int os_errno) {
  if (status == 0) return buffer;
  return "error number " + std::to_string(os_errno);
}
[[maybe_unused]] std::string strerror_result(const char* text, const char*, int os_errno) {
  if (text != nullptr) return text;
  return "error number " + std::to_string(os_errno);
}

void append_tagged(std::string& to, std::string_view line) {
  to += kRunTimeTag;
  to += ": ";
  to += line;
  to += '\n';
}

}  // namespace

RunEnd normal_end() { return 0; }

RunEnd plain_stop() { return 0; }

RunEnd stop_code_8(const Out& out) {
  const int refused = write_whole(out.err_fd, "8\n");
  if (refused == 0) return 8;
  return unhandled_failure(out, kCondWriteFailed, kUnitErrorOutput, kErrorOutputName, refused > 0 ? refused : 0);
}

std::string_view condition_text(int condition) {
  for (const CatalogEntry& entry : kCatalog) {
    if (entry.condition == condition) return entry.text;
  }
  return {};
}

std::string os_error_text(int os_errno) {
  char buffer[256] = {};
  return strerror_result(strerror_r(os_errno, buffer, sizeof buffer), buffer, os_errno);
}

std::string diagnostic(int condition, int unit, std::string_view file, int os_errno) {
  std::string text;
  if (os_errno != 0) append_tagged(text, os_error_text(os_errno));
  const std::string number = std::to_string(condition);
  const std::string_view message = condition_text(condition);
  if (message.empty()) {
    // The catalog lacks the condition: its number, a warning, and where the texts are looked for.
    append_tagged(text, "unhandled condition " + number);
    append_tagged(text, "warning: the message text of condition " + number + " was not found");
    append_tagged(text, "the message texts are looked for in the catalog built into the program");
    return text;
  }
  std::string line = "severe (" + number + "): ";
  line += message;
  line += ", unit " + std::to_string(unit) + ", file ";
  line += file;
  append_tagged(text, line);
  return text;
}

RunEnd unhandled_failure(const Out& out, int condition, int unit, std::string_view file, int os_errno) {
  std::string text = diagnostic(condition, unit, file, os_errno);
  if (out.stack_trace && !condition_text(condition).empty()) text += stack_trace_text();
  // Standard error is the last place to tell of a failure: if it refuses too, the status is all.
  (void)write_whole(out.err_fd, text);
  return condition;
}

}  // namespace textio
