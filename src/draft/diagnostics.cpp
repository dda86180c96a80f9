#include "draft/diagnostics.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "textio/checked_output.h"

namespace draft {
namespace {

// The one setting of the process's diagnostics, chosen by main from the command line.
textio::ColorMode colour_mode = textio::ColorMode::kAuto;

bool use_colour() {
  return textio::decide_colour(colour_mode, ::isatty(2) == 1, std::getenv("NO_COLOR"), std::getenv("TERM"));
}

}  // namespace

void choose_colour(textio::ColorMode mode) { colour_mode = mode; }

void report(const Place& where, Severity severity, std::string_view message) {
  std::string text(where.file.empty() ? std::string_view("kxvalid-draft") : where.file);
  if (where.line > 0) text.append(":").append(std::to_string(where.line));
  if (where.line > 0 && where.column > 0) text.append(":").append(std::to_string(where.column));
  text.append(": ");
  const bool colour = use_colour();
  const char* kind = severity == Severity::kError ? "error:" : severity == Severity::kWarning ? "warning:" : "note:";
  const char* tint = severity == Severity::kError ? "\033[1;31m" : severity == Severity::kWarning ? "\033[1;35m" : "\033[1;36m";
  if (colour) text += tint;
  text += kind;
  if (colour) text += "\033[0m";
  text += " ";
  text += message;
  text += '\n';
  // A diagnostic that cannot be written turns the exit status into trouble at the end.
  static_cast<void>(textio::write_checked(2, text));
}

}  // namespace draft
