// kxvalid-draft: writes an instruction file for kxvalid from known-good outputs of a benchmark.
// Options, diagnostics and the exit status; the drafting itself is in draft.cpp.
#include <string>
#include <string_view>
#include <vector>

#include "draft/diagnostics.h"
#include "draft/draft.h"
#include "draft/options.h"
#include "draft/output_file.h"
#include "draft/reference.h"
#include "textio/checked_output.h"

namespace {

// Parses the options, answers help and version at once, and otherwise runs a fixed sequence: open
// the output, load every reference, draft through a callback that writes to the output, then
// finish the output. A failure at any step is reported and ends the run with kTrouble, so the
// output is finished only after a complete draft. main wraps this sequence, preparing the standard
// descriptors before it and passing its status through a last check of the output.
constexpr int kOk = 0;
// The usage text and the manner of calling scripts rely on this number: kUsage states it as 2.
constexpr int kTrouble = 2;

constexpr std::string_view kUsage =
    "Usage: kxvalid-draft [OPTION]... REFERENCE...\n"
    "Write an instruction file for kxvalid that checks the numbers of a benchmark's output,\n"
    "drafted from one or more known-good outputs (REFERENCE; - reads standard input).\n"
    "\n"
    "  -o, --output FILE  write the draft to FILE instead of standard output\n"
    "      --force        let -o replace an existing FILE\n"
    "      --rel REL      tolerance relative to the value, instead of the fitted one\n"
    "      --abs ABS      least tolerance of a real check, instead of the fitted one\n"
    "      --words        also check the words of the chosen lines, numbers or not\n"
    "      --check KINDS  also check dates, hosts, ids, paths, users, units, measurements,\n"
    "                     configuration or list ordinals (date,host,id,path,user,unit,\n"
    "                     measurement,configuration,ordinal,all)\n"
    "      --lines REGEX  draft only lines that match REGEX (repeatable)\n"
    "      --skip REGEX   never draft lines that match REGEX (repeatable)\n"
    "      --name NAME    one benchmark, named NAME for R (default: one R for each\n"
    "                     benchmark of a suite log, named by its banner, or else the\n"
    "                     first reference's file name without its extension)\n"
    "      --color[=WHEN] colour the diagnostics: auto (on a terminal, unless NO_COLOR\n"
    "                     is set or TERM is dumb; the default), always or never\n"
    "  -h, --help         show this help and exit\n"
    "      --version      show the version and exit\n"
    "\n"
    "With several references, numbers that differ between them by more than the tolerance\n"
    "are left out as measurements, and only lines found in every reference are checked.\n"
    "Exit status: 0 when the draft was written, 2 on trouble.\n"
    "See kxvalid-draft(1).\n";

// Help and version; a lost write turns the exit status into trouble at the end (main).
void write_stdout(std::string_view text) { static_cast<void>(textio::write_checked(1, text)); }

// Everything but the check of the output at the end.
int run_drafter(int argc, char** argv) {
  // The program name is skipped; with an argc of 0 nothing is skipped, as the range would
  // otherwise begin past its end.
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const draft::ParsedOptions parsed = draft::parse_options(args);
  const draft::Options& options = parsed.options;
  // Set before the first report, so that the choice also applies to the message about a bad
  // option.
  draft::choose_colour(options.color);
  // An error goes before help and version: neither is answered when the options do not parse.
  if (!parsed.error.empty()) {
    draft::report({}, draft::Severity::kError, parsed.error);
    draft::report({}, draft::Severity::kNote, "kxvalid-draft --help shows the usage");
    return kTrouble;
  }
  if (options.help) {
    write_stdout(kUsage);
    return kOk;
  }
  if (options.version) {
    // The adjacent literals are joined at compile time, so KXVALID_VERSION must expand to a string
    // literal.
    write_stdout("kxvalid-draft (KXValid) " KXVALID_VERSION "\n");
    return kOk;
  }

  // The output first: an existing file is refused before any reading, and the temporary file
  // exists while the references are read; every way out but success removes it (output_file.h).
  draft::OutputFile out;
  // An empty string means success here, as it does for finish_output below.
  if (std::string problem = draft::open_output(out, options.output, options.force); !problem.empty()) {
    draft::report({options.output}, draft::Severity::kError, problem);
    return kTrouble;
  }

  std::vector<draft::Reference> refs;
  // Room for all references at once, so that adding one does not move those already loaded.
  refs.reserve(options.references.size());
  for (const std::string& path : options.references) {
    draft::Reference& ref = refs.emplace_back();
    // The first reference that cannot be loaded ends the run; later ones are not tried.
    if (auto problem = draft::load_reference(path, ref)) {
      draft::report({problem->file, problem->line, problem->column}, draft::Severity::kError, problem->message);
      return kTrouble;
    }
  }
  const draft::DraftResult result =
      draft::write_draft(refs, options, [&](std::string_view piece) { return draft::write_all(out, piece); });
  // Each status but kDone discards the output, reports and returns. A new status needs a case that
  // does the same, or control would pass the switch and finish an incomplete draft.
  switch (result.status) {
    case draft::DraftStatus::kNoSharedLine:
      draft::discard_output(out);
      draft::report({}, draft::Severity::kError, "the references share no line: they are not runs of one benchmark");
      return kTrouble;
    case draft::DraftStatus::kBadPattern:
      draft::discard_output(out);
      // The detail is the pattern itself here; in the next two cases it stands in the place of the
      // file name.
      draft::report({}, draft::Severity::kError, "not a regular expression: '" + result.detail + "'");
      return kTrouble;
    case draft::DraftStatus::kTooManyLines:
      draft::discard_output(out);
      draft::report({result.detail}, draft::Severity::kError,
                    "more than 2147483647 lines: too many to match with another reference");
      return kTrouble;
    case draft::DraftStatus::kChanged:
      draft::discard_output(out);
      draft::report({result.detail}, draft::Severity::kError, "changed while it was drafted from: the draft is not written");
      return kTrouble;
    case draft::DraftStatus::kWriteFailed:
      draft::discard_output(out);
      draft::report({options.output.empty() ? "standard output" : options.output}, draft::Severity::kError,
                    "cannot write the draft");
      return kTrouble;
    case draft::DraftStatus::kDone:
      break;
  }
  // The draft counts as written only once this succeeds; a problem here still gives kTrouble.
  if (std::string problem = draft::finish_output(out); !problem.empty()) {
    draft::report({options.output}, draft::Severity::kError, problem);
    return kTrouble;
  }
  // Warnings wait until the output is finished, and leave the status at kOk.
  for (const std::string& w : result.warnings) draft::report({}, draft::Severity::kWarning, w);
  return kOk;
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before any file is opened: open takes the lowest free descriptor, so with 1 closed
  // at the start, a file could become descriptor 1 and receive what write_stdout prints.
  textio::hold_closed_standard_descriptors();
  return textio::checked_exit_status("kxvalid-draft", run_drafter(argc, argv), kTrouble);
}
