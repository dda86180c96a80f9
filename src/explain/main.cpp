// kxvalid-explain: runs the validation as kxvalid does, watching each command, and prints
// diagnostics with their places, a summary line and an exit status of 0, 1 or 2.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "explain/options.h"
#include "explain/outputs.h"
#include "explain/quiet_run.h"
#include "explain/present.h"
#include "explain/style.h"
#include "explain/summary.h"
#include "explain/watch.h"
#include "textio/checked_output.h"
#include "textio/field.h"
#include "textio/linefile.h"
#include "textio/runio.h"

namespace {

constexpr std::string_view kProgram = "kxvalid-explain";
// Diagnostics are handed to the system in pieces of about this size.
constexpr std::size_t kFlushSize = std::size_t{64} << 10;

int status_of(explain::ExitStatus s) { return static_cast<int>(s); }

// Every write is checked: a lost one turns the exit status into trouble at the end (main).
void write_text(int fd, std::string_view text) { static_cast<void>(textio::write_checked(fd, text)); }

// The first 260 characters of a name, all that the validator reads of it.
textio::TextView name_field(std::string_view arg) {
  return textio::TextView(arg.substr(0, std::min(arg.size(), static_cast<std::size_t>(textio::kPathColumns))));
}

// The name the validator hands to the system: a relative one stays relative, so that the file
// is probed, and read again for the findings, as the run opens it even when the current folder's
// path is too long to be used whole.
std::string probed_name(std::string_view arg) { return textio::line_file_open_name(name_field(arg)); }

// Why the file cannot be read, or empty when it can.
std::string unreadable(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::strerror(errno);
  if (S_ISDIR(info.st_mode)) return "is a directory";
  // A FIFO or a device is opened once, by the run: opening it here would wait for a writer, or
  // take data that the run is to read.
  if (!S_ISREG(info.st_mode)) return {};
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  return {};
}

bool regular_file(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Everything but the check of the output at the end.
int run_explainer(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const explain::ParseResult parsed = explain::parse_options(args);
  switch (parsed.outcome) {
    case explain::ParseOutcome::kHelp: write_text(1, explain::help_text()); return 0;
    case explain::ParseOutcome::kVersion:
      write_text(1, std::string(kProgram) + " (KXValid) " + KXVALID_VERSION + "\n");
      return 0;
    case explain::ParseOutcome::kUsageError:
      write_text(2, std::string(kProgram) + ": " + parsed.error + "\nTry '" + std::string(kProgram) +
                        " --help' for more information.\n");
      return status_of(explain::ExitStatus::kTrouble);
    case explain::ParseOutcome::kRun: break;
  }
  const explain::Options& options = parsed.options;

  explain::Style style;
  style.colour = explain::decide_colour(options.color, ::isatty(1) == 1, std::getenv("NO_COLOR"), std::getenv("TERM"));

  explain::Watch watch;
  watch.setup.all = options.all;
  watch.setup.list_unchecked = options.unchecked;
  watch.setup.test_path = probed_name(options.test_file);
  watch.setup.instruction_path = probed_name(options.instruction_file);
  for (const std::string& name : {options.test_file, options.instruction_file}) {
    const std::string why = unreadable(probed_name(name));
    if (!why.empty()) {
      write_text(2, explain::paint(style, explain::Tone::kLocation, name + ":") + " " +
                        explain::paint(style, explain::Tone::kError, "error:") + " cannot read the file: " + why + "\n");
      return status_of(explain::ExitStatus::kTrouble);
    }
  }

  for (const std::string& run : options.also) {
    std::string why = unreadable(probed_name(run));
    // The instructions are read once for each run: a pipe would give its lines to the first only.
    if (why.empty() && !regular_file(probed_name(options.instruction_file))) {
      why = "--also needs an instruction file that can be read more than once, not a pipe";
    }
    if (!why.empty()) {
      write_text(2, explain::paint(style, explain::Tone::kLocation, run + ":") + " " +
                        explain::paint(style, explain::Tone::kError, "error:") + " cannot read the file: " + why + "\n");
      return status_of(explain::ExitStatus::kTrouble);
    }
  }

  explain::Outputs outputs;
  outputs.files = {options.test_file, options.instruction_file};
  outputs.style = style;
  // Machine-read formats are never coloured.
  if (options.format != explain::OutputFormat::kText) outputs.style.colour = false;
  if (const std::string why = explain::open_outputs(outputs, options, watch.setup.test_path); !why.empty()) {
    write_text(2, std::string(kProgram) + ": " + explain::paint(style, explain::Tone::kError, "error:") + " " + why + "\n");
    return status_of(explain::ExitStatus::kTrouble);
  }
  const auto flush = [&] {
    if (outputs.pending.size() >= kFlushSize) {
      write_text(1, outputs.pending);
      outputs.pending.clear();
    }
  };
  explain::outputs_begin(outputs);
  watch.emit = [&](const explain::Finding& finding) {
    explain::outputs_finding(outputs, finding);
    flush();
  };
  explain::start_watch(watch);
  if (!options.also.empty()) {
    watch.also.emplace();
    for (const std::string& run : options.also) explain::run_also(*watch.also, run, options.instruction_file);
    explain::order_also(*watch.also);
    outputs.json.also = &*watch.also;
  }

  // kxvalid's own report is not shown: everything it says comes to the watch as events.
  engine::Observer observer;
  observer.command_done = [&](const engine::CommandEvent& e) {
    explain::on_command(watch, e);
    explain::outputs_command(outputs, e);
    flush();
  };
  observer.run_ended = [&](const engine::EndEvent& e) { explain::on_end(watch, e); };
  explain::run_watched(options.test_file, options.instruction_file, observer);

  const std::string why = explain::outputs_end(outputs, watch.tally);
  write_text(1, outputs.pending);
  if (!why.empty()) {
    write_text(2, std::string(kProgram) + ": " + explain::paint(style, explain::Tone::kError, "error:") + " " + why + "\n");
    return status_of(explain::ExitStatus::kTrouble);
  }
  return status_of(explain::exit_status(watch.tally));
}

}  // namespace

int main(int argc, char** argv) {
  textio::hold_closed_standard_descriptors();
  return textio::checked_exit_status(kProgram, run_explainer(argc, argv), status_of(explain::ExitStatus::kTrouble));
}
