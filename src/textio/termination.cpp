// The ways a run ends: normal end, plain stop, stop code 8 and the unhandled failure
// with its diagnostic. None of them ends the process: each returns the run's exit status, and
// only main ends the process, so that many runs can share one process.
#include "textio/termination.h"

#include <string>
#include <string_view>
#include <system_error>

#include "textio/inlining.h"

namespace textio {
namespace {

// The message catalog: the texts of the conditions of unhandled failures, built into the
// program. A condition that is not here gets the three-line fallback of diagnostic().
struct CatalogEntry {
  Condition condition;
  std::string_view text;
};
constexpr CatalogEntry kCatalog[] = {
    {Condition::kAccessDenied, "access to the file denied"},
    {Condition::kEndOfText, "end of text before any value"},
    {Condition::kNotFound, "file or directory not found"},
    {Condition::kOpenFailed, "file could not be opened"},
    {Condition::kWriteFailed, "cannot write output"},
    {Condition::kNoDevice, "no device behind the file"},
    {Condition::kBadName, "bad file name or path"},
    {Condition::kSyntax, "syntax error in a number"},
    {Condition::kConversion, "number cannot be converted"},
};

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
  return unhandled_failure(out, Condition::kWriteFailed, kUnitErrorOutput, kErrorOutputName, refused > 0 ? refused : 0);
}

std::string_view condition_text(Condition condition) {
  for (const CatalogEntry& entry : kCatalog) {
    if (entry.condition == condition) return entry.text;
  }
  return {};
}

std::string diagnostic(Condition condition, int unit, std::string_view file, int os_errno) {
  std::string text;
  // The operating system's standard text for the error number.
  if (os_errno != 0) append_tagged(text, std::system_category().message(os_errno));
  const std::string number = std::to_string(exit_status(condition));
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

KXVALID_RARE [[gnu::cold]] RunEnd unhandled_failure(const Out& out, Condition condition, int unit, std::string_view file, int os_errno) {
  std::string text = diagnostic(condition, unit, file, os_errno);
  if (out.stack_trace && !condition_text(condition).empty()) text += stack_trace_text();
  // Standard error is the last place to tell of a failure: if it refuses too, the status is all.
  (void)write_whole(out.err_fd, text);
  return exit_status(condition);
}

}  // namespace textio
