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

// What standard output carries: diagnostics as compilers write them, one JSON document, or
// GitHub Actions workflow commands.
enum class OutputFormat : uint8_t { kText, kJson, kGithub };

struct Options {
  bool all = false;                 // --all: a note after every command
  bool unchecked = false;           // --unchecked: list the numbers that no check reads
  std::vector<std::string> also;    // --also RUN: further known-good outputs, in order
  ColorMode color = ColorMode::kAuto;
  OutputFormat format = OutputFormat::kText;  // --format
  std::string junit_file;           // --junit FILE; empty: none
  std::string html_file;            // --html FILE; empty: none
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
