// Hands each record to the writer of each output asked for.
#include "explain/outputs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "explain/github_writer.h"
#include "textio/runio.h"

namespace explain {
namespace {

// The path is stored before the open because close_written names the file again in its own
// messages. When the open fails, fd stays negative, which write_file and write_html take as
// nothing to write.
std::string open_file(OutputFile& file, const std::string& name) {
  file.name = name;
  // O_TRUNC empties an existing file right here, before the run, so its old contents are gone even
  // if the run later stops early.
  file.fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (file.fd < 0) return name + ": cannot write the file: " + std::strerror(errno);
  return {};
}

// Closes a file after its writes: `refused` is the first write's failure (0 when all went),
// and the close is checked too.
std::string close_written(OutputFile& file, int refused) {
  // errno is saved straight after close, since building the messages below may change it.
  const int closed = ::close(file.fd);
  const int close_error = closed != 0 ? errno : 0;
  file.fd = -1;
  // A positive `refused` is an errno value and goes to strerror; a negative one has no errno
  // behind it and gets fixed words. The write failure wins over a failed close, as it came first.
  if (refused != 0) return file.name + ": cannot write the file: " + (refused > 0 ? std::strerror(refused) : "nothing written");
  if (close_error != 0) return file.name + ": cannot write the file: " + std::strerror(close_error);
  return {};
}

// Writes the whole text and closes the file: both checked.
std::string write_file(OutputFile& file, std::string_view text) {
  if (file.fd < 0) return {};
  return close_written(file, textio::write_whole(file.fd, text));
}

// Writes the page piece by piece as it is made, and closes the file: both checked.
std::string write_html(OutputFile& file, HtmlBook& book, const Tally& tally) {
  if (file.fd < 0) return {};
  int refused = 0;
  // Returning false tells html_page that the piece was refused. `refused` is overwritten by each
  // piece, so the first failure survives only if no piece follows it.
  html_page(book, tally, [&](std::string_view piece) {
    refused = textio::write_whole(file.fd, piece);
    return refused == 0;
  });
  return close_written(file, refused);
}

}  // namespace

// outputs.files must be filled in before this call: it is copied into each writer here, and a
// later change would not reach them. It holds views, so the two file names must outlive the
// outputs.
std::string open_outputs(Outputs& outputs, const Options& options, const std::string& test_path) {
  outputs.format = options.format;
  if (!options.junit_file.empty()) {
    if (std::string why = open_file(outputs.junit_file, options.junit_file); !why.empty()) return why;
    // The optional is filled only once the file is open; from then on its presence is what tells
    // the other functions that this format was asked for.
    outputs.junit.emplace();
    outputs.junit->files = outputs.files;
  }
  if (!options.html_file.empty()) {
    if (std::string why = open_file(outputs.html_file, options.html_file); !why.empty()) return why;
    outputs.html.emplace();
    outputs.html->files = outputs.files;
    outputs.html->test_path = test_path;
  }
  outputs.json.files = outputs.files;
  return {};
}

void outputs_begin(Outputs& outputs) {
  if (outputs.format == OutputFormat::kJson) json_begin(outputs.pending, outputs.json);
}

// An event that decided a check returns early and is not looked at for a report. Otherwise
// benchmark_record runs whatever the formats are, because it also counts the R, and
// outputs_finding relies on that count.
void outputs_command(Outputs& outputs, const engine::CommandEvent& event) {
  follow_line(outputs.ordinals, event.site.line);
  if (event.check.kind != engine::CheckResult::Kind::kNone) {
    CheckRecord check;
    check_record(event, outputs.ordinals, check);
    if (outputs.format == OutputFormat::kJson) json_check(outputs.pending, outputs.json, check);
    if (outputs.html) html_check(*outputs.html, check);
    return;
  }
  BenchmarkRecord benchmark;
  if (!benchmark_record(event, outputs.ordinals, benchmark)) return;
  if (outputs.format == OutputFormat::kJson) json_benchmark(outputs.pending, outputs.json, benchmark);
  if (outputs.junit) junit_benchmark(*outputs.junit, benchmark);
  if (outputs.html) html_benchmark(*outputs.html, benchmark);
}

void outputs_finding(Outputs& outputs, const Finding& finding) {
  // The watch takes an event before outputs_command does, so a finding about an R arrives while
  // that R is still uncounted; benchmark_of gives the same ordinal either way.
  const int64_t benchmark = benchmark_of(outputs.ordinals, finding.place);
  switch (outputs.format) {
    case OutputFormat::kText: outputs.pending += present(outputs.style, outputs.files, finding); break;
    case OutputFormat::kJson: json_finding(outputs.pending, outputs.json, finding, benchmark); break;
    case OutputFormat::kGithub: github_finding(outputs.pending, outputs.files, finding); break;
  }
  if (outputs.junit) junit_finding(*outputs.junit, finding, benchmark);
  if (outputs.html) html_finding(*outputs.html, finding);
}

std::string outputs_end(Outputs& outputs, const Tally& tally) {
  switch (outputs.format) {
    case OutputFormat::kText:
      outputs.pending += "kxvalid-explain: " + summary_line(tally) + "\n";
      break;
    case OutputFormat::kJson: json_end(outputs.pending, outputs.json, tally); break;
    case OutputFormat::kGithub: github_summary(outputs.pending, outputs.files, tally); break;
  }
  std::string why;
  if (outputs.junit) why = write_file(outputs.junit_file, junit_document(*outputs.junit, tally));
  // The page is written even when the JUnit file failed, so one bad file does not cost the other;
  // only the first complaint is returned.
  if (outputs.html) {
    std::string html_why = write_html(outputs.html_file, *outputs.html, tally);
    if (why.empty()) why = std::move(html_why);
  }
  return why;
}

}  // namespace explain
