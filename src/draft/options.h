// The command line of kxvalid-draft.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "draft/planner.h"
#include "textio/colour.h"

namespace draft {

struct Options {
  std::vector<std::string> references;
  std::string output;                  // empty: standard output
  bool force = false;                  // -o may replace an existing file
  Settings settings;
  std::vector<std::string> lines;      // --lines: only lines that match one of these
  std::vector<std::string> skip;       // --skip: never lines that match one of these
  std::string name;                    // --name; empty: from the first reference's file name
  textio::ColorMode color = textio::ColorMode::kAuto;  // --color[=WHEN], for the diagnostics
  bool in_turn = false;                // read and plan on one thread, however large the references
  bool help = false;
  bool version = false;
};

struct ParsedOptions {
  Options options;
  std::string error;  // empty when the command line is good
};

ParsedOptions parse_options(std::span<const std::string_view> args);

// The benchmark's name for R: the file name of `path` without its directory and extension.
std::string name_from_path(std::string_view path);

}  // namespace draft
