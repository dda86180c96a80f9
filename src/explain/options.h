// The command line of kxvalid-explain: options first, then the two files.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "textio/colour.h"

namespace explain {

using textio::ColorMode;

struct Options {
  bool all = false;                 // --all: a note after every command
  bool unchecked = false;           // --unchecked: list the numbers that no check reads
  std::vector<std::string> also;    // --also RUN: further known-good outputs, in order
  ColorMode color = ColorMode::kAuto;
  std::string test_file;
  std::string instruction_file;
};

enum class ParseOutcome : uint8_t { kRun, kHelp, kVersion, kUsageError };

struct ParseResult {
  ParseOutcome outcome = ParseOutcome::kRun;
  Options options;
  std::string error;                // kUsageError: what was wrong
};

// Reads the arguments after the program name. "--" ends the options.
ParseResult parse_options(std::span<const std::string_view> args);

// The text of --help.
std::string_view help_text();

}  // namespace explain
