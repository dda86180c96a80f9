// Where the run's results go: standard output in the chosen format (text, JSON or workflow
// commands), and the files of --junit and --html. The watch hands each finding here; the
// observer hands each event here after the watch has taken it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/observer.h"
#include "explain/finding.h"
#include "explain/html_writer.h"
#include "explain/json_writer.h"
#include "explain/junit_writer.h"
#include "explain/options.h"
#include "explain/present.h"
#include "explain/records.h"
#include "explain/style.h"
#include "explain/summary.h"

namespace explain {

// A file written at the end of the run, opened before it so that a bad name stops the run first.
struct OutputFile {
  std::string name;   // as given
  int fd = -1;
};

struct Outputs {
  OutputFormat format = OutputFormat::kText;
  Files files;
  Style style;
  std::string pending;            // standard output not yet handed to the system
  Ordinals ordinals;
  JsonWriter json;
  std::optional<JunitBook> junit;
  OutputFile junit_file;
  std::optional<HtmlBook> html;
  OutputFile html_file;
};

// Opens the files asked for (created or emptied); the complaint when one cannot be, else empty.
std::string open_outputs(Outputs& outputs, const Options& options, const std::string& test_path);

// The start of standard output (the JSON document's head).
void outputs_begin(Outputs& outputs);

// After the watch took the event: the check or the benchmark it decided.
void outputs_command(Outputs& outputs, const engine::CommandEvent& event);

// One finding of the watch.
void outputs_finding(Outputs& outputs, const Finding& finding);

// The summary, and the files of --junit and --html written whole; the complaint about a file
// that could not be written, else empty. Standard output is left in `pending`.
std::string outputs_end(Outputs& outputs, const Tally& tally);

}  // namespace explain
