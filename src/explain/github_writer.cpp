// Workflow commands: "::" command, properties escaped as properties, "::", the data escaped.
#include "explain/github_writer.h"

#include "explain/escape.h"

namespace explain {
namespace {

// Turns each finding, and at the end the run's tally, into one workflow command appended to the
// caller's string. start writes the command word, the file, the place and the title up to the
// closing "::"; the caller then adds the escaped data and a line break. The message, test-file
// lines and notes are joined first and escaped together, so the breaks between them are escaped
// too and the command stays on one line.
constexpr std::string_view kTitle = "kxvalid-explain";

std::string_view command_of(Severity s) {
  switch (s) {
    case Severity::kError: return "error";
    case Severity::kWarning: return "warning";
    case Severity::kNote: break;
  }
  return "notice";
}

void start(std::string& out, std::string_view command, std::string_view file, const Place& place) {
  out += "::";
  out += command;
  out += " file=";
  append_workflow_property(out, file);
  // The column is told only with a line: place 7:16 gives ",line=7,col=16", and a line of 0 leaves
  // both out.
  if (place.line > 0) {
    out += ",line=";
    out += std::to_string(place.line);
    if (place.column > 0) {
      out += ",col=";
      out += std::to_string(place.column);
    }
  }
  out += ",title=";
  append_workflow_property(out, kTitle);
  out += "::";
}

}  // namespace

void github_finding(std::string& out, const Files& files, const Finding& finding) {
  start(out, command_of(finding.severity), files.instruction_file, finding.place);
  std::string data = finding.message;
  for (const ShownLine& shown : finding.shown) {
    if (shown.number <= 0) continue;
    std::string_view text = shown.text;
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    data += '\n';
    data += files.test_file;
    data += ':' + std::to_string(shown.number) + ": ";
    data += printable(text);
  }
  for (const std::string& note : finding.notes) {
    data += "\nnote: ";
    data += note;
  }
  append_workflow_data(out, data);
  out += '\n';
}

void github_summary(std::string& out, const Files& files, const Tally& tally) {
  const bool passed = exit_status(tally) == ExitStatus::kPass;
  start(out, passed ? "notice" : "error", files.instruction_file, Place{});
  append_workflow_data(out, summary_line(tally));
  out += '\n';
}

}  // namespace explain
